// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every window of the program. A window is a QWidget, QDialog
// or QMainWindow that is also an es_form: it owns the table access of its
// data session (form_data(): Use, Close, TmpName, ...), shows the last
// error (Show_Error), opens the help at its topic on F1 (Help_Item), keeps
// its remembered settings when Preferences is set, lays itself out in
// Check_sizes, and releases every table and temporary file it registered
// when it closes.
//
// A document window works on a private data session (private_session); a
// dialog works on its caller's and so sees the caller's open tables.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_objects/es_form_data.h"
#include "_hollin/es_objects/es_form_prefs.h"

class QCloseEvent;
class QResizeEvent;

namespace numora::ui {

class es_form {
public:
    es_form(QWidget* self, const app_context& context, std::shared_ptr<es_data_session> session,
            bool modal);
    virtual ~es_form();
    es_form(const es_form&) = delete;
    es_form& operator=(const es_form&) = delete;

    // A new data session of its own, for a document window.
    static std::shared_ptr<es_data_session> private_session(const app_context& context);

    const app_context& context() const { return context_; }
    es_form_data& form_data() { return *data_; }
    es_data_session& session() { return data_->session(); }
    QWidget* widget() const { return self_; }

    // The help topic F1 opens; empty opens the start page.
    std::string Help_Item;
    bool ShowTips = true;
    bool AutoCenter = true;

    // The remembered settings: Preferences, Preferences_object, Save, Load.
    es_form_prefs& prefs() { return *prefs_; }

    // The session's last error in a message box titled "!"; 1 when there is
    // none to show.
    int Show_Error(int style = 55, std::string_view text_before = {}) {
        return data_->Show_Error(style, text_before);
    }

    // Start-up: loads the remembered settings when Preferences is set.
    // Subclasses call it once their own controls are made.
    virtual bool Init();
    // Release: saves the remembered settings when Preferences is set, then
    // closes every table the form opened and did not adopt, its temporary
    // tables, and erases its temporary files. Runs once.
    virtual void Destroy();
    bool destroyed() const { return destroyed_; }

    // Layout hook, called after every resize and after the settings are
    // loaded; subclasses place their controls here.
    virtual void Check_sizes() {}

    // F1: the help at Help_Item.
    void Help();

    // The window as the remembered settings see it.
    virtual std::string form_name() const;
    form_placement placement() const;
    void apply_placement(const form_placement_update& update);

protected:
    // A window whose remembered settings follow rules of their own (a list
    // dialog keeps its current row) hands in its own object; it must live
    // as long as the window and be a window_prefs (below).
    void set_prefs(es_form_prefs* prefs) { prefs_ = prefs; }
    // A window destroyed without being closed: its subclass is gone, so only
    // the form's own settings are saved before everything is released.
    void destroy_from_destructor();

private:
    QWidget* self_;
    const app_context& context_;
    std::unique_ptr<es_form_data> data_;
    std::unique_ptr<es_form_prefs> own_prefs_;
    es_form_prefs* prefs_;
    bool destroyed_ = false;
};

// A core object with remembered settings (es_form_prefs or a subclass)
// whose window is an es_form: name, position and size come from the widget
// and the layout is the window's Check_sizes.
template <class Core>
class window_prefs final : public Core {
public:
    template <class... Args>
    explicit window_prefs(es_form& form, Args&&... args)
        : Core(std::forward<Args>(args)...), form_(form) {}
    void Check_sizes() override { form_.Check_sizes(); }

protected:
    std::string form_name() const override { return form_.form_name(); }
    form_placement placement() const override { return form_.placement(); }
    void apply_placement(const form_placement_update& u) override { form_.apply_placement(u); }
    bool top_level() const override { return form_.widget()->isWindow(); }

private:
    es_form& form_;
};

// The remembered settings of a top-level window that comes back where it
// was left and at the size it had: unlike the framework's other top-level
// windows, its stored place and size are applied when it opens, not only
// saved. A window closed while minimised opens in its normal state.
class placed_window_prefs final : public es_form_prefs {
public:
    placed_window_prefs(es_form& form, program_registry& registry)
        : es_form_prefs(registry), form_(form) {}
    void Check_sizes() override { form_.Check_sizes(); }

protected:
    std::string form_name() const override { return form_.form_name(); }
    form_placement placement() const override { return form_.placement(); }
    void apply_placement(const form_placement_update& u) override {
        form_placement_update update = u;
        if (update.state && *update.state == 1) update.state.reset();
        form_.apply_placement(update);
    }
    bool top_level() const override { return false; }

private:
    es_form& form_;
};

// The Qt side of every window kind: F1, resize, close.
template <class Base>
class es_form_window : public Base, public es_form {
public:
    es_form_window(const app_context& context, std::shared_ptr<es_data_session> session, bool modal,
                   QWidget* parent = nullptr)
        : Base(parent), es_form(this, context, std::move(session), modal) {
        install_help_key(this);
    }
    ~es_form_window() override {
        // The controls go first: they give their tables back through the
        // form's table access, which must still be there.
        delete_children(this);
        destroy_from_destructor();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        Check_sizes();
    }
    void closeEvent(QCloseEvent* e) override;
    // A window fits the screen it opens on, whatever size it was made or
    // left with.
    void showEvent(QShowEvent* e) override;

    // A window that is only hidden between uses (the properties dialog)
    // turns this off and is released when it is destroyed.
    bool release_on_close_ = true;

private:
    static void install_help_key(QWidget* w);
    static void delete_children(QWidget* w);
    static void fit_to_screen(QWidget* w);
};

class es_form_widget : public es_form_window<QWidget> {
    Q_OBJECT
public:
    using es_form_window<QWidget>::es_form_window;
};

class es_form_main_window : public es_form_window<QMainWindow> {
    Q_OBJECT
public:
    using es_form_window<QMainWindow>::es_form_window;
};

class es_form_dialog : public es_form_window<QDialog> {
    Q_OBJECT
public:
    using es_form_window<QDialog>::es_form_window;

protected:
    void done(int r) override;
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The explorer window: a top-level window that does not appear in the task
// bar, with one explorer (Explorer) that fills it. Closing it only hides
// it; it is released with the document that made it. It works on a data
// session of its own and remembers its settings once it was built.
#pragma once

#include <QPointer>
#include <memory>

#include "_hollin/es_documents/es_doc_main_container.h"
#include "_hollin/es_explorer/e_explorer_form.h"
#include "_hollin/es_objects/ui/es_form.h"

namespace numora::ui {

class e_fixedstru_explorer_grid_view;

class e_explorer_form_view : public es_form_widget,
                             public explorer_form,
                             private explorer_observer {
    Q_OBJECT
public:
    // The window of the document the explorer opens its documents in.
    e_explorer_form_view(const app_context& context, QWidget* document_window);
    ~e_explorer_form_view() override;

    e_explorer_form& core() { return *core_; }
    e_fixedstru_explorer_grid_view* explorer_view() const { return view_; }

    // --- the document framework's view of the window ---------------------------------
    bool alive() const override { return !es_form::destroyed(); }
    bool Init_Explorer() override;
    void associate(es_doc_main_container& document) override;
    void present() override;
    void document_deleted(std::string_view key) override;

    void Check_sizes() override;

protected:
    // Takes the core (a window_prefs of an e_explorer_form kind) and makes
    // the explorer's widget over it. Called once by the constructor of the
    // concrete window.
    void set_core(std::unique_ptr<e_explorer_form> core, es_form_prefs* prefs);
    void closeEvent(QCloseEvent* e) override;

private:
    // A document was opened from the explorer: the explorer goes, the
    // document's window comes to the front with the keyboard at its work
    // place.
    void document_opened() override;
    // Esc: the explorer goes as with its close box.
    void close_by_escape();
    void back_to_document_window();

    QPointer<QWidget> document_window_;
    std::unique_ptr<e_explorer_form> core_;
    e_fixedstru_explorer_grid_view* view_ = nullptr;
    subscription opening_;
};

}  // namespace numora::ui

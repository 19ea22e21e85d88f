// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/ui/e_query_form_view.h"

#include <QCloseEvent>
#include <QPointer>
#include <QScreen>

#include "_hollin/es_dialog/ui/e_filter_scroll_container_view.h"
#include "_hollin/es_dialog/ui/e_query_view.h"
#include "_hollin/es_documents/es_doc_main_container.h"
#include "_hollin/es_extended_objects/es_link.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Wraps the query core and its e_query_view in a modal dialog. Init() opens the query and builds
// the view, Show_Query() runs it, and each way of ending passes through follow_save(), so that
// release_on_close_ agrees with the query's Save. The functions at the end create such windows:
// one is kept for a document's repeated searches, the other lasts for a single lookup.
e_query_form_view::e_query_form_view(const app_context& context,
                                     std::shared_ptr<es_data_session> caller_session,
                                     QWidget* parent)
    : e_dialog_form(context, std::move(caller_session), parent) {
    setObjectName(to_qstring(e_query_form::form_name_text));
    core_ = std::make_unique<window_prefs<e_query_form>>(*this, form_data());
    set_prefs(core_.get());
    Help_Item = std::string(e_query_form::help_topic);
    setWindowTitle(to_qstring(e_query_form::default_caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    view_ = new e_query_view(Query(), *this, this);
    // A finish of hide is accepted whatever RetValue holds; any other finish is accepted only when
    // RetValue is set.
    view_->finished = [this](e_query::finish f) {
        follow_save();
        done(f == e_query::finish::hide || Query().RetValue ? QDialog::Accepted
                                                            : QDialog::Rejected);
    };
    // At least 200 by 200, and wide enough for the buttons and their captions.
    int buttons = 8;
    // A name without a button adds nothing. Five buttons 90 wide give 8 + 5 * 94 = 478, which
    // becomes the minimum width, while the window still opens at 720.
    for (const char* name : {"CM_Select", "CM_Ok", "CM_Condition", "CM_Close", "CM_Excel"})
        if (auto* b = view_->button(name))
            buttons += b->sizeHint().expandedTo(b->minimumSize()).width() + 4;
    setMinimumSize(std::max(200, buttons), 200);
    resize(std::max(720, buttons), 560);
}

e_query_form_view::~e_query_form_view() {
    // Saved while the query and its conditions are still there.
    Destroy();
    // Left to Qt's parent ownership, the view would go only after this class's members, core_
    // among them, while it still refers to the query.
    delete view_;
    view_ = nullptr;
}

bool e_query_form_view::Init(std::string_view table, std::string_view result_name,
                             std::string_view caption, filter_groups extra_filter) {
    if (!core_->Init(table, result_name, caption, std::move(extra_filter))) {
        // A query that never opened remembers nothing.
        core_->Preferences = false;
        return false;
    }
    setWindowTitle(to_qstring(core_->Caption));
    view_->build();
    // Room for the widest condition when the screen has it.
    const int wanted = view_->Where()->Scroll_area()->width() + 40;
    int available = wanted;
    if (const QScreen* s = screen()) available = s->availableGeometry().width() - 40;
    // The window only ever grows here. At 720 wide with 960 available, a wanted 1100 gives 960 and
    // a wanted 600 stays at 720. The inner max keeps the upper bound from falling below the lower
    // one, which std::clamp requires.
    resize(std::clamp(wanted, width(), std::max(width(), available)), height());
    return true;
}

// Blocks until the dialog ends. The answer is the query's RetValue and not the code from exec(),
// since a hide is accepted even without a result.
bool e_query_form_view::Show_Query() {
    exec();
    return Query().RetValue;
}

void e_query_form_view::Check_sizes() {
    if (view_) view_->setGeometry(0, 0, width(), height());
}

// Read again at each ending, because Save can change after construction, as
// make_document_find_form does.
void e_query_form_view::follow_save() {
    release_on_close_ = !Query().Save;
}

void e_query_form_view::closeEvent(QCloseEvent* e) {
    follow_save();
    // Cleared before the base class handles the close, so a done() that follows copies false and
    // no earlier result.
    if (view_ && view_->close_box() == e_query::finish::hide) Query().RetValue = false;
    e_dialog_form::closeEvent(e);
}

void e_query_form_view::done(int r) {
    follow_save();
    // The form's own RetValue is a separate field from the query's and is filled before the base
    // class ends the dialog.
    RetValue = value::of_logical(Query().RetValue);
    e_dialog_form::done(r);
}

void e_query_form_view::showEvent(QShowEvent* e) {
    e_dialog_form::showEvent(e);
    Check_sizes();
    // Comes after Check_sizes(), so the view already has the window's current size when its
    // conditions are stacked.
    view_->Where()->restack();
    view_->showstatus();
}

std::unique_ptr<e_query_form_view> ES_Query(const app_context& context,
                                            std::shared_ptr<es_data_session> caller_session,
                                            QWidget* parent, std::string_view table,
                                            std::string_view result_name, std::string_view caption,
                                            filter_groups extra_filter) {
    auto form = std::make_unique<e_query_form_view>(context, std::move(caller_session), parent);
    // On failure the form is destroyed on return and the caller gets null, which both callers
    // below check.
    if (!form->Init(table, result_name, caption, std::move(extra_filter))) return nullptr;
    return form;
}

namespace {

// The query window of a document's "Find...", made once and kept.
class document_find final : public find_form {
public:
    // The window is also the form's Qt parent and may delete it first. The QPointer then turns
    // null, alive() reports false and the destructor deletes nothing.
    document_find(std::unique_ptr<e_query_form_view> form, QWidget* window)
        : form_(form.release()), window_(window) {}
    ~document_find() override { delete form_.data(); }
    bool alive() const override { return !form_.isNull(); }
    void present() override {
        if (!form_) return;
        if (window_) {
            const QRect f = form_->frameGeometry();
            const QRect w = window_->frameGeometry();
            // The last argument is false while the form is minimized or maximized.
            const form_rect at = centred_where_smaller(
                {f.x(), f.y(), f.width(), f.height()}, {w.x(), w.y(), w.width(), w.height()},
                !(form_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)));
            form_->move(at.left, at.top);
        }
        form_->raise();
        form_->Show_Query();
    }

private:
    QPointer<e_query_form_view> form_;
    QPointer<QWidget> window_;
};

}  // namespace

std::unique_ptr<find_form> make_document_find_form(const app_context& context,
                                                   std::shared_ptr<es_data_session> session,
                                                   QWidget* window,
                                                   es_doc_main_container& document) {
    auto form = ES_Query(context, std::move(session), window, document.Main_Table, document.View);
    if (!form) return nullptr;
    form->Query().PForm = &document;
    // With Save set, follow_save() turns release_on_close_ off, so the same form can be presented
    // again.
    form->Query().Save = true;
    return std::make_unique<document_find>(std::move(form), window);
}

void open_lookup_query(const app_context& context, std::shared_ptr<es_data_session> session,
                       QWidget* parent, es_link& link) {
    auto form = ES_Query(context, std::move(session), parent, link.Child_Table, link.View,
                         link.Select_caption);
    if (!form) return;
    form->Query().PForm = &link;
    // The link must outlive this call, which returns once the dialog has ended; the form is then
    // destroyed with its unique_ptr.
    form->Show_Query();
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_explorer/ui/e_explorer_form_view.h"

#include <QCloseEvent>
#include <QShortcut>

#include "_hollin/es_explorer/ui/e_fixedstru_explorer_grid_view.h"
#include "_hollin/es_objects/ui/work_place.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

form_rect rect_of(const QWidget* w) {
    const QRect g = w->frameGeometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

}  // namespace

e_explorer_form_view::e_explorer_form_view(const app_context& context, QWidget* document_window)
    : es_form_widget(context, private_session(context), false, document_window),
      document_window_(document_window) {
    setObjectName(QStringLiteral("e_explorer_form"));
    // A window of its own above the document's window, not in the task bar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    setMinimumSize(e_explorer_form::minimum_width, e_explorer_form::minimum_height);
    release_on_close_ = false;
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, [this] { close_by_escape(); });
}

e_explorer_form_view::~e_explorer_form_view() {
    // Settings first, while the explorer is still there; then the widget,
    // which follows the explorer, before the explorer goes.
    Destroy();
    if (core_) core_->Destroy();
    delete view_;
    view_ = nullptr;
}

void e_explorer_form_view::set_core(std::unique_ptr<e_explorer_form> core, es_form_prefs* prefs) {
    core_ = std::move(core);
    set_prefs(prefs);
    setWindowTitle(to_qstring(core_->Caption));
    Help_Item = core_->Help_Item;
    view_ = new e_fixedstru_explorer_grid_view(core_->Explorer(), context(), this);
    opening_ = core_->Explorer().subscribe(*this);
    resize(720, 440);
}

bool e_explorer_form_view::Init_Explorer() {
    setWindowTitle(to_qstring(core_->Caption));
    return core_->Init_Explorer();
}

void e_explorer_form_view::associate(es_doc_main_container& document) {
    core_->Explorer().Associated_Object = &document;
}

void e_explorer_form_view::present() {
    if (isVisible()) raise();
    if (document_window_ && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        const form_rect r = centred_where_smaller(rect_of(this), rect_of(document_window_));
        move(r.left, r.top);
    }
    show();
    raise();
    activateWindow();
}

void e_explorer_form_view::document_deleted(std::string_view key) {
    try {
        core_->Explorer().document_deleted(key);
    } catch (...) {
    }
}

void e_explorer_form_view::document_opened() {
    hide();
    back_to_document_window();
}

void e_explorer_form_view::close_by_escape() {
    hide();
    back_to_document_window();
}

void e_explorer_form_view::back_to_document_window() {
    if (!document_window_) return;
    document_window_->show();
    document_window_->raise();
    document_window_->activateWindow();
    // A document loaded into the window replaced the control that had the
    // keyboard there: the window's work place takes it.
    work_place::return_to(document_window_);
}

void e_explorer_form_view::Check_sizes() {
    if (!view_) return;
    // The explorer fills the window within a small margin.
    view_->setGeometry(rect().adjusted(4, 4, -4, -4));
    view_->check_sizes();
}

void e_explorer_form_view::closeEvent(QCloseEvent* e) {
    // The close box only hides the explorer.
    e->ignore();
    hide();
}

}  // namespace numora::ui

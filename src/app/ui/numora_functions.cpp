// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/numora_functions.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "_hollin/es_documents/ui/es_doc_main_container_view.h"
#include "_hollin/es_objects/ui/work_place.h"
#include "app/ui/document_menu_bar.h"
#include "app/ui/sheet_commands.h"
#include "documents/ui/e_calculator_function_view.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"
#include "sheet/sheet_layout.h"
#include "sheet/ui/e_calculator_items_buttons.h"
#include "sheet/ui/e_calculator_items_model.h"
#include "sheet/ui/e_calculator_items_view.h"

namespace numora::ui {

// Runs an editor window around one function document. The constructor creates the document, puts a
// sheet view on its Calculation and a document view around that, and registers the window with the
// document as its window, its source of lists and its observer. Start() then initialises the
// document, fits the sheet's columns and builds the menu from the commands added before. Menu
// choices and the view's buttons first commit what is being typed, then the command runs. Closing
// goes through may_close(), except when close_window() has begun it.
numora_functions::numora_functions(const app_context& context, QWidget* parent)
    : es_doc_form(context, parent),
      document_(std::make_unique<e_calculator_function>(context, form_data())) {
    setObjectName(QStringLiteral("Numora_Functions"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(to_qstring(e_calculator_function::caption));
    setWindowIcon(command_icon("numora"));
    setMinimumSize(minimum_width, minimum_height);
    // The first start opens wide enough for the expressions beside the
    // Value columns; later ones at the size it was closed with.
    resize(860, 460);
    Help_Item = std::string(help_topic);
    placed_prefs_ = std::make_unique<placed_window_prefs>(*this, context.registry);
    set_prefs(placed_prefs_.get());
    prefs().Preferences = true;

    sheet_view_ = new e_calculator_items_view(document_->Calculation, context);
    sheet_view_->setObjectName(QStringLiteral("Calculation"));
    view_ = new e_calculator_function_view(*document_, sheet_view_, &sheet_view_->buttons(), this);
    // A button works on the document, so text still in the name box or an open cell has to reach
    // it first.
    view_->buttons()->set_before_command([this] { commit_edits(); });
    setCentralWidget(view_);

    document_->set_window(this);
    document_->set_windows(this);
    status_ = document_->subscribe(static_cast<document_observer&>(*this));
    // This must come before Start(), whose menu is built by asking the document which command ids
    // it has.
    add_sheet_commands();
    new work_place(this, [this] { enter_work_place(); });
}

// The subscription ends first, so no status_changed() arrives during the teardown. Left to
// QWidget's destructor, the views would go only after document_, a member, had been destroyed.
numora_functions::~numora_functions() {
    status_.reset();
    // The widgets show the document's parts: they go first.
    delete takeCentralWidget();
    view_ = nullptr;
    sheet_view_ = nullptr;
}

void numora_functions::add_sheet_commands() {
    for (auto& [id, run] : sheet_line_commands(*sheet_view_, *document_))
        document_->add_command(id, std::move(run));
}

// A failed Init() of the document or of the form ends the start before the menu exists, and menu_
// stays null.
bool numora_functions::Start() {
    if (!document_->Init()) return false;
    apply_sheet_layout();
    if (!Init()) return false;
    menu_ = new document_menu_bar(menuBar(), *document_,
                                  [this](const std::string& id) { run_menu_command(id); });
    menu_->build(available_menu(
        function_menu_table(), [this](std::string_view id) { return document_->has_command(id); }));
    view_->refresh();
    return true;
}

void numora_functions::apply_sheet_layout() {
    const sheet_layout& layout = sheet_layout_for_style(1);
    sheet_view_->model().set_layout(layout);
    QTableView& grid = sheet_view_->grid();
    QHeaderView* header = grid.horizontalHeader();
    for (int c = 0; c < sheet_column_count; ++c) {
        const sheet_column_layout& column = layout.columns[static_cast<std::size_t>(c)];
        // A function's result is what its RETURN line gives a call; the
        // results of its own sheet, for arguments all 1, are not shown.
        const bool hidden = column.hidden || c == static_cast<int>(sheet_column::result);
        grid.setColumnHidden(c, hidden);
        // The header's size hint is the lower limit: a layout width of 60 with a hint of 75 gives
        // 75, while a width of 120 stays 120.
        if (!hidden) grid.setColumnWidth(c, std::max(column.width, header->sectionSizeHint(c)));
    }
    sheet_view_->buttons().setVisible(layout.buttons_shown);
    sheet_view_->check_sizes();
}

void numora_functions::bring_to_front() {
    // Only the minimised bit is cleared, so a window that was maximised before comes back
    // maximised.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    // Read before show() makes it true. A window that was hidden gets the grid focus at once as
    // well; one already visible relies on changeEvent().
    const bool was_visible = isVisible();
    focus_grid_when_active_ = true;
    show();
    raise();
    activateWindow();
    if (!was_visible) focus_grid();
}

void numora_functions::showEvent(QShowEvent* event) {
    es_doc_form::showEvent(event);
    focus_grid_when_active_ = true;
}

// ActivationChange comes on losing activation too, hence the isActiveWindow() test. The flag is
// used up here, so later switches back to the window leave the focus where the user had it.
void numora_functions::changeEvent(QEvent* event) {
    es_doc_form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && focus_grid_when_active_) {
        focus_grid_when_active_ = false;
        focus_grid();
    }
}

void numora_functions::focus_grid() {
    QTableView& grid = sheet_view_->grid();
    if (grid.model() && grid.model()->rowCount() > 0) {
        const int last = grid.model()->rowCount() - 1;
        // The document's line may lie past the grid's end: with 5 rows last is 4, and a current
        // line of 7 gives row 4. An empty grid skips this block, as last would be -1.
        const int row = std::min(static_cast<int>(document_->Calculation.current()), last);
        // The document's current line, in its expression column: a cell open
        // on another line closes as the grid moves.
        const QModelIndex target = sheet_view_->typing_cell(row);
        if (grid.currentIndex() != target) grid.setCurrentIndex(target);
    }
    sheet_view_->focus_current_cell();
}

void numora_functions::focus_name_box() {
    // A disabled widget cannot take the focus.
    view_->name_box()->setEnabled(true);
    work_place::focus_on_purpose(view_->name_box());
}

// close() delivers closeEvent() before it returns, so the flag covers just this one close.
// WA_DeleteOnClose deletes later, from the event loop, so the member can still be reset here.
void numora_functions::close_window() {
    closing_by_program_ = true;
    close();
    closing_by_program_ = false;
}

void numora_functions::enter_work_place() {
    if (closing_by_program_ || !sheet_view_) return;
    sheet_view_->focus_current_cell();
}

void numora_functions::run_menu_command(const std::string& id) {
    const work_place::command running(this);
    run_guarded(id, [&] {
        commit_edits(id);
        document_->Menu_Selected(id);
    });
}

void numora_functions::commit_edits(std::string_view command) {
    if (view_) view_->commit_name();
    if (sheet_view_) sheet_view_->commit_editor(command);
}

void numora_functions::status_changed() {
    // The subscription begins in the constructor, so a change can arrive before Start() has built
    // the menu.
    if (menu_) menu_->update();
}

std::string numora_functions::caption() const {
    return std::string(e_calculator_function::open_caption);
}

void numora_functions::show_fallback_list(es_doc_main_container& document,
                                          const fallback_list_request& r) {
    auto list = ES_Dialog_List_RO(context(), form_data().session_ptr(), this, r.caption, r.alias,
                                  r.key, r.except);
    if (!list) return;
    list->core().PForm = &document;
    list->Show_List();
}

// An ignored event keeps the window open, and the base class never hears of the attempt.
void numora_functions::closeEvent(QCloseEvent* event) {
    if (!closing_by_program_ && !may_close(*document_, [this] { commit_edits(); })) {
        event->ignore();
        return;
    }
    es_doc_form::closeEvent(event);
}

}  // namespace numora::ui

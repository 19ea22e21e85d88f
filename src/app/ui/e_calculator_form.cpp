// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/e_calculator_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/help.h"
#include "_hollin/es_app/program_end.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "_hollin/es_dialog/ui/e_query_form_view.h"
#include "_hollin/es_dialog/ui/es_date_interval_view.h"
#include "_hollin/es_documents/es_doc_main_container.h"
#include "_hollin/es_documents/ui/es_doc_main_container_view.h"
#include "_hollin/es_objects/ui/work_place.h"
#include "_hollin/es_ole/ui/es_tree_control_probe.h"
#include "_hollin/es_ole/web_pages.h"
#include "app/calculator_window.h"
#include "app/ui/document_menu_bar.h"
#include "app/ui/numora_about_view.h"
#include "app/ui/numora_tutorial_view.h"
#include "app/ui/pub_set.h"
#include "app/ui/sheet_commands.h"
#include "calories/ui/calorie_dialogs.h"
#include "calories/ui/calorie_reports_dialog.h"
#include "calories/ui/daily_chart.h"
#include "calories/ui/e_calories_panel2_view.h"
#include "calories/ui/e_calories_panel_view.h"
#include "calories/ui/e_numora_cm_names_view.h"
#include "documents/calc_recovery.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/calc_patterns_view.h"
#include "documents/ui/e_calc_explorer_view.h"
#include "documents/ui/e_calc_properties_view.h"
#include "documents/ui/e_calculator_object_view.h"
#include "documents/ui/edit_styles.h"
#include "documents/ui/print_menu.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"
#include "sheet/sheet_layout.h"
#include "sheet/ui/e_calculator_items_buttons.h"
#include "sheet/ui/e_calculator_items_model.h"
#include "sheet/ui/e_calculator_items_view.h"

namespace numora::ui {

// Builds the sheet view over the document's Calculation, ties the window to the document as the
// receiver of its requests, and registers the commands. The menu, the sheet layout and the
// properties view wait for Start, because they depend on the document's style and on steps that
// can fail.
e_calculator_form::e_calculator_form(const app_context& context, QWidget* parent)
    : es_doc_form(context, parent),
      document_(std::make_unique<e_calculator_object>(context, form_data())),
      printer_(std::make_unique<qt_report_printer>(this)) {
    printer_->set_picture_painter(paint_report_picture);
    setObjectName(QStringLiteral("e_calculator_form"));
    setWindowTitle(to_qstring(calculator_window::caption));
    setWindowIcon(command_icon("numora"));
    setMinimumSize(calculator_window::minimum_width, calculator_window::minimum_height);
    // The first start opens at a comfortable size; later ones at the size
    // the window had when it was closed.
    resize(880, 560);
    Help_Item = std::string(calculator_window::help_topic);
    prefs().Preferences = true;

    sheet_view_ = new e_calculator_items_view(document_->Calculation, context);
    sheet_view_->setObjectName(QStringLiteral("Calculation"));
    view_ = new e_calculator_object_view(*document_, sheet_view_, &sheet_view_->buttons(), this);
    // A command from the view must see what the user has typed, including a name or cell still
    // being edited.
    view_->set_before_command([this] { commit_edits(); });
    setCentralWidget(view_);

    document_->set_window(this);
    document_->set_calorie_window(this);
    document_->set_windows(this);
    status_ = document_->subscribe(*this);

    line_message_ = new QLabel(statusBar());
    line_message_->setObjectName(QStringLiteral("line_message"));
    // Plain text keeps Qt from reading markup into a message that contains "<" or "&".
    line_message_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(line_message_, 1);
    line_messages_ = document_->Calculation.subscribe(static_cast<sheet_observer&>(*this));

    // The parameter `context` hides the method of that name, hence this->context(). The lambdas
    // hold this pointer or `this`, never a reference to the parameter, which ends with the
    // constructor.
    const app_context* ctx = &this->context();
    document_->add_command("HELP", [ctx] { numora::Help(*ctx); });
    document_->add_command("TUTORIAL", [this] { (void)open_tutorial(this->context(), this); });
    document_->add_command("ABOUT", [this] { (void)open_about(this->context(), this); });
    document_->add_command("NUMORA_HOME", [ctx] { open_web_page(*ctx, web_page::numora_home); });
    document_->add_command("OSTRAND_HOME", [ctx] { open_web_page(*ctx, web_page::maker_home); });
    document_->add_command("CHANGE_FATA_DIRECTORY",
                           [this] { Change_Data_Directory(this->context(), this); });
    // The list edits the styles table in place: whatever was done there,
    // the style box and the grid follow once it is closed.
    document_->add_command("EDIT_STYLES", [this] {
        if (Edit_Styles(this->context(), form_data().session_ptr(), this))
            document_->styles_edited();
    });
    document_->add_command("PRINT", [this] { (void)document_->Reports(); });
    // Exit closes as the close box does, the unsaved-changes question first.
    document_->add_command("EXIT", [this] { (void)document_->CM_Close_Click(); });
    document_->add_command("EDIT_FUNCTIONS", [this] { (void)open_function_editor(); });
    sheet_view_->set_function_editor([this] { (void)open_function_editor(); });
    add_sheet_commands();
    // The pattern lists and the mortgage dialog; a child of the window.
    document_->patterns().set_window(
        new calc_patterns_view(context, form_data().session_ptr(), this));
    install_work_place();
}

void e_calculator_form::keep_unsaved_work() {
    recovery_ = std::make_unique<calc_recovery>(*document_);
    // Text still in an editor is not yet in the document, so it is committed before the recovery
    // asks about changes.
    recovery_->set_before_asking([this] { commit_edits(); });
    if (context().ending) unsaved_work_ = context().ending->add(*recovery_);
}

void e_calculator_form::restore_unsaved_work() {
    if (!context().ending) return;
    // Set only when offer_recovery returns, so an offer broken off by an error counts as nothing
    // restored and the view is left alone.
    bool restored = false;
    run_guarded("restore_unsaved_work", [&] {
        restored =
            offer_recovery(*document_, context().messages, context().ending->recovery_folders());
    });
    if (!restored) return;
    if (view_) view_->refresh();
    focus_grid();
}

// The order matters. Members such as document_ are destroyed before the QWidget base deletes its
// children, so widgets left to Qt would outlive the document they refer to. The function editor
// and the line subscription go first, then the views.
e_calculator_form::~e_calculator_form() {
    delete function_editor_.data();
    line_messages_.reset();
    // The widgets show the document's parts: they go first.
    delete properties_view_;
    properties_view_ = nullptr;
    // takeCentralWidget hands the view over to the caller, so it has to be deleted here. The
    // cleared pointers are what commit_edits, style_applied and enter_work_place test before they
    // use a view.
    delete takeCentralWidget();
    view_ = nullptr;
    sheet_view_ = nullptr;
}

// The first table acts on the sheet and the document, the second on the sheet alone. Both have to
// be registered before build_menu, which tests entries with has_command.
void e_calculator_form::add_sheet_commands() {
    for (auto& [id, run] : sheet_line_commands(*sheet_view_, *document_))
        document_->add_command(id, std::move(run));
    for (auto& [id, run] : sheet_editing_commands(*sheet_view_))
        document_->add_command(id, std::move(run));
}

// The first step that fails ends the start with false and the later ones do not run. The layout is
// read from the document after Init_Calculator has applied the style, and build_menu chooses its
// table by that style, so neither can move ahead of it.
bool e_calculator_form::Start(std::optional<double> style) {
    if (!load_calculator_window(context().registry, context().messages)) return false;
    if (!document_->Init_Calculator(style)) return false;
    apply_sheet_layout();
    properties_view_ = new e_calc_properties_view(context(), form_data().session_ptr(),
                                                  *document_->Properties_Object(), this);
    if (!Init()) return false;
    build_menu();
    keep_unsaved_work();
    return true;
}

void e_calculator_form::Show() {
    run_guarded("Show", [this] { document_->build_missing_functions(); });
    // Set before show(), because the activation may arrive during that call or some time after it.
    // The grid is focused at once and once more on the first activation.
    focus_grid_when_active_ = true;
    show();
    focus_grid();
}

void e_calculator_form::changeEvent(QEvent* event) {
    es_doc_form::changeEvent(event);
    // The flag makes this happen once: on later activations the focus stays where the user left
    // it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && focus_grid_when_active_) {
        focus_grid_when_active_ = false;
        focus_grid();
    }
}

void e_calculator_form::focus_grid() {
    QTableView& grid = sheet_view_->grid();
    grid.setFocus(Qt::OtherFocusReason);
    // Without a model or with no rows there is no cell to make current; the grid merely keeps the
    // focus.
    if (!grid.model() || grid.model()->rowCount() == 0) return;
    const int last = grid.model()->rowCount() - 1;
    // The document's current line can lie beyond the rows the model has: with 5 rows `last` is 4,
    // and a current line of 7 is brought back to 4.
    const int row = std::min(static_cast<int>(document_->Calculation.current()), last);
    // The cell that becomes current while the grid has the focus opens for
    // typing.
    const QModelIndex target = sheet_view_->typing_cell(row);
    // Setting the index that is already current is no change for Qt and would open no editor.
    // Clearing it first turns the next call into a real change.
    if (grid.currentIndex() == target) grid.setCurrentIndex({});
    grid.setCurrentIndex(target);
}

void e_calculator_form::show_line_message() {
    // The label is written only when the text differs, so repeated notices with the same message
    // leave it untouched.
    const QString text = to_qstring(document_->Calculation.current_line_message());
    if (line_message_->text() != text) line_message_->setText(text);
}

void e_calculator_form::install_work_place() {
    new work_place(this, [this] { enter_work_place(); });
}

void e_calculator_form::enter_work_place() {
    // While the program closes the window, after it has ended, and once the destructor has cleared
    // the view, the focus must not be pulled back to the sheet.
    if (closing_by_program_ || ended_ || !sheet_view_) return;
    sheet_view_->focus_current_cell();
}

void e_calculator_form::run_menu_command(const std::string& id) {
    // Lives until the method returns, so it spans both the commit and the command.
    const work_place::command running(this);
    run_guarded(id, [&] {
        // Inside the guard and ahead of the command: an error while committing keeps the command
        // from running on half-entered data. The id goes along so that the sheet's editor knows
        // which command is about to follow.
        commit_edits(id);
        document_->Menu_Selected(id);
    });
}

void e_calculator_form::show_properties(e_calc_properties&) {
    // The view exists only after Start has created it, over this document's own Properties_Object,
    // which is why the argument is not needed.
    if (properties_view_) properties_view_->show_modal(this);
}

std::optional<int> e_calculator_form::choose_print_menu() {
    // At the mouse when it is over the window; a menu asked for with the
    // keyboard while the mouse is elsewhere opens over the sheet instead.
    QPoint at = QCursor::pos();
    if (!frameGeometry().contains(at))
        at = sheet_view_->grid().mapToGlobal(QPoint(sheet_view_->grid().width() / 3, 24));
    return show_print_menu(this, at);
}

std::optional<calorie_report_choice> e_calculator_form::choose_calorie_report() {
    return show_calorie_reports_dialog(this, context().time.today());
}

bool e_calculator_form::choose_date_interval(std::string_view caption,
                                             date_interval_values& dates) {
    return ES_Date_Interval(this, caption, dates, context().time.today());
}

void e_calculator_form::focus_name_box() {
    // Qt gives no focus to a disabled widget, so the box is enabled first.
    view_->name_box()->setEnabled(true);
    work_place::focus_on_purpose(view_->name_box());
}

std::string e_calculator_form::caption() const {
    return to_std_string(windowTitle());
}

bool e_calculator_form::tree_view_available() const {
    return tree_control_available(context().registry);
}

std::unique_ptr<explorer_form> e_calculator_form::make_explorer() {
    return std::make_unique<e_calc_explorer_view>(context(), this);
}

void e_calculator_form::show_fallback_list(es_doc_main_container& document,
                                           const fallback_list_request& r) {
    auto list = ES_Dialog_List_RO(context(), form_data().session_ptr(), this, r.caption, r.alias,
                                  r.key, r.except);
    if (!list) return;
    // Set before the list is shown, so that the document is already its receiver when the user
    // picks something.
    list->core().PForm = &document;
    list->Show_List();
}

std::unique_ptr<find_form> e_calculator_form::make_find_form(es_doc_main_container& document) {
    // Kept hidden between uses.
    return make_document_find_form(context(), form_data().session_ptr(), this, document);
}

// Brings the title, the calorie controls, the menu and the grid into line with the style. The
// steps can be repeated: controls already there are kept, and removing absent ones does nothing.
void e_calculator_form::style_applied(int style) {
    const bool calorie = style == calorie_style;
    setWindowTitle(
        to_qstring(calorie ? e_calculator_object::calorie_caption : e_calculator_object::caption));
    if (calorie)
        show_calorie_controls();
    else
        remove_calorie_controls();
    // calorie_menu_ records which table the menu was built from, so a change between two ordinary
    // styles keeps it. Before Start has built a menu there is none to swap, and build_menu picks
    // the table itself.
    if (menu_ && calorie != calorie_menu_) build_menu();
    // A user style changed in the list "Styles" keeps its number: the
    // layout itself tells whether the grid is to follow.
    if (document_->Calculation.layout() != layout_shown_) apply_sheet_layout();
    if (view_) view_->refresh();
}

void e_calculator_form::apply_sheet_layout() {
    const sheet_layout& layout = document_->Calculation.layout();
    // A copy, not the reference: style_applied compares it with the document's layout later to
    // find out whether anything changed.
    layout_shown_ = layout;
    sheet_view_->model().set_layout(layout);
    QTableView& grid = sheet_view_->grid();
    QHeaderView* header = grid.horizontalHeader();
    const auto order = visual_order(layout);
    // Works from left to right, so the positions before `visual` are final and each section moves
    // only leftwards. For the order 2, 0, 1 over columns standing 0, 1, 2, the first pass moves
    // section 2 to the front, and the other two are then already in place.
    for (int visual = 0; visual < sheet_column_count; ++visual) {
        const int from =
            header->visualIndex(static_cast<int>(order[static_cast<std::size_t>(visual)]));
        if (from != visual) header->moveSection(from, visual);
    }
    for (int c = 0; c < sheet_column_count; ++c) {
        const sheet_column_layout& column = layout.columns[static_cast<std::size_t>(c)];
        grid.setColumnHidden(c, column.hidden);
        // Never narrower than its caption in the font of this desktop.
        if (!column.hidden)
            grid.setColumnWidth(c, std::max(column.width, header->sectionSizeHint(c)));
    }
    sheet_view_->buttons().setVisible(layout.buttons_shown);
    // Comes last, when the column widths and the visibility of the buttons are settled.
    sheet_view_->check_sizes();
}

// The name goes first, then the open cell. Buttons, menu commands, the closing question and the
// recovery all come through here, so an edit in progress is part of the document before they act.
void e_calculator_form::commit_edits(std::string_view command) {
    if (view_) view_->commit_name();
    if (sheet_view_) sheet_view_->commit_editor(command);
}

void e_calculator_form::build_menu() {
    // Made once and kept; later calls only replace its menus.
    if (!menu_)
        menu_ = new document_menu_bar(menuBar(), *document_,
                                      [this](const std::string& id) { run_menu_command(id); });
    calorie_menu_ = document_->Cb_Style == calorie_style;
    menu_->build(
        available_menu(calorie_menu_ ? calorie_menu_table() : main_menu_table(),
                       [this](std::string_view id) { return document_->has_command(id); }));
}

// --- the calorie layout -----------------------------------------------------------------

void e_calculator_form::show_calorie_controls() {
    if (!view_) return;
    // The controls are placed by the view's own layout, which must be a column with a row as its
    // first item. With any other arrangement the casts give null and nothing is added.
    auto* column = qobject_cast<QVBoxLayout*>(view_->layout());
    auto* top = column ? qobject_cast<QHBoxLayout*>(column->itemAt(0)->layout()) : nullptr;
    if (!column || !top) return;
    const auto before = [this] { commit_edits(); };
    // Each control is created only while its pointer is null, so a second call with the calorie
    // style already on adds nothing and just refreshes the panel.
    if (!calories_panel_) {
        // The row is made once and stays when the panel is removed; the next panel goes into the
        // same row.
        if (!sheet_row_) {
            // The panel stands at the sheet's left edge, level with the top
            // of its grid and as high as the sheet.
            sheet_row_ = new QHBoxLayout;
            sheet_row_->setContentsMargins(0, 0, 0, 0);
            sheet_row_->setSpacing(column->spacing());
            // Taken before the grid leaves the column, so that the row lands in the very place the
            // grid had.
            const int at = column->indexOf(view_->grid());
            column->removeWidget(view_->grid());
            sheet_row_->addWidget(view_->grid(), 1);
            column->insertLayout(at, sheet_row_, 1);
        }
        calories_panel_ = new e_calories_panel_view(*document_, view_);
        calories_panel_->set_before_command(before);
        sheet_row_->insertWidget(0, calories_panel_);
        // The window grows by what the panel takes, so the sheet keeps its width: a hint of 200
        // and a spacing of 6 make 206. The amount is remembered so that remove_calorie_controls
        // can take off the same.
        widened_by_ = calories_panel_->sizeHint().width() + sheet_row_->spacing();
        resize(width() + widened_by_, height());
    }
    if (!calories_panel2_) {
        calories_panel2_ = new e_calories_panel2_view(*document_, view_);
        calories_panel2_->set_before_command(before);
        top->insertWidget(top->indexOf(view_->buttons()) + 1, calories_panel2_);
    }
    if (!names_button_) {
        names_button_ = new e_numora_cm_names_view(*document_, view_);
        names_button_->set_before_command(before);
        names_button_->setFixedHeight(view_->name_box()->sizeHint().height());
        top->insertWidget(top->indexOf(view_->name_box()) + 1, names_button_);
        // Without stretch the button keeps its own width and spare room goes to its neighbours.
        top->setStretchFactor(names_button_, 0);
    }
    // The buttons are found by object name; one that the view does not have is passed over.
    for (const char* office : {"CM_Word", "CM_Excel"})
        if (auto* b = view_->findChild<QToolButton*>(QString::fromLatin1(office))) b->hide();
    calories_panel_->refresh();
}

void e_calculator_form::remove_calorie_controls() {
    // Only a panel that was really there has widened the window, so only then is it narrowed.
    // Deleting a widget also takes it out of its layout, and the null pointer lets
    // show_calorie_controls make a new one.
    if (calories_panel_) {
        delete calories_panel_;
        calories_panel_ = nullptr;
        resize(width() - widened_by_, height());
        widened_by_ = 0;
    }
    delete calories_panel2_;
    calories_panel2_ = nullptr;
    delete names_button_;
    names_button_ = nullptr;
    if (!view_) return;
    for (const char* office : {"CM_Word", "CM_Excel"})
        if (auto* b = view_->findChild<QToolButton*>(QString::fromLatin1(office))) b->show();
}

bool e_calculator_form::show_foods(es_pform& receiver) {
    return show_numora_foods(context(), form_data().session_ptr(), this, receiver);
}

bool e_calculator_form::show_dishes(dish_receiver& receiver) {
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // function of the namespace.
    return ui::show_dishes(context(), form_data().session_ptr(), this, receiver);
}

weight_calc_result e_calculator_form::show_weight_calculator(const weight_calc_request& request) {
    return ui::show_weight_calculator(this, request);
}

// Blocks until the user picks an entry or dismisses the menu; dismissing it gives no value.
std::optional<std::string> e_calculator_form::choose_name(const std::vector<std::string>& names) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("calorie_names"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // An "&" of a name is shown, not taken for an access key.
        QAction* a =
            menu.addAction(to_qstring(names[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The position identifies the choice, because the shown text has its ampersands doubled
        // and two names may be alike.
        a->setData(static_cast<qulonglong>(i));
    }
    // Below the names button, at the right end of the name box.
    QWidget* under = names_button_ ? static_cast<QWidget*>(names_button_) : view_->name_box();
    // Lines up the right edges: under a button 40 wide, a menu 200 wide starts at x = -160,
    // directly below it.
    const QPoint at =
        under->mapToGlobal(QPoint(under->width() - menu.sizeHint().width(), under->height()));
    const QAction* chosen = menu.exec(at);
    if (!chosen) return std::nullopt;
    return names.at(static_cast<std::size_t>(chosen->data().toULongLong()));
}

void e_calculator_form::status_changed() {
    // Called without a menu, update goes over every entry, so shortcuts follow the document's
    // state while the menus are closed.
    if (menu_) menu_->update();
}

// The editor is made on first use and kept for the next. If its Start fails, the unique_ptr
// deletes it, null is returned and the next call tries afresh; otherwise function_editor_ takes it
// over and the destructor deletes it.
numora_functions* e_calculator_form::open_function_editor() {
    if (!function_editor_) {
        auto editor = std::make_unique<numora_functions>(context());
        // Over the main window the first time; the place it was left at
        // after that.
        const QRect frame = frameGeometry();
        // Centres the editor: a main window at x = 100 and 1000 wide puts an editor 600 wide at x
        // = 300.
        editor->move(frame.x() + (frame.width() - editor->width()) / 2,
                     frame.y() + (frame.height() - editor->height()) / 2);
        if (!editor->Start()) return nullptr;
        function_editor_ = editor.release();
    }
    function_editor_->bring_to_front();
    return function_editor_;
}

void e_calculator_form::close_by_program() {
    // Tells closeEvent to leave out the question about unsaved changes; the function editor can
    // still refuse. close() runs closeEvent before it returns, so the flag is needed only around
    // it, and a later close by the user asks again.
    closing_by_program_ = true;
    close();
    closing_by_program_ = false;
}

void e_calculator_form::closeEvent(QCloseEvent* event) {
    // The function editor goes first, with its own question: the program
    // ends with this window.
    if (function_editor_ && !function_editor_->close()) {
        // An ignored close event keeps the window open.
        event->ignore();
        return;
    }
    if (!closing_by_program_ && !may_close(*document_, [this] { commit_edits(); })) {
        event->ignore();
        return;
    }
    es_doc_form::closeEvent(event);
    // The base class may have refused as well, so acceptance is checked again. ended_ keeps a
    // further close event from emitting the signal twice, and it is set before the signal so that
    // receivers already find the window ended.
    if (event->isAccepted() && !ended_) {
        // The user has answered for the changes; nothing is kept of them.
        unsaved_work_.reset();
        ended_ = true;
        emit ended();
    }
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <memory>
#include <optional>
#include <string_view>

#include "_hollin/es_documents/ui/es_doc_form.h"
#include "app/main_menu.h"
#include "app/ui/numora_functions.h"
#include "documents/e_calculator_object.h"
#include "platform/observer.h"
#include "platform/report/ui/qt_report_printer.h"

class QHBoxLayout;
class QLabel;

namespace numora {
class calc_recovery;
}

namespace numora::ui {

class document_menu_bar;
class e_calc_properties_view;
class e_calories_panel2_view;
class e_calories_panel_view;
class e_numora_cm_names_view;
class e_calculator_items_view;
class e_calculator_object_view;

// The main window: one calculation document under the main menu bar. Its
// closing ends the program's event loop. It is the document's window and
// makes the windows of Open and Find.
class e_calculator_form : public es_doc_form,
                          private calc_document_window,
                          private calorie_window,
                          private document_windows,
                          private document_observer,
                          private sheet_observer {
    Q_OBJECT
public:
    explicit e_calculator_form(const app_context& context, QWidget* parent = nullptr);
    ~e_calculator_form() override;

    // Load and start: the window's program-wide values and local settings,
    // then the document with the style number of the command line. False
    // when the window must not open (the reason has been shown).
    bool Start(std::optional<double> style);
    // Shows the window with the focus in the sheet's expression column.
    void Show();

    e_calculator_object& document() { return *document_; }
    e_calculator_object_view* document_view() const { return view_; }
    e_calculator_items_view* sheet_view() const { return sheet_view_; }
    e_calc_properties_view* properties_view() const { return properties_view_; }
    qt_report_printer& report_printer() { return *printer_; }

    // Closes the window without the unsaved-changes question: the command
    // that closes it has asked already.
    void close_by_program();
    // Rebuilds the menu bar from the commands the document has now.
    void build_menu();
    // "Edit user-defined functions...": the function editor, brought to the
    // front when it is open already. Nothing when it could not be opened
    // (the reason has been shown).
    numora_functions* open_function_editor();
    numora_functions* function_editor() const { return function_editor_; }
    // At the start: offers the calculation that a former run kept because
    // it could not be stored.
    void restore_unsaved_work();
    // Hands what is being edited (the name box, the sheet's cell) to the
    // document before a command runs; the command's identifier, when it has
    // one, tells the sheet how to leave its cell.
    void commit_edits(std::string_view command = {});

signals:
    // The window has closed and released its tables: the event loop ends.
    void ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Registers the calculation with the program's end, so that no way out
    // loses its changes.
    void keep_unsaved_work();

    // calc_document_window
    void show_properties(e_calc_properties& dialog) override;
    void close_window() override { close_by_program(); }
    void focus_name_box() override;
    void style_applied(int style) override;
    std::optional<int> choose_print_menu() override;
    numora::report_printer* printer() override { return printer_.get(); }
    std::optional<calorie_report_choice> choose_calorie_report() override;
    bool choose_date_interval(std::string_view caption, date_interval_values& dates) override;

    // calorie_window: the calorie mode's windows over this one.
    bool show_foods(es_pform& receiver) override;
    bool show_dishes(dish_receiver& receiver) override;
    weight_calc_result show_weight_calculator(const weight_calc_request& request) override;
    std::optional<std::string> choose_name(const std::vector<std::string>& names) override;
    // The calorie layout's panels and names button come and go with it; the
    // window grows by the panel's width when it comes and shrinks by as
    // much when it goes.
    void show_calorie_controls();
    void remove_calorie_controls();

    // document_windows: Open shows the explorer of calculations; without
    // the tree control (or while the registry says it is missing) the list
    // of them. Find shows the query window over the headers.
    std::string caption() const override;
    bool has_explorer() const override { return true; }
    bool tree_view_available() const override;
    std::unique_ptr<explorer_form> make_explorer() override;
    bool has_fallback_list() const override { return true; }
    void show_fallback_list(es_doc_main_container& document,
                            const fallback_list_request& request) override;
    bool has_find_form() const override { return true; }
    std::unique_ptr<find_form> make_find_form(es_doc_main_container& document) override;

    // The rules are asked again whenever a menu opens; between times the
    // entries follow the document, so that no entry is stale.
    void status_changed() override;

    // sheet_observer: the status line follows the current line and every
    // recalculation, live results included.
    void lines_changed(std::size_t, std::size_t) override { show_line_message(); }
    void sheet_reset() override { show_line_message(); }
    void lines_inserted(std::size_t, std::size_t) override { show_line_message(); }
    void lines_removed(std::size_t, std::size_t) override { show_line_message(); }
    void refresh_buttons() override { show_line_message(); }
    // The status line at the bottom: what the current line said in its last
    // recalculation, or nothing.
    void show_line_message();

    // The sheet's grid in the sheet's layout: captions, order, hidden
    // columns and widths.
    void apply_sheet_layout();
    void focus_grid();
    // The window's work place is the sheet's current cell: the keyboard goes
    // back there after every command, dialog and message box.
    void install_work_place();
    void enter_work_place();
    // A menu entry's command, after what is being edited was handed over.
    void run_menu_command(const std::string& id);
    void add_sheet_commands();

    std::unique_ptr<e_calculator_object> document_;
    std::unique_ptr<calc_recovery> recovery_;
    std::unique_ptr<qt_report_printer> printer_;
    subscription unsaved_work_;
    subscription status_;
    QLabel* line_message_ = nullptr;
    subscription line_messages_;
    e_calculator_items_view* sheet_view_ = nullptr;
    e_calculator_object_view* view_ = nullptr;
    e_calc_properties_view* properties_view_ = nullptr;
    document_menu_bar* menu_ = nullptr;
    // The menu bar shows the calorie layout's table.
    bool calorie_menu_ = false;
    e_calories_panel_view* calories_panel_ = nullptr;
    e_calories_panel2_view* calories_panel2_ = nullptr;
    e_numora_cm_names_view* names_button_ = nullptr;
    // The row of the calories panel and the grid, made when the panel first
    // comes.
    QHBoxLayout* sheet_row_ = nullptr;
    int widened_by_ = 0;
    // The one function editor; it is a window of its own and closes with
    // this one.
    QPointer<numora_functions> function_editor_;
    bool closing_by_program_ = false;
    bool ended_ = false;
    // The grid takes the focus once the window is active.
    bool focus_grid_when_active_ = false;
    sheet_layout layout_shown_;
};

}  // namespace numora::ui

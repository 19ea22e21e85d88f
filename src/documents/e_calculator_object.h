// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation document: the one document of the main window. It holds
// the sheet, the calculation's name, its properties (in the properties
// dialog) and its style, and turns the framework's commands into operations
// on the calculations' tables: the lines through the sheet storage, the rest
// through calc_document_store. The main menu's commands reach it through
// Menu_Selected, which hands them to calculator_commands.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_dialog/es_date_interval.h"
#include "_hollin/es_dialog/es_pform.h"
#include "_hollin/es_documents/es_doc_main_container.h"
#include "_hollin/es_documents/es_doc_textbox.h"
#include "calories/calorie_mode.h"
#include "calories/calorie_reports.h"
#include "calories/dish_receiver.h"
#include "calories/e_calories_panel.h"
#include "calories/e_numora_cm_names.h"
#include "documents/calc_document_store.h"
#include "documents/calc_patterns.h"
#include "documents/calculator_commands.h"
#include "documents/e_calc_properties.h"
#include "functions/udf_library.h"
#include "sheet/e_calculator_items.h"

namespace numora {

struct app_context;
class es_form_data;
class report_printer;

// The layout a calculation opens in, decided by its lines: the calorie
// layout when the name of any line contains "DISH", else the default one.
int layout_for_lines(const std::vector<line_record>& lines);

// The style number the document starts with: the command line's number when
// it names a style that exists, else the default layout.
int start_style(std::optional<double> argument, int style_count);

// What the calculation document asks of the window that shows it. The main
// window implements it; a document without a window asks nothing.
class calc_document_window {
public:
    virtual ~calc_document_window() = default;
    // Shows the properties dialog, centred over the window, and returns
    // when it is hidden again (it is modal).
    virtual void show_properties(e_calc_properties& dialog) = 0;
    // Closes the window without asking again, which ends the program.
    virtual void close_window() = 0;
    virtual void focus_name_box() = 0;
    // The style changed: caption, menu bar, columns and buttons follow.
    virtual void style_applied(int style) = 0;
    // The print menu at the mouse: the position of the entry chosen (1 to
    // 5, print_menu_entries), nothing when it was closed without a choice.
    // A window without printing offers none.
    virtual std::optional<int> choose_print_menu() { return std::nullopt; }
    // Where the window's reports print.
    virtual report_printer* printer() { return nullptr; }
    // Calorie_Reports_Dialog: the choice, nothing on "Cancel".
    virtual std::optional<calorie_report_choice> choose_calorie_report() { return std::nullopt; }
    // ES_Date_Interval with the caption over the offered dates: true, with
    // the dates chosen in `dates`, on "Ok".
    virtual bool choose_date_interval(std::string_view /*caption*/,
                                      date_interval_values& /*dates*/) {
        return false;
    }
};

class e_calculator_object : public es_doc_main_container,
                            public dish_receiver,
                            private sheet_observer,
                            private udf_library_observer {
public:
    static constexpr std::string_view caption = "Numora. Calculation";
    static constexpr std::string_view calorie_caption = "Calorie calculation";
    static constexpr std::size_t name_width = 70;

    // The document works through the main window's table access.
    e_calculator_object(const app_context& context, es_form_data& form);
    ~e_calculator_object() override;

    // --- parts of the document -----------------------------------------------------
    e_calculator_items Calculation;
    es_doc_textbox Name_;
    std::string CStyle;  // NUMORA, CALORIE_CL or the IDENT of a user style
    // The style box: the names it offers (style number i is entry i - 1)
    // and its value.
    std::vector<std::string> Cb_Style_List;
    int Cb_Style = default_style;
    // The user styles, one row each.
    std::vector<style_row> Styles;
    // The close button, and the buttons the calorie layout hides.
    button CM_Close;
    e_calc_properties* Properties_Object() { return properties_.get(); }
    const e_calc_properties* Properties_Object() const { return properties_.get(); }
    es_form_data& form() { return form_; }
    const app_context& context() const { return context_; }

    // --- operations ------------------------------------------------------------------
    // Starts the document with the style number of the command line; false
    // keeps the window from opening (a table could not be opened; the
    // reason has been shown).
    bool Init_Calculator(std::optional<double> style);
    bool Init_Properties();
    bool New() override;
    // Outside the calorie layout Save opens the properties dialog for
    // storing and yields false; in the calorie layout it stores at once.
    bool Save() override;
    // Writes the sheet and the headers record.
    bool Store();
    bool Load(std::string_view ident) override;
    bool Delete() override;
    // Shows the properties dialog for viewing; false, not used.
    bool Properties() override;
    // The print command: outside the calorie layout the print menu, and the
    // sheet's report of the entry chosen; in the calorie layout
    // Calorie_Reports. True when a report was printed.
    bool Reports() override;
    // The calorie reports of the stored calculations: the window's dialog,
    // then the report chosen in the print preview.
    bool Calorie_Reports();
    // EATEN_EXPORT_EXCEL: the calorie calculations of an interval (from the
    // first day of this month to today unless chosen otherwise) in
    // Calories.xlsx, opened on the desktop.
    bool Eaten_Export_Excel();
    // The explorer being made builds the tree of the style shown now.
    void Set_Explorer_Properties(explorer_form& explorer) override;
    bool can_undo() const override { return Calculation.can_undo(); }
    bool can_redo() const override { return Calculation.can_redo(); }
    void Show_Status() override;
    // The properties dialog stored the calculation.
    void properties_stored();
    // Copies THEME, GROUP, PLAN and INCOME of a header into the dialog.
    void Load_Properties(const calc_properties& from_header);
    // The document got the focus.
    void GotFocus();

    // --- styles ------------------------------------------------------------------------
    // Reads the styles table into the style box and Styles, then applies
    // the style CStyle names. False when the table cannot be read; the box
    // then offers the two built-in layouts.
    bool Read_Styles();
    // Applies a style number to the document and its sheet; a number no
    // style has applies the default layout.
    void Set_Style(int n);
    // The list "Styles" was closed: the styles are read again.
    void styles_edited();
    // A choice in the style box by the user: applied, and the document is
    // changed.
    void choose_style(int n);

    // --- the name box --------------------------------------------------------------------
    // A double click on the label "Name" or "Style": the name box is enabled
    // and gets the focus.
    void name_label_double_click();
    // The name box lost the focus: it is disabled again unless the
    // document is new.
    void name_box_left();

    // --- the close button and the shell ---------------------------------------------------
    // "Close calculator": the unsaved-changes question, then the window
    // closes. False when it stays open.
    bool CM_Close_Click();
    // "Recreate indexes and pack tables": the window closes and the
    // indexes are rebuilt before the program ends. False when declined.
    bool Recreate_Indexes();

    // --- user-defined functions --------------------------------------------------------------
    // RECOMPILE_FUNCTIONS: builds the program's library from the function
    // tables (E_Numora_Compile_UDF). False when it could not be built.
    bool compile_functions();
    // The main window is shown: the library is built when its source is
    // missing and a function is stored.
    void build_missing_functions();
    // --- patterns (calc_patterns) -------------------------------------------------------
    bool Save_As_Pattern() { return patterns_.Save_As_Pattern(); }
    bool Load_Pattern() { return patterns_.Load_Pattern(); }
    bool Delete_Pattern() { return patterns_.Delete_Pattern(); }
    bool Gen_Mortgage_Pattern() { return patterns_.Gen_Mortgage_Pattern(); }
    calc_patterns& patterns() { return patterns_; }
    const calc_patterns& patterns() const { return patterns_; }

    // --- the calorie layout (calorie_mode) ---------------------------------------------
    // The foods list's choice reaches Food_Set_Found.
    es_pform_forwarder Food_Sel;
    bool Insert_Food() { return calories_.Insert_Food(Food_Sel); }
    bool Food_Set_Found(std::string_view alias) { return calories_.Food_Set_Found(alias); }
    bool Insert_Dish() { return calories_.Insert_Dish(*this); }
    void Dish_Selected(std::string_view alias) override { (void)calories_.Dish_Selected(alias); }
    void Empty_Dish() override { calories_.Empty_Dish(); }
    bool Calc_Weight(bool silent) { return calories_.Calc_Weight(silent); }
    bool Delete_Food() { return calories_.Delete_Food(); }
    bool Delete_Dish() { return calories_.Delete_Dish(); }
    bool Foods_asked() const { return calories_.Foods_asked(); }
    calorie_mode& calories() { return calories_; }
    // The calories panel and the names button: there while the calorie
    // layout is shown, nullptr otherwise.
    e_calories_panel* pn_cl() { return pn_cl_.get(); }
    e_numora_cm_names* cm_nm() { return cm_nm_.get(); }

    // --- export and mail -----------------------------------------------------------------
    // The sheet to the desktop's spreadsheet program, its word processor, or
    // a new mail message, under the calculation's name (calculation_export.h).
    bool Export_Excel();
    bool Export_Word();
    bool Send_Email();

    // --- commands --------------------------------------------------------------------------
    // The menus' entry point into calculator_commands: an identifier it
    // does not know does nothing.
    void Menu_Selected(std::string_view identifier) { commands_.run(identifier); }
    bool has_command(std::string_view identifier) const { return commands_.has(identifier); }
    void add_command(std::string identifier, document_command command) {
        commands_.add(std::move(identifier), std::move(command));
    }

    // The window that shows the document (nullptr: none). It is asked
    // nothing while the document goes.
    void set_window(calc_document_window* window) { window_ = window; }
    void set_calorie_window(calorie_window* window) { calories_.set_window(window); }

private:
    // Marks from the sheet: a line was changed by the user.
    void sheet_modified() override;
    // An undo or a redo: modified unless the lines are as last saved.
    void history_moved(bool clean) override;
    bool check_name(es_doc_textbox& box);
    // The library was built or loaded: the sheet computes with it at once.
    void library_changed() override;

    const app_context& context_;
    es_form_data& form_;
    calc_document_store store_;
    calculator_commands commands_;
    calc_patterns patterns_;
    calorie_mode calories_;
    std::unique_ptr<e_calories_panel> pn_cl_;
    std::unique_ptr<e_numora_cm_names> cm_nm_;
    std::unique_ptr<e_calc_properties> properties_;
    calc_document_window* window_ = nullptr;
    bool loading_ = false;
    // The sheet itself is telling of a change: the state it is in is one of
    // its undo history.
    bool sheet_telling_ = false;
    subscription sheet_subscription_;
    subscription functions_subscription_;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation document: the one document of the main window. It holds
// the sheet, the calculation's name, its properties (in the properties
// dialog) and its style, turns the framework's commands into operations on
// the calculations' tables, and dispatches the main menu's commands.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_documents/es_doc_main_container.h"
#include "_hollin/es_documents/es_doc_textbox.h"
#include "documents/e_calc_properties.h"
#include "sheet/e_calculator_items.h"

namespace numora {

struct app_context;
class es_form_data;

// The style identifiers and numbers of the two built-in layouts.
inline constexpr std::string_view default_style_ident = "NUMORA";
inline constexpr std::string_view calorie_style_ident = "CALORIE_CL";
inline constexpr int default_style = 1;
inline constexpr int calorie_style = 2;
// The theme that marks a calorie calculation.
inline constexpr std::string_view calorie_theme_ident = "CALORIESCL";

// The layout a calculation opens in, decided by its lines: the calorie
// layout when the name of any line contains "DISH", else the default one.
int layout_for_lines(const std::vector<line_record>& lines);

// The style number the document starts with: the command line's number when
// it names a style that exists, else the default layout.
int start_style(std::optional<double> argument, int style_count);

// What the document asks of its window. The main window fills these in;
// tests script them. A missing hook does nothing.
struct calculator_window_hooks {
    // Shows the properties dialog, centred over the window, and returns
    // when it is hidden again (it is modal).
    std::function<void(e_calc_properties&)> show_properties;
    // Closes the main window, which ends the program.
    std::function<void()> close_window;
    std::function<void()> focus_name_box;
    std::function<void()> focus_grid;
    // The style changed: caption, menu bar, columns and buttons follow.
    std::function<void(int style)> style_applied;
};

// Commands that other parts of the program supply to the dispatcher
// (the shell's help, data folder and web pages, later ones as they come):
// each identifier with what it does.
using document_command = std::function<void()>;

class e_calculator_object : public es_doc_main_container, private sheet_observer {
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
    // The user styles: one row of 30 cells each (IDENT, CODE, NAME, then
    // caption, position and hidden flag of the nine columns).
    using style_row = std::array<std::string, 30>;
    std::vector<style_row> Styles;
    // The close button, and the buttons the calorie layout hides.
    button CM_Close;
    e_calc_properties* Properties_Object() { return properties_.get(); }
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
    // The explorer being made builds the tree of the style shown now.
    void Set_Explorer_Properties(explorer_form& explorer) override;
    void Show_Status() override;
    // The properties dialog stored the calculation.
    void properties_stored();
    // Copies THEME, GROUP, PLAN and INCOME of a header into the dialog.
    void Load_Properties(const calc_properties& from_header);
    // The document got the focus.
    void GotFocus();

    // --- styles ------------------------------------------------------------------------
    bool Read_Styles();
    void Set_Style(int n);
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

    // --- commands --------------------------------------------------------------------------
    // The dispatcher of the menus: an identifier it does not know does
    // nothing.
    void Menu_Selected(std::string_view identifier);
    // Whether the identifier leads to a command in this build.
    bool has_command(std::string_view identifier) const;
    // Adds or replaces a command supplied from outside the document.
    void add_command(std::string identifier, document_command command);

    void set_window_hooks(calculator_window_hooks hooks) { hooks_ = std::move(hooks); }
    calculator_window_hooks& window_hooks() { return hooks_; }

private:
    // Marks from the sheet: a line was changed by the user.
    void sheet_modified() override { Set_Modified(); }
    bool check_name(es_doc_textbox& box);
    bool open_tables();
    void add_calorie_theme();
    std::optional<int> style_number_of(std::string_view ident) const;

    const app_context& context_;
    es_form_data& form_;
    std::unique_ptr<e_calc_properties> properties_;
    calculator_window_hooks hooks_;
    std::map<std::string, document_command, std::less<>> commands_;
    bool loading_ = false;
    subscription sheet_subscription_;
};

}  // namespace numora

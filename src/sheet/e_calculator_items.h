// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_app/data_schema.h"
#include "platform/evaluator/value.h"
#include "sheet/function_catalogue.h"
#include "sheet/line_editing.h"
#include "sheet/line_record.h"
#include "sheet/sheet_cell_rules.h"
#include "sheet/sheet_clipboard.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_lines.h"
#include "sheet/sheet_recalculation.h"

namespace numora {

class clock;
class es_form_data;
class function_library;
class program_registry;
class prompter;

// Which of the sheet's buttons can be used; the others always can.
struct sheet_button_states {
    bool function = false;  // CM_Function
    bool pub_var = false;   // CM_Pub_Var
    bool move_up = false;   // CM_Move_Up

    friend bool operator==(const sheet_button_states&, const sheet_button_states&) = default;
};

// The sheet: an ordered working copy of line records, recalculated from the
// top after every change. Its parts are the lines with the current cell and
// the observers (sheet_lines), the recalculation (sheet_recalculation), the
// rules of the cells (sheet_cell_rules) and the dish totals
// (sheet_dish_totals); the sheet ties them together in the operations the
// grid, the menus and the document call. Operations take what the grid
// holds (a typed text, a caret) as arguments and announce their changes to
// the observers; none asks a widget for anything.
class e_calculator_items {
public:
    // The program folder holds the function catalogue (data/functions.tsv).
    e_calculator_items(prompter& p, program_registry& registry, const clock& clk,
                       std::filesystem::path program_folder = {});
    ~e_calculator_items();
    e_calculator_items(const e_calculator_items&) = delete;
    e_calculator_items& operator=(const e_calculator_items&) = delete;

    // The sheet's start: opens the memory of names when it exists and the
    // public variables (false, with the reason shown, when they cannot be
    // opened: the sheet is not to be used), and in a calculation's sheet
    // defines the public variables. Needs the table access.
    bool Init();

    // --- properties ----------------------------------------------------------
    int _style() const { return style_; }
    // How the grid shows the columns: the layout of the style number, with
    // a user style's changes.
    const sheet_layout& layout() const { return layout_; }
    // Nothing when the sheet shows the style number already; otherwise the
    // default layout, for 2 the calorie one, and the sheet takes the
    // number. True when the number changed.
    bool set_style(int style);
    void set_default_style() { layout_ = default_sheet_layout(); }
    // A user style's captions, positions and hidden columns over the
    // layout shown.
    void change_columns(const style_changes& changes) {
        layout_ = changed_layout(layout_, changes);
    }
    bool Function() const { return function_; }
    void set_Function(bool function_sheet) { function_ = function_sheet; }
    bool Mouse_on_functions() const { return mouse_on_functions_; }
    void set_Mouse_on_functions(bool over) { mouse_on_functions_ = over; }

    // --- the working copy ------------------------------------------------------
    const std::vector<line_record>& lines() const { return lines_.all(); }
    std::size_t size() const { return lines_.size(); }
    const line_record& line(std::size_t i) const { return lines_[i]; }
    void set_line(std::size_t i, line_record l) { lines_.set(i, std::move(l)); }
    void insert_line(std::size_t at, line_record l);
    void append_line(line_record l) { insert_line(lines_.size(), std::move(l)); }
    void remove_line(std::size_t at);
    // Replaces every line (loading a stored sheet); no recalculation.
    void assign_lines(std::vector<line_record> lines);
    // Replaces every line as one edit that can be undone (a pattern loaded
    // into the sheet), then recalculates and marks the document modified.
    void replace_lines(std::vector<line_record> lines);

    // The current line (0-based), as the grid's current row.
    std::size_t current() const { return lines_.current(); }
    void set_current(std::size_t i) { lines_.set_current(i); }
    bool has_current() const { return lines_.has_current(); }
    // The column of the current cell, as the grid last reported it.
    sheet_column active_column() const { return lines_.active_column(); }
    // The grid's current cell moved: the current line and the active column
    // follow it, and the buttons are refreshed.
    void set_current_cell(std::size_t row, sheet_column column);
    // Makes the cell current and asks for the input focus in it: a command
    // that wrote the lines says where the typing goes on.
    void go_to_cell(std::size_t row, sheet_column column);

    [[nodiscard]] subscription subscribe(sheet_observer& o) { return lines_.subscribe(o); }

    // --- operations ----------------------------------------------------------
    void zap();
    void new_line();
    static std::string get_var_name(long n);
    // The name that a new line gets.
    std::string automatic_name() const;
    bool calc_line();
    bool check_line() { return calc_line(); }  // the same recalculation
    bool check_var_name();

    // --- live results -----------------------------------------------------------
    // Whether typing into the cell shows the sheet's results as they would
    // be: the expression of a line that is computed, and the values.
    bool previews(std::size_t row, sheet_column column) const;
    // The text typed into the open cell stands in for its stored value: the
    // results, values and marks of every line are written as a
    // recalculation would write them, and the lines that changed are
    // announced. Nothing is stored, no message is shown and the document
    // is not modified. A text that a value cell would not store changes
    // nothing.
    void preview_cell(std::size_t row, sheet_column column, std::string_view text);
    // After previews, puts back what the stored lines give, without a
    // message: the cell was left without a recalculation, or the typing was
    // abandoned. Leaving a cell does it by itself.
    void end_preview();
    bool previewing() const { return previewed_; }

    // --- messages of failing lines -------------------------------------------------
    // What a line said in its last recalculation; empty when it did not fail.
    const std::vector<std::string>& line_messages(std::size_t row) const {
        return recalculation_.messages_of(row);
    }
    // The messages of the current line on one line, for the status line.
    std::string current_line_message() const;
    // Whether the line's Result cell shows its result (result_shown).
    bool shows_result(std::size_t row) const;

    // --- line editing --------------------------------------------------------------
    // The menu's and the button's name for new_line.
    void _cm_new_line() { new_line(); }
    // Inserts a variable line with an automatic name below the current line.
    void insert_line();
    void _cm_insert_line() { insert_line(); }  // the menu's and the button's name
    // Inserts a text line below the current line.
    void insert_comments();
    // Appends IF, X, ELSE, X, ENDIF; the first X line becomes current.
    void insert_if_else();
    // Swap the current line with its neighbour; false when there is none or
    // the two lines are an IF and its ELSE or ENDIF, or an ELSE and its ENDIF.
    bool move_up();
    bool move_down();
    // Asks "Delete current line ?" and removes the line on Yes.
    bool delete_line();
    bool _cm_delete_line() { return delete_line(); }  // the menu's and the button's name
    // Builds allfunctions, the rows the function picker shows, and writes
    // them as a table of the window's session; false when the catalogue
    // cannot be read.
    bool insert_function();
    const std::vector<function_row>& allfunctions() const { return allfunctions_; }
    // The expression text with the call of a picked function put in at the
    // caret, and the caret after "("; marks the document modified. Nothing
    // for an empty choice (the heading or the function editor's row), when
    // there is no current line or when the call does not fit.
    std::optional<text_edit> ins_func(std::string_view f, std::string_view text, std::size_t caret);
    // Refreshes the buttons (observers' refresh_buttons).
    void show_status();
    sheet_button_states button_states() const;
    void set_modified();
    static sheet_sizes check_sizes(const sheet_size_input& in) { return compute_sheet_sizes(in); }

    // --- the drawer of operator buttons ------------------------------------------------
    // The expression text with the symbol put in at the caret and the caret
    // after it (a digit, an operator, a parenthesis of the drawer or a name
    // its "AB" menu offered); marks the document modified and refreshes the
    // buttons. Nothing when there is no current line or it does not fit.
    std::optional<text_edit> insert_symbol(std::string_view symbol, std::string_view text,
                                           std::size_t caret);
    // The drawer's Enter in the expression cell of a line, with the text it
    // holds and the caret in it: the cell is left and the line split at the
    // caret, as one undo step. False, and nothing done, in a control line and
    // in a line with a name when text follows the caret.
    bool panel_enter(std::size_t row, std::string_view text, std::size_t caret);
    // The names the "AB" menu offers on the current line.
    std::vector<std::string> panel_names() const;

    // --- cells ---------------------------------------------------------------------
    // A cell is entered: it becomes the current cell and Last_value takes
    // its value.
    void enter_cell(std::size_t row, sheet_column column);
    // A cell is left with the text it holds: the text is stored and the
    // cell's rules decide what follows (capitals, recalculation, modified).
    void leave_cell(std::size_t row, sheet_column column, std::string_view text);
    // Enter in the expression cell of a line, after the cell was left, with
    // the text it held and the caret in it: to the next line, or the line is
    // split at the caret.
    void expression_enter(std::size_t row, std::string_view text, std::size_t caret);
    // Tab in the expression cell: in a text line three blanks at the caret,
    // and the focus stays; nothing (the cell is left) in any other line.
    std::optional<text_edit> expression_tab(std::size_t row, std::string_view text,
                                            std::size_t caret) const;
    // Delete at the end of an expression cell's text joins the next line's
    // text when that is a text line: the cell's new text, or nothing when
    // nothing was joined. The caret stays where it was.
    std::optional<std::string> join_next_line(std::size_t row, std::string_view text,
                                              std::size_t caret);

    // --- names and public variables ---------------------------------------------------
    // Remembers a line name as typed now; false when the memory cannot be
    // opened (the name is then not remembered).
    bool variable_save(std::string_view name);
    // The remembered names a name cell's text up to its caret begins, the
    // one used longest ago first, at most completion_limit. Nothing when
    // the text is blank or nothing is remembered.
    std::vector<std::string> completion(std::string_view text, std::size_t caret);
    // Defines every public variable of the table that is not defined yet.
    void declare_public_variables();
    // The public variables list chose the current row of the alias: its
    // name goes into the expression text at the caret, the caret after it,
    // and the document is modified. Nothing when the row has no name, there
    // is no current line or the name does not fit.
    std::optional<text_edit> set_found(std::string_view alias, std::string_view text,
                                       std::size_t caret);

    // --- lines as a selection --------------------------------------------------------
    // The lines from first to last (0-based, both included) as the clipboard
    // carries them.
    copied_lines copy_lines(std::size_t first, std::size_t last) const {
        return numora::copy_lines(lines_.all(), first, last);
    }
    // Pastes one line per line of the text below the current line (at the
    // end when there is none), as one undo step; the last pasted line
    // becomes current, the sheet is recalculated and modified. Lines that
    // had to be changed are named in one warning. False when the text is
    // empty.
    bool paste_lines(std::string_view text);
    // Removes the lines (the clipboard has them already), recalculates and
    // marks the document modified. False when there are none.
    bool cut_lines(std::size_t first, std::size_t last);
    // Deletes the lines after a question: for one line that of delete_line,
    // for several "Delete the selected lines ?". True when they went.
    bool delete_lines(std::size_t first, std::size_t last);

    // --- undo ---------------------------------------------------------------------------
    // Every change until it ends joins one undo step, which puts the cursor
    // back to the cell given (the grid's Enter leaves the cell and splits the
    // line in one step).
    [[nodiscard]] sheet_lines::step edit_step(std::size_t row, sheet_column column) {
        return sheet_lines::step(lines_, {row, column});
    }
    // Reverts the last step or makes the last reverted one again, then
    // recalculates; the cursor goes to where the change was and the
    // observers hear whether the lines are as last saved (history_moved).
    // False when there was nothing to undo or redo.
    bool undo();
    bool redo();
    bool can_undo() const { return lines_.journal().can_undo(); }
    bool can_redo() const { return lines_.journal().can_redo(); }
    // The document saved or loaded the lines as they are now.
    void mark_clean() { lines_.journal().mark_clean(); }
    // The document changed beyond the lines: no undo makes it unchanged.
    void forget_clean() { lines_.journal().forget_clean(); }
    bool at_clean() const { return lines_.journal().at_clean(); }
    // A new or loaded sheet starts without history.
    void clear_history() { lines_.journal().clear(); }

    // How a cell of a line is drawn.
    cell_style display_rule(std::size_t row, sheet_column column) const {
        return numora::display_rule(lines_.all().at(row), column);
    }

    // --- storage binding -------------------------------------------------------------
    // The document the lines are stored under, and the items and
    // continuation tables they are stored in (documents/sheet_storage).
    const std::string& Ident() const { return ident_; }
    void set_Ident(std::string ident) { ident_ = std::move(ident); }
    const std::string& items_table() const { return items_table_; }
    const std::string& expressions_table() const { return expressions_table_; }
    void set_storage_tables(std::string items, std::string expressions);
    // The window's table access that the storage tables are opened through.
    void set_table_access(es_form_data* form) { form_ = form; }
    es_form_data* table_access() const { return form_; }

    // --- connections -------------------------------------------------------------
    void set_function_library(function_library* library) {
        recalculation_.set_function_library(library);
    }
    // A sheet that is computed once (numora-calc) keeps nothing for later
    // recalculations: no parsed forms, and no messages of its lines.
    void set_keep_parsed_forms(bool keep) { recalculation_.set_keep_parsed_forms(keep); }
    const std::filesystem::path& program_folder() const { return program_folder_; }
    // The name of the function whose sheet this is (without "UDF_"), which
    // its function picker leaves out.
    void set_document_name(std::function<std::string()> name) { document_name_ = std::move(name); }

private:
    bool move_line(bool up);
    // The recalculation. After an undo or a redo (no dish totals) the lines
    // must stay those of the step reached, for the next one to fit them: the
    // dish totals, which insert lines, wait for the next edit.
    void recalculate(bool dish_totals);
    bool moved_in_history(std::optional<sheet_cursor> cursor);
    bool remove_lines(std::size_t first, std::size_t last);
    void request_focus(std::size_t row, sheet_column column);
    void announce(const sheet_recalculation::changed_lines& changed);
    void apply_leave_rule(std::size_t row, sheet_column column, std::string_view text);

    prompter& prompter_;
    program_registry& registry_;
    const clock& clock_;
    std::filesystem::path program_folder_;
    es_form_data* form_ = nullptr;
    std::function<std::string()> document_name_;
    std::string ident_;
    std::string items_table_ = tables::numora_items;
    std::string expressions_table_ = tables::numora_expressions;
    int style_ = 1;
    sheet_layout layout_ = default_sheet_layout();
    bool function_ = false;
    value Last_value_;
    bool mouse_on_functions_ = false;
    // Results in the working copy come from a typed text, not the stored
    // one; the expression typed, when that was the cell.
    bool previewed_ = false;
    std::size_t previewed_row_ = 0;
    std::optional<std::string> previewed_expression_;
    sheet_lines lines_;
    sheet_recalculation recalculation_;
    std::vector<function_row> allfunctions_;
};

}  // namespace numora

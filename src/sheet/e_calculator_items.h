// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/value.h"
#include "sheet/expression_cache.h"
#include "sheet/function_catalogue.h"
#include "sheet/line_editing.h"
#include "sheet/line_record.h"

namespace numora {

class clock;
class es_form_data;
class function_library;
class program_registry;
class prompter;
class sheet_aggregates;
class sheet_scope;

// The nine columns of the sheet, in the order of the grid.
enum class sheet_column : int {
    variable = 0,
    expression,
    result,
    comments,
    value1,
    value2,
    value3,
    value4,
    value5,
};
inline constexpr int sheet_column_count = 9;

// How a cell is drawn: its text colour as 0xRRGGBB, underline, italics.
struct cell_style {
    uint32_t color = 0;
    bool underline = false;
    bool italic = false;

    friend bool operator==(const cell_style&, const cell_style&) = default;
};

namespace colors {
inline constexpr uint32_t red = 0xFF0000;
inline constexpr uint32_t green = 0x008000;
inline constexpr uint32_t blue = 0x0000FF;
inline constexpr uint32_t pale_yellow = 0xFFFFCA;
inline constexpr uint32_t dark_blue = 0x000064;
inline constexpr uint32_t dark_red = 0x800000;
inline constexpr uint32_t black = 0x000000;
}  // namespace colors

// Told of every change of a sheet; the grid's model and the document listen.
// Changes of the lines come in pairs: "about to" before the lines change,
// the other after.
class sheet_observer {
public:
    virtual ~sheet_observer() = default;
    virtual void sheet_about_to_reset() {}
    virtual void sheet_reset() {}
    virtual void lines_changed(std::size_t first, std::size_t last) {}
    virtual void lines_about_to_be_inserted(std::size_t first, std::size_t count) {}
    virtual void lines_inserted(std::size_t first, std::size_t count) {}
    virtual void lines_about_to_be_removed(std::size_t first, std::size_t count) {}
    virtual void lines_removed(std::size_t first, std::size_t count) {}
    virtual void sheet_modified() {}
    // The sheet wants the input focus in a cell (when its window is shown).
    virtual void focus_cell(std::size_t row, sheet_column column) {}
    virtual void refresh_buttons() {}
    // An editing operation is about to change the lines: the grid leaves the
    // cell being typed into first, so that what was typed counts.
    virtual void finish_editing() {}
};

// The expression cell of the grid as the sheet's operations see it: the text
// it holds while it is typed into (not stored yet) and the caret. The grid
// gives the sheet one; without it the operations work on the stored
// expression of the current line.
class expression_cell {
public:
    virtual ~expression_cell() = default;
    // The text of the current line's expression cell, as typed, and the
    // caret in it (a byte offset).
    virtual std::string text() const = 0;
    virtual std::size_t caret() const = 0;
    // Puts the focus into the current line's expression cell, holding the
    // text, with the caret at the offset. The cell counts as typed into: its
    // value when it was entered stays the one it is compared with.
    virtual void edit(std::string text, std::size_t caret) = 0;
};

// What the parts of the program around a sheet give it.
struct sheet_hooks {
    // Where the program's data files lie (the function catalogue in data/).
    std::filesystem::path program_folder;
    // The name of the document that holds the sheet: in a function's sheet
    // the function being edited.
    std::function<std::string()> document_name;
    // Remembers a name typed into a name cell (the variable-name memory).
    std::function<bool(std::string_view name)> variable_save;
    // Shows the function picker over the rows of allfunctions; its choice
    // comes back through ins_func.
    std::function<void(const std::vector<function_row>& rows)> show_function_picker;
    // Brings the function editor window to the front, or opens it.
    std::function<void()> open_function_editor;
    // Opens the list of public variables.
    std::function<void()> insert_public_variable;
};

// Which of the sheet's buttons can be used; the others always can.
struct sheet_button_states {
    bool function = false;  // CM_Function
    bool pub_var = false;   // CM_Pub_Var
    bool move_up = false;   // CM_Move_Up

    friend bool operator==(const sheet_button_states&, const sheet_button_states&) = default;
};

// The sheet: an ordered working copy of line records, recalculated from the
// top after every change.
class e_calculator_items {
public:
    e_calculator_items(prompter& p, program_registry& registry, const clock& clk);
    ~e_calculator_items();
    e_calculator_items(const e_calculator_items&) = delete;
    e_calculator_items& operator=(const e_calculator_items&) = delete;

    // --- properties ----------------------------------------------------------
    std::string alias;  // the working copy's own name, new for every sheet
    std::string items_table = "numora_items";
    std::string expressions_table = "numora_expressions";
    std::string Ident;
    int _style = 1;
    bool Function = false;
    value Last_value;
    bool Mouse_on_functions = false;

    // --- the working copy ------------------------------------------------------
    const std::vector<line_record>& lines() const { return lines_; }
    std::size_t size() const { return lines_.size(); }
    const line_record& line(std::size_t i) const { return lines_[i]; }
    // Replaces one line; observers hear of it.
    void set_line(std::size_t i, line_record l);
    void insert_line(std::size_t at, line_record l);
    void append_line(line_record l);
    void remove_line(std::size_t at);
    // Replaces every line (loading a stored sheet); no recalculation.
    void assign_lines(std::vector<line_record> lines);

    // The current line (0-based), as the grid's current row.
    std::size_t current() const { return current_; }
    void set_current(std::size_t i) { current_ = i; }

    // --- operations ----------------------------------------------------------
    void zap();
    void new_line();
    static std::string get_var_name(long n);
    // The name that a new line gets.
    std::string automatic_name() const;
    bool calc_line();
    bool check_line() { return calc_line(); }
    bool check_var_name();

    // --- line editing (e_calculator_items_editing.cpp) ----------------------------
    sheet_hooks hooks;
    // The grid's expression cell; nullptr when there is none.
    void set_expression_cell(expression_cell* cell) { expression_cell_ = cell; }

    bool has_current() const { return current_ < lines_.size(); }
    // The column of the current cell, as the grid last reported it.
    sheet_column active_column() const { return active_column_; }
    // The grid's current cell moved: the current line and the active column
    // follow it, and the buttons are refreshed.
    void set_current_cell(std::size_t row, sheet_column column);

    void _cm_new_line();
    // Inserts a variable line with an automatic name below the current line.
    void insert_line();
    void _cm_insert_line() { insert_line(); }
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
    bool _cm_delete_line() { return delete_line(); }
    // Builds allfunctions and opens the function picker; false when the
    // catalogue cannot be read.
    bool insert_function();
    // The rows the picker shows, as insert_function built them.
    const std::vector<function_row>& allfunctions() const { return allfunctions_; }
    // Puts the call of a picked function into the expression cell at the
    // caret, the caret after "("; an empty text opens the function editor.
    bool ins_func(std::string_view f);
    void insert_public_variable();
    // Refreshes the buttons (observers' refresh_buttons).
    void show_status();
    sheet_button_states button_states() const;
    void set_modified();
    // Asks the grid to leave the cell being typed into, so that what was
    // typed is stored (before a save, a close or any other command).
    void finish_editing();
    static sheet_sizes check_sizes(const sheet_size_input& in) { return compute_sheet_sizes(in); }

    // --- cells ---------------------------------------------------------------------
    // A cell is entered: it becomes the current cell and Last_value takes
    // its value.
    void enter_cell(std::size_t row, sheet_column column);
    // A cell is left with the text it holds: the text is stored and the
    // cell's rules decide what follows (capitals, recalculation, modified,
    // the name remembered).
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

    // How a cell of a line is drawn.
    cell_style display_rule(std::size_t row, sheet_column column) const;

    // --- storage binding -------------------------------------------------------------
    // The window's table access that the storage tables are opened through.
    void set_table_access(es_form_data* form) { form_ = form; }
    es_form_data* table_access() const { return form_; }

    // --- connections -------------------------------------------------------------
    void set_function_library(function_library* library) { library_ = library; }
    void add_observer(sheet_observer* o);
    void remove_observer(sheet_observer* o);

    prompter& messages() { return prompter_; }
    program_registry& registry() { return registry_; }
    const clock& time_source() const { return clock_; }

private:
    friend class recalculation;

    // The parsed parts of a line's expression, kept beside the line and
    // used again while the expression text stays the same.
    struct line_memo {
        struct part {
            std::shared_ptr<const compiled_expression> form;
            uint32_t offset = 0;  // where the part stands in the text
            uint32_t length = 0;
            bool assignment = false;
        };
        std::string text;
        bool condition = false;  // parsed as an IF condition
        std::vector<part> parts;
    };

    bool has_dish_lines() const;
    void add_dish_totals();
    void notify_about_to_reset();
    void notify_reset();

    prompter& prompter_;
    program_registry& registry_;
    const clock& clock_;
    function_library* library_ = nullptr;
    es_form_data* form_ = nullptr;
    std::vector<line_record> lines_;
    std::size_t current_ = 0;
    expression_cache cache_;
    std::vector<line_memo> memo_;  // by line; re-made when a text does not match
    // The variables and aggregates of a pass; emptied at the start of every
    // pass, kept only so that their memory is not allocated again.
    std::unique_ptr<sheet_scope> scope_;
    std::unique_ptr<sheet_aggregates> aggregates_;
    std::vector<sheet_observer*> observers_;
    // Line editing.
    expression_cell* expression_cell_ = nullptr;
    sheet_column active_column_ = sheet_column::variable;
    std::vector<function_row> allfunctions_;
    bool move_line(bool up);
    void request_focus(std::size_t row, sheet_column column);
    bool read_stored_functions(std::vector<stored_function>& out);
    void write_allfunctions_table();
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's line editing: inserting, moving and deleting lines, the IF
// construction, the function picker, and what entering and leaving a cell
// and the Enter, Tab and Delete keys of the expression cell do.
#include <algorithm>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/prompter.h"
#include "platform/evaluator/eval_error.h"
#include "platform/tablestore/database.h"
#include "sheet/e_calculator_items.h"
#include "sheet/numeric_field.h"

namespace numora {

namespace {

// The first names the stored table that read_stored_functions reads, the second the temporary
// table that write_allfunctions_table fills for the picker.
constexpr std::string_view functions_headers = "numora_functions_headers";
constexpr std::string_view allfunctions_alias = "allfunctions";

// A value that is not text gives an empty string, so leave_cell can ask for the old text whatever
// kind Last_value holds.
std::string text_of(const value& v) {
    return v.is_text() ? v.text : std::string();
}
// An emptied Last_value reads as 0 here, which is why leave_cell also compares a typed number with
// the stored field.
double number_of(const value& v) {
    return v.is_number() ? v.number : 0.0;
}

// The cut comes before the trim, so a blank that ends up last because of the cut goes too. Leading
// blanks stay.
std::string stored_text(std::string_view typed, std::size_t width) {
    return std::string(trim_trailing(first_characters(typed, width)));
}

}  // namespace

// --- the current cell -------------------------------------------------------------

void e_calculator_items::set_current_cell(std::size_t row, sheet_column column) {
    // Last_value is left alone here; enter_cell is the one that takes the snapshot for leave_cell.
    current_ = row;
    active_column_ = column;
    show_status();
}

// Keeps the cell's stored content in Last_value, against which leave_cell later decides whether
// the user changed anything. A row past the end still becomes current, but with an emptied
// Last_value.
void e_calculator_items::enter_cell(std::size_t row, sheet_column column) {
    current_ = row;
    active_column_ = column;
    if (row >= lines_.size()) {
        Last_value = {};
        return;
    }
    const line_record& l = lines_[row];
    switch (column) {
        case sheet_column::variable:
            Last_value = value::of_text(l.VARIABLE);
            break;
        case sheet_column::expression:
            Last_value = value::of_text(l.EXPRESSION);
            break;
        case sheet_column::comments:
            Last_value = value::of_text(l.COMMENTS);
            break;
        case sheet_column::result:
            Last_value = value::of_number(l.RESULT);
            break;
        default:
            // The value columns follow the four named ones in sheet_column, so the enumerator with
            // value 4 maps to VALUE[0]. leave_cell uses the same offset; a new column placed
            // before them has to change both.
            Last_value = value::of_number(l.VALUE[static_cast<std::size_t>(column) - 4]);
            break;
    }
}

// Stores the text of a cell being left, provided it differs from what was there. It relies on
// enter_cell having run for the same cell, since the variable, formula and value branches compare
// with Last_value.
void e_calculator_items::leave_cell(std::size_t row, sheet_column column, std::string_view text) {
    if (row >= lines_.size()) return;
    // The edit is made on a copy, so an early return leaves the line untouched and the stored line
    // is there to compare with until set_line.
    line_record l = lines_[row];
    const std::string old = std::string(trim_blanks(text_of(Last_value)));
    switch (column) {
        case sheet_column::variable: {
            const std::string_view typed = trim_blanks(text);
            if (typed == old) return;  // the stored name keeps its indentation
            const std::string name = capitals(first_characters(typed, line_record::variable_width));
            // The second comparison catches input that differs only before capitals and cutting:
            // typing "abc" over "ABC" changes nothing.
            if (name == old) return;
            l.VARIABLE = name;
            set_line(row, std::move(l));
            // The name is checked once it is in the sheet. An emptied name is stored as well, but
            // is not handed to variable_save.
            check_var_name();
            if (!name.empty() && hooks.variable_save) hooks.variable_save(name);
            return;
        }
        case sheet_column::expression: {
            if (Mouse_on_functions) {
                // The function or public-variable button is about to be used:
                // the text is kept as typed, and the choice goes on with it.
                l.EXPRESSION = stored_text(text, line_record::expression_width);
                if (l.EXPRESSION != lines_[row].EXPRESSION) set_line(row, std::move(l));
                return;
            }
            // l still holds the stored expression, so the kind is that of the line before this
            // edit, not of the text just typed.
            if (kind_of(l) == line_kind::text) {
                // A text keeps its letters and its leading blanks (Tab indents
                // it); any change of what is stored counts.
                const std::string typed = stored_text(text, line_record::expression_width);
                if (typed == l.EXPRESSION) return;
                l.EXPRESSION = typed;
                set_line(row, std::move(l));
                set_modified();
                return;
            }
            if (trim_blanks(text) == old) return;
            const std::string expression =
                capitals(first_characters(trim_blanks(text), line_record::expression_width));
            if (expression == old) return;
            l.EXPRESSION = expression;
            set_line(row, std::move(l));
            // The new formula has to be stored before the calculation, otherwise the old one would
            // be calculated again.
            calc_line();
            set_modified();
            return;
        }
        case sheet_column::comments: {
            const std::string typed = stored_text(text, line_record::comments_width);
            // Comments are compared with the stored line instead of Last_value, with case and
            // leading blanks counting as changes.
            if (typed == l.COMMENTS) return;
            l.COMMENTS = typed;
            set_line(row, std::move(l));
            set_modified();
            return;
        }
        // The result is calculated, so whatever text the cell hands over is dropped.
        case sheet_column::result:
            return;
        default: {
            const auto typed = parse_value_input(text);
            // Text that does not parse as a value leaves the stored number as it was.
            if (!typed) return;
            const auto fitted = numeric_20_7(*typed);
            if (!fitted) {
                // A number that does not fit is reported with the row counted from 1, and the old
                // number stays.
                ES_OnError(prompter_, numeric_overflow_error, errors::numeric_overflow().message,
                           "leave_cell", static_cast<int>(row + 1));
                return;
            }
            double& field = l.VALUE[static_cast<std::size_t>(column) - 4];
            // Both must match before the edit is skipped. If the cell was entered with 5 and the
            // field has since become 7, typing 5 is still written.
            if (*fitted == number_of(Last_value) && *fitted == field) return;
            field = *fitted;
            set_line(row, std::move(l));
            calc_line();
            set_modified();
            return;
        }
    }
}

// --- keys of the expression cell ------------------------------------------------------

void e_calculator_items::expression_enter(std::size_t row, std::string_view text,
                                          std::size_t caret) {
    // Enter at the end of a formula adds a named line below; in a text line it splits the text at
    // the caret. In a control line, or with formula text behind the caret, it just moves on.
    if (row >= lines_.size()) return;
    // The caret is brought within the text first, because substr throws for a start beyond the
    // end.
    caret = clamp_caret(text, caret);
    const std::string_view before = text.substr(0, caret);
    const std::string_view after = text.substr(caret);
    const line_kind kind = kind_of(lines_[row]);
    if (kind != line_kind::text && (!trim_blanks(after).empty() || is_control(kind))) {
        // Enter left the cell towards the next column; it goes on to the next
        // line, and on the last line stays where it went.
        if (row + 1 < lines_.size()) {
            current_ = row + 1;
            request_focus(row + 1, sheet_column::expression);
        } else {
            request_focus(row, sheet_column::comments);
        }
        return;
    }
    line_record added;
    if (kind == line_kind::text) {
        line_record l = lines_[row];
        l.EXPRESSION = stored_text(before, line_record::expression_width);
        if (l.EXPRESSION != lines_[row].EXPRESSION) set_line(row, std::move(l));
        // Splitting "hello world" at caret 5 leaves "hello" here and puts " world" on the new
        // line, its leading blank kept.
        added.EXPRESSION = stored_text(after, line_record::expression_width);
    } else {
        added.VARIABLE = automatic_name();
    }
    // The line has to exist before the observers are asked to focus its row.
    insert_line(row + 1, std::move(added));
    current_ = row + 1;
    set_modified();
    request_focus(row + 1, sheet_column::expression);
    show_status();
}

std::optional<text_edit> e_calculator_items::expression_tab(std::size_t row, std::string_view text,
                                                            std::size_t caret) const {
    // No value means that Tab is not handled for this line. Otherwise the edit is returned for the
    // caller to apply; nothing is stored here.
    if (row >= lines_.size() || kind_of(lines_[row]) != line_kind::text) return std::nullopt;
    if (auto indented = insert_at_caret(text, caret, "   ", line_record::expression_width))
        return indented;
    return text_edit{std::string(text),
                     clamp_caret(text, caret)};  // full: the focus stays all the same
}

// Pulls the text line below up to the end of this one. The joined text is returned for the caller
// to put in the cell, while the next line is shortened or removed here. No value means nothing was
// changed.
std::optional<std::string> e_calculator_items::join_next_line(std::size_t row,
                                                              std::string_view text,
                                                              std::size_t caret) {
    if (row + 1 >= lines_.size()) return std::nullopt;
    caret = clamp_caret(text, caret);
    if (!trim_blanks(text.substr(caret)).empty()) return std::nullopt;
    // This refers into lines_, so it must not be used after remove_line.
    const line_record& next = lines_[row + 1];
    if (kind_of(next) != line_kind::text) return std::nullopt;

    const std::string_view before = text.substr(0, caret);
    const std::string next_text(trim_blanks(next.EXPRESSION));
    // The 2 counts the blanks put between the two texts. If the width were 100 with 95 characters
    // before the caret, used would be 97 and room 3, so three characters move up and the rest
    // stays below.
    const std::size_t used = character_count(before) + 2;
    const std::size_t room =
        used < line_record::expression_width ? line_record::expression_width - used : 0;
    const std::string_view taken = first_characters(next_text, room);
    if (taken.empty() && !next_text.empty()) return std::nullopt;  // no room for any of it

    std::string joined(before);
    if (!taken.empty()) joined.append("  ").append(taken);
    // taken is a leading part of next_text, so its size in bytes is exactly where the rest begins,
    // even though room was counted in characters.
    const std::string rest = next_text.substr(taken.size());
    // An empty next line also ends up here: it is removed and the joined text gets no extra
    // blanks.
    if (rest.empty()) {
        remove_line(row + 1);
    } else {
        line_record l = next;
        l.EXPRESSION = rest;
        set_line(row + 1, std::move(l));
    }
    set_modified();
    return joined;
}

// --- inserting, moving and deleting lines -------------------------------------------------

void e_calculator_items::finish_editing() {
    // The line commands call this before they read current_ or lines_, so that an open edit is
    // settled while its row number still holds.
    for (auto* o : observers_) o->finish_editing();
}

void e_calculator_items::request_focus(std::size_t row, sheet_column column) {
    for (auto* o : observers_) o->focus_cell(row, column);
}

void e_calculator_items::_cm_new_line() {
    finish_editing();
    new_line();
}

void e_calculator_items::insert_line() {
    finish_editing();
    line_record l;
    l.VARIABLE = automatic_name();
    // With row 1 current the new line becomes row 2; with no current line it goes to the end.
    const std::size_t at = has_current() ? current_ + 1 : lines_.size();
    insert_line(at, std::move(l));
    current_ = at;
    request_focus(at, sheet_column::expression);
    show_status();
}

void e_calculator_items::insert_comments() {
    finish_editing();
    const std::size_t at = has_current() ? current_ + 1 : lines_.size();
    // Placed like the line of insert_line(), but without an automatic name.
    insert_line(at, line_record{});
    current_ = at;
    request_focus(at, sheet_column::expression);
    show_status();
}

// Appends the whole construction at the end of the sheet, wherever the current line is.
void e_calculator_items::insert_if_else() {
    finish_editing();
    // The name is taken once, before any line is added, so that both branches assign the same
    // variable.
    const std::string name = automatic_name();
    const std::size_t first = lines_.size();
    for (const char* variable : {"IF", "", "ELSE", "", "ENDIF"}) {
        line_record l;
        l.VARIABLE = *variable ? std::string(variable) : name;
        append_line(std::move(l));
    }
    // Focus goes to the line inside the first branch: in a sheet of 4 lines IF becomes row 4 and
    // row 5 gets the focus.
    current_ = first + 1;
    request_focus(current_, sheet_column::expression);
    show_status();
}

// Swaps the current line with its neighbour. It returns false with no current line, at the edge of
// the sheet, or when the swap would put ELSE or ENDIF above what it belongs to.
bool e_calculator_items::move_line(bool up) {
    finish_editing();
    if (!has_current()) return false;
    const std::size_t i = current_;
    if (up ? i == 0 : i + 1 >= lines_.size()) return false;
    const std::size_t j = up ? i - 1 : i + 1;
    // Ordering the pair lets one test serve both directions, as moving IF down past ELSE is the
    // same swap as moving ELSE up past IF. A plain line may cross IF, ELSE or ENDIF and so enter
    // or leave a block.
    const std::size_t upper = std::min(i, j);
    const std::size_t lower = std::max(i, j);
    const line_kind a = kind_of(lines_[upper]);
    const line_kind b = kind_of(lines_[lower]);
    // The lines that hold a block together keep their order.
    if (a == line_kind::if_line && (b == line_kind::else_line || b == line_kind::endif_line))
        return false;
    if (a == line_kind::else_line && b == line_kind::endif_line) return false;

    std::swap(lines_[upper], lines_[lower]);
    // memo_ can be shorter than lines_. Testing the larger index is enough for both entries, and
    // each memo has to travel with its line.
    if (lower < memo_.size()) std::swap(memo_[upper], memo_[lower]);
    for (auto* o : observers_) o->lines_changed(upper, lower);
    // The current row follows the moved line before the calculation and the focus request, and the
    // column stays the same.
    current_ = j;
    calc_line();
    set_modified();
    request_focus(j, active_column_);
    return true;
}

bool e_calculator_items::move_up() {
    return move_line(true);
}

bool e_calculator_items::move_down() {
    return move_line(false);
}

bool e_calculator_items::delete_line() {
    finish_editing();
    if (!has_current()) return false;
    // Declining keeps the line, though an open edit has already been finished by then.
    if (!prompter_.ask_yes_no("Delete current line ?", "Confirm !")) return false;
    remove_line(current_);
    calc_line();
    show_status();
    return true;
}

// --- functions and public variables -----------------------------------------------------

bool e_calculator_items::read_stored_functions(std::vector<stored_function>& out) {
    // Appends the stored functions to out in name order. False means they could not be read, and
    // out is then unchanged.
    es_form_data* form = table_access();
    if (!form) return false;
    es_data_session& session = form->session();
    // Remembers who opened the table, so that one already in use by the session is not closed at
    // the end.
    bool opened_here = false;
    if (!session.is_open(functions_headers)) {
        if (!E_TableExist(session, functions_headers) || !form->Use(functions_headers))
            return false;
        opened_here = true;
    }
    bool read = false;
    if (tablestore::database* db = session.database_of(functions_headers)) {
        tablestore::query q(session.table_of(functions_headers));
        q.order_by("NAME");
        if (auto rows = db->fetch(q)) {
            for (const tablestore::row& r : *rows) out.push_back({r.text("IDENT"), r.text("NAME")});
            read = true;
        }
    }
    // Reached after a failed query too, so the table does not stay open.
    if (opened_here) form->Close(functions_headers);
    return read;
}

void e_calculator_items::write_allfunctions_table() {
    // The list dialogs of the framework list a table of the window's data
    // session; the picker's rows are kept there as well.
    es_form_data* form = table_access();
    if (!form) return;
    es_data_session& session = form->session();
    // Columns are at least 10 wide and grow to the longest entry, so a name of 14 characters makes
    // NAME 14 wide. This has to be known before the table is created.
    int name_width = 10;
    int comments_width = 10;
    for (const function_row& r : allfunctions_) {
        name_width = std::max(name_width, static_cast<int>(character_count(r.NAME)));
        comments_width = std::max(comments_width, static_cast<int>(character_count(r.COMMENTS)));
    }
    using namespace tablestore;
    if (!session.open_temp(allfunctions_alias,
                           {char_field("IDENT", 10), char_field("NAME", name_width),
                            char_field("COMMENTS", comments_width)},
                           {{"IDENT", "IDENT"}, {"NAME", "NAME"}, {"COMMENTS", "COMMENTS"}})) {
        // Without the table the picker still works, since insert_function hands it allfunctions_
        // directly; the error is therefore cleared.
        session.clear_error();
        return;
    }
    form->reg_cursor(allfunctions_alias);
    database* db = session.database_of(allfunctions_alias);
    if (!db) return;
    const std::string table = session.table_of(allfunctions_alias);
    for (const function_row& r : allfunctions_)
        db->insert(table, {{"IDENT", value::of_text(r.IDENT)},
                           {"NAME", value::of_text(r.NAME)},
                           {"COMMENTS", value::of_text(r.COMMENTS)}});
}

bool e_calculator_items::insert_function() {
    finish_editing();
    const auto catalogue = load_function_catalogue(hooks.program_folder / "data" / "functions.tsv");
    // Without the catalogue the previous allfunctions_ is kept and no picker is shown.
    if (!catalogue) return false;
    std::vector<stored_function> functions;
    // The result is ignored on purpose of the flow: when the stored functions cannot be read, the
    // list is built with none of them.
    read_stored_functions(functions);
    allfunctions_ = build_allfunctions(*catalogue, functions, Function,
                                       hooks.document_name ? hooks.document_name() : std::string());
    // The table is written before the hook runs, so its rows are in place when the picker appears.
    write_allfunctions_table();
    if (hooks.show_function_picker) hooks.show_function_picker(allfunctions_);
    return true;
}

// Puts a call of f at the caret. A blank f opens the function editor instead and returns false.
// Unlike the line commands it does not finish editing, because it needs the open cell's text and
// caret.
bool e_calculator_items::ins_func(std::string_view f) {
    if (trim_blanks(f).empty()) {
        if (hooks.open_function_editor) hooks.open_function_editor();
        return false;
    }
    if (!has_current()) return false;
    const std::string call = function_call_skeleton(f);
    const std::size_t open = call.find('(');
    // The open cell may hold text not yet stored, so it goes before the line. Without a cell the
    // call is added at the end of the stored expression.
    std::string text = expression_cell_ ? expression_cell_->text() : lines_[current_].EXPRESSION;
    const std::size_t caret =
        clamp_caret(text, expression_cell_ ? expression_cell_->caret() : text.size());
    auto inserted = insert_at_caret(text, caret, call, line_record::expression_width);
    // A call that does not fit the width is refused and the expression stays as it was.
    if (!inserted) return false;
    // The caret lands just behind the opening parenthesis, ready for the first argument: "ABS()"
    // inserted at 4 has its parenthesis at 3, giving 4 + 3 + 1 = 8. A call without one puts the
    // caret after it.
    const std::size_t new_caret = caret + (open == std::string::npos ? call.size() : open + 1);
    if (expression_cell_) {
        // Only the cell's text changes here; the line itself is stored when leave_cell runs.
        expression_cell_->edit(std::move(inserted->text), new_caret);
    } else {
        line_record l = lines_[current_];
        l.EXPRESSION = std::move(inserted->text);
        set_line(current_, std::move(l));
    }
    set_modified();
    return true;
}

void e_calculator_items::insert_public_variable() {
    if (hooks.insert_public_variable) hooks.insert_public_variable();
}

// --- buttons and the document -------------------------------------------------------------

void e_calculator_items::show_status() {
    // The observers get no state with this call; button_states computes it from the current cell.
    for (auto* o : observers_) o->refresh_buttons();
}

sheet_button_states e_calculator_items::button_states() const {
    sheet_button_states s;
    const bool in_expression = has_current() && active_column_ == sheet_column::expression;
    s.function = in_expression;
    // The public-variable button also needs its hook, since insert_public_variable does nothing
    // without one.
    s.pub_var = in_expression && static_cast<bool>(hooks.insert_public_variable);
    // This asks just for a current line; move_line itself refuses a move past the first row.
    s.move_up = has_current();
    return s;
}

void e_calculator_items::set_modified() {
    // No flag is kept here; the observers are told at each change.
    for (auto* o : observers_) o->sheet_modified();
}

}  // namespace numora

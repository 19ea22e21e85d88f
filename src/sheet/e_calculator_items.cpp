// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/e_calculator_items.h"

#include <algorithm>
#include <unordered_set>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/prompter.h"
#include "platform/evaluator/eval_error.h"
#include "sheet/calculator_panel.h"
#include "sheet/function_picker_storage.h"
#include "sheet/numeric_field.h"
#include "sheet/numora_public_variables.h"
#include "sheet/numora_variables.h"
#include "sheet/sheet_dish_totals.h"

namespace numora {

namespace {

// Names that a new line must not get: a line named IF, ELSE or ENDIF would be
// a control line, and the words of the language cannot be used as names.
bool reserved_name(std::string_view upper) {
    // Automatic names can run into these words: counted as get_var_name counts, number 240 is IF
    // (9 * 26 + 6) and 408 is OR (15 * 26 + 18).
    static constexpr std::string_view words[] = {"IF", "ELSE", "ENDIF", "AND",
                                                 "OR", "NOT",  "YES",   "NO"};
    return std::find(std::begin(words), std::end(words), upper) != std::end(words);
}

}  // namespace

// --- the working copy -----------------------------------------------------------

e_calculator_items::e_calculator_items(prompter& p, program_registry& registry, const clock& clk,
                                       std::filesystem::path program_folder)
    : prompter_(p),
      registry_(registry),
      clock_(clk),
      program_folder_(std::move(program_folder)),
      recalculation_(lines_.records(), registry, p, clk) {}

e_calculator_items::~e_calculator_items() = default;

bool e_calculator_items::set_style(int style) {
    // Setting the number already shown leaves the layout alone, so column changes made by
    // change_columns survive it.
    if (style == style_) return false;
    layout_ = sheet_layout_for_style(style);
    style_ = style;
    return true;
}

// Needs set_table_access first, and set_Function too, since the kind of sheet decides whether
// public variables are defined. The outcome of opening the memory of names is not looked at; only
// the public variables table can make the start fail.
bool e_calculator_items::Init() {
    if (!form_) return false;
    open_variables_memory(*form_);
    es_data_session& session = form_->session();
    if (!session.is_open(tables::numora_public_variables)) {
        // A data folder set up before the table was one of the program's
        // gets it here; the setup makes it in every new one.
        if (!E_TableExist(session, tables::numora_public_variables))
            if (auto db = session.data_connection(); db)
                if (!ensure_table(**db, tables::numora_public_variables)) session.clear_error();
        if (!form_->Use(tables::numora_public_variables)) return false;
    }
    if (!function_) declare_public_variables();
    return true;
}

void e_calculator_items::insert_line(std::size_t at, line_record l) {
    // The lines and what the recalculation keeps beside each of them are two parallel sequences.
    // Every insertion has to be reported with its place and count, or messages and parsed forms
    // would belong to the wrong lines.
    recalculation_.lines_inserted(lines_.insert(at, std::move(l)), 1);
}

void e_calculator_items::remove_line(std::size_t at) {
    // A place past the end is ignored before either sequence is touched, so the two stay equally
    // long.
    if (at >= lines_.size()) return;
    lines_.remove(at);
    recalculation_.lines_removed(at, 1);
}

void e_calculator_items::assign_lines(std::vector<line_record> lines) {
    // The lines of another sheet owe nothing to what was typed here.
    previewed_ = false;
    // Goes with the flag: a later end_preview then finds nothing to put back, and shows_result
    // does not apply a text typed into the former lines.
    previewed_expression_.reset();
    lines_.assign(std::move(lines));
    recalculation_.lines_replaced();
}

void e_calculator_items::replace_lines(std::vector<line_record> lines) {
    // Opened before the lines are exchanged, so that the exchange and the rewriting done by the
    // recalculation are undone together.
    sheet_lines::step step(lines_);
    assign_lines(std::move(lines));
    calc_line();
    set_modified();
    show_status();
}

void e_calculator_items::zap() {
    assign_lines({});
}

void e_calculator_items::set_storage_tables(std::string items, std::string expressions) {
    items_table_ = std::move(items);
    expressions_table_ = std::move(expressions);
}

// --- automatic names ---------------------------------------------------------------

std::string e_calculator_items::get_var_name(long n) {
    // Numbers below 1 have no letters; the result keeps the usual width of three.
    if (n < 1) return "   ";
    // Letters as a bijective count in base 26: A..Z, AA..ZZ, AAA..
    std::string letters;
    // There is no zero digit, hence the k - 1 in both places. For 28, 27 % 26 = 1 gives B and 27 /
    // 26 = 1 leaves k at 1, which gives A: the letters are AB, padded to " AB". 26 is Z and 27 is
    // AA.
    for (long k = n; k > 0; k = (k - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (k - 1) % 26));
    if (letters.size() < 3) letters.insert(0, 3 - letters.size(), ' ');
    return letters;
}

// Starts counting after the number of variable lines instead of looking for gaps. With variable
// lines A and C the count is 2, the search begins at 3, finds C used and returns D; B is not given
// again.
std::string e_calculator_items::automatic_name() const {
    std::unordered_set<std::string_view> used;
    used.reserve(lines_.size() * 2);
    long count = 0;
    for (const line_record& l : lines_.all()) {
        // The set holds views into the line records, so the lines must not change while the search
        // runs. Names of all kinds of lines go in, but only variable lines are counted.
        used.insert(trim_trailing(l.VARIABLE));
        if (kind_of(l) == line_kind::variable) ++count;
    }
    for (long n = count + 1;; ++n) {
        std::string candidate =
            std::string(function_ ? "F" : "") + std::string(trim_blanks(get_var_name(n)));
        // The set of used names is finite, so the loop ends. In a function's sheet the candidate
        // carries an F in front, FA for number 1, and is compared in that form.
        if (!used.contains(candidate) && !reserved_name(candidate)) return candidate;
    }
}

void e_calculator_items::new_line() {
    sheet_lines::step step(lines_);
    line_record l;
    l.VARIABLE = automatic_name();
    append_line(std::move(l));
    // The line went to the end whatever line was current, which is where this differs from
    // insert_line.
    lines_.set_current(lines_.size() - 1);
    const std::size_t at = lines_.current();
    lines_.notify([at](sheet_observer& o) {
        o.focus_cell(at, sheet_column::expression);
        o.refresh_buttons();
    });
}

// --- recalculation ------------------------------------------------------------------

bool e_calculator_items::calc_line() {
    recalculate(true);
    return true;
}

// Every stored change to the results comes through here. In order: drop the preview state, let
// dish totals arrange the lines, run the calculation, hand the rewritten lines to sheet_lines, put
// the current line back and tell the observers. The calculation has to follow the dish totals, as
// those may add lines it must compute.
void e_calculator_items::recalculate(bool dish_totals) {
    sheet_lines::step step(lines_);
    // Kept as an index, because the dish totals may change the current line while they work.
    const std::size_t remembered = lines_.current();
    previewed_ = false;
    previewed_expression_.reset();
    // Dish totals may add and move lines: views hear of a reset.
    const bool dish_pass = dish_totals && has_dish_lines(lines_.all());
    // Lives until the function returns, so the reset covers the dish totals, the calculation and
    // the restored current line. It is left empty when there are no dish lines, and the observers
    // then get the finer notices at the end.
    std::optional<sheet_lines::reset_scope> reset;
    if (dish_pass) {
        reset.emplace(lines_);
        // Copies, not references: the dish totals may move the records, and the names as they were
        // are needed for the comparison.
        std::vector<std::string> names;
        names.reserve(lines_.size());
        for (const line_record& l : lines_.all()) names.push_back(l.VARIABLE);
        add_dish_totals(lines_, prompter_);
        // What the recalculation keeps beside each line cannot follow lines
        // that the dish totals added or moved.
        const bool moved = !std::equal(
            names.begin(), names.end(), lines_.all().begin(), lines_.all().end(),
            [](const std::string& name, const line_record& l) { return name == l.VARIABLE; });
        // The comparison also covers the number of lines, so an added line counts as moved. When
        // the names are the same in the same order, what is kept beside the lines remains usable.
        if (moved) recalculation_.lines_rearranged();
    }
    recalculation_.run(function_);
    std::vector<std::size_t> renamed;
    // Each entry is a line's index and its record before the pass changed it. The last argument of
    // rewritten is true only for the recalculation that follows an undo or a redo.
    for (auto& [i, before] : recalculation_.take_rewritten()) {
        renamed.push_back(i);
        lines_.rewritten(i, std::move(before), !dish_totals);
    }
    // The index may lie past the end if there are now fewer lines; the current line is then left
    // as it stands.
    if (remembered < lines_.size()) lines_.set_current(remembered);
    // After a dish pass the reset has already told the views everything. The size check also keeps
    // size() - 1 from wrapping round in an empty sheet.
    if (!dish_pass && lines_.size() > 0) {
        const std::size_t last = lines_.size() - 1;
        lines_.notify([last](sheet_observer& o) { o.results_changed(0, last); });
        // The names and conditions the pass rewrote.
        for (const std::size_t i : renamed)
            lines_.notify([i](sheet_observer& o) { o.lines_changed(i, i); });
    }
}

void e_calculator_items::announce(const sheet_recalculation::changed_lines& changed) {
    if (!changed.any()) return;
    lines_.notify([&](sheet_observer& o) { o.results_changed(changed.first, changed.last); });
}

// --- live results ---------------------------------------------------------------------

bool e_calculator_items::previews(std::size_t row, sheet_column column) const {
    if (row >= lines_.size()) return false;
    // Relies on the order of sheet_column: value1 and every column after it must be value columns.
    if (column >= sheet_column::value1) return true;
    if (column != sheet_column::expression) return false;
    // Text, ELSE and ENDIF lines compute nothing from their expression, so typing there starts no
    // preview.
    const line_kind kind = kind_of(lines_[row]);
    return kind == line_kind::variable || kind == line_kind::if_line;
}

// Puts the typed text into the record for the length of one preview pass and then takes it out
// again. The lines keep their stored input while the results already show the typed one, and
// end_preview later brings the two together.
void e_calculator_items::preview_cell(std::size_t row, sheet_column column, std::string_view text) {
    if (!previews(row, column)) return;
    line_record& l = lines_.records()[row];
    sheet_recalculation::changed_lines changed;
    if (column == sheet_column::expression) {
        // As leaving the cell would store it.
        std::string typed =
            to_upper_ascii(first_characters(trim_blanks(text), line_record::expression_width));
        // The first swap lends the record the typed text; the second, after the pass, gives back
        // the stored one and leaves the typed text in the local variable for shows_result.
        std::swap(l.EXPRESSION, typed);
        changed = recalculation_.run(function_, sheet_recalculation::pass_kind::preview);
        std::swap(l.EXPRESSION, typed);
        previewed_expression_ = std::move(typed);
    } else {
        const auto typed = parse_value_input(text);
        const auto fitted = typed ? numeric_20_7(*typed) : std::nullopt;
        // Half-typed or oversized numbers leave here before any state changes, so the results of
        // the previous preview remain visible.
        if (!fitted) return;
        // The column's number less 4 is the index into VALUE, so the value columns must be
        // numbered in the order of that array.
        double& field = l.VALUE[static_cast<std::size_t>(column) - 4];
        const double stored = field;
        field = *fitted;
        changed = recalculation_.run(function_, sheet_recalculation::pass_kind::preview);
        // The line's own chain may have assigned the value; else it stays
        // the stored one until the cell is left.
        if (field == *fitted) field = stored;
        // A value is being typed now, so shows_result must judge the line by its stored expression
        // again.
        previewed_expression_.reset();
    }
    previewed_ = true;
    previewed_row_ = row;
    announce(changed);
}

void e_calculator_items::end_preview() {
    if (!previewed_) return;
    previewed_ = false;
    // Cleared before the pass and its announcement, so that views redrawing in answer to it see
    // the stored expression.
    previewed_expression_.reset();
    announce(recalculation_.run(function_, sheet_recalculation::pass_kind::preview));
}

bool e_calculator_items::shows_result(std::size_t row) const {
    // The row is not checked, so callers must pass an existing one.
    const line_record& l = lines_[row];
    // While a preview lasts the record still has the old expression; judging the row by that could
    // hide a result the typed text has just produced.
    const bool typed = previewed_ && previewed_expression_ && row == previewed_row_;
    return result_shown(l, typed ? *previewed_expression_ : l.EXPRESSION,
                        !line_messages(row).empty());
}

std::string e_calculator_items::current_line_message() const {
    if (!has_current()) return {};
    std::string out;
    for (const std::string& m : line_messages(current())) {
        if (!out.empty()) out += "  ";
        out += m;
    }
    return out;
}

bool e_calculator_items::check_var_name() {
    calc_line();
    set_modified();
    return true;
}

// --- the current cell -------------------------------------------------------------

void e_calculator_items::set_current_cell(std::size_t row, sheet_column column) {
    lines_.set_current(row);
    lines_.set_active_column(column);
    show_status();
}

void e_calculator_items::go_to_cell(std::size_t row, sheet_column column) {
    if (row >= lines_.size()) return;
    set_current_cell(row, column);
    request_focus(row, column);
}

void e_calculator_items::enter_cell(std::size_t row, sheet_column column) {
    lines_.set_current(row);
    lines_.set_active_column(column);
    // leave_cell later hands this value to leave_cell_rule beside the new text. A row past the end
    // gives an empty value.
    Last_value_ = row < lines_.size() ? cell_value(lines_[row], column) : value{};
}

void e_calculator_items::leave_cell(std::size_t row, sheet_column column, std::string_view text) {
    apply_leave_rule(row, column, text);
    // Results previewed from the typed text go when no recalculation
    // replaced them.
    end_preview();
}

void e_calculator_items::apply_leave_rule(std::size_t row, sheet_column column,
                                          std::string_view text) {
    if (row >= lines_.size()) return;
    // The rule works out the outcome without touching the sheet: an overflow is reported and
    // nothing is stored, no stored record means nothing to do, and otherwise the flags say whether
    // to recalculate and mark as modified.
    cell_leave left = leave_cell_rule(lines_[row], column, text, Last_value_, mouse_on_functions_);
    if (left.overflow) {
        // The message counts lines from 1, the sheet from 0.
        ES_OnError(prompter_, numeric_overflow_error, errors::numeric_overflow().message,
                   "leave_cell", static_cast<int>(row + 1));
        return;
    }
    if (!left.stored) return;
    sheet_lines::step step(lines_, {row, column});
    lines_.set(row, std::move(*left.stored));
    if (column == sheet_column::variable) {
        // Read from the stored line, since the rule may have altered the typed name, and taken
        // before the recalculation, which may move lines so that row is another one.
        const std::string name = trimmed(lines_[row].VARIABLE);
        check_var_name();
        if (!name.empty()) variable_save(name);
        // check_var_name has already recalculated and marked the document modified, so the flags
        // below are not consulted for a name.
        return;
    }
    if (left.recalculate) calc_line();
    if (left.modified) set_modified();
}

// --- keys of the expression cell ------------------------------------------------------

void e_calculator_items::expression_enter(std::size_t row, std::string_view text,
                                          std::size_t caret) {
    if (row >= lines_.size()) return;
    sheet_lines::step step(lines_, {row, sheet_column::expression});
    // The rule picks one of three outcomes. Moving on to the next line or to the comments only
    // shifts the focus; only a split goes past the switch and changes lines.
    expression_enter_effect effect = expression_enter_rule(lines_.all(), row, text, caret);
    switch (effect.what) {
        case expression_enter_effect::step::next_line:
            lines_.set_current(row + 1);
            request_focus(row + 1, sheet_column::expression);
            return;
        case expression_enter_effect::step::comments:
            request_focus(row, sheet_column::comments);
            return;
        case expression_enter_effect::step::split:
            break;
    }
    // Present only when the split shortens this line; otherwise its record is not written at all.
    if (effect.kept) {
        line_record l = lines_[row];
        l.EXPRESSION = std::move(*effect.kept);
        lines_.set(row, std::move(l));
    }
    // The name is chosen before the insertion, so the new line is not yet among those counted.
    if (effect.named) effect.added.VARIABLE = automatic_name();
    insert_line(row + 1, std::move(effect.added));
    lines_.set_current(row + 1);
    set_modified();
    request_focus(row + 1, sheet_column::expression);
    show_status();
}

std::optional<text_edit> e_calculator_items::expression_tab(std::size_t row, std::string_view text,
                                                            std::size_t caret) const {
    if (row >= lines_.size()) return std::nullopt;
    return expression_tab_rule(lines_[row], text, caret);
}

std::optional<std::string> e_calculator_items::join_next_line(std::size_t row,
                                                              std::string_view text,
                                                              std::size_t caret) {
    auto joined = join_rule(lines_.all(), row, text, caret);
    if (!joined) return std::nullopt;
    sheet_lines::step step(lines_, {row, sheet_column::expression});
    // With nothing left over, the next line goes altogether; otherwise it stays with the part that
    // did not move up.
    if (joined->rest.empty()) {
        remove_line(row + 1);
    } else {
        line_record l = lines_[row + 1];
        l.EXPRESSION = std::move(joined->rest);
        lines_.set(row + 1, std::move(l));
    }
    set_modified();
    // The joined text is returned and not written to the line: the caller puts it into the open
    // cell, and leaving that cell stores it.
    return std::move(joined->text);
}

// --- inserting, moving and deleting lines -------------------------------------------------

void e_calculator_items::request_focus(std::size_t row, sheet_column column) {
    lines_.notify([=](sheet_observer& o) { o.focus_cell(row, column); });
}

void e_calculator_items::insert_line() {
    sheet_lines::step step(lines_);
    line_record l;
    l.VARIABLE = automatic_name();
    // Without a current line the new one goes to the end.
    const std::size_t at = has_current() ? current() + 1 : lines_.size();
    insert_line(at, std::move(l));
    lines_.set_current(at);
    request_focus(at, sheet_column::expression);
    show_status();
}

void e_calculator_items::insert_comments() {
    sheet_lines::step step(lines_);
    const std::size_t at = has_current() ? current() + 1 : lines_.size();
    // An empty record has no name, which is what makes it a text line.
    insert_line(at, line_record{});
    lines_.set_current(at);
    request_focus(at, sheet_column::expression);
    show_status();
}

void e_calculator_items::insert_if_else() {
    sheet_lines::step step(lines_);
    // Asked for once and used in both branches, so that IF and ELSE assign the same variable. A
    // second call after the first line was added would give a different name.
    const std::string name = automatic_name();
    const std::size_t first = lines_.size();
    for (const char* variable : {"IF", "", "ELSE", "", "ENDIF"}) {
        line_record l;
        l.VARIABLE = *variable ? std::string(variable) : name;
        append_line(std::move(l));
    }
    // The old size is the index of the IF line, so one further is the line of its first branch: in
    // a sheet of 4 lines IF is at 4 and this is 5.
    lines_.set_current(first + 1);
    request_focus(first + 1, sheet_column::expression);
    show_status();
}

bool e_calculator_items::move_line(bool up) {
    if (!has_current()) return false;
    const std::size_t i = current();
    if (up ? i == 0 : i + 1 >= lines_.size()) return false;
    const std::size_t j = up ? i - 1 : i + 1;
    // The pair is taken in sheet order whichever way the line moves. Moving ELSE up over IF and
    // moving IF down over ELSE are thus the same case and both are refused.
    const line_kind a = kind_of(lines_[std::min(i, j)]);
    const line_kind b = kind_of(lines_[std::max(i, j)]);
    // The lines that hold a block together keep their order.
    if (a == line_kind::if_line && (b == line_kind::else_line || b == line_kind::endif_line))
        return false;
    if (a == line_kind::else_line && b == line_kind::endif_line) return false;

    sheet_lines::step step(lines_);
    lines_.swap(i, j);
    // What is kept beside the two lines changes places with them, before the recalculation uses
    // it.
    recalculation_.lines_swapped(i, j);
    lines_.set_current(j);
    calc_line();
    set_modified();
    request_focus(j, active_column());
    return true;
}

bool e_calculator_items::move_up() {
    return move_line(true);
}

bool e_calculator_items::move_down() {
    return move_line(false);
}

bool e_calculator_items::delete_line() {
    if (!has_current()) return false;
    // Asked before the undo step is opened, so a No leaves neither a change nor a step.
    if (!prompter_.ask_yes_no("Delete current line ?", "Confirm !")) return false;
    sheet_lines::step step(lines_);
    remove_line(current());
    calc_line();
    show_status();
    return true;
}

// --- lines as a selection ---------------------------------------------------------------------

bool e_calculator_items::paste_lines(std::string_view text) {
    pasted_lines pasted = read_pasted_lines(text);
    if (pasted.lines.empty()) return false;
    sheet_lines::step step(lines_);
    // The count is read here because the vector is moved into the sheet by the next statement.
    const std::size_t count = pasted.lines.size();
    const std::size_t at =
        lines_.insert(has_current() ? current() + 1 : lines_.size(), std::move(pasted.lines));
    recalculation_.lines_inserted(at, count);
    // insert gives the place of the first pasted line: three lines put in at 4 end at 4 + 3 - 1 =
    // 6.
    lines_.set_current(at + count - 1);
    if (!pasted.problems.empty()) prompter_.warning(paste_problems_message(pasted.problems), "!");
    calc_line();
    set_modified();
    request_focus(current(), sheet_column::expression);
    show_status();
    return true;
}

// Shared by cutting and deleting, and asks nothing itself. A last line beyond the end is cut back
// to the final one; both ends count, so 2 to 4 removes three lines.
bool e_calculator_items::remove_lines(std::size_t first, std::size_t last) {
    if (first > last || first >= lines_.size()) return false;
    last = std::min(last, lines_.size() - 1);
    sheet_lines::step step(lines_, {first, active_column()});
    lines_.remove(first, last - first + 1);
    recalculation_.lines_removed(first, last - first + 1);
    // The line that moved up into the gap becomes current, or the new last line when the end was
    // removed. An empty sheet has no line to choose.
    if (!lines_.all().empty()) lines_.set_current(std::min(first, lines_.size() - 1));
    calc_line();
    return true;
}

bool e_calculator_items::cut_lines(std::size_t first, std::size_t last) {
    if (!remove_lines(first, last)) return false;
    set_modified();
    show_status();
    return true;
}

bool e_calculator_items::delete_lines(std::size_t first, std::size_t last) {
    if (first >= lines_.size() || first > last) return false;
    last = std::min(last, lines_.size() - 1);
    if (first == last) {
        // delete_line works on the current line and asks its own question, so the line has to be
        // made current first.
        lines_.set_current(first);
        return delete_line();
    }
    if (!prompter_.ask_yes_no("Delete the selected lines ?", "Confirm !")) return false;
    remove_lines(first, last);
    show_status();
    return true;
}

// --- undo --------------------------------------------------------------------------------------

bool e_calculator_items::undo() {
    return moved_in_history(lines_.undo());
}

bool e_calculator_items::redo() {
    return moved_in_history(lines_.redo());
}

// The common end of undo and redo; no cursor means the history had nothing to offer. The step may
// have changed any number of lines, so what the recalculation keeps beside them is matched anew
// before the pass runs.
bool e_calculator_items::moved_in_history(std::optional<sheet_cursor> cursor) {
    if (!cursor) return false;
    recalculation_.lines_rearranged();
    recalculate(false);
    // The remembered row is limited to the lines that exist now, as the step reached may have
    // fewer.
    if (!lines_.all().empty()) lines_.set_current(std::min(cursor->row, lines_.size() - 1));
    lines_.set_active_column(cursor->column);
    // Read after the recalculation, so the observers hear of the state the lines are finally in.
    const bool clean = at_clean();
    lines_.notify([clean](sheet_observer& o) { o.history_moved(clean); });
    if (has_current()) request_focus(current(), cursor->column);
    show_status();
    return true;
}

// --- functions ------------------------------------------------------------------------------

bool e_calculator_items::insert_function() {
    const auto catalogue = load_function_catalogue(program_folder_ / "data" / "functions.tsv");
    if (!catalogue) return false;
    std::vector<stored_function> functions;
    // When the stored functions cannot be read, the picker still gets the catalogue's own.
    if (form_) functions = read_stored_functions(*form_).value_or(std::vector<stored_function>{});
    const std::string name = document_name_ ? document_name_() : std::string();
    allfunctions_ = build_allfunctions(*catalogue, functions, function_, name, ident_);
    if (form_) write_allfunctions_table(*form_, allfunctions_);
    return true;
}

std::optional<text_edit> e_calculator_items::ins_func(std::string_view f, std::string_view text,
                                                      std::size_t caret) {
    if (trim_blanks(f).empty() || !has_current()) return std::nullopt;
    const std::string call = function_call_skeleton(f);
    const std::size_t open = call.find('(');
    caret = clamp_caret(text, caret);
    auto inserted = insert_at_caret(text, caret, call, line_record::expression_width);
    if (!inserted) return std::nullopt;
    // With the caret at 3 and the "(" at index 5 of the call, the new caret is 3 + 5 + 1 = 9,
    // right behind it. A call without a parenthesis leaves the caret after its end.
    inserted->caret = caret + (open == std::string::npos ? call.size() : open + 1);
    set_modified();
    return inserted;
}

// --- the drawer of operator buttons -------------------------------------------------------

std::optional<text_edit> e_calculator_items::insert_symbol(std::string_view symbol,
                                                           std::string_view text,
                                                           std::size_t caret) {
    if (!has_current() || symbol.empty()) return std::nullopt;
    // The qualifier is needed: inside the class the plain name means this member, which hides the
    // free function.
    auto inserted = numora::insert_symbol(text, caret, symbol);
    if (!inserted) return std::nullopt;
    set_modified();
    show_status();
    return inserted;
}

bool e_calculator_items::panel_enter(std::size_t row, std::string_view text, std::size_t caret) {
    // Checked before the cell is left, so that a refusal has stored nothing.
    if (!panel_enter_splits(lines_.all(), row, text, caret)) return false;
    sheet_lines::step step(lines_, {row, sheet_column::expression});
    // The text is stored first, because expression_enter works on the line as it is after leaving.
    // The step above joins both changes.
    leave_cell(row, sheet_column::expression, text);
    expression_enter(row, text, caret);
    return true;
}

std::vector<std::string> e_calculator_items::panel_names() const {
    if (!has_current()) return {};
    return names_above(lines_.all(), current());
}

// --- names and public variables ----------------------------------------------------------

bool e_calculator_items::variable_save(std::string_view name) {
    // Without table access nothing is remembered and the answer is false.
    return form_ && numora::variable_save(*form_, clock_, name);
}

std::vector<std::string> e_calculator_items::completion(std::string_view text, std::size_t caret) {
    if (!form_) return {};
    const auto prefix = completion_prefix(text, caret);
    if (!prefix) return {};
    return remembered_names(*form_, *prefix);
}

void e_calculator_items::declare_public_variables() {
    // A failure here does not stop the caller; the session's error is cleared so that it does not
    // linger.
    if (form_ && !numora::declare_public_variables(form_->session(),
                                                   tables::numora_public_variables, registry_))
        form_->session().clear_error();
}

std::optional<text_edit> e_calculator_items::set_found(std::string_view alias,
                                                       std::string_view text, std::size_t caret) {
    if (!form_ || !has_current()) return std::nullopt;
    const auto chosen = current_record(form_->session(), alias);
    if (!chosen) return std::nullopt;
    // Trimmed, so that blanks around the stored name do not end up in the expression.
    const std::string name = trimmed(chosen->text("VARIABLE"));
    if (name.empty()) return std::nullopt;
    caret = clamp_caret(text, caret);
    auto inserted = insert_at_caret(text, caret, name, line_record::expression_width);
    if (!inserted) return std::nullopt;
    set_modified();
    return inserted;
}

// --- buttons and the document -------------------------------------------------------------

void e_calculator_items::show_status() {
    lines_.notify([](sheet_observer& o) { o.refresh_buttons(); });
}

sheet_button_states e_calculator_items::button_states() const {
    sheet_button_states s;
    s.function = has_current() && active_column() == sheet_column::expression;
    s.pub_var = s.function;
    // True on the first line as well; move_line is what refuses when there is no line above.
    s.move_up = has_current();
    return s;
}

void e_calculator_items::set_modified() {
    lines_.notify([](sheet_observer& o) { o.sheet_modified(); });
}

}  // namespace numora

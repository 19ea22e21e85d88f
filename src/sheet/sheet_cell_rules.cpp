// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_cell_rules.h"

#include "platform/text.h"
#include "sheet/numeric_field.h"

namespace numora {

namespace {

// Decides what editing a cell of the sheet does and how the cell looks, without touching the sheet
// itself: the rules read lines and typed text and return a description of the outcome for the
// caller to apply. leave_cell_rule handles leaving a cell, expression_enter_rule and join_rule the
// splitting and joining of lines, and display_rule and result_shown the look. Much depends on
// kind_of: the expression of a text line keeps its letters and leading blanks, while that of other
// lines is trimmed and put in capitals.
std::string text_of(const value& v) {
    return v.is_text() ? v.text : std::string();
}
double number_of(const value& v) {
    return v.is_number() ? v.number : 0.0;
}

}  // namespace

value cell_value(const line_record& l, sheet_column column) {
    switch (column) {
        case sheet_column::variable:
            return value::of_text(l.VARIABLE);
        case sheet_column::expression:
            return value::of_text(l.EXPRESSION);
        case sheet_column::comments:
            return value::of_text(l.COMMENTS);
        case sheet_column::result:
            return value::of_number(l.RESULT);
        default:
            // The column's number less 4 is the index into VALUE, so column 4 reads VALUE[0].
            // leave_cell_rule writes with the same offset, and both must change together if the
            // columns are renumbered.
            return value::of_number(l.VALUE[static_cast<std::size_t>(column) - 4]);
    }
}

std::string stored_text(std::string_view typed, std::size_t width) {
    // The cut comes before the trimming because it can leave a blank at the end: "abc def" at
    // width 4 becomes "abc ", then "abc". Leading blanks stay.
    return std::string(trim_trailing(first_characters(typed, width)));
}

// Edits a copy of the line and hands it back in `stored` only when something is to be written; a
// result without it means the line stays as it is. `recalculate` is asked for by names, values and
// the expressions of lines that are not text, but not by comments or text.
cell_leave leave_cell_rule(const line_record& line, sheet_column column, std::string_view text,
                           const value& last_value, bool mouse_on_functions) {
    cell_leave out;
    line_record l = line;
    // Moves the edited copy out, so it must be the last step of a branch: `l` is not usable
    // afterwards.
    auto store = [&](bool recalculate, bool modified) {
        out.stored = std::move(l);
        out.recalculate = recalculate;
        out.modified = modified;
        return out;
    };
    const std::string old = std::string(trim_blanks(text_of(last_value)));
    switch (column) {
        case sheet_column::variable: {
            const std::string_view typed = trim_blanks(text);
            if (typed == old) return out;  // the stored name keeps its indentation
            const std::string name =
                to_upper_ascii(first_characters(typed, line_record::variable_width));
            // The second comparison catches a change of letter case only: "abc" typed over "ABC"
            // differs above but is equal once in capitals.
            if (name == old) return out;
            l.VARIABLE = name;
            return store(true, true);
        }
        case sheet_column::expression: {
            if (mouse_on_functions) {
                // The function or public-variable button is about to be used:
                // the text is kept as typed, and the choice goes on with it.
                l.EXPRESSION = stored_text(text, line_record::expression_width);
                if (l.EXPRESSION == line.EXPRESSION) return out;
                return store(false, false);
            }
            // The new text is not in `l` yet, so the kind is that of the line before the edit.
            if (kind_of(l) == line_kind::text) {
                // A text keeps its letters and its leading blanks (Tab indents
                // it); any change of what is stored counts.
                std::string typed = stored_text(text, line_record::expression_width);
                if (typed == l.EXPRESSION) return out;
                l.EXPRESSION = std::move(typed);
                return store(false, true);
            }
            if (trim_blanks(text) == old) return out;
            std::string expression =
                to_upper_ascii(first_characters(trim_blanks(text), line_record::expression_width));
            if (expression == old) return out;
            l.EXPRESSION = std::move(expression);
            return store(true, true);
        }
        case sheet_column::comments: {
            std::string typed = stored_text(text, line_record::comments_width);
            if (typed == l.COMMENTS) return out;
            l.COMMENTS = std::move(typed);
            return store(false, true);
        }
        case sheet_column::result:
            return out;
        default: {
            const auto typed = parse_value_input(text);
            // Input that cannot be read as a value leaves the old one in place, without the
            // overflow flag.
            if (!typed) return out;
            const auto fitted = numeric_20_7(*typed);
            if (!fitted) {
                out.overflow = true;
                return out;
            }
            double& field = l.VALUE[static_cast<std::size_t>(column) - 4];
            // Both must agree before the input counts as unchanged. If last_value is 5 but the
            // line now holds 7, typing 5 is still stored.
            if (*fitted == number_of(last_value) && *fitted == field) return out;
            field = *fitted;
            return store(true, true);
        }
    }
    return out;
}

// Chooses between moving on and splitting. A text line splits at the caret wherever it stands;
// another line splits only when nothing but blanks follow the caret and it is not a control line.
// `row` must be a valid index, as at() throws otherwise.
expression_enter_effect expression_enter_rule(const std::vector<line_record>& lines,
                                              std::size_t row, std::string_view text,
                                              std::size_t caret) {
    expression_enter_effect out;
    caret = clamp_caret(text, caret);
    const std::string_view before = text.substr(0, caret);
    const std::string_view after = text.substr(caret);
    const line_record& line = lines.at(row);
    const line_kind kind = kind_of(line);
    if (kind != line_kind::text && (!trim_blanks(after).empty() || is_control(kind))) {
        // Enter left the cell towards the next column; it goes on to the next
        // line, and on the last line stays where it went.
        out.what = row + 1 < lines.size() ? expression_enter_effect::step::next_line
                                          : expression_enter_effect::step::comments;
        return out;
    }
    out.what = expression_enter_effect::step::split;
    if (kind == line_kind::text) {
        std::string kept = stored_text(before, line_record::expression_width);
        // `kept` is set only when the current line changes. Splitting "alpha beta" at 5 keeps
        // "alpha" and adds " beta"; with the caret at the end of the stored text, `kept` stays
        // unset and the added line is empty.
        if (kept != line.EXPRESSION) out.kept = std::move(kept);
        out.added.EXPRESSION = stored_text(after, line_record::expression_width);
    } else {
        out.named = true;
    }
    return out;
}

std::optional<text_edit> expression_tab_rule(const line_record& line, std::string_view text,
                                             std::size_t caret) {
    if (kind_of(line) != line_kind::text) return std::nullopt;
    if (auto indented = insert_at_caret(text, caret, "   ", line_record::expression_width))
        return indented;
    // When the blanks cannot be inserted the text comes back unchanged, so nullopt is left to mean
    // that the line is not a text.
    return text_edit{std::string(text), clamp_caret(text, caret)};
}

// Pulls the text of the next line up behind the caret, as much as fits, and returns the remainder
// in `rest`. It applies only when the caret has nothing but blanks after it and the next line is a
// text.
std::optional<line_join> join_rule(const std::vector<line_record>& lines, std::size_t row,
                                   std::string_view text, std::size_t caret) {
    if (row + 1 >= lines.size()) return std::nullopt;
    caret = clamp_caret(text, caret);
    if (!trim_blanks(text.substr(caret)).empty()) return std::nullopt;
    const line_record& next = lines[row + 1];
    if (kind_of(next) != line_kind::text) return std::nullopt;

    const std::string_view before = text.substr(0, caret);
    const std::string next_text(trim_blanks(next.EXPRESSION));
    // The 2 is for the blanks put between the parts. At a width of 10 with 5 characters before the
    // caret, 3 remain: "gamma" gives "gam" to this line and leaves "ma". The test below keeps the
    // unsigned subtraction from wrapping when `used` exceeds the width.
    const std::size_t used = character_count(before) + 2;
    const std::size_t room =
        used < line_record::expression_width ? line_record::expression_width - used : 0;
    const std::string_view taken = first_characters(next_text, room);
    if (taken.empty() && !next_text.empty()) return std::nullopt;  // no room for any of it

    line_join out;
    out.text.assign(before);
    if (!taken.empty()) out.text.append("  ").append(taken);
    out.rest = next_text.substr(taken.size());
    return out;
}

// The first case that applies sets the colour: error, then text, then control, then ordinary line.
// Underline and italic are set before these cases, so they hold whichever one returns.
cell_style display_rule(const line_record& l, sheet_column column) {
    const line_kind kind = kind_of(l);
    const bool dish_total = is_dish_total(l);
    const bool text = kind == line_kind::text;
    bool control = is_control(kind) || dish_total;
    // This affects the name cell alone; the other cells of such a line keep the colours of its
    // kind.
    if (column == sheet_column::variable && name_key(l.VARIABLE) == "RETURN") control = true;

    cell_style s;
    s.underline = l.ERROR;
    s.italic = dish_total;
    const bool values = column >= sheet_column::value1;
    // The comment of a line in error keeps its usual colour but is still underlined.
    if (l.ERROR && column != sheet_column::comments) {
        s.color = colors::red;
        return s;
    }
    if (text) {
        switch (column) {
            case sheet_column::variable:
            case sheet_column::expression:
                s.color = colors::green;
                break;
            case sheet_column::result:
                s.color = colors::pale_yellow;
                break;
            case sheet_column::comments:
                s.color = colors::red;
                break;
            default:
                s.color = colors::black;
                break;
        }
        return s;
    }
    if (control) {
        if (values)
            s.color = colors::black;
        else if (column == sheet_column::comments)
            s.color = dish_total ? colors::blue : colors::green;
        else
            s.color = colors::blue;
        return s;
    }
    switch (column) {
        case sheet_column::variable:
            s.color = colors::dark_blue;
            break;
        case sheet_column::expression:
            s.color = colors::dark_red;
            break;
        case sheet_column::result:
            s.color = colors::red;
            break;
        case sheet_column::comments:
            s.color = colors::green;
            break;
        default:
            s.color = colors::black;
            break;
    }
    return s;
}

bool result_shown(const line_record& l, std::string_view expression, bool reported) {
    if (kind_of(l) != line_kind::variable || l.IF_OUT) return false;
    if (trim_blanks(expression).empty()) return false;
    // An error hides only a zero result: 0 with an error is not shown, while 12.5 with an error,
    // or 0 without one, is.
    return !((l.ERROR || reported) && l.RESULT == 0);
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// What the cells of a sheet do: the value a cell is compared with, what
// leaving it with a text stores and sets off, Enter, Tab and Delete in the
// expression cell, and how a cell is drawn. Each rule only decides; the
// sheet carries out what it decided.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/value.h"
#include "sheet/line_editing.h"
#include "sheet/line_record.h"
#include "sheet/sheet_lines.h"

namespace numora {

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

// The value of a cell as Last_value takes it when the cell is entered.
value cell_value(const line_record& line, sheet_column column);

// A typed text as a text field stores it: at most `width` characters,
// without blanks at its end.
std::string stored_text(std::string_view typed, std::size_t width);

// What leaving a cell with a text does.
struct cell_leave {
    // The line with the cell's new value; nothing when nothing is stored.
    std::optional<line_record> stored;
    bool recalculate = false;
    bool modified = false;
    // A value too large for its field: reported, and nothing is stored.
    bool overflow = false;
};

// The line's cell is left with the text it holds. Texts are compared with
// the cell's value when it was entered without their outer blanks; names
// and the expressions of variable and control lines go into capitals.
// While the mouse is over the function buttons the expression is only kept
// as typed.
cell_leave leave_cell_rule(const line_record& line, sheet_column column, std::string_view text,
                           const value& last_value, bool mouse_on_functions);

// What Enter does in the expression cell of a line, once the cell was left
// with the text and the caret in it.
struct expression_enter_effect {
    enum class step {
        next_line,  // on to the next line's expression
        comments,   // on the last line: where Enter went
        split,      // a new line below
    };
    step what = step::next_line;
    // split: the line's expression when it changes (a text line keeps the
    // text before the caret), and the line below with the rest. A new line
    // under a variable line is a variable line and gets an automatic name.
    std::optional<std::string> kept;
    line_record added;
    bool named = false;
};
expression_enter_effect expression_enter_rule(const std::vector<line_record>& lines,
                                              std::size_t row, std::string_view text,
                                              std::size_t caret);

// Tab in the expression cell: in a text line three blanks at the caret, and
// the focus stays (the text as it was when they do not fit); nothing (the
// cell is left) in any other line.
std::optional<text_edit> expression_tab_rule(const line_record& line, std::string_view text,
                                             std::size_t caret);

// Delete at the end of an expression cell's text, when the next line is a
// text line: the cell's new text, and what is left of the next line's text
// (the line goes when nothing is left).
struct line_join {
    std::string text;
    std::string rest;
};
std::optional<line_join> join_rule(const std::vector<line_record>& lines, std::size_t row,
                                   std::string_view text, std::size_t caret);

// How a cell of a line is drawn.
cell_style display_rule(const line_record& line, sheet_column column);

// Whether the Result cell shows the line's result, a 0 included: on a
// variable line with an expression that was computed. Text and control
// lines, skipped lines, lines without an expression and failed lines that
// gave nothing (0) show an empty cell. The expression is the line's, or the
// text typed in its place while it is previewed; a line that reported a
// message (an overflow, which does not set ERROR) counts as failed.
bool result_shown(const line_record& line, std::string_view expression, bool reported);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The drawer of operator buttons under a sheet's grid, which lets an
// expression be written with the mouse alone: what its buttons are, and what
// each does to the text of the open expression cell and its caret. Carets are
// byte offsets into UTF-8 texts, as in line_editing.h.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/line_editing.h"
#include "sheet/line_record.h"

namespace numora {

// What a button of the drawer does.
enum class panel_action {
    symbol,      // puts its label in at the caret (insert_symbol)
    step_left,   // "<"
    step_right,  // ">"
    back_space,  // a picture
    enter,       // a picture: ends the line at the caret
    names,       // "AB": a name of a line above
};

struct panel_button {
    std::string_view name;     // the widget's object name
    std::string_view label;    // empty on the two pictures
    std::string_view picture;  // data/icons, for the two pictures
    std::string_view tooltip;  // empty when it has none
    panel_action action = panel_action::symbol;
};

// The drawer's buttons, in the order they are laid out, row after row; a
// row ends after each button that `row_ends_after` names. There is no
// decimal point.
std::span<const panel_button> panel_buttons();
bool row_ends_after(std::string_view name);

// The drawer's labels, light cyan, and white under the mouse.
inline constexpr unsigned panel_label_color = 0x80FFFF;
inline constexpr unsigned panel_label_hover_color = 0xFFFFFF;

// The text with `symbol` put in at the caret and the caret after it; nothing
// when the expression would be longer than its field.
std::optional<text_edit> insert_symbol(std::string_view text, std::size_t caret,
                                       std::string_view symbol);

// "<": one character left, unless the caret is at the start.
std::size_t step_left(std::string_view text, std::size_t caret);
// ">": one character right, unless the caret is at the end of the text
// without its trailing blanks.
std::size_t step_right(std::string_view text, std::size_t caret);
// BackSpace: the character before the caret goes and the caret moves left
// with it; nothing at the start.
std::optional<text_edit> back_space(std::string_view text, std::size_t caret);

// Whether the Enter button ends the line at the caret: not in a control
// line, and not in a line with a name when text follows the caret. Where it
// does, it splits the line as the Enter key does at the same caret.
bool panel_enter_splits(const std::vector<line_record>& lines, std::size_t row,
                        std::string_view text, std::size_t caret);

// The names the "AB" button offers on the line at `row`: the lines above it
// from the top down, each name without blanks, text and control lines left
// out. Nothing on the first line.
std::vector<std::string> names_above(const std::vector<line_record>& lines, std::size_t row);

// The drawer's top, in the sheet's coordinates, when a right click in the
// expression cell opens it at the mouse: 10 below the mouse, but high enough
// for the whole drawer to show.
int drawer_top_at_mouse(int mouse_y, int sheet_height, int drawer_height);

}  // namespace numora

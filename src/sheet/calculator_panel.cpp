// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/calculator_panel.h"

#include <algorithm>
#include <array>

#include "platform/text.h"

namespace numora {

namespace {

// Works out what the drawer's buttons do to an expression and its caret, and holds the table of
// those buttons. Nothing here changes the caller's data: the functions take a text or the sheet's
// lines and return a new caret, an edit or an answer for the caller to apply. Stepping and
// deleting clamp the caret first, then move by whole UTF-8 characters, skipping bytes whose top
// two bits are 10.
bool continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where the character before (after) the caret starts (ends).
std::size_t previous_character(std::string_view text, std::size_t caret) {
    caret = clamp_caret(text, caret);
    if (caret == 0) return 0;
    // In "aé", which has 3 bytes, a caret at 3 moves to 2, a continuation byte, and then on to 1.
    --caret;
    while (caret > 0 && continuation_byte(text[caret])) --caret;
    return caret;
}

std::size_t next_character(std::string_view text, std::size_t caret) {
    caret = clamp_caret(text, caret);
    if (caret >= text.size()) return text.size();
    ++caret;
    while (caret < text.size() && continuation_byte(text[caret])) ++caret;
    return caret;
}

// The order here is the layout order. A button has either a label or a picture, and its name is
// also what row_ends_after compares.
constexpr std::array<panel_button, 21> buttons{{
    {"Button_1", "1", {}, {}, panel_action::symbol},
    {"Button_2", "2", {}, {}, panel_action::symbol},
    {"Button_3", "3", {}, {}, panel_action::symbol},
    {"Button_4", "4", {}, {}, panel_action::symbol},
    {"Button_5", "5", {}, {}, panel_action::symbol},
    {"Button_6", "6", {}, {}, panel_action::symbol},
    {"Button_7", "7", {}, {}, panel_action::symbol},
    {"Button_8", "8", {}, {}, panel_action::symbol},
    {"Button_9", "9", {}, {}, panel_action::symbol},
    {"Button_0", "0", {}, {}, panel_action::symbol},
    {"Button_Plus", "+", {}, {}, panel_action::symbol},
    {"Button_Minus", "-", {}, {}, panel_action::symbol},
    {"Button_Multiply", "*", {}, {}, panel_action::symbol},
    {"Button_Divide", "/", {}, {}, panel_action::symbol},
    {"Button_Open", "(", {}, {}, panel_action::symbol},
    {"Button_Close", ")", {}, {}, panel_action::symbol},
    {"Button_Left", "<", {}, "Step left", panel_action::step_left},
    {"Button_Right", ">", {}, "Step right", panel_action::step_right},
    {"Button_AB", "AB", {}, "Variable", panel_action::names},
    {"Button_BackSpace", {}, "backspace", "BackSpace", panel_action::back_space},
    {"Button_Enter", {}, "enter", "Enter", panel_action::enter},
}};

}  // namespace

std::span<const panel_button> panel_buttons() {
    return buttons;
}

bool row_ends_after(std::string_view name) {
    // This has to match a name in the table. It puts the ten digits in the first row and the other
    // eleven buttons in the second.
    return name == "Button_0";
}

std::optional<text_edit> insert_symbol(std::string_view text, std::size_t caret,
                                       std::string_view symbol) {
    return insert_at_caret(text, caret, symbol, line_record::expression_width);
}

std::size_t step_left(std::string_view text, std::size_t caret) {
    return previous_character(text, caret);
}

std::size_t step_right(std::string_view text, std::size_t caret) {
    caret = clamp_caret(text, caret);
    // A caret at or beyond the last nonblank character stays put: in "12  " it moves from 1 to 2,
    // but not from 2 or 3.
    if (caret >= trim_trailing(text).size()) return caret;
    return next_character(text, caret);
}

std::optional<text_edit> back_space(std::string_view text, std::size_t caret) {
    caret = clamp_caret(text, caret);
    if (caret == 0) return std::nullopt;
    const std::size_t from = previous_character(text, caret);
    text_edit out;
    // For "aéb" with the caret at 3, from is 1, so "a" and "b" are joined and the caret becomes 1.
    out.text.assign(text.substr(0, from));
    out.text.append(text.substr(caret));
    out.caret = from;
    return out;
}

bool panel_enter_splits(const std::vector<line_record>& lines, std::size_t row,
                        std::string_view text, std::size_t caret) {
    if (row >= lines.size()) return false;
    const line_kind kind = kind_of(lines[row]);
    // The order of the tests matters: control lines never split, text lines split at any caret,
    // and the remaining lines only when nothing but blanks follows. "2+3 " splits at caret 3 but
    // not at 1.
    if (is_control(kind)) return false;
    if (kind == line_kind::text) return true;
    return trim_blanks(text.substr(clamp_caret(text, caret))).empty();
}

std::vector<std::string> names_above(const std::vector<line_record>& lines, std::size_t row) {
    std::vector<std::string> out;
    // The line at row itself is excluded, and a row past the end takes in the whole sheet. A name
    // used on two lines is listed twice.
    const std::size_t end = std::min(row, lines.size());
    for (std::size_t i = 0; i < end; ++i)
        if (kind_of(lines[i]) == line_kind::variable)
            out.push_back(without_blanks(lines[i].VARIABLE));
    return out;
}

int drawer_top_at_mouse(int mouse_y, int sheet_height, int drawer_height) {
    // With the mouse at 190, a sheet of 200 and a drawer of 60, the top is min(200, 140) = 140. A
    // drawer taller than the sheet would give a negative top, which the outer max raises to 0.
    return std::max(0, std::min(mouse_y + 10, sheet_height - drawer_height));
}

}  // namespace numora

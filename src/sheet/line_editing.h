// SPDX-License-Identifier: GPL-3.0-or-later
// The text work behind the editing of a sheet's cells: what the function
// picker puts into an expression, insertions at the caret within a field's
// width, what a name cell accepts, how a value cell's text reads as a number,
// and where the grid, the drawer and the list dialogs go. Carets are byte
// offsets into UTF-8 texts; widths count characters.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace numora {

// A cell's text with the caret in it.
struct text_edit {
    std::string text;
    std::size_t caret = 0;

    friend bool operator==(const text_edit&, const text_edit&) = default;
};

// The number of characters (UTF-8 code points) of a text.
std::size_t character_count(std::string_view s);
// The first n characters of a text (all of it when it is shorter).
std::string_view first_characters(std::string_view s, std::size_t n);
// A caret moved back to the start of the character it falls into, and kept
// within the text.
std::size_t clamp_caret(std::string_view s, std::size_t caret);

// The call that the function picker writes for a catalogue entry: outer
// blanks removed and, after the first "(", only the commas and parentheses
// kept, the last character staying whatever it is. "NAME(a, b)" gives
// "NAME(,)"; "UDF_TAX()" stays as it is.
std::string function_call_skeleton(std::string_view f);

// The text with `what` put in at the caret and the caret after it; nothing
// when the result would be longer than `width` characters.
std::optional<text_edit> insert_at_caret(std::string_view text, std::size_t caret,
                                         std::string_view what, std::size_t width);

// Whether a name cell may hold the text: nothing, or a letter followed by
// letters, digits and underscores (the program's own names, such as DISH_...
// and the public variables' UDV_..., have them), at most 30 characters.
bool is_name_input(std::string_view text);

// Whether a value cell may hold the text while it is typed: an optional minus
// sign, digits and at most one decimal point with up to 7 decimals.
bool is_value_input(std::string_view text);
// The number a value cell's text stands for: 0 for an empty cell; nothing
// when the text is no number.
std::optional<double> parse_value_input(std::string_view text);

// --- layout --------------------------------------------------------------------------

// What the sheet's layout starts from: its own size, the operator drawer
// (no drawer: height 0) and the widths of the nine columns in field order.
struct sheet_size_input {
    int width = 0;
    int height = 0;
    int drawer_height = 0;
    bool drawer_slid_up = false;
    int style = 1;
    std::array<int, 9> column_widths{};
};

// Where the grid ends and the drawer stands, and the one column that takes
// the width that is left (-1 when no column changes).
struct sheet_sizes {
    int grid_width = 0;
    int grid_height = 0;
    int drawer_top = 0;
    int stretched_column = -1;
    int stretched_width = 0;

    friend bool operator==(const sheet_sizes&, const sheet_sizes&) = default;
};

// The sheet's layout after a resize: the grid takes the sheet's width and
// reaches down to the drawer's top; in the calorie layout (style 2) the
// Comments column, in every other style the Expression column, takes what
// every other shown column leaves, less 27, but never less than the style's
// width for it.
sheet_sizes compute_sheet_sizes(const sheet_size_input& in);

struct screen_rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const screen_rect&, const screen_rect&) = default;
};

// Where a list dialog opened from a sheet goes: centred vertically on the
// window when it is less than 1.2 times as high as the sheet, and
// horizontally when it is less than 1.2 times as wide; otherwise it stays.
screen_rect place_over_sheet(screen_rect dialog, screen_rect window, int sheet_width,
                             int sheet_height);

}  // namespace numora

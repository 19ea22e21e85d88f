// SPDX-License-Identifier: GPL-3.0-or-later
// Rules shared by the base controls and the dialogs that are plain
// computations: the padding of a text box, right-aligned codes, and the row
// of buttons at the bottom of a list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace numora {

// The length in which codes are kept: right-aligned, blank-padded on the left.
inline constexpr int code_width = 10;

// `pad` of a text box: with Pad_Left the trimmed value padded with blanks on
// the left to that many characters; else with Pad_Right on the right; else
// the value as it is. A longer value keeps all its characters.
std::string es_pad(std::string_view value, int pad_left, int pad_right);

// A code as it is kept: trimmed and padded with blanks on the left to the
// width ("7" becomes nine blanks and "7").
std::string right_aligned_code(std::string_view code, int width = code_width);
// True when the text is a code as right_aligned_code keeps it in that width:
// no trailing blanks and, unless it is empty, exactly the width long.
bool is_right_aligned(std::string_view code, int width);

// The left edges of the buttons of a list's bottom row, in their order: each
// centred in an equal share of the width; when the first ("Ok") is wider
// than a share, packed from the left edge one "Ok" width apart.
std::vector<int> bottom_row_lefts(int width, const std::vector<int>& button_widths);

// A window's place and size on the desktop, its frame included.
struct window_box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const window_box&, const window_box&) = default;
};

// The window within the room of the screen it opens on (the screen less its
// panels): no wider or higher than the room, and moved in so that no edge
// lies outside it. A window that fits stays as it is.
window_box fit_on_screen(window_box window, const window_box& room);

}  // namespace numora

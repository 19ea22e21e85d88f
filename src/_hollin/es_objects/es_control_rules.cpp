// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/es_control_rules.h"

#include <algorithm>

#include "platform/tablestore/field_types.h"
#include "platform/text.h"

namespace numora {

// Computes text padding, button positions and window placement from the arguments alone, without
// shared state. The two code functions build on es_pad, which trims only when a padding is asked
// for and lets the left one win over the right.
std::string es_pad(std::string_view value, int pad_left, int pad_right) {
    if (pad_left == 0 && pad_right == 0) return std::string(value);
    std::string t = trimmed(value);
    const int width = pad_left != 0 ? pad_left : pad_right;
    const auto length = static_cast<int>(tablestore::text_length(t));
    if (length >= width) return t;
    const std::string blanks(static_cast<std::size_t>(width - length), ' ');
    return pad_left != 0 ? blanks + t : t + blanks;
}

std::string right_aligned_code(std::string_view code, int width) {
    return es_pad(code, width, 0);
}

bool is_right_aligned(std::string_view code, int width) {
    // Padding an empty code gives a row of blanks, so the comparison below would refuse "" and
    // accept the blanks; this line turns both round.
    if (trimmed(code).empty()) return code.empty();
    return right_aligned_code(code, width) == code;
}

std::vector<int> bottom_row_lefts(int width, const std::vector<int>& button_widths) {
    std::vector<int> lefts;
    if (button_widths.empty()) return lefts;
    const int n = static_cast<int>(button_widths.size());
    const int share = width / n;
    const int ok = button_widths.front();
    for (int i = 0; i < n; ++i) {
        // Three 80 wide buttons in 300 have shares of 100 and start at 10, 110 and 210; with a
        // first button of 120 they start at 0, 120 and 240.
        if (ok > share)
            lefts.push_back(i * ok);
        else
            lefts.push_back(i * share + (share - button_widths[static_cast<std::size_t>(i)]) / 2);
    }
    return lefts;
}

window_box fit_on_screen(window_box window, const window_box& room) {
    // The size is cut first, because std::clamp needs an upper bound that is not below the lower
    // one.
    window.width = std::min(window.width, room.width);
    window.height = std::min(window.height, room.height);
    window.left = std::clamp(window.left, room.left, room.left + room.width - window.width);
    window.top = std::clamp(window.top, room.top, room.top + room.height - window.height);
    return window;
}

}  // namespace numora

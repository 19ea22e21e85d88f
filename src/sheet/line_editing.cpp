// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/line_editing.h"

#include <algorithm>
#include <charconv>

#include "sheet/line_record.h"
#include "sheet/sheet_layout.h"

namespace numora {

namespace {

// Supplies the text and geometry rules for editing cells, as functions that keep no state and work
// only on their arguments. The text helpers step over UTF-8 continuation bytes so that cuts,
// carets and widths respect whole characters. Input checks accept half-typed values, and parsing
// builds on the same check before converting. The layout functions compute sizes and positions and
// leave applying them to the caller.
bool continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
bool ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::size_t character_count(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if (!continuation_byte(c)) ++n;
    return n;
}

std::string_view first_characters(std::string_view s, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (continuation_byte(s[i])) continue;
        // The cut falls at the first byte of character n + 1, so the preceding character keeps all
        // its bytes: two characters of "añb" are three bytes.
        if (seen == n) return s.substr(0, i);
        ++seen;
    }
    return s;
}

std::size_t clamp_caret(std::string_view s, std::size_t caret) {
    // Testing the end first keeps the index below within the text, also when the text is empty.
    if (caret >= s.size()) return s.size();
    while (caret > 0 && continuation_byte(s[caret])) --caret;
    return caret;
}

std::string function_call_skeleton(std::string_view f) {
    f = trim_blanks(f);
    const std::size_t open = f.find('(');
    if (open == std::string_view::npos || f.empty()) return std::string(f);
    std::string out(f.substr(0, open + 1));
    // The loop stops one byte short because the last character is appended separately; otherwise a
    // closing ")" would appear twice.
    for (std::size_t i = open + 1; i + 1 < f.size(); ++i)
        if (f[i] == ',' || f[i] == ')') out += f[i];
    // When "(" is itself the last character it has already been copied, so "F(" stays "F(".
    if (open + 1 < f.size()) {
        // The last character stays, whole even when it is not ASCII.
        std::size_t last = f.size() - 1;
        while (last > open + 1 && continuation_byte(f[last])) --last;
        out += f.substr(last);
    }
    return out;
}

std::optional<text_edit> insert_at_caret(std::string_view text, std::size_t caret,
                                         std::string_view what, std::size_t width) {
    // The limit counts characters, while the caret below counts bytes. An insertion that does not
    // fit is refused whole, not cut.
    if (character_count(text) + character_count(what) > width) return std::nullopt;
    caret = clamp_caret(text, caret);
    text_edit out;
    out.text.reserve(text.size() + what.size());
    out.text.append(text.substr(0, caret));
    out.text.append(what);
    out.text.append(text.substr(caret));
    out.caret = caret + what.size();
    return out;
}

bool is_name_input(std::string_view text) {
    if (text.empty()) return true;
    // Bytes can stand for characters here, because a text with any non-ASCII byte is refused
    // anyway.
    if (text.size() > line_record::variable_width || !ascii_letter(text.front())) return false;
    for (char c : text.substr(1))
        if (!ascii_letter(c) && !ascii_digit(c) && c != '_') return false;
    return true;
}

// Reads sign, digits, point and decimals from left to right and accepts only if nothing remains.
// Each part may be missing, so "", "-" and "-." pass as steps of typing. At most 12 integer digits
// are allowed.
bool is_value_input(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t integer_digits = 0;
    while (i < text.size() && ascii_digit(text[i])) ++i, ++integer_digits;
    if (integer_digits > 12) return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::size_t decimals = 0;
        while (i < text.size() && ascii_digit(text[i])) ++i, ++decimals;
        if (decimals > 7) return false;
    }
    return i == text.size();
}

std::optional<double> parse_value_input(std::string_view text) {
    text = trim_blanks(text);
    if (!is_value_input(text)) return std::nullopt;
    const bool negative = !text.empty() && text.front() == '-';
    // The sign is set aside and the rest made a plain number: "-.5" becomes "0.5" and is negated
    // at the end, "5." becomes "5", and "-" or "." leaves nothing and counts as 0.
    std::string digits(text.substr(negative ? 1 : 0));
    if (!digits.empty() && digits.back() == '.') digits.pop_back();
    if (digits.empty()) return 0.0;
    if (digits.front() == '.') digits = "0" + digits;
    double v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    // Keeps "-0" from giving a negative zero.
    if (v == 0) return 0.0;
    return negative ? -v : v;
}

sheet_sizes compute_sheet_sizes(const sheet_size_input& in) {
    sheet_sizes out;
    out.grid_width = in.width;
    // A drawer that is down still shows 3 units. With height 300 and a drawer of 80, its top is at
    // 220 when up and 297 when down.
    out.drawer_top = in.height - (in.drawer_slid_up ? in.drawer_height : 3);
    out.grid_height = std::max(0, out.drawer_top);
    // Every other shown column keeps its width, the Value columns too, so
    // that a wide window shows them all; below the style's width the
    // column stops shrinking and the grid scrolls sideways instead.
    const sheet_column stretched =
        in.style == 2 ? sheet_column::comments : sheet_column::expression;
    const auto column = static_cast<std::size_t>(stretched);
    // At width 800 with 500 taken by the other columns, 800 - 27 - 500 leaves 273; a larger style
    // width wins over that below.
    int left = in.width - 27;
    for (std::size_t c = 0; c < in.column_widths.size(); ++c)
        if (c != column) left -= in.column_widths[c];
    out.stretched_column = static_cast<int>(column);
    out.stretched_width = std::max(left, sheet_layout_for_style(in.style).columns[column].width);
    return out;
}

screen_rect place_over_sheet(screen_rect dialog, screen_rect window, int sheet_width,
                             int sheet_height) {
    // The two axes are decided separately, and the sheet's size only sets the limit. For a sheet
    // 400 high the limit is 480; a dialog 300 high over a window at 100 with height 700 goes to
    // 100 + 200 = 300.
    if (dialog.height < 1.2 * sheet_height)
        dialog.y = window.y + (window.height - dialog.height) / 2;
    if (dialog.width < 1.2 * sheet_width) dialog.x = window.x + (window.width - dialog.width) / 2;
    return dialog;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_ole/excel_report_area.h"

#include <algorithm>
#include <utility>

#include "platform/desktop/prompter.h"
#include "platform/office/styled_sheet.h"
#include "platform/text.h"

namespace numora {

namespace {

// Turns the text of an area definition into a rectangle of column and row numbers, and a failed
// reading into a message. __E_Excel_Report_GetArea runs parse_excel_area, which splits the text at
// its colon and reads each corner with column_of and row_of; both return 0 for a bad part, which
// is free to mean failure because columns and rows count from 1. The checks run in a fixed order,
// and the first that fails picks the error that excel_area_message puts into words.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The number of column letters, 0 when they are none or beyond ZZ.
int column_of(std::string_view letters) {
    if (letters.empty() || letters.size() > 2) return 0;
    int n = 0;
    for (char c : letters) {
        if (c < 'A' || c > 'Z') return 0;
        // Base 26 with digits 1 to 26 and no zero: "AB" gives 1, then 1 * 26 + 2 = 28, and "ZZ"
        // gives 26 * 26 + 26 = 702.
        n = n * 26 + (c - 'A' + 1);
    }
    return n;
}

// The rows of a worksheet.
constexpr int last_row = 1048576;

// A row number of digits alone; 0 when it is none or beyond the last row.
int row_of(std::string_view digits) {
    // Seven digits are enough for the last row and hold n to 9999999, so the sum below cannot
    // overflow an int.
    if (digits.empty() || digits.size() > 7) return 0;
    int n = 0;
    for (char c : digits) {
        if (!is_digit(c)) return 0;
        n = n * 10 + (c - '0');
    }
    return n <= last_row ? n : 0;
}

}  // namespace

std::string __Excel_GetCol(int column) {
    if (column < 1 || column > excel_report_last_column) return {};
    const std::string letters = office::column_letters(column);
    // The range check above leaves one or two letters; the subtraction is unsigned and would wrap
    // to a huge count for more than three.
    return std::string(3 - letters.size(), ' ') + letters;
}

// The area is written only on success; on an error the caller's value stays as it was.
area_error parse_excel_area(std::string_view definition, excel_area& area) {
    const std::string text = to_upper_ascii(trim_blanks(definition));
    if (text.empty()) return area_error::definition_not_found;
    const auto colon = text.find(':');
    // A colon in first place leaves no upper left corner and is reported like a missing one.
    if (colon == std::string::npos || colon == 0) return area_error::no_colon;

    const std::string_view upper_left = std::string_view(text).substr(0, colon);
    // This corner is split at its first digit, so "B2X" reads column 2 and then fails as upper_row
    // on "2X".
    std::size_t digits = 0;
    while (digits < upper_left.size() && !is_digit(upper_left[digits])) ++digits;
    const int left = column_of(upper_left.substr(0, digits));
    if (left == 0) return area_error::left_column;
    const int top = row_of(upper_left.substr(digits));
    if (top == 0) return area_error::upper_row;

    const std::string_view lower_right = std::string_view(text).substr(colon + 1);
    // This corner is split from its end: "F3X" has no trailing digits and fails as lower_row, as
    // does a definition that stops at the colon.
    std::size_t from = lower_right.size();
    while (from > 0 && is_digit(lower_right[from - 1])) --from;
    const int bottom = row_of(lower_right.substr(from));
    if (bottom == 0) return area_error::lower_row;
    const int right = column_of(lower_right.substr(0, from));
    if (right == 0) return area_error::right_column;

    // An area written from its lower right corner is the same rectangle.
    area = {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
    return area_error::none;
}

std::string excel_area_message(area_error error, std::string_view section) {
    const char* ending = "";
    switch (error) {
        case area_error::none:
            return {};
        case area_error::definition_not_found:
            ending = " definition not found !";
            break;
        case area_error::no_colon:
            ending = " definition incorrect! ( : not found)";
            break;
        case area_error::left_column:
            ending = " definition incorrect ! (left column)";
            break;
        case area_error::upper_row:
            ending = " definition incorrect ! (upper row) ";
            break;
        case area_error::lower_row:
            ending = " definition incorrect ! (lower row)";
            break;
        case area_error::right_column:
            ending = " definition incorrect ! (right column)";
            break;
    }
    return "Excel form error! \"" + std::string(section) + "=\"" + ending;
}

std::optional<excel_area> __E_Excel_Report_GetArea(std::string_view definition,
                                                   std::string_view section, prompter& p) {
    excel_area area;
    const area_error error = parse_excel_area(definition, area);
    if (error == area_error::none) return area;
    p.warning(excel_area_message(error, section), "!");
    return std::nullopt;
}

}  // namespace numora

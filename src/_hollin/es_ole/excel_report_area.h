// SPDX-License-Identifier: GPL-3.0-or-later
// The areas of a report template: "B2:F3" after a marker such as
// "DETAILS=", read into columns and rows, with the template's error
// messages for a definition that is missing or wrong.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace numora {

class prompter;

// The columns the engine reaches: A to ZZ.
inline constexpr int excel_report_last_column = 702;

// An area of the template; columns and rows counted from 1, both ends
// included.
struct excel_area {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int rows() const { return bottom - top + 1; }
    friend bool operator==(const excel_area&, const excel_area&) = default;
};

// The letters of a column from 1 to 702, padded on the left with blanks to
// three characters, so that two columns compare as their numbers do ("  A",
// " AA", " ZZ"); empty outside that range.
std::string __Excel_GetCol(int column);

// Why an area definition is no area; none when it is one.
enum class area_error {
    none,
    definition_not_found,
    no_colon,
    left_column,
    upper_row,
    lower_row,
    right_column,
};

// The area of a definition ("B2:F3"); the error when there is none.
area_error parse_excel_area(std::string_view definition, excel_area& area);

// The message of an error in the section ("Header", "PageHeader",
// "Details").
std::string excel_area_message(area_error error, std::string_view section);

// The area of the section's definition; when it has none, the message
// (titled "!") and nothing.
std::optional<excel_area> __E_Excel_Report_GetArea(std::string_view definition,
                                                   std::string_view section, prompter& p);

}  // namespace numora

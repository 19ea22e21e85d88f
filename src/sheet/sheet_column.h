// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace numora {

// The nine columns of the sheet, in the order of the grid.
enum class sheet_column : int {
    variable = 0,
    expression,
    result,
    comments,
    value1,
    value2,
    value3,
    value4,
    value5,
};
inline constexpr int sheet_column_count = 9;

}  // namespace numora

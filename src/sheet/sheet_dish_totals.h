// SPDX-License-Identifier: GPL-3.0-or-later
// The upkeep of the dish-total lines of a calorie calculation: before every
// recalculation of a sheet with dish lines, each group of dish lines gets a
// DISHTOTALn line after it, and one DISHTOTALS line sums them at the end.
#pragma once

#include <vector>

#include "sheet/line_record.h"
#include "sheet/sheet_lines.h"

namespace numora {

class prompter;

// Whether any line's name holds DISH_.
bool has_dish_lines(const std::vector<line_record>& lines);

// Adds a DISHTOTALn line, with the first free n, before every text line and
// before the DISHTOTALS line that do not follow one; moves the DISHTOTALS
// line to the end, or appends one with a total before it. When every name
// from DISHTOTAL1 to DISHTOTAL99999 is taken, one warning says so and no
// total is added. The changes go through the lines' primitives, so that they
// belong to the undo step of the edit that set off the recalculation.
void add_dish_totals(sheet_lines& lines, prompter& messages);

}  // namespace numora

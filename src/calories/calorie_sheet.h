// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a calorie calculation and where the calorie operations put
// or take them. A meal is a sheet of dishes: a dish header (a line without a
// name, its comment the dish's name), its food lines and the dish total that
// the recalculation keeps after them; the grand total DISHTOTALS ends the
// sheet. Everything here reads the lines only: the document writes them
// through the sheet, so that each change is one step an undo takes back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/line_record.h"

namespace numora {

inline constexpr std::string_view food_line_prefix = "DISH_";
inline constexpr std::string_view food_expression = "VALUE4=VALUE1*VALUE2/100";
inline constexpr std::string_view empty_dish_comment = "Empty dish";
// A food may appear this many times in one sheet.
inline constexpr int food_line_numbers = 9999;

// A line without a name: a dish's header, which also ends the section its
// dish total sums.
bool is_dish_header(const line_record& line);
// DISHTOTALS, the sum of the dish totals.
bool is_grand_total(const line_record& line);
// A food line as the weight calculation and "Delete current food" take it:
// it has a name and is no total of any kind.
bool is_food_line(const line_record& line);

// "DISH_" + the food's Identifier + "_" + the smallest n from 1 that no line
// uses yet; nothing when n would pass food_line_numbers.
std::optional<std::string> food_line_name(const std::vector<line_record>& lines,
                                          std::string_view food_ident);
// The food's Identifier that a food line's name carries at characters 6 to
// 15, without trailing blanks.
std::string food_ident_of(std::string_view variable);

line_record food_line(std::string name, std::string food_name, double energy, double weight);
line_record dish_header(std::string dish_name);

// Where a chosen food goes (the place to insert before): below the current
// line, past any totals there; when that runs past the end, or there is no
// line, at the end, before the grand total.
std::size_t food_insert_at(const std::vector<line_record>& lines,
                           std::optional<std::size_t> current);
// Where a new dish goes: at the end, before the grand total.
std::size_t dish_insert_at(const std::vector<line_record>& lines);

// The dish total of the food line at `food`: the first line below its
// dish's foods when that is a dish total (not the grand total).
std::optional<std::size_t> dish_total_of(const std::vector<line_record>& lines, std::size_t food);

// The lines "Delete current dish" removes, from the dish's header (the first
// line when there is none) up to the next header or the end; `header` is the
// line whose comment the question names. Nothing when the current line is
// none, a header or the grand total.
struct line_range {
    std::size_t first = 0;
    std::size_t end = 0;  // one past the last
};
std::optional<line_range> dish_lines(const std::vector<line_record>& lines,
                                     std::optional<std::size_t> current);

}  // namespace numora

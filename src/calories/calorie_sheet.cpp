// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/calorie_sheet.h"

#include <unordered_set>

#include "platform/text.h"

namespace numora {

// A dish starts at a line whose VARIABLE is empty or only blanks; the searches below rely on this
// to find where one dish ends and the next begins.
bool is_dish_header(const line_record& line) {
    return trim_blanks(line.VARIABLE).empty();
}

bool is_grand_total(const line_record& line) {
    return line.VARIABLE.find("DISHTOTALS") != std::string::npos;
}

bool is_food_line(const line_record& line) {
    return !is_dish_header(line) && !is_dish_total(line);
}

// Takes the lowest free number for this food: with 1 and 3 in use the new line gets 2. Nothing
// when every number up to food_line_numbers is taken.
std::optional<std::string> food_line_name(const std::vector<line_record>& lines,
                                          std::string_view food_ident) {
    // The closing "_" keeps an identifier from matching a longer one that begins with it.
    const std::string prefix =
        std::string(food_line_prefix) + std::string(trim_trailing(food_ident)) + "_";
    // Holds views into the strings of `lines`, so `lines` must stay unchanged while the set is in
    // use.
    std::unordered_set<std::string_view> used;
    for (const line_record& l : lines) {
        const std::string_view v = trim_blanks(l.VARIABLE);
        if (v.starts_with(prefix)) used.insert(v.substr(prefix.size()));
    }
    for (int n = 1; n <= food_line_numbers; ++n) {
        const std::string number = std::to_string(n);
        if (!used.contains(number)) return prefix + number;
    }
    return std::nullopt;
}

std::string food_ident_of(std::string_view variable) {
    const std::string_view name = trim_blanks(variable);
    // substr would throw on a name shorter than the prefix.
    if (name.size() <= food_line_prefix.size()) return {};
    return std::string(trim_trailing(name.substr(food_line_prefix.size(), 10)));
}

line_record food_line(std::string name, std::string food_name, double energy, double weight) {
    line_record l;
    l.VARIABLE = std::move(name);
    l.EXPRESSION = std::string(food_expression);
    l.COMMENTS = std::move(food_name);
    l.value_n(1) = energy;
    l.value_n(2) = weight;
    return l;
}

// VARIABLE stays empty, which is what makes is_dish_header recognise the line.
line_record dish_header(std::string dish_name) {
    line_record l;
    l.COMMENTS = std::move(dish_name);
    return l;
}

namespace {

// The last line, or the one above it when the last is the grand total; as
// a place to insert before, one past it.
std::size_t before_grand_total(const std::vector<line_record>& lines) {
    // Without this, size() - 1 would wrap around on an empty list.
    if (lines.empty()) return 0;
    const std::size_t last = lines.size() - 1;
    return is_grand_total(lines[last]) ? last : last + 1;
}

}  // namespace

// With a header at 0, a food at 1, its total at 2 and the next header at 3, current 1 gives 2,
// while current 2 skips the total and gives 4, just under the next header.
std::size_t food_insert_at(const std::vector<line_record>& lines,
                           std::optional<std::size_t> current) {
    std::size_t i = current && *current < lines.size() ? *current : 0;
    while (i < lines.size() && is_dish_total(lines[i])) ++i;
    if (i >= lines.size()) return before_grand_total(lines);
    return i + 1;
}

std::size_t dish_insert_at(const std::vector<line_record>& lines) {
    return before_grand_total(lines);
}

// Reaching a header, the grand total or the end of the list first means the dish has no total yet.
std::optional<std::size_t> dish_total_of(const std::vector<line_record>& lines, std::size_t food) {
    std::size_t i = food + 1;
    while (i < lines.size() && is_food_line(lines[i])) ++i;
    if (i >= lines.size() || is_dish_header(lines[i]) || is_grand_total(lines[i]))
        return std::nullopt;
    return i;
}

// The range is half-open: with headers at 0 and 4, current 2 gives {0, 4}.
std::optional<line_range> dish_lines(const std::vector<line_record>& lines,
                                     std::optional<std::size_t> current) {
    if (!current || *current >= lines.size()) return std::nullopt;
    const line_record& at = lines[*current];
    if (is_dish_header(at) || is_grand_total(at)) return std::nullopt;
    std::size_t first = *current;
    while (first > 0 && !is_dish_header(lines[first])) --first;
    std::size_t end = first + 1;
    while (end < lines.size() && !is_dish_header(lines[end])) ++end;
    return line_range{first, end};
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_dish_totals.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/desktop/prompter.h"

namespace numora {

namespace {

constexpr std::string_view dish_total_expression = "VSumSect(4)*VALUE3/100";
constexpr std::size_t dish_total_names = 99999;

}  // namespace

bool has_dish_lines(const std::vector<line_record>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const line_record& l) {
        // The name may hold DISH_ at any place, but only in capitals: MY_DISH_1 counts, while
        // DISHTOTAL1 does not, having no underscore.
        return l.VARIABLE.find("DISH_") != std::string::npos;
    });
}

void add_dish_totals(sheet_lines& lines, prompter& messages) {
    std::unordered_set<std::string> used;
    for (const line_record& l : lines.all()) {
        // Blanks at the end are cut so that a padded name equals the one built from the number.
        // DISHTOTALS also gets into the set, but no numbered name can match it.
        const std::string_view v = trim_trailing(l.VARIABLE);
        if (v.starts_with("DISHTOTAL")) used.emplace(v);
    }
    // The search goes on from the last number tried, because names are only added to the set
    // during a call. With 1 and 3 taken, the new totals get 2, then 4.
    std::size_t next_k = 1;
    bool warned = false;
    // A DISHTOTALS line is moved to the end at most once, so that two of them
    // cannot chase each other for ever.
    std::vector<char> moved(lines.size(), 0);

    auto insert_total_at = [&](std::size_t at) {
        while (next_k <= dish_total_names && used.contains("DISHTOTAL" + std::to_string(next_k)))
            ++next_k;
        if (next_k > dish_total_names) {
            if (!warned) {
                messages.warning(
                    "All dish total names from DISHTOTAL1 to DISHTOTAL99999 are in use ! "
                    "No dish total line was added.",
                    "!");
                warned = true;
            }
            return false;
        }
        line_record t;
        t.VARIABLE = "DISHTOTAL" + std::to_string(next_k);
        t.EXPRESSION = std::string(dish_total_expression);
        t.COMMENTS = "Dish total";
        // This is VALUE3 of the expression, so a new total is the section sum of VALUE4 times 100
        // / 100, the sum itself.
        t.VALUE[2] = 100;
        // The name has to be noted before the line is moved from.
        used.insert(t.VARIABLE);
        lines.insert(at, std::move(t));
        // The flags run parallel to the lines, so every insert and remove is repeated on them at
        // the same place.
        moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(at), 0);
        return true;
    };
    auto is_totals = [](const line_record& l) {
        return without_blanks(l.VARIABLE) == "DISHTOTALS";
    };

    bool met_totals = false;
    for (std::size_t i = 0; i < lines.size();) {
        const bool text = trim_blanks(lines[i].VARIABLE).empty();
        const bool totals = !text && is_totals(lines[i]);
        if (!text && !totals) {
            ++i;
            continue;
        }
        met_totals = met_totals || totals;
        // After an insert the line looked at has slid down by one, and i follows it. The first
        // line of the sheet gets no total above it.
        if (i > 0 && !is_dish_total(lines[i - 1]) && insert_total_at(i)) ++i;
        // For A, DISHTOTALS, B a total goes in after A and DISHTOTALS moves behind B. When the
        // loop meets it there, a second total goes in between B and DISHTOTALS, which is now last
        // and stays.
        if (totals && i + 1 < lines.size() && !moved[i]) {
            line_record copy = lines[i];
            lines.remove(i);
            moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(i));
            lines.insert(lines.size(), std::move(copy));
            moved.push_back(1);
            continue;  // the line that followed is now at i
        }
        ++i;
    }
    if (!met_totals) {
        line_record t;
        t.VARIABLE = "DISHTOTALS";
        t.EXPRESSION = "Sum()";
        t.COMMENTS = "Total calories sum";
        lines.insert(lines.size(), std::move(t));
        moved.push_back(0);
        const std::size_t last = lines.size() - 1;
        // In a sheet that was empty DISHTOTALS stands alone at 0 and gets no total before it.
        if (last > 0 && !is_dish_total(lines[last - 1])) insert_total_at(last);
    }
}

}  // namespace numora

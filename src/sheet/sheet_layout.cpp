// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_layout.h"

#include <algorithm>

namespace numora {

// Builds the two fixed column layouts once, on first use, and applies a user style's changes to a
// given layout. Columns are stored by field and each carries its place on the screen; visual_order
// turns these places into a list of fields from left to right. changed_layout moves fields within
// such a list and then writes the places back, so they end up without gaps or repeats.
const sheet_layout& default_sheet_layout() {
    static const sheet_layout layout = [] {
        sheet_layout l;
        l.columns = {{
            {"Variable",
             "If any variable name is typed in this cell then a text in \"Expression\" cell should "
             "be mathematic",
             1, 74},
            {"Expression/Text",
             "Type a mathematic expression if a variable defined for line or an any text if a "
             "variable is empty",
             2, 159},
            {"Result", "Result of expression", 3, 125},
            {"Comments", "Any text in any line", 4, 75},
            {"Value1", "Value for using in expression as VALUE1", 5, 75},
            {"Value2", "Value for using in expression as VALUE2", 6, 75},
            {"Value3", "Value for using in expression as VALUE3", 7, 75},
            {"Value4", "Value for using in expression as VALUE4", 8, 75},
            {"Value5", "Value for using in expression as VALUE5", 9, 75},
        }};
        return l;
    }();
    return layout;
}

const sheet_layout& calorie_sheet_layout() {
    static const sheet_layout layout = [] {
        // Starts from a copy, so what is not set below stays as in the default layout, such as the
        // widths of the five shown columns.
        sheet_layout l = default_sheet_layout();
        auto set = [&](sheet_column c, int position, const char* caption, const char* tip,
                       bool read_only) {
            sheet_column_layout& col = l.columns[static_cast<std::size_t>(c)];
            col.position = position;
            col.caption = caption;
            col.tool_tip = tip;
            col.read_only = read_only;
        };
        set(sheet_column::comments, 1, "Food/Dish", "Name of dish or food", true);
        set(sheet_column::value1, 2, "Food energy", "Food energy in 100g", true);
        set(sheet_column::value2, 3, "Food weight", "Food weight in 100g of dish", false);
        set(sheet_column::value3, 4, "Dish weight", "Total dish weight", false);
        set(sheet_column::result, 5, "Calories sum", "Total calories sum", false);
        // The hidden ones follow the shown ones, in field order.
        int next = 6;
        // These four take positions 6 to 9, so together with 1 to 5 above no two columns clash.
        for (sheet_column c : {sheet_column::variable, sheet_column::expression,
                               sheet_column::value4, sheet_column::value5}) {
            sheet_column_layout& col = l.columns[static_cast<std::size_t>(c)];
            col.position = next++;
            col.hidden = true;
            col.width = 0;
        }
        l.buttons_shown = false;
        return l;
    }();
    return layout;
}

const sheet_layout& sheet_layout_for_style(int style) {
    return style == 2 ? calorie_sheet_layout() : default_sheet_layout();
}

// Fields with a valid, free position are placed first and the rest fill the gaps, so each field
// appears exactly once even when positions clash. If fields 0 and 1 both ask for position 1, field
// 0 gets it and field 1 goes to the first position left free.
std::array<sheet_column, sheet_column_count> visual_order(const sheet_layout& layout) {
    std::array<sheet_column, sheet_column_count> order{};
    std::array<bool, sheet_column_count> placed{};
    std::array<bool, sheet_column_count> taken{};
    for (int f = 0; f < sheet_column_count; ++f) {
        const int p = layout.columns[static_cast<std::size_t>(f)].position;
        if (p < 1 || p > sheet_column_count || taken[static_cast<std::size_t>(p - 1)]) continue;
        taken[static_cast<std::size_t>(p - 1)] = true;
        placed[static_cast<std::size_t>(f)] = true;
        order[static_cast<std::size_t>(p - 1)] = static_cast<sheet_column>(f);
    }
    // What could not be placed fills the free positions in field order.
    std::size_t free = 0;
    for (int f = 0; f < sheet_column_count; ++f) {
        // Each placed field took one position, so as many are free as fields remain and the search
        // below stays inside the array.
        if (placed[static_cast<std::size_t>(f)]) continue;
        while (taken[free]) ++free;
        taken[free] = true;
        order[free] = static_cast<sheet_column>(f);
    }
    return order;
}

// The moves apply one after another to the same order, so a later field's move can shift a column
// placed earlier.
sheet_layout changed_layout(sheet_layout layout, const style_changes& changes) {
    auto order = visual_order(layout);
    for (int f = 0; f < sheet_column_count; ++f) {
        const column_change& change = changes[static_cast<std::size_t>(f)];
        sheet_column_layout& column = layout.columns[static_cast<std::size_t>(f)];
        if (!change.caption.empty()) column.caption = change.caption;
        if (change.position >= 1 && change.position <= sheet_column_count) {
            const auto field = static_cast<sheet_column>(f);
            const auto from = std::find(order.begin(), order.end(), field);
            const auto to = order.begin() + (change.position - 1);
            // Moving right shifts the columns passed one place left, moving left shifts them one
            // place right. From A B C D, B to position 4 gives A C D B, and D to position 1 gives
            // D A B C.
            if (from < to)
                std::rotate(from, from + 1, to + 1);
            else
                std::rotate(to, from, from + 1);
        }
        if (change.hidden) {
            column.hidden = true;
            column.width = 0;
        }
    }
    for (int p = 0; p < sheet_column_count; ++p)
        layout.columns[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])].position =
            p + 1;
    return layout;
}

}  // namespace numora

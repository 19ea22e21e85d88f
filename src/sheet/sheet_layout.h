// SPDX-License-Identifier: GPL-3.0-or-later
// How the sheet's grid shows the nine fields of a line: which column stands
// where, under which caption and tool tip, how wide, hidden or not, and
// whether it can be typed into; and whether the sheet's buttons show. The
// default layout (style 1) and the calorie layout (style 2) are built in.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "sheet/sheet_column.h"

namespace numora {

struct sheet_column_layout {
    std::string caption;
    std::string tool_tip;
    int position = 1;  // 1 to 9, from the left
    int width = 75;    // pixels; 0 for a hidden column
    bool hidden = false;
    bool read_only = false;

    friend bool operator==(const sheet_column_layout&, const sheet_column_layout&) = default;
};

struct sheet_layout {
    std::array<sheet_column_layout, sheet_column_count> columns;  // in field order
    bool buttons_shown = true;                                    // the sheet's CM_ buttons

    const sheet_column_layout& operator[](sheet_column c) const {
        return columns[static_cast<std::size_t>(c)];
    }
    friend bool operator==(const sheet_layout&, const sheet_layout&) = default;
};

// The default layout: every field in its order, visible, with the captions,
// tool tips and widths of the default style.
const sheet_layout& default_sheet_layout();
// The default layout changed for the calorie mode: Food/Dish, Food energy,
// Food weight, Dish weight and Calories sum from the left; the name, the
// expression, Value4 and Value5 hidden; no buttons.
const sheet_layout& calorie_sheet_layout();
// The layout of a style number: 2 is the calorie layout, any other the
// default one.
const sheet_layout& sheet_layout_for_style(int style);

// What a user style changes in one column: an empty caption, a position
// outside 1 to 9 and a false flag change nothing.
struct column_change {
    std::string caption;
    int position = 0;
    bool hidden = false;

    friend bool operator==(const column_change&, const column_change&) = default;
};
using style_changes = std::array<column_change, sheet_column_count>;  // in field order

// The layout with a user style's changes, column by column in field order.
// A position moves its column there as dragging the column's header would,
// the others closing up behind it, so that "Result at 1" puts Result first
// and keeps the rest in their order. A hidden column gets the width 0.
sheet_layout changed_layout(sheet_layout layout, const style_changes& changes);

// The fields from the left: entry i is the field shown at position i + 1.
// Positions that clash or are out of range keep the field order.
std::array<sheet_column, sheet_column_count> visual_order(const sheet_layout& layout);

}  // namespace numora

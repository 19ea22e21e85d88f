// SPDX-License-Identifier: GPL-3.0-or-later
// How the sheet's grid shows the nine fields of a line: which column stands
// where, under which caption and tool tip, how wide, hidden or not, and
// whether it can be typed into; and whether the sheet's buttons show. The
// default layout (style 1) and the calorie layout (style 2) are built in.
#pragma once

#include <array>
#include <string>

#include "sheet/e_calculator_items.h"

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

// The fields from the left: entry i is the field shown at position i + 1.
// Positions that clash or are out of range keep the field order.
std::array<sheet_column, sheet_column_count> visual_order(const sheet_layout& layout);

// The sheet's set_style: nothing when the sheet shows the style already;
// otherwise it takes the style number. True when the number changed, and
// the grid is to be laid out again.
bool set_sheet_style(e_calculator_items& sheet, int style);

}  // namespace numora

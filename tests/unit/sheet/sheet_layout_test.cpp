// SPDX-License-Identifier: GPL-3.0-or-later
// The column layouts of the sheet's grid: the default and the calorie one,
// and the order of columns from their positions.
#include "sheet/sheet_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/clock.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using c = sheet_column;

TEST(SheetLayout, TheDefaultLayoutShowsEveryFieldInItsOrder) {
    const sheet_layout& d = default_sheet_layout();
    EXPECT_THAT(visual_order(d),
                ElementsAre(c::variable, c::expression, c::result, c::comments, c::value1,
                            c::value2, c::value3, c::value4, c::value5));
    EXPECT_EQ(d[c::variable].width, 74);
    EXPECT_EQ(d[c::expression].width, 159);
    EXPECT_EQ(d[c::result].width, 125);
    EXPECT_EQ(d[c::expression].caption, "Expression/Text");
    EXPECT_EQ(d[c::value3].tool_tip, "Value for using in expression as VALUE3");
    for (const auto& col : d.columns) {
        EXPECT_FALSE(col.hidden);
        EXPECT_FALSE(col.read_only);
    }
    EXPECT_TRUE(d.buttons_shown);
    EXPECT_EQ(&sheet_layout_for_style(1), &d);
    EXPECT_EQ(&sheet_layout_for_style(3), &d);
}

TEST(SheetLayout, TheCalorieLayoutShowsFoodsAndDishesAndHidesTheRest) {
    const sheet_layout& k = calorie_sheet_layout();
    const auto order = visual_order(k);
    EXPECT_THAT(std::vector<sheet_column>(order.begin(), order.begin() + 5),
                ElementsAre(c::comments, c::value1, c::value2, c::value3, c::result));
    EXPECT_EQ(k[c::comments].caption, "Food/Dish");
    EXPECT_EQ(k[c::comments].tool_tip, "Name of dish or food");
    EXPECT_EQ(k[c::value1].caption, "Food energy");
    EXPECT_EQ(k[c::value2].caption, "Food weight");
    EXPECT_EQ(k[c::value3].tool_tip, "Total dish weight");
    EXPECT_EQ(k[c::result].caption, "Calories sum");
    EXPECT_TRUE(k[c::comments].read_only);
    EXPECT_TRUE(k[c::value1].read_only);
    EXPECT_FALSE(k[c::value2].read_only);
    for (sheet_column hidden : {c::variable, c::expression, c::value4, c::value5}) {
        EXPECT_TRUE(k[hidden].hidden);
        EXPECT_EQ(k[hidden].width, 0);  // hiding a column sets its width to 0 as well
    }
    EXPECT_FALSE(k.buttons_shown);
    EXPECT_EQ(&sheet_layout_for_style(2), &k);
}

TEST(SheetLayout, PositionsOutOfRangeOrTakenKeepTheFieldOrder) {
    sheet_layout l = default_sheet_layout();
    l.columns[static_cast<std::size_t>(c::value5)].position = 1;     // takes the first place
    l.columns[static_cast<std::size_t>(c::variable)].position = 12;  // above 9: ignored
    EXPECT_THAT(visual_order(l),
                ElementsAre(c::value5, c::expression, c::result, c::comments, c::value1, c::value2,
                            c::value3, c::value4, c::variable));
}

TEST(SheetLayout, SetStyleChangesNothingForTheStyleShown) {
    testing::scripted_prompter p;
    program_registry registry;
    fixed_clock clk(civil_date{2024, 1, 1});
    e_calculator_items sheet(p, registry, clk);
    EXPECT_FALSE(set_sheet_style(sheet, 1));
    EXPECT_TRUE(set_sheet_style(sheet, 2));
    EXPECT_EQ(sheet._style(), 2);
    EXPECT_FALSE(set_sheet_style(sheet, 2));
}

}  // namespace
}  // namespace numora

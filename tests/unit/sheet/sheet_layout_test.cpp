// SPDX-License-Identifier: GPL-3.0-or-later
// The column layouts of the sheet's grid: the default and the calorie one,
// the order of columns from their positions, and a user style's changes.
#include "sheet/sheet_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/clock.h"
#include "sheet/e_calculator_items.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using c = sheet_column;

// These values are what a sheet shows before any style is applied, and the tests below use this
// layout as their base, so a change here shifts their expectations too.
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
    // Addresses are compared, not contents: styles 1 and 3 must give the one shared default layout
    // and not a copy of it.
    EXPECT_EQ(&sheet_layout_for_style(1), &d);
    EXPECT_EQ(&sheet_layout_for_style(3), &d);
}

TEST(SheetLayout, TheCalorieLayoutShowsFoodsAndDishesAndHidesTheRest) {
    const sheet_layout& k = calorie_sheet_layout();
    const auto order = visual_order(k);
    // Only the first five places are compared. The order also holds the four hidden columns, and
    // where those stand makes no visible difference.
    EXPECT_THAT(std::vector<sheet_column>(order.begin(), order.begin() + 5),
                ElementsAre(c::comments, c::value1, c::value2, c::value3, c::result));
    EXPECT_EQ(k[c::comments].caption, "Food/Dish");
    EXPECT_EQ(k[c::comments].tool_tip, "Name of dish or food");
    EXPECT_EQ(k[c::value1].caption, "Food energy");
    EXPECT_EQ(k[c::value2].caption, "Food weight");
    EXPECT_EQ(k[c::value3].tool_tip, "Total dish weight");
    EXPECT_EQ(k[c::result].caption, "Calories sum");
    EXPECT_TRUE(k[c::comments].read_only);
    // The energy of a food is locked while its weight, checked next, stays open for the user to
    // type in.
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
    // A copy is changed here, because the default layout is shared and handed out as const.
    sheet_layout l = default_sheet_layout();
    l.columns[static_cast<std::size_t>(c::value5)].position = 1;     // takes the first place
    l.columns[static_cast<std::size_t>(c::variable)].position = 12;  // above 9: ignored
    // Positions count from 1. Value5 takes place 1, which the variable column gave up, and the
    // columns from expression to value4 keep places 2 to 8. Position 12 does not exist, so the
    // variable column gets the one place left over, the ninth. No column may drop out because of a
    // bad position.
    EXPECT_THAT(visual_order(l),
                ElementsAre(c::value5, c::expression, c::result, c::comments, c::value1, c::value2,
                            c::value3, c::value4, c::variable));
}

TEST(SheetLayout, SetStyleChangesNothingForTheStyleShown) {
    // The prompter, registry and clock are declared before the sheet that is built on them, so
    // they are also destroyed after it.
    testing::scripted_prompter p;
    program_registry registry;
    fixed_clock clk(civil_date{2024, 1, 1});
    e_calculator_items sheet(p, registry, clk);
    // A new sheet already shows style 1, so asking for it reports no change.
    EXPECT_FALSE(sheet.set_style(1));
    EXPECT_TRUE(sheet.set_style(2));
    EXPECT_EQ(sheet._style(), 2);
    EXPECT_EQ(sheet.layout(), calorie_sheet_layout());
    // Columns changed by a user style stay while the number does not change.
    style_changes caption_only;
    caption_only[static_cast<std::size_t>(c::result)].caption = "Kcal";
    sheet.change_columns(caption_only);
    // The return value is only half of the check: had the layout been loaded again, the caption
    // "Kcal" would be gone in the next line.
    EXPECT_FALSE(sheet.set_style(2));
    EXPECT_EQ(sheet.layout()[c::result].caption, "Kcal");
    // Moving to another number loads that style's layout afresh, so the changed caption
    // disappears.
    EXPECT_TRUE(sheet.set_style(3));
    EXPECT_EQ(sheet.layout(), default_sheet_layout());
    sheet.change_columns(caption_only);
    // Unlike set_style with the number already shown, this call drops the changed caption although
    // the sheet is at style 3 before and after the change.
    sheet.set_default_style();
    EXPECT_EQ(sheet.layout(), default_sheet_layout());
}

// --- a user style's changes ------------------------------------------------------

style_changes change(sheet_column column, column_change what) {
    // Entries that are not set stay as constructed and stand for columns without a change.
    style_changes changes;
    changes[static_cast<std::size_t>(column)] = std::move(what);
    return changes;
}

TEST(UserStyleLayout, OneCaptionChangedLeavesEverythingElseAsInTheDefaultLayout) {
    // Only the caption is given; position and hiding keep the defaults of column_change and must
    // have no effect. Comparing the whole layout afterwards also covers widths and flags that no
    // single check names.
    const sheet_layout l = changed_layout(default_sheet_layout(), change(c::result, {"Total"}));
    sheet_layout expected = default_sheet_layout();
    expected.columns[static_cast<std::size_t>(c::result)].caption = "Total";
    EXPECT_EQ(l, expected);
    // The tool tip is the column's own.
    EXPECT_EQ(l[c::result].tool_tip, "Result of expression");
}

// The order lists all nine columns from left to right as they should stand after the move.
struct position_case {
    const char* name;
    sheet_column column;
    int position;
    std::vector<sheet_column> order;
};

class UserStylePosition : public ::testing::TestWithParam<position_case> {};

TEST_P(UserStylePosition, MovesTheColumnAndTheOthersCloseUp) {
    const position_case& p = GetParam();
    const sheet_layout l =
        changed_layout(default_sheet_layout(), change(p.column, {"", p.position, false}));
    const auto order = visual_order(l);
    EXPECT_EQ(std::vector<sheet_column>(order.begin(), order.end()), p.order);
    // Every position is taken once, so the grid shows exactly this order.
    std::array<int, sheet_column_count> seen{};
    // The order alone would not reveal a position used twice or left empty, since visual_order
    // fills such gaps itself. So the stored positions are counted too; they run from 1 to 9, hence
    // the minus one for the index.
    for (const auto& col : l.columns) ++seen[static_cast<std::size_t>(col.position - 1)];
    for (int n : seen) EXPECT_EQ(n, 1);
}

// Expected order for the cases in which nothing moves, either because the column is already there
// or because the position is ignored.
const std::vector<sheet_column> field_order = {c::variable, c::expression, c::result,
                                               c::comments, c::value1,     c::value2,
                                               c::value3,   c::value4,     c::value5};

// A move shifts only the columns between the old and the new place. With result put first,
// variable and expression go one step to the right and comments stays fourth; with variable put
// last, the other eight go one step to the left.
INSTANTIATE_TEST_SUITE_P(
    Positions, UserStylePosition,
    ::testing::Values(position_case{"result_first",
                                    c::result,
                                    1,
                                    {c::result, c::variable, c::expression, c::comments, c::value1,
                                     c::value2, c::value3, c::value4, c::value5}},
                      position_case{"variable_last",
                                    c::variable,
                                    9,
                                    {c::expression, c::result, c::comments, c::value1, c::value2,
                                     c::value3, c::value4, c::value5, c::variable}},
                      position_case{"own_place", c::comments, 4, field_order},
                      // Only positions up to 9, the number of columns, apply.
                      position_case{"twelve_is_ignored", c::result, 12, field_order},
                      position_case{"zero_is_ignored", c::result, 0, field_order},
                      position_case{"negative_is_ignored", c::value2, -1, field_order}),
    [](const auto& info) { return std::string(info.param.name); });

// Variable is moved first, to place 3: expression, result, variable, comments and so on. Then
// value5 goes to place 1 and pushes the rest along, so variable ends up fourth. Applied the other
// way round, variable would stay third and result would be fourth, so the order of the steps is
// part of the rule.
TEST(UserStyleLayout, PositionsApplyInFieldOrderEachMovingTheOrderReachedSoFar) {
    style_changes changes;
    changes[static_cast<std::size_t>(c::variable)].position = 3;
    changes[static_cast<std::size_t>(c::value5)].position = 1;
    const auto order = visual_order(changed_layout(default_sheet_layout(), changes));
    EXPECT_THAT(order, ElementsAre(c::value5, c::expression, c::result, c::variable, c::comments,
                                   c::value1, c::value2, c::value3, c::value4));
}

TEST(UserStyleLayout, AHiddenColumnHasTheWidthZero) {
    style_changes changes;
    changes[static_cast<std::size_t>(c::expression)].hidden = true;
    // All three changes meet in one column. It goes to place 2 and is hidden there, so hiding must
    // not cut the other two short.
    changes[static_cast<std::size_t>(c::value4)] = {"Tax", 2, true};
    const sheet_layout l = changed_layout(default_sheet_layout(), changes);
    EXPECT_TRUE(l[c::expression].hidden);
    EXPECT_EQ(l[c::expression].width, 0);
    // Hidden, a column still takes its caption and its place.
    EXPECT_TRUE(l[c::value4].hidden);
    EXPECT_EQ(l[c::value4].width, 0);
    EXPECT_EQ(l[c::value4].caption, "Tax");
    EXPECT_EQ(l[c::value4].position, 2);
    // Hiding must not leak into the neighbours: columns that only moved along keep the width of
    // the default layout.
    for (sheet_column shown : {c::variable, c::result, c::comments, c::value1, c::value5}) {
        EXPECT_FALSE(l[shown].hidden);
        EXPECT_EQ(l[shown].width, default_sheet_layout()[shown].width);
    }
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a meal: the names of food lines, where a food or a dish goes,
// which lines a dish's deletion takes and which total a food belongs to.
#include "calories/calorie_sheet.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

// Sets VARIABLE and COMMENTS and leaves the other fields at line_record's defaults, enough for
// functions that place a line by its name.
line_record named(std::string name, std::string comment = {}) {
    line_record l;
    l.VARIABLE = std::move(name);
    l.COMMENTS = std::move(comment);
    return l;
}
// A dish's header is a line with an empty VARIABLE; its comment carries the dish's title.
line_record header(std::string comment) {
    return named({}, std::move(comment));
}

// A meal of two dishes: lines 0-3 and 4-6, the grand total last.
std::vector<line_record> two_dishes() {
    // Expectations below use literal indices into this list: headers at 0 and 4, dish totals at 3
    // and 6, the grand total at 7. A line added here shifts them.
    return {header("Porridge"),
            named("DISH_OATS______1_1"),
            named("DISH_MILK______1_1"),
            named("DISHTOTAL1"),
            header("Salad"),
            named("DISH_TOMATO____1"),
            named("DISHTOTAL2"),
            named("DISHTOTALS")};
}

TEST(CalorieSheet, AFoodLineTakesTheSmallestNumberItsFoodDoesNotUseYet) {
    std::vector<line_record> lines;
    // The name is "DISH_", the ten-character identifier with its padding, one more underscore and
    // the number, hence six underscores after APPLE.
    EXPECT_EQ(food_line_name(lines, "APPLE_____"), "DISH_APPLE______1");
    lines.push_back(named("DISH_APPLE______1"));
    lines.push_back(named("DISH_APPLE______3"));
    // Another food's numbers and a longer number that begins alike count
    // for nothing.
    lines.push_back(named("DISH_PEAR_______2"));
    lines.push_back(named("DISH_APPLE______21"));
    // With 1, 3 and 21 taken the gap at 2 is filled, so the answer is neither the highest number
    // plus one nor a count of lines.
    EXPECT_EQ(food_line_name(lines, "APPLE_____"), "DISH_APPLE______2");
    lines.push_back(named("DISH_APPLE______2"));
    // Now 1, 2 and 3 are taken, so the search passes 3 and stops at 4.
    EXPECT_EQ(food_line_name(lines, "APPLE_____"), "DISH_APPLE______4");
}

TEST(CalorieSheet, TheNumbersOfAFoodEndAt9999) {
    std::vector<line_record> lines;
    for (int n = 1; n <= food_line_numbers; ++n)
        lines.push_back(named("DISH_APPLE______" + std::to_string(n)));
    EXPECT_EQ(food_line_name(lines, "APPLE_____"), std::nullopt);
    // The limit holds per food: on the same full sheet a pear still gets number 1.
    EXPECT_EQ(food_line_name(lines, "PEAR______"), "DISH_PEAR_______1");
}

TEST(CalorieSheet, TheFoodsIdentifierIsReadBackFromCharactersSixToFifteen) {
    EXPECT_EQ(food_ident_of("DISH_ABCDEFGHIJ_12"), "ABCDEFGHIJ");
    // A name too short for ten characters gives what follows "DISH_", here seven characters with
    // the number among them.
    EXPECT_EQ(food_ident_of("DISH_SHORT_1"), "SHORT_1");
    EXPECT_EQ(food_ident_of("DISH_"), "");
}

TEST(CalorieSheet, AFoodLineComputesTheEnergyItBringsToTheDish) {
    // The two numbers land in VALUE1 and VALUE2. The expression would give 52*100/100 = 52, yet
    // RESULT is still 0, because building a line does not evaluate it.
    const line_record l = food_line("DISH_APPLE______1", "Apple", 52, 100);
    EXPECT_EQ(l.EXPRESSION, "VALUE4=VALUE1*VALUE2/100");
    EXPECT_EQ(l.COMMENTS, "Apple");
    EXPECT_EQ(l.value_n(1), 52);
    EXPECT_EQ(l.value_n(2), 100);
    EXPECT_EQ(l.RESULT, 0);
}

// `current` is the index of the selected line, or nothing when no line is selected; `at` is the
// index at which the new food must be inserted.
struct food_place_case {
    const char* name;
    std::vector<line_record> lines;
    std::optional<std::size_t> current;
    std::size_t at;
};

class FoodPlace : public ::testing::TestWithParam<food_place_case> {};

TEST_P(FoodPlace, AChosenFoodGoesBelowTheCurrentLinePastItsTotals) {
    const food_place_case& c = GetParam();
    EXPECT_EQ(food_insert_at(c.lines, c.current), c.at);
}

// An index past the end (40 of 8 lines) gives the same place as no current line: 1, just under the
// first header. The case names become part of the test names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    CalorieSheet, FoodPlace,
    ::testing::Values(food_place_case{"empty_sheet", {}, std::nullopt, 0},
                      food_place_case{"only_the_grand_total", {named("DISHTOTALS")}, 0, 0},
                      food_place_case{"under_a_header", two_dishes(), 0, 1},
                      food_place_case{"under_a_food", two_dishes(), 1, 2},
                      food_place_case{"second_dish_header", two_dishes(), 4, 5},
                      // Past the first dish's total: the second dish's header
                      // is the line it goes under.
                      food_place_case{"on_a_dish_total", two_dishes(), 3, 5},
                      food_place_case{"on_the_last_total", two_dishes(), 6, 7},
                      food_place_case{"on_the_grand_total", two_dishes(), 7, 7},
                      food_place_case{"no_current_line", two_dishes(), std::nullopt, 1},
                      food_place_case{"current_past_the_end", two_dishes(), 40, 1}),
    [](const auto& info) { return info.param.name; });

TEST(CalorieSheet, ANewDishGoesLastBeforeTheGrandTotal) {
    EXPECT_EQ(dish_insert_at({}), 0u);
    EXPECT_EQ(dish_insert_at(two_dishes()), 7u);
    std::vector<line_record> without_total = two_dishes();
    without_total.pop_back();
    // Both sheets give 7 for different reasons: before, it was the index of the grand total; here
    // it is the end of the seven lines left.
    EXPECT_EQ(dish_insert_at(without_total), 7u);
}

TEST(CalorieSheet, AFoodsDishTotalIsTheFirstTotalBelowItsDishsFoods) {
    const auto lines = two_dishes();
    // Both foods of the first dish lead to its total at 3, and the salad's food at 5 leads to 6,
    // so the search runs downwards from the food.
    EXPECT_EQ(dish_total_of(lines, 1), 3u);
    EXPECT_EQ(dish_total_of(lines, 2), 3u);
    EXPECT_EQ(dish_total_of(lines, 5), 6u);
    // Not recalculated yet: the next dish's header, the grand total or the
    // end come first.
    EXPECT_EQ(dish_total_of({header("A"), named("DISH_X_1"), header("B")}, 1), std::nullopt);
    EXPECT_EQ(dish_total_of({named("DISH_X_1"), named("DISHTOTALS")}, 0), std::nullopt);
    EXPECT_EQ(dish_total_of({named("DISH_X_1")}, 0), std::nullopt);
}

struct dish_range_case {
    const char* name;
    std::vector<line_record> lines;
    std::optional<std::size_t> current;
    std::optional<std::pair<std::size_t, std::size_t>> range;
};

class DishRange : public ::testing::TestWithParam<dish_range_case> {};

TEST_P(DishRange, ADishGoesFromItsHeaderToTheNextHeaderOrTheEnd) {
    const dish_range_case& c = GetParam();
    const auto r = dish_lines(c.lines, c.current);
    // Stops the test when just one side has a range, so that *c.range below is read only when it
    // holds a value.
    ASSERT_EQ(r.has_value(), c.range.has_value());
    if (r) {
        EXPECT_EQ(std::make_pair(r->first, r->end), *c.range);
    }
}

// A header and the grand total select no dish. In the case without a header the block ends at
// index 3, where "Salad" starts, and the grand total is not needed to end it.
INSTANTIATE_TEST_SUITE_P(
    CalorieSheet, DishRange,
    ::testing::Values(dish_range_case{"from_a_food", two_dishes(), 1, std::make_pair(0, 4)},
                      dish_range_case{"from_its_total", two_dishes(), 3, std::make_pair(0, 4)},
                      // The last dish takes the grand total with it.
                      dish_range_case{"last_dish", two_dishes(), 5, std::make_pair(4, 8)},
                      dish_range_case{"not_from_a_header", two_dishes(), 4, std::nullopt},
                      dish_range_case{"not_from_the_grand_total", two_dishes(), 7, std::nullopt},
                      dish_range_case{"no_current_line", two_dishes(), std::nullopt, std::nullopt},
                      dish_range_case{"past_the_end", two_dishes(), 8, std::nullopt},
                      // Foods above any header: the first line stands in for the header.
                      dish_range_case{"no_header",
                                      {named("DISH_X_1"), named("DISH_Y_1"), named("DISHTOTAL1"),
                                       header("Salad"), named("DISH_Z_1")},
                                      1,
                                      std::make_pair(0, 3)}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace numora

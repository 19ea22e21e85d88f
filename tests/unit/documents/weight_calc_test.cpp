// SPDX-License-Identifier: GPL-3.0-or-later
// The weight calculator: the gram row in front, the fields' starting
// values, the result and when it follows, and what "Ok" and "Cancel" hand
// back.
#include <gtest/gtest.h>

#include "calories/numora_weight_calc.h"

namespace numora {
namespace {

weight_calc_request egg_request(double weight, std::optional<double> dish_weight = {}) {
    weight_calc_request r;
    r.food_name = "Egg";
    r.weight = weight;
    // With the gram row in front, these become rows 1 to 3. The weight of 0 is there for the case
    // of a measure that cannot give a result.
    r.units = {{"piece", 60}, {"cup", 30}, {"crumb", 0}};
    r.dish_weight = dish_weight;
    return r;
}

TEST(WeightCalc, GramRowComesFirstAndCurrentAndShowsTheWeightTheRowHad) {
    const numora_weight_calc calc(egg_request(37.5));
    ASSERT_EQ(calc.units().size(), 4u);
    EXPECT_EQ(calc.units()[0].UNITS, "g");
    EXPECT_EQ(calc.units()[0].WEIGHT, 1);
    EXPECT_EQ(calc.units()[1].UNITS, "piece");
    EXPECT_EQ(calc.current_unit(), 0u);
    EXPECT_EQ(calc.food_name(), "Egg");
    EXPECT_EQ(calc.quantity(), 37.5);
    // No dish weight was offered, so the field starts at 100 and the result equals the grams: 37.5
    // * 1 / 100 * 100 = 37.5.
    EXPECT_EQ(calc.dish_weight(), 100);
    EXPECT_EQ(calc.result(), 37.5);
}

TEST(WeightCalc, ResultIsTheMeasuresGramsPerHundredGramsOfTheDish) {
    struct result_case {
        const char* name;
        std::optional<std::size_t> unit;
        double quantity;
        double dish_weight;
        double result;
    };
    // The result is quantity * grams of the measure / dish weight * 100, rounded to two decimals:
    // 2 * 30 / 300 * 100 = 20, and 1 * 30 / 90 * 100 gives 33.33. Without a measure, or when the
    // measure or the dish weighs 0, it is 100. A quantity of 0 is an ordinary input and gives 0.
    for (const result_case& c : {
             result_case{"30 g twice in 300 g", 2, 2, 300, 20},
             result_case{"a piece in 100 g", 1, 1, 100, 60},
             result_case{"grams in a 50 g dish", 0, 10, 50, 20},
             result_case{"thirds keep two decimals", 2, 1, 90, 33.33},
             result_case{"no measure", std::nullopt, 2, 300, 100},
             result_case{"a measure of no weight", 3, 2, 300, 100},
             result_case{"a dish of no weight", 2, 2, 0, 100},
             result_case{"no quantity", 2, 0, 300, 0},
         }) {
        numora_weight_calc calc(egg_request(0));
        calc.set_current_unit(c.unit);
        calc.leave_quantity(c.quantity);
        calc.leave_dish_weight(c.dish_weight);
        EXPECT_DOUBLE_EQ(calc.result(), c.result) << c.name;
    }
}

TEST(WeightCalc, ResultFollowsTheMeasureAndTheFieldsAsTheyAreLeft) {
    numora_weight_calc calc(egg_request(2));
    EXPECT_EQ(calc.result(), 2);
    calc.set_current_unit(2);  // 30 g
    // Each step recomputes from the fields as they stand: 2 * 30 g in 100 g is 60, in 300 g it is
    // 20, and 3 * 30 g in 300 g is 30.
    EXPECT_EQ(calc.result(), 60);
    calc.leave_dish_weight(300);
    EXPECT_EQ(calc.result(), 20);
    calc.leave_quantity(3);
    EXPECT_EQ(calc.result(), 30);
    calc.set_current_unit(7);  // beyond the rows: none
    EXPECT_EQ(calc.current_unit(), std::nullopt);
    EXPECT_EQ(calc.result(), 100);
}

TEST(WeightCalc, FieldsHoldSevenDigitsAndTwoDecimals) {
    numora_weight_calc calc(egg_request(12.3456789));
    // Values are rounded to two decimals and held between 0 and 9999999.99, the largest number
    // with seven digits before the point.
    EXPECT_EQ(calc.quantity(), 12.35);
    calc.leave_dish_weight(123456789);
    EXPECT_EQ(calc.dish_weight(), 9999999.99);
    calc.leave_dish_weight(-5);
    EXPECT_EQ(calc.dish_weight(), 0);
    EXPECT_EQ(numora_weight_calc::field_value(0.005), 0.01);
}

TEST(WeightCalc, FieldTextsAsTheyAreTypedAndShown) {
    struct text_case {
        const char* text;
        std::optional<double> value;
    };
    // Typed text is judged more strictly than a number: "1.234" is refused, not rounded, and eight
    // digits before the point are refused, not cut to the limit. A comma serves as decimal point,
    // and an empty field counts as 0.
    for (const text_case& c :
         {text_case{"2", 2}, text_case{" 2.5 ", 2.5}, text_case{"2,5", 2.5}, text_case{".25", 0.25},
          text_case{"", 0}, text_case{"9999999.99", 9999999.99},
          text_case{"12345678", std::nullopt}, text_case{"1.234", std::nullopt},
          text_case{"1.2.3", std::nullopt}, text_case{"-1", std::nullopt},
          text_case{"1e3", std::nullopt}})
        EXPECT_EQ(numora_weight_calc::parse_field(c.text), c.value) << c.text;
    EXPECT_EQ(numora_weight_calc::field_text(20), "20");
    EXPECT_EQ(numora_weight_calc::field_text(33.333), "33.33");
    EXPECT_EQ(numora_weight_calc::field_text(0.5), "0.5");
}

TEST(WeightCalc, OfferedDishWeightIsTheStartAndComesBackOnlyFromOk) {
    numora_weight_calc offered(egg_request(2, 300));
    EXPECT_EQ(offered.dish_weight(), 300);
    offered.set_current_unit(2);
    EXPECT_EQ(offered.result(), 20);
    offered.leave_dish_weight(600);
    const weight_calc_result ok = offered.ok();
    // 2 * 30 / 600 * 100 = 10. The new dish weight is handed back because one was offered at the
    // start.
    EXPECT_EQ(ok.weight, 10);
    EXPECT_EQ(ok.dish_weight, 600);
    const weight_calc_result cancelled = numora_weight_calc::cancel();
    // cancel() is called on the class, so it cannot depend on what was entered.
    EXPECT_EQ(cancelled.weight, 0);
    EXPECT_FALSE(cancelled.dish_weight);

    numora_weight_calc not_offered(egg_request(2));
    not_offered.leave_dish_weight(600);
    EXPECT_FALSE(not_offered.ok().dish_weight) << "nothing offered, nothing handed back";
}

}  // namespace
}  // namespace numora

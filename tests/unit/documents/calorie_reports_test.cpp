// SPDX-License-Identifier: GPL-3.0-or-later
// The calorie reports and the export of several days: the intervals of the
// reports dialog, the rows read from stored calorie calculations, the
// figures of the summaries and the nutrients, the workbook Calories.xlsx as
// written, and both operations through the calculation document.
#include "calories/calorie_reports.h"

#include <gtest/gtest.h>

#include <fstream>

#include "_hollin/es_app/data_schema.h"
#include "calories/eaten_export.h"
#include "documents/e_calculator_object.h"
#include "documents/style_table.h"
#include "platform/office/xlsx_reader.h"
#include "platform/report/report_printer.h"
#include "support/document_fixture.h"

namespace {

using namespace numora;

// Checks calorie figures worked out by hand against each stage that yields them, from choosing
// dates to a previewed report or a workbook read back from disk. A base fixture writes headers,
// lines and groups straight into the data tables; tests then read them through the form, and the
// row and report functions need their tables opened on it first. The same small week of meals
// feeds most stages, so a changed amount there shifts expected values in many tests. Derived
// fixtures add the export with its read-back, and a document attached to a scripted window that
// stands for both the dialogs and the printer. Tests of pure row functions build their rows by
// hand and need no database.
civil_date d(int y, int m, int day) {
    return civil_date{y, m, day};
}

// --- intervals ------------------------------------------------------------------------

struct interval_case {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    // Passed to the function as an argument, so the cases at year and month ends do not depend on
    // the day the tests run.
    civil_date today;
    calorie_interval choice;
    // Both ends belong to the interval: for a single day, first and last are the same date.
    civil_date first;
    civil_date last;
};

class CalorieIntervals : public ::testing::TestWithParam<interval_case> {};

TEST_P(CalorieIntervals, give_the_dates_of_the_choice) {
    const interval_case& c = GetParam();
    // The result can be empty, as it is for typed dates, so it is asserted before it is
    // dereferenced.
    const auto got = interval_of(c.choice, c.today);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->first, c.first);
    EXPECT_EQ(got->last, c.last);
}

// The cases sit on calendar edges. From 31 March, last month has no day 31 to land on and must end
// on its own last day: 28 February in 2023, 29 in 2024. In January both last month and last year
// must step the year back. This month and this year run to their full end, beyond today.
INSTANTIATE_TEST_SUITE_P(
    Choices, CalorieIntervals,
    ::testing::Values(interval_case{"today", d(2024, 3, 15), calorie_interval::today,
                                    d(2024, 3, 15), d(2024, 3, 15)},
                      interval_case{"yesterday_over_the_new_year", d(2024, 1, 1),
                                    calorie_interval::yesterday, d(2023, 12, 31), d(2023, 12, 31)},
                      interval_case{"this_month_of_a_leap_february", d(2024, 2, 3),
                                    calorie_interval::this_month, d(2024, 2, 1), d(2024, 2, 29)},
                      interval_case{"last_month_on_31_march", d(2023, 3, 31),
                                    calorie_interval::last_month, d(2023, 2, 1), d(2023, 2, 28)},
                      interval_case{"last_month_on_31_march_of_a_leap_year", d(2024, 3, 31),
                                    calorie_interval::last_month, d(2024, 2, 1), d(2024, 2, 29)},
                      interval_case{"last_month_in_january", d(2024, 1, 20),
                                    calorie_interval::last_month, d(2023, 12, 1), d(2023, 12, 31)},
                      interval_case{"this_year", d(2024, 7, 9), calorie_interval::this_year,
                                    d(2024, 1, 1), d(2024, 12, 31)},
                      interval_case{"last_year_in_january", d(2024, 1, 1),
                                    calorie_interval::last_year, d(2023, 1, 1), d(2023, 12, 31)},
                      interval_case{"last_year_in_june", d(2024, 6, 30),
                                    calorie_interval::last_year, d(2023, 1, 1), d(2023, 12, 31)},
                      interval_case{"last_year_in_december", d(2024, 12, 31),
                                    calorie_interval::last_year, d(2023, 1, 1), d(2023, 12, 31)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalorieIntervalsAtOpening, run_from_the_first_of_the_month_to_today_and_dates_are_typed) {
    // Unlike this_month, which would run on to the end of March, the interval first offered stops
    // at today.
    EXPECT_EQ(opening_interval(d(2024, 3, 15)), (date_interval{d(2024, 3, 1), d(2024, 3, 15)}));
    // The choice of typed dates has no interval of its own, so the result is empty and the caller
    // must take the dates from the user.
    EXPECT_FALSE(interval_of(calorie_interval::dates, d(2024, 3, 15)));
}

// --- stored calculations ------------------------------------------------------------------

struct stored_line {
    // Tells the kinds of line apart: empty for a dish header, DISH_ with a food identifier and a
    // number for a food, DISHTOTAL with a number for a dish's total, DISHTOTALS for the total of
    // the whole calculation.
    std::string VARIABLE;
    std::string COMMENTS;
    // A food line fills VALUE1 and VALUE2, a total line VALUE3 (weight) and RESULT (energy). The
    // zero defaults let the short initializers below leave out the rest.
    double VALUE1 = 0, VALUE2 = 0, VALUE3 = 0, RESULT = 0;
};

// A dish header, its foods (energy of 100 g, grams in 100 g of the dish) and
// its total at the dish weight, as the recalculation leaves them.
std::vector<stored_line> dish(
    const std::string& name, int n,
    std::vector<std::tuple<std::string, std::string, double, double>> foods, double weight) {
    std::vector<stored_line> lines{{"", name}};
    // Energy of 100 g of the finished dish. Porridge: 350 * 20 / 100 = 70 for the oats and 40 * 50
    // / 100 = 20 for the milk, 90 in all; at 300 g the total line gets 270.
    double per_100g = 0;
    // Numbers the foods inside one dish and starts again at 1 for the next, so the sugar of the
    // tea is DISH_FOODSUGAR1_1 although two foods of the porridge come before it.
    int k = 1;
    for (const auto& [ident, food, energy, grams] : foods) {
        lines.push_back({"DISH_" + ident + "_" + std::to_string(k++), food, energy, grams});
        per_100g += energy * grams / 100;
    }
    // The total closes the dish: it stands after the foods, and readers relate it to the lines
    // above it, so this order must be kept.
    lines.push_back(
        {"DISHTOTAL" + std::to_string(n), "Dish total", 0, 0, weight, per_100g * weight / 100});
    return lines;
}

class CalorieData : public ::testing::Test {
protected:
    // The helper returns void because ASSERT_TRUE leaves by a plain return. A failed insert
    // therefore ends the helper and marks the test as failed, but the test body goes on.
    void add_group(const std::string& ident, const std::string& name) {
        auto db = fx.open_data();
        ASSERT_TRUE(db.insert(tables::groups,
                              {{"IDENT", value::of_text(ident)}, {"NAME", value::of_text(name)}}));
    }
    // A stored calculation; its lines' own identifiers do not matter here.
    void add_calc(const std::string& ident, const std::string& name, const std::string& group,
                  civil_date date, std::vector<std::vector<stored_line>> dishes,
                  std::string theme = "CALORIESCL", std::string style = "CALORIE_CL",
                  bool grand_total = true) {
        auto db = fx.open_data();
        // The header holds what selection and sorting work on: the date as a Julian day number,
        // the theme, the style, the group and the name. The group may be empty or name one that
        // was not stored.
        ASSERT_TRUE(db.insert(tables::numora_headers, {{"IDENT", value::of_text(ident)},
                                                       {"NAME", value::of_text(name)},
                                                       {"THEME", value::of_text(theme)},
                                                       {"GROUP", value::of_text(group)},
                                                       {"DATE", value::of_date(julian_day(date))},
                                                       {"STYLE", value::of_text(style)}}));
        double total = 0;
        // A lambda without a result, as ASSERT_TRUE needs. It writes each line under the
        // calculation's identifier, which is what ties lines to their header.
        auto put = [&](const stored_line& l) {
            ASSERT_TRUE(db.insert(tables::numora_items, {{"IDENT", value::of_text(ident)},
                                                         {"VARIABLE", value::of_text(l.VARIABLE)},
                                                         {"COMMENTS", value::of_text(l.COMMENTS)},
                                                         {"VALUE1", value::of_number(l.VALUE1)},
                                                         {"VALUE2", value::of_number(l.VALUE2)},
                                                         {"VALUE3", value::of_number(l.VALUE3)},
                                                         {"RESULT", value::of_number(l.RESULT)}}));
        };
        // Lines go in one by one in the order given, and the tests expect them back in that order
        // within a calculation.
        for (const auto& lines : dishes)
            for (const stored_line& l : lines) {
                put(l);
                // The prefix would match DISHTOTALS as well, but that line is written only after
                // the loop, so nothing is counted twice. For porridge and tea the sum is 270 + 40
                // = 310.
                if (l.VARIABLE.starts_with("DISHTOTAL")) total += l.RESULT;
            }
        // Repeats the sum of the dish totals, so a reader that added this line too would get
        // double the calories. Leaving it out imitates a calculation that lacks its last line.
        if (grand_total) put({"DISHTOTALS", "Total calories sum", 0, 0, 0, total});
    }
    std::vector<calorie_report_row> rows(civil_date first, civil_date last) {
        // The three tables must be in use on the form before the rows are read. EXPECT is used in
        // this helper because ASSERT does not compile in a function that returns a value.
        for (const char* t : {tables::numora_headers, tables::numora_items, tables::groups})
            EXPECT_TRUE(fx.form().Use(t));
        auto r = calorie_report_rows(fx.form(), first, last);
        EXPECT_TRUE(r);
        // After a failed read the test has already been marked as failed; an empty list lets it go
        // on without dereferencing a missing result.
        return r ? *r : std::vector<calorie_report_row>{};
    }

    // The week of the tests: breakfast and dinner on 3 March, a supper
    // without a group on 4 March.
    void add_week() {
        // The stored name carries the suffix in brackets. Report rows and the export show it
        // whole, while the daily figures and the detailed report shorten it to "Breakfast".
        add_group("BREAKFAST_", "Breakfast (calorie calculation)");
        add_group("DINNER____", "Dinner (calorie calculation)");
        // 20 g of 350 kcal and 50 g of 40 kcal in 100 g of porridge, 300 g
        // eaten: 270 kcal.
        add_calc("CALC000001", "Monday", "DINNER____", d(2024, 3, 3),
                 {dish("Soup", 1, {{"FOODSOUP01", "Beet", 40, 100}}, 250)});
        // Stored after the dinner but with the same name and date, so breakfast can come first
        // only through sorting by group. Its two dishes also show that a meal may count several
        // totals.
        add_calc("CALC000002", "Monday", "BREAKFAST_", d(2024, 3, 3),
                 {dish("Porridge", 1,
                       {{"FOODOATS01", "Oats", 350, 20}, {"FOODMILK01", "Milk", 40, 50}}, 300),
                  dish("Tea", 2, {{"FOODSUGAR1", "Sugar", 400, 5}}, 200)});
        // 80 g at 250 kcal per 100 g gives 200 kcal. The empty group is what leads to the meal
        // "Other".
        add_calc("CALC000003", "Tuesday", "", d(2024, 3, 4),
                 {dish("Bread", 1, {{"FOODBREAD1", "Bread", 250, 100}}, 80)});
        // Outside the interval, and a calculation of another theme.
        add_calc("CALC000004", "Monday", "BREAKFAST_", d(2024, 2, 29),
                 {dish("Porridge", 1, {{"FOODOATS01", "Oats", 350, 20}}, 100)});
        // Falls on a day inside the interval, so only its theme and style can keep it out. Its 800
        // would stand out in any sum that let it in.
        add_calc("CALC000005", "Rent", "", d(2024, 3, 3), {{{"RENT", "Rent", 0, 0, 0, 800}}},
                 "HOME______", "NUMORA");
    }

    numora::testing::document_fixture fx;
};

TEST_F(CalorieData, report_rows_select_the_interval_and_theme_in_date_name_group_order) {
    add_week();
    const auto r = rows(d(2024, 3, 3), d(2024, 3, 4));
    // Monday's two calculations by group name, Breakfast before Dinner;
    // each calculation's lines in their order.
    std::vector<std::string> got;
    // A dish header has an empty VARIABLE, which leaves two spaces in a row in the joined text, as
    // in "CALC000002  Porridge".
    for (const auto& row : r) got.push_back(row.IDENT + " " + row.VARIABLE + " " + row.COMMENTS);
    const std::vector<std::string> expected = {
        "CALC000002  Porridge",
        "CALC000002 DISH_FOODOATS01_1 Oats",
        "CALC000002 DISH_FOODMILK01_2 Milk",
        "CALC000002 DISHTOTAL1 Dish total",
        "CALC000002  Tea",
        "CALC000002 DISH_FOODSUGAR1_1 Sugar",
        "CALC000002 DISHTOTAL2 Dish total",
        "CALC000002 DISHTOTALS Total calories sum",
        "CALC000001  Soup",
        "CALC000001 DISH_FOODSOUP01_1 Beet",
        "CALC000001 DISHTOTAL1 Dish total",
        "CALC000001 DISHTOTALS Total calories sum",
        "CALC000003  Bread",
        "CALC000003 DISH_FOODBREAD1_1 Bread",
        "CALC000003 DISHTOTAL1 Dish total",
        "CALC000003 DISHTOTALS Total calories sum",
    };
    EXPECT_EQ(got, expected);
    // Stops the test here if the number of rows is wrong, since the checks below index into the
    // list.
    ASSERT_EQ(r.size(), expected.size());
    EXPECT_EQ(r[0].GROUP_NAME, "Breakfast (calorie calculation)");
    EXPECT_EQ(r[0].DATE, d(2024, 3, 3));
    // Row 3 is the total line of the porridge, after its header and two foods: the weight eaten is
    // in VALUE3 and the energy in RESULT.
    EXPECT_EQ(r[3].VALUE3, 300);
    EXPECT_DOUBLE_EQ(r[3].RESULT, 270);
    // No group: listed under "Other".
    EXPECT_EQ(r.back().GROUP, "");
    EXPECT_EQ(r.back().GROUP_NAME, "Other");
}

TEST_F(CalorieData, a_group_the_groups_table_lacks_prints_as_other_and_twice_stored_groups_once) {
    add_group("LUNCH_1___", "Lunch 1 (calorie calculation)");
    // The same identifier again under another name. A plain join would return each line of the
    // calculation once per stored group, and so double them.
    add_group("LUNCH_1___", "Lunch 1 again");
    add_calc("CALC000001", "Snack", "LUNCH_1___", d(2024, 3, 3),
             {dish("Apple", 1, {{"FOODAPPLE1", "Apple", 50, 100}}, 150)});
    add_calc("CALC000002", "Snack", "GONE______", d(2024, 3, 3),
             {dish("Pear", 1, {{"FOODPEAR01", "Pear", 50, 100}}, 150)});
    const auto r = rows(d(2024, 3, 3), d(2024, 3, 3));
    // Two calculations of four lines each: header, food, dish total, grand total. Joining with
    // both stored groups would have given 12 rows.
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].GROUP_NAME, "Lunch 1 (calorie calculation)");
    EXPECT_EQ(r[4].GROUP_NAME, "Other");
    // Only the printed name falls back to "Other"; the row keeps the identifier that was stored.
    EXPECT_EQ(r[4].GROUP, "GONE______");
}

TEST_F(CalorieData, daily_figures_and_the_summary_count_the_dish_totals) {
    add_week();
    // The whole of March is asked for, which leaves out the porridge of 29 February and shows that
    // days without a calculation get no entry.
    const auto days = daily_calories(rows(d(2024, 3, 1), d(2024, 3, 31)));
    ASSERT_EQ(days.size(), 2u);
    // Porridge 270 + tea 40; soup 100; bread 200.
    EXPECT_EQ(days[0].date, d(2024, 3, 3));
    ASSERT_EQ(days[0].meals.size(), 2u);
    EXPECT_EQ(days[0].meals[0].meal, "Breakfast");
    EXPECT_DOUBLE_EQ(days[0].meals[0].calories, 310);
    EXPECT_EQ(days[0].meals[1].meal, "Dinner");
    EXPECT_DOUBLE_EQ(days[0].meals[1].calories, 100);
    EXPECT_DOUBLE_EQ(days[0].total, 410);
    ASSERT_EQ(days[1].meals.size(), 1u);
    EXPECT_EQ(days[1].meals[0].meal, "Other");
    EXPECT_DOUBLE_EQ(days[1].total, 200);

    const calorie_summary s = summarize(days);
    EXPECT_DOUBLE_EQ(s.calories, 610);
    EXPECT_EQ(s.days_with_meals, 2);
    // The mean is taken over days with meals, 610 / 2 = 305, and not over the 31 days of the
    // interval.
    EXPECT_DOUBLE_EQ(s.daily_mean, 305);
    ASSERT_EQ(s.meals.size(), 3u);
    EXPECT_EQ(s.meals[2].meal, "Other");
    // Porridge and tea are two dishes of one calculation, so the count is 1: calculations are
    // counted here, not dishes.
    EXPECT_EQ(s.meals[0].calculations, 1);

    // The chart has one list of meals for the whole interval, and each day's values follow its
    // order. A meal not eaten that day holds its place with 0; otherwise Tuesday's 200 would be
    // drawn as breakfast.
    const daily_chart_data chart = daily_chart(days, "t");
    EXPECT_EQ(chart.meals, (std::vector<std::string>{"Breakfast", "Dinner", "Other"}));
    ASSERT_EQ(chart.days.size(), 2u);
    EXPECT_EQ(chart.days[0].calories, (std::vector<double>{310, 100, 0}));
    EXPECT_EQ(chart.days[1].calories, (std::vector<double>{0, 0, 200}));
    EXPECT_DOUBLE_EQ(chart.daily_mean, 305);
}

TEST_F(CalorieData, a_calculation_without_its_grand_total_still_counts_its_dishes) {
    add_calc("CALC000001", "Late", "", d(2024, 3, 3),
             {dish("Bread", 1, {{"FOODBREAD1", "Bread", 250, 100}}, 80)}, "CALORIESCL",
             "CALORIE_CL", false);
    // 80 g of bread at 250 kcal gives 200 from the dish total alone. The figure must not depend on
    // the DISHTOTALS line.
    EXPECT_DOUBLE_EQ(summarize(daily_calories(rows(d(2024, 3, 3), d(2024, 3, 3)))).calories, 200);
}

TEST_F(CalorieData, the_detailed_report_groups_by_day_and_meal_with_grams_eaten) {
    add_week();
    std::vector<std::string> got;
    for (const report_record& r : detailed_records(rows(d(2024, 3, 3), d(2024, 3, 4)))) {
        std::string line = r.section;
        // Each record is flattened to its section and those of these fields it has, in this fixed
        // order. Absent fields are skipped, so an expected line also shows which fields a section
        // lacks.
        for (const char* f : {"DATE", "MEAL", "NAME", "DISH", "FOOD", "GRAMS", "WEIGHT", "CALORIES",
                              "DAY_CALORIES"})
            if (auto it = r.fields.find(f); it != r.fields.end()) line += " " + it->second;
        got.push_back(line);
    }
    // The food lines give grams eaten, grams in 100 g of the dish, and calories. For the oats: 20
    // * 300 / 100 = 60 g eaten, and 60 * 350 / 100 = 210 kcal. Calculation and day totals are sums
    // of dish totals: 270 + 40 = 310, and 310 + 100 = 410.
    const std::vector<std::string> expected = {
        "day 2024/03/03",
        "meal Breakfast",
        "calculation Monday 310",
        "dish Porridge",
        "food Oats 60 20 210",
        "food Milk 150 50 60",
        "dish_total 300 270",
        "dish Tea",
        "food Sugar 10 5 40",
        "dish_total 200 40",
        "meal Dinner",
        "calculation Monday 100",
        "dish Soup",
        "food Beet 250 100 100",
        "dish_total 250 100",
        "day_total 2024/03/03 410",
        "day 2024/03/04",
        "meal Other",
        "calculation Tuesday 200",
        "dish Bread",
        "food Bread 80 100 200",
        "dish_total 80 200",
        "day_total 2024/03/04 200",
    };
    EXPECT_EQ(got, expected);
}

TEST_F(CalorieData, nutrients_eaten_are_summed_per_day_and_over_the_interval) {
    add_week();
    {
        // The inner block ends the life of this connection before the form opens the nutrient
        // tables below.
        auto db = fx.open_data();
        // Links a food to a nutrient by their identifiers, with the amount in 100 g of the food.
        auto nutrient = [&](const char* food, const char* n, double per_100g) {
            ASSERT_TRUE(db.insert(tables::numora_foods_nutrients,
                                  {{"FOOD", value::of_text(food)},
                                   {"NUTRIENT", value::of_text(n)},
                                   {"NUTR_VAL", value::of_number(per_100g)}}));
        };
        nutrient("FOODOATS01", "PROTEIN___", 12);   // 60 g eaten: 7.2
        nutrient("FOODMILK01", "PROTEIN___", 3);    // 150 g: 4.5
        nutrient("FOODMILK01", "CALCIUM___", 120);  // 150 g: 180
        nutrient("FOODBREAD1", "PROTEIN___", 8);    // 80 g: 6.4
        nutrient("FOODBREAD1", "SALT______", 1.5);  // 80 g: 1.2, no name
        ASSERT_TRUE(db.insert(tables::numora_nutrients, {{"IDENT", value::of_text("PROTEIN___")},
                                                         {"NAME", value::of_text("Protein, g")}}));
        ASSERT_TRUE(db.insert(tables::numora_nutrients, {{"IDENT", value::of_text("CALCIUM___")},
                                                         {"NAME", value::of_text("Calcium, mg")}}));
    }
    const auto r = rows(d(2024, 3, 3), d(2024, 3, 4));
    // The rows helper opens only headers, items and groups; the nutrient amounts and names need
    // these two tables as well.
    for (const char* t : {tables::numora_foods_nutrients, tables::numora_nutrients})
        ASSERT_TRUE(fx.form().Use(t));
    const auto report = nutrients_eaten(fx.form(), r);
    ASSERT_TRUE(report);
    // Turns the list into a map by name, so the checks do not depend on the order in which
    // nutrients are reported.
    auto amounts = [](const std::vector<nutrient_amount>& v) {
        std::map<std::string, double> m;
        for (const auto& n : v) m[n.nutrient] = n.amount;
        return m;
    };
    ASSERT_EQ(report->days.size(), 2u);
    EXPECT_EQ(report->days[0].date, d(2024, 3, 3));
    const auto monday = amounts(report->days[0].nutrients);
    // Sugar and beet have no nutrients stored and add nothing, not even an entry with zero.
    ASSERT_EQ(monday.size(), 2u);
    // Oats 7.2 and milk 4.5 fall under one nutrient. The sums are compared with a tolerance
    // because such decimals have no exact binary form.
    EXPECT_NEAR(monday.at("Protein, g"), 11.7, 1e-9);
    EXPECT_NEAR(monday.at("Calcium, mg"), 180, 1e-9);
    const auto tuesday = amounts(report->days[1].nutrients);
    EXPECT_NEAR(tuesday.at("Protein, g"), 6.4, 1e-9);
    // Without a row in the nutrients table the identifier takes the place of the name, so the
    // amount is not lost.
    EXPECT_NEAR(tuesday.at("SALT______"), 1.2, 1e-9);
    const auto totals = amounts(report->totals);
    // Monday's 11.7 and Tuesday's 6.4 add up to 18.1 over the interval.
    EXPECT_NEAR(totals.at("Protein, g"), 18.1, 1e-9);
    EXPECT_NEAR(totals.at("Calcium, mg"), 180, 1e-9);
}

TEST(CalorieFoodGrams, a_food_is_its_line_names_identifier_and_a_dish_without_total_weighs_100) {
    std::vector<calorie_report_row> rows;
    // Sets only the fields that the grams depend on: the calculation, the day, the kind of line,
    // the share in 100 g and the dish weight.
    auto line = [&](std::string ident, std::string variable, double v2, double v3) {
        calorie_report_row r;
        r.IDENT = std::move(ident);
        r.DATE = d(2024, 3, 3);
        r.VARIABLE = std::move(variable);
        r.VALUE2 = v2;
        r.VALUE3 = v3;
        rows.push_back(r);
    };
    line("A", "", 0, 0);
    line("A", "DISH_FOODOATS01_1", 20, 0);
    line("A", "DISH_FOODOATS01_2", 10, 0);  // the same food twice in a dish
    line("A", "DISHTOTAL1", 0, 300);
    line("A", "", 0, 0);
    line("A", "DISH_FOODMILK01_1", 50, 0);  // a dish not recalculated yet
    line("B", "DISH_FOODMILK01_1", 10, 0);  // another calculation's dish
    line("B", "DISHTOTAL1", 0, 500);
    const auto grams = food_grams_by_day(rows);
    // The result is keyed by Julian day and then by food. The at() calls throw when a key is
    // missing, which fails the test instead of yielding zero.
    const auto& day = grams.at(julian_day(d(2024, 3, 3)));
    // Both oats lines count: (20 + 10) * 300 / 100 = 90. The number at the end of the line name is
    // not part of the food's identifier.
    EXPECT_DOUBLE_EQ(day.at("FOODOATS01"), 90);
    // The dish in A never gets a total, so it counts as 100 g and gives 50. The dish in B gives 10
    // * 500 / 100 = 50. If B's total reached back across the change of calculation, A's milk would
    // come to 250 instead.
    EXPECT_DOUBLE_EQ(day.at("FOODMILK01"), 50 + 50);
}

TEST_F(CalorieData, every_report_of_an_empty_interval_says_so) {
    add_week();
    // All five tables are opened once up front because the list below mixes calorie and nutrient
    // reports.
    for (const char* t : {tables::numora_headers, tables::numora_items, tables::groups,
                          tables::numora_foods_nutrients, tables::numora_nutrients})
        ASSERT_TRUE(fx.form().Use(t));
    struct kind {
        calorie_report_type type;
        calorie_detail detail;
        bool chart;
    };
    for (const kind k : {kind{calorie_report_type::calories, calorie_detail::detailed, false},
                         kind{calorie_report_type::calories, calorie_detail::daily_summary, false},
                         kind{calorie_report_type::calories, calorie_detail::summary, false},
                         kind{calorie_report_type::nutrients, calorie_detail::detailed, false},
                         kind{calorie_report_type::nutrients, calorie_detail::summary, false},
                         kind{calorie_report_type::calories, calorie_detail::detailed, true}}) {
        const calorie_report_choice choice{k.type, k.detail, d(2025, 1, 1), d(2025, 1, 31),
                                           k.chart};
        const auto doc = make_calorie_report(fx.form(), choice, fx.context().program_folder);
        // An interval without calculations is a successful read with no error text; the finding is
        // told in the report itself.
        ASSERT_TRUE(doc.read);
        ASSERT_EQ(doc.error, "");
        EXPECT_NE(doc.report.html.find(
                      "No calorie calculations are saved from 2025/01/01 to 2025/01/31."),
                  std::string::npos)
            << doc.report.title;
        EXPECT_NE(doc.report.title.find("from 2025/01/01 to 2025/01/31"), std::string::npos);
        // The chart report carries its picture object even when there is nothing to draw, and the
        // other kinds carry none.
        EXPECT_EQ(doc.report.picture != nullptr, k.chart);
    }
}

TEST_F(CalorieData, the_summary_and_the_daily_report_print_their_figures) {
    add_week();
    for (const char* t : {tables::numora_headers, tables::numora_items, tables::groups})
        ASSERT_TRUE(fx.form().Use(t));
    calorie_report_choice choice{calorie_report_type::calories, calorie_detail::summary,
                                 d(2024, 3, 1), d(2024, 3, 31), false};
    auto doc = make_calorie_report(fx.form(), choice, fx.context().program_folder);
    ASSERT_EQ(doc.error, "");
    // A reference into doc, so the checks on the summary must come before doc is assigned again
    // for the daily report.
    const std::string& summary = doc.report.html;
    EXPECT_EQ(doc.report.title, "Calories in summary from 2024/03/01 to 2024/03/31");
    // The angle brackets make each figure match the whole text of an element, not digits inside a
    // longer number. Breakfast has 310 of 610 kcal, which is 50.8 percent, and 310 over the two
    // days with meals gives 155 a day.
    for (const char* shown : {">610<", ">305<", ">Breakfast<", ">310<", ">50.8<", ">155<"})
        EXPECT_NE(summary.find(shown), std::string::npos) << shown;

    choice.detail = calorie_detail::daily_summary;
    doc = make_calorie_report(fx.form(), choice, fx.context().program_folder);
    ASSERT_EQ(doc.error, "");
    EXPECT_EQ(doc.report.title, "Calories per day from 2024/03/01 to 2024/03/31");
    const std::string& daily = doc.report.html;
    const auto breakfast = daily.find(">Breakfast<");
    const auto dinner = daily.find(">Dinner<");
    const auto tuesday = daily.find(">2024/03/04<");
    ASSERT_NE(breakfast, std::string::npos);
    // The positions in the page stand for the reading order: the meals of 3 March, then the date
    // of 4 March.
    EXPECT_LT(breakfast, dinner);
    EXPECT_LT(dinner, tuesday);
    EXPECT_NE(daily.find(">410<"), std::string::npos);
}

// --- the export ----------------------------------------------------------------------------

// A desktop on which no spreadsheet program starts.
class no_desktop final : public desktop_launcher {
public:
    bool open_url(std::string_view) override { return false; }
    // Answers that the file could not be opened, which sends the export down its warning path.
    bool open_file(const std::filesystem::path&) override { return false; }
    bool compose_mail(const mail_message&) override { return false; }
};

class EatenExport : public CalorieData {
protected:
    // Exports and then reads the file back from disk, so the checks see the saved cells and not
    // the exporter's own data. The file name is fixed: a second call in one test replaces the
    // first workbook.
    office::styled_sheet exported(const eaten_interval& interval, desktop_launcher& desktop) {
        std::filesystem::create_directories(fx.working_folder());
        // Success is required only with the fixture's own launcher. With any other desktop the
        // result is not judged here, because the file is still expected and is read next.
        EXPECT_TRUE(
            export_eaten(fx.form(), interval, {fx.prompter(), desktop, fx.working_folder()}) ||
            &desktop != &fx.launcher());
        auto read = office::read_xlsx(fx.working_folder() / "Calories.xlsx");
        EXPECT_TRUE(read.sheet) << read.problem;
        return read.sheet ? *read.sheet : office::styled_sheet{};
    }
    // Gives an empty string for a missing cell and also for one that is not text. A number or
    // formula in a text column therefore fails the comparison with its expected text.
    static std::string text_at(const office::styled_sheet& s, int row, int column) {
        const auto* c = s.find(row, column);
        return c && c->kind == office::styled_kind::text ? c->text : std::string();
    }
    // Keeps an empty cell apart from one that holds 0, which the tests need for columns left blank
    // on purpose.
    static std::optional<double> number_at(const office::styled_sheet& s, int row, int column) {
        const auto* c = s.find(row, column);
        if (!c || c->kind != office::styled_kind::number) return std::nullopt;
        return c->number;
    }
};

TEST_F(EatenExport, writes_dish_headers_with_their_totals_and_foods_with_their_dish) {
    add_week();
    const auto s = exported({d(2024, 3, 1), d(2024, 3, 31)}, fx.launcher());
    // Exactly one file was handed to the desktop, and it was the workbook.
    EXPECT_EQ(fx.launcher().opened,
              std::vector<std::string>{"file " + (fx.working_folder() / "Calories.xlsx").string()});
    EXPECT_TRUE(fx.prompter().messages().empty());

    // Rows and columns count from 0: the title is in row 0, the captions in row 2, and the data
    // starts in row 3.
    EXPECT_EQ(text_at(s, 0, 0), "Calories eaten from 2024/03/01 to 2024/03/31");
    EXPECT_TRUE(s.find(0, 0)->style.bold);
    const std::vector<std::string> captions = {"Procedure",   "Date",        "Name",
                                               "Dish",        "Food",        "Food energy",
                                               "Food weight", "Dish weight", "Dish energy"};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(text_at(s, 2, c), captions[static_cast<std::size_t>(c)]);
        EXPECT_TRUE(s.find(2, c)->style.bold) << c;
    }
    for (const auto& [column, width] :
         std::vector<std::pair<int, double>>{{0, 40}, {1, 30}, {2, 40}, {3, 40}, {4, 40}})
        EXPECT_NEAR(s.column_widths.at(column), width, 1) << column;

    // By name, then date, then type: Monday's dinner (D) after its
    // breakfast (B), whatever order they were stored in; Tuesday last.
    struct expected_row {
        std::string type, name, dish, food;
        // No value means that the cell must be blank: dish rows leave the two food columns blank,
        // and food rows the two dish columns.
        std::optional<double> energy, weight, dish_weight, dish_energy;
    };
    // The food weight is the grams in 100 g of the dish, so the oats show 20 here and not the 60
    // eaten that the detailed report prints. A calculation without a group leaves the first column
    // blank instead of showing "Other".
    const std::vector<expected_row> expected = {
        {"Breakfast (calorie calculation)", "Monday", "Porridge", "", {}, {}, 300, 270},
        {"Breakfast (calorie calculation)", "Monday", "Porridge", "Oats", 350, 20, {}, {}},
        {"Breakfast (calorie calculation)", "Monday", "Porridge", "Milk", 40, 50, {}, {}},
        {"Breakfast (calorie calculation)", "Monday", "Tea", "", {}, {}, 200, 40},
        {"Breakfast (calorie calculation)", "Monday", "Tea", "Sugar", 400, 5, {}, {}},
        {"Dinner (calorie calculation)", "Monday", "Soup", "", {}, {}, 250, 100},
        {"Dinner (calorie calculation)", "Monday", "Soup", "Beet", 40, 100, {}, {}},
        {"", "Tuesday", "Bread", "", {}, {}, 80, 200},
        {"", "Tuesday", "Bread", "Bread", 250, 100, {}, {}},
    };
    // Nine data rows after the captions in row 2 make row 11 the last one, so no total lines are
    // left as rows of their own.
    ASSERT_EQ(s.last_row(), 2 + static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int row = 3 + static_cast<int>(i);
        const expected_row& e = expected[i];
        EXPECT_EQ(text_at(s, row, 0), e.type) << row;
        EXPECT_EQ(text_at(s, row, 2), e.name) << row;
        EXPECT_EQ(text_at(s, row, 3), e.dish) << row;
        EXPECT_EQ(text_at(s, row, 4), e.food) << row;
        EXPECT_EQ(number_at(s, row, 5), e.energy) << row;
        EXPECT_EQ(number_at(s, row, 6), e.weight) << row;
        EXPECT_EQ(number_at(s, row, 7), e.dish_weight) << row;
        // The energy is computed in floating point, so it is first checked for being present and
        // then compared with a tolerance. The other numbers are written as entered and are
        // compared exactly.
        ASSERT_EQ(number_at(s, row, 8).has_value(), e.dish_energy.has_value()) << row;
        if (e.dish_energy) {
            EXPECT_NEAR(*number_at(s, row, 8), *e.dish_energy, 1e-6) << row;
        }
    }
    // The date is a date of the sheet: a number shown in the date format.
    const auto* date = s.find(3, 1);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->kind, office::styled_kind::number);
    EXPECT_EQ(date->style.number_format, "yyyy/mm/dd");
}

TEST_F(EatenExport, keeps_texts_that_look_like_formulas_and_dishes_within_their_calculation) {
    // Text that begins with =, @ or - can be taken for a formula by a spreadsheet program. The
    // cells must hold it as plain text, unchanged.
    add_calc("CALC000001", "=1+1", "", d(2024, 3, 3),
             {dish("@dish", 1, {{"FOODAPPLE1", "-apple", 50, 100}}, 150)});
    // A calculation whose first food has no dish header above it.
    add_calc(
        "CALC000002", "=1+1", "", d(2024, 3, 3),
        {{{"DISH_FOODPEAR01_1", "Pear", 50, 100}, {"DISHTOTAL1", "Dish total", 0, 0, 100, 50}}});
    const auto s = exported({d(2024, 3, 3), d(2024, 3, 3)}, fx.launcher());
    EXPECT_EQ(text_at(s, 3, 2), "=1+1");
    EXPECT_EQ(text_at(s, 3, 3), "@dish");
    EXPECT_EQ(text_at(s, 4, 4), "-apple");
    EXPECT_EQ(text_at(s, 5, 4), "Pear");
    EXPECT_EQ(text_at(s, 5, 3), "");  // not the dish of the calculation before
    // The dish keeps its own 150 g. The total of 100 g in the next calculation must not overwrite
    // it.
    EXPECT_EQ(number_at(s, 3, 7), 150);
    // Three data rows: a header and a food, then the pear. The second calculation's total has no
    // header to move onto and leaves no row.
    EXPECT_EQ(s.last_row(), 5);
}

TEST_F(EatenExport, selects_the_calorie_style_and_an_empty_interval_gives_title_and_captions) {
    add_week();
    // The theme is a calorie one, but the calculation was saved in the
    // default layout: not exported.
    add_calc("CALC000009", "Aside", "", d(2024, 3, 3),
             {dish("Bread", 1, {{"FOODBREAD1", "Bread", 250, 100}}, 80)}, "CALORIESCL", "NUMORA");
    auto s = exported({d(2024, 3, 3), d(2024, 3, 3)}, fx.launcher());
    for (int row = 3; row <= s.last_row(); ++row) EXPECT_NE(text_at(s, row, 2), "Aside");

    // The workbook of the first export is replaced: none of its data rows may remain below the
    // captions.
    s = exported({d(2025, 1, 1), d(2025, 1, 2)}, fx.launcher());
    EXPECT_EQ(text_at(s, 0, 0), "Calories eaten from 2025/01/01 to 2025/01/02");
    EXPECT_EQ(text_at(s, 2, 8), "Dish energy");
    EXPECT_EQ(s.last_row(), 2);
}

TEST_F(EatenExport, without_a_spreadsheet_program_warns_and_the_file_stays) {
    add_week();
    no_desktop desktop;
    const auto s = exported({d(2024, 3, 1), d(2024, 3, 31)}, desktop);
    // The workbook is complete, with the same nine data rows as in a normal export, although
    // opening it failed.
    EXPECT_EQ(s.last_row(), 11);
    ASSERT_EQ(fx.prompter().messages().size(), 1u);
    const auto& m = fx.prompter().messages()[0];
    EXPECT_EQ(m.kind, "warning");
    EXPECT_EQ(m.title, "Could not call Excel !");
    EXPECT_TRUE(m.text.starts_with("Excel not installed or works with errors !\n")) << m.text;
    // The warning names the file, so the user can still find it and open it by hand.
    EXPECT_NE(m.text.find("Calories.xlsx"), std::string::npos);
}

TEST(EatenRows, totals_move_onto_the_header_above_and_a_header_without_total_gets_zero) {
    // Builds a row as it is before totals are moved. The comment text goes to the dish when the
    // variable is empty and to the food otherwise, even for a total line.
    auto row = [](std::string ident, std::string variable, std::string comments, double w,
                  double e) {
        eaten_row r;
        r.IDENT = std::move(ident);
        r.VARIABLE = std::move(variable);
        (r.VARIABLE.empty() ? r.DISH : r.FOOD) = std::move(comments);
        r.DISH_WEIGHT = w;
        r.DISH_ENERGY = e;
        return r;
    };
    const auto rows =
        eaten_rows({row("A", "", "Empty dish", 0, 0), row("A", "", "Soup", 0, 0),
                    row("A", "DISH_X_1", "Beet", 0, 0),
                    row("A", "DISHTOTAL1", "Dish total", 250, 100), row("B", "", "Pear", 0, 0)});
    // Five rows go in and four come out: the total is dropped once its 250 and 100 have moved to
    // the soup header.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].DISH, "Empty dish");
    // The next line is already another header, so no total belongs to this dish. The soup's total
    // must go to the nearest header above it, not to this one.
    EXPECT_EQ(rows[0].DISH_WEIGHT, 0);
    EXPECT_EQ(rows[1].DISH, "Soup");
    EXPECT_EQ(rows[1].DISH_WEIGHT, 250);
    EXPECT_EQ(rows[1].DISH_ENERGY, 100);
    // The food row arrived without a dish name and takes it from the header above.
    EXPECT_EQ(rows[2].DISH, "Soup");
    // The last dish ends with the input and gets 0, not the 250 of the calculation before.
    EXPECT_EQ(rows[3].DISH_WEIGHT, 0);
}

// --- through the document --------------------------------------------------------------------

// The main window as the calorie operations see it: the dialogs answer from
// the script, and the printer records what it previews.
class calorie_window final : public calc_document_window, public report_printer {
public:
    void show_properties(e_calc_properties&) override {}
    void close_window() override {}
    void focus_name_box() override {}
    void style_applied(int) override {}
    // The window is its own printer, so one object both answers the dialogs and collects the
    // previews.
    report_printer* printer() override { return this; }
    // An empty choice plays the part of a cancelled dialog.
    std::optional<calorie_report_choice> choose_calorie_report() override { return choice; }
    bool choose_date_interval(std::string_view caption, date_interval_values& dates) override {
        asked_caption = std::string(caption);
        // The dates are recorded as they were offered, before the scripted answer overwrites them.
        // On cancel they stay as they came in.
        offered = dates;
        if (!interval) return false;
        dates = *interval;
        return true;
    }

    bool printer_installed() override { return installed; }
    // Keeps a copy of each report, so a test can look at earlier previews after later ones.
    void preview(const printable_report& report) override { previewed.push_back(report); }
    std::optional<std::filesystem::path> choose_pdf_file(std::string_view name) override {
        // Records the suggested file name and then acts as if the user had cancelled the file
        // dialog.
        pdf_name = std::string(name);
        return std::nullopt;
    }
    bool write_pdf(const printable_report&, const std::filesystem::path&) override { return false; }

    std::optional<calorie_report_choice> choice;
    std::optional<date_interval_values> interval;
    bool installed = true;
    std::string asked_caption;
    date_interval_values offered;
    std::string pdf_name;
    std::vector<printable_report> previewed;
};

class CalorieDocument : public CalorieData {
protected:
    // The window is attached before the calculator is initialized. EXPECT is used because ASSERT
    // cannot return from a constructor.
    CalorieDocument() : doc(fx.context(), fx.form()) {
        doc.set_window(&window);
        EXPECT_TRUE(doc.Init_Calculator(std::nullopt));
    }
    // Declared before the document, so it is destroyed after it: the document is given a pointer
    // to this window.
    calorie_window window;
    e_calculator_object doc;
};

TEST_F(CalorieDocument, print_in_the_calorie_layout_previews_the_detailed_report) {
    add_week();
    doc.Cb_Style = calorie_style;
    doc.Set_Style(calorie_style);
    window.choice = calorie_report_choice{calorie_report_type::calories, calorie_detail::detailed,
                                          d(2024, 3, 4), d(2024, 3, 4), false};
    // The general print command is called here, not the calorie one; with the calorie style set it
    // must lead to the calorie reports.
    EXPECT_TRUE(doc.Reports());
    ASSERT_EQ(window.previewed.size(), 1u);
    const printable_report& r = window.previewed[0];
    EXPECT_EQ(r.title, "Calories eaten from 2024/03/04 to 2024/03/04");
    EXPECT_NE(r.html.find(">Other<"), std::string::npos);
    EXPECT_NE(r.html.find(">Tuesday<"), std::string::npos);
    // The interval is 4 March alone, so Monday's calculations of the day before must not show.
    EXPECT_EQ(r.html.find(">Monday<"), std::string::npos);
    EXPECT_EQ(r.picture, nullptr);

    // "Daily chart" carries the chart's figures.
    window.choice->chart = true;
    window.choice->first = d(2024, 3, 1);
    window.choice->last = d(2024, 3, 31);
    EXPECT_TRUE(doc.Reports());
    ASSERT_EQ(window.previewed.size(), 2u);
    // The picture is held through a base type. The cast gives null if it is missing or of another
    // kind, and the next line stops the test in that case.
    const auto* chart = dynamic_cast<const daily_chart_data*>(window.previewed[1].picture.get());
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->days.size(), 2u);
    EXPECT_TRUE(fx.prompter().messages().empty());

    // Cancel: nothing.
    window.choice.reset();
    EXPECT_FALSE(doc.Reports());
    // The count is still that of the two earlier previews, so the cancelled dialog added none.
    EXPECT_EQ(window.previewed.size(), 2u);
}

TEST_F(CalorieDocument, without_a_printer_the_report_is_offered_as_a_pdf_file) {
    add_week();
    doc.Cb_Style = calorie_style;
    doc.Set_Style(calorie_style);
    window.installed = false;
    window.choice = calorie_report_choice{calorie_report_type::calories, calorie_detail::summary,
                                          d(2024, 3, 1), d(2024, 3, 31), false};
    // The answer has to be prepared before the command runs, because the question about the PDF
    // file is asked inside it.
    fx.prompter().answer_yes();
    EXPECT_FALSE(doc.Calorie_Reports());  // the file dialog was cancelled
    ASSERT_EQ(fx.prompter().messages().size(), 2u);
    EXPECT_EQ(fx.prompter().messages()[0].text, "Printer not installed !");
    EXPECT_EQ(fx.prompter().messages()[1].text, "Write the report into a PDF file instead ?");
    // The name is the report's title with the slashes of the dates turned into underscores, since
    // a slash would separate folders in a path.
    EXPECT_EQ(window.pdf_name, "Calories in summary from 2024_03_01 to 2024_03_31.pdf");
}

TEST_F(CalorieDocument, the_export_command_offers_this_month_up_to_today) {
    add_week();
    // This test does not go through the export fixture's helper, so it creates the target folder
    // itself.
    std::filesystem::create_directories(fx.working_folder());
    ASSERT_TRUE(doc.has_command("EATEN_EXPORT_EXCEL"));
    // The scripted interval is still empty, so the dialog reports a cancel after recording what it
    // was offered.
    doc.Menu_Selected("EATEN_EXPORT_EXCEL");  // cancelled
    EXPECT_EQ(window.asked_caption, "Calorie calculation dates");
    EXPECT_EQ(window.offered.first, d(2024, 3, 1));
    // The offer ends on the day that counts as today for the document under this fixture, 15 March
    // 2024.
    EXPECT_EQ(window.offered.last, d(2024, 3, 15));
    EXPECT_TRUE(fx.launcher().opened.empty());

    window.interval = date_interval_values{d(2024, 3, 4), d(2024, 3, 4)};
    EXPECT_TRUE(doc.Eaten_Export_Excel());
    auto read = office::read_xlsx(fx.working_folder() / "Calories.xlsx");
    ASSERT_TRUE(read.sheet) << read.problem;
    // The header is in row 3 and the food in row 4, which shows that the dates typed in the dialog
    // were used and not the ones offered.
    EXPECT_EQ(read.sheet->last_row(), 4);  // Tuesday's bread: a header and a food
    // One opening in all: the cancelled run before it added none.
    EXPECT_EQ(fx.launcher().opened.size(), 1u);
}

}  // namespace

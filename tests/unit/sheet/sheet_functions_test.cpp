// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sheet/numeric_field.h"
#include "support/expression_harness.h"

namespace numora {
namespace {

using testing::eval_text;

// One row for both the conversions and the dates. The name becomes part of the test's name, where
// GoogleTest accepts only letters, digits and underscores, and it must be unique within its suite.
struct function_case {
    const char* name;
    // Arguments may be left out or be 0. C_TO_F() converts 0 and gives 32. In JULIAN_DAY(2000,0,1)
    // the month alone is taken from today, December, while year and day stay as given; its
    // difference to JULIAN_DAY(2000,12,1) is therefore 0.
    const char* expression;
    // Counting starts differ between the date functions: YEAR_DAY gives 0 for 1 January, WEEK_DAY
    // gives 1 for Sunday and 7 for Saturday. Weeks begin on Sunday, and the first may be short: 1
    // January 2000 was a Saturday and alone in week 1, so Sunday 31 December begins week 54.
    // MONTHS counts whole months only, so 15 January to 14 March is 1 and to 15 March is 2.
    // QUARTERS counts changes of the calendar quarter, so one day from 31 December to 1 January is
    // already 1.
    double expected;
};

// Two suites run on this fixture, Conversions and Dates. Their prefixes keep the test names apart,
// so a further group needs a prefix of its own.
class SheetFunctions : public ::testing::TestWithParam<function_case> {};

// Results as a line stores them: to 7 decimals.
TEST_P(SheetFunctions, GiveTheStoredResult) {
    const auto& c = GetParam();
    // Cases that use today's date hold only while the day behind eval_text is fixed. From 1
    // January to 22 December 2026 it is 355 days, which is the value of DAYS(), and JULIAN_DAY()
    // moves with the same day.
    const auto r = eval_text(c.expression);
    // A failed evaluation has no number to compare, so the test ends here and shows the error's
    // own message.
    ASSERT_TRUE(r.ok) << c.expression << ": " << r.err.message;
    ASSERT_TRUE(r.v.is_number());
    // Both sides go through the same reduction to 7 decimals. Otherwise a value such as 60.0 / 7,
    // or the last binary digits of a product, could differ although a line would store the same
    // number.
    EXPECT_EQ(numeric_20_7(r.v.number), numeric_20_7(c.expected))
        << c.expression << " = " << r.v.number;
}

// Each direction has its own factor, and these are not exact inverses: one inch is 2.54 cm, and
// 2.54 * 0.3937 is 0.999998, not 1. Replacing a factor by the reciprocal of its partner would
// change stored results and fail here. The temperatures hang together through the same offset: 0
// C, 32 F and 273.16 K are one point in these cases.
INSTANTIATE_TEST_SUITE_P(Conversions, SheetFunctions,
                         ::testing::Values(function_case{"cm_to_in", "CM_TO_IN(10)", 3.937},
                                           function_case{"in_to_cm", "IN_TO_CM(10)", 25.4},
                                           function_case{"g_to_oz", "G_TO_OZ(100)", 3.52736},
                                           function_case{"oz_to_g", "OZ_TO_G(2)", 56.69904},
                                           function_case{"m_to_ft", "M_TO_FT(2)", 6.56166},
                                           function_case{"ft_to_m", "FT_TO_M(10)", 3.048},
                                           function_case{"kg_to_lb", "KG_TO_LB(2)", 4.40924},
                                           function_case{"lb_to_kg", "LB_TO_KG(2)", 0.9071848},
                                           function_case{"m_to_yd", "M_TO_YD(2)", 2.18722},
                                           function_case{"yd_to_m", "YD_TO_M(2)", 1.8288},
                                           function_case{"t_to_lt", "T_TO_LT(2)", 1.968413},
                                           function_case{"lt_to_t", "LT_TO_T(2)", 2.032094},
                                           function_case{"km_to_mi", "KM_TO_MI(10)", 6.213712},
                                           function_case{"mi_to_km", "MI_TO_KM(10)", 16.09344},
                                           function_case{"t_to_st", "T_TO_ST(2)", 2.204622},
                                           function_case{"st_to_t", "ST_TO_T(2)", 1.8143694},
                                           function_case{"l_to_pt", "L_TO_PT(2)", 4.226752},
                                           function_case{"pt_to_l", "PT_TO_L(2)", 0.946353},
                                           function_case{"l_to_gal", "L_TO_GAL(2)", 0.5283442},
                                           function_case{"gal_to_l", "GAL_TO_L(2)", 7.570824},
                                           function_case{"c_to_f", "C_TO_F(100)", 212},
                                           function_case{"f_to_c", "F_TO_C(212)", 100},
                                           function_case{"c_to_k", "C_TO_K(0)", 273.16},
                                           function_case{"k_to_c", "K_TO_C(273.16)", 0},
                                           function_case{"f_to_k", "F_TO_K(32)", 273.16},
                                           function_case{"k_to_f", "K_TO_F(273.16)", 32},
                                           function_case{"not_exact_inverses",
                                                         "CM_TO_IN(IN_TO_CM(1))", 0.999998},
                                           function_case{"left_out_is_zero", "C_TO_F()", 32}),
                         [](const auto& info) { return std::string(info.param.name); });

// Today is 22 December 2026 in these cases.
INSTANTIATE_TEST_SUITE_P(
    Dates, SheetFunctions,
    ::testing::Values(function_case{"julian_day_2000", "JULIAN_DAY(2000,1,1)", 2451545},
                      function_case{"julian_day_today", "JULIAN_DAY()", 2461397},
                      function_case{"julian_day_parts_default_apart",
                                    "JULIAN_DAY(2000,0,1) - JULIAN_DAY(2000,12,1)", 0},
                      function_case{"year_day_first", "YEAR_DAY(2024,1,1)", 0},
                      function_case{"year_day_last_of_leap_year", "YEAR_DAY(2024,12,31)", 365},
                      function_case{"year_day_last_of_common_year", "YEAR_DAY(2023,12,31)", 364},
                      function_case{"week_day_sunday", "WEEK_DAY(2024,1,7)", 1},
                      function_case{"week_day_saturday", "WEEK_DAY(2024,1,6)", 7},
                      function_case{"year_week_first", "YEAR_WEEK(2024,1,6)", 1},
                      function_case{"year_week_second_begins_sunday", "YEAR_WEEK(2024,1,7)", 2},
                      function_case{"year_week_54", "YEAR_WEEK(2000,12,31)", 54},
                      function_case{"month_week_first", "MONTH_WEEK(2024,3,1)", 1},
                      function_case{"month_week_after_sunday", "MONTH_WEEK(2024,3,3)", 2},
                      function_case{"days", "DAYS(2024,1,1,2024,3,1)", 60},
                      function_case{"days_negative", "DAYS(2024,3,1,2024,1,1)", -60},
                      function_case{"days_default_from_new_year", "DAYS()", 355},
                      function_case{"weeks_not_cut", "WEEKS(2024,1,1,2024,3,1)", 60.0 / 7},
                      function_case{"quarters_one_day_apart", "QUARTERS(2023,12,31,2024,1,1)", 1},
                      function_case{"quarters_same", "QUARTERS(2024,1,1,2024,3,31)", 0},
                      function_case{"months_same_month", "MONTHS(2024,3,10,2024,3,20)", 0},
                      function_case{"months_end_of_february", "MONTHS(2024,1,31,2024,2,29)", 0},
                      function_case{"months_backwards", "MONTHS(2024,3,15,2024,1,15)", -2},
                      function_case{"months_forwards", "MONTHS(2024,1,15,2024,3,15)", 2},
                      function_case{"months_short_of_whole", "MONTHS(2024,1,15,2024,3,14)", 1},
                      function_case{"months_backwards_short", "MONTHS(2024,3,15,2024,1,16)", -1},
                      function_case{"months_from_january_31", "MONTHS(2024,1,31,2024,3,31)", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The bad inputs differ in kind: a day the month does not have, 29 February in a common year, a
// month 13, a day with a fraction, and a text in place of a number. In MONTHS it is the second
// date that is wrong, so both dates have to be checked.
TEST(SheetFunctionFailures, DatesThatDoNotExistFail) {
    for (const char* e :
         {"JULIAN_DAY(2024,2,30)", "YEAR_DAY(2023,2,29)", "DAYS(2024,13,1)",
          "MONTHS(2024,1,1,2024,4,31)", "WEEK_DAY(2024,1,1.5)", "JULIAN_DAY('x')"}) {
        const auto r = eval_text(e);
        // EXPECT lets the loop go on, so one run shows every expression that is wrongly accepted.
        EXPECT_FALSE(r.ok) << e;
        // Either code will do, because the test does not fix which of the inputs counts as a bad
        // date and which as a bad argument.
        EXPECT_TRUE(r.err.code == eval_errc::invalid_date ||
                    r.err.code == eval_errc::invalid_argument)
            << e << ": " << r.err.message;
    }
    // The message shows the date as it was given, with month and day filled to two digits:
    // 2024,2,30 becomes 2024/02/30.
    EXPECT_EQ(eval_text("JULIAN_DAY(2024,2,30)").err.message, "2024/02/30 is not a valid date.");
}

// An expression evaluated by itself has no lines to add up. SUM must then fail with a message that
// names the function, not return 0 as if the sheet were empty.
TEST(SheetFunctionFailures, AggregatesNeedASheet) {
    const auto r = eval_text("SUM()");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.err.message, "Function SUM: it works only on the lines of a sheet.");
}

}  // namespace
}  // namespace numora

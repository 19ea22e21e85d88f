// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "sheet/numeric_field.h"
#include "sheet/sheet_aggregates.h"
#include "support/sheet_harness.h"

namespace numora {
namespace {

// Each case is a sheet whose last line holds the aggregate under test.
struct aggregate_case {
    // Becomes the end of the test's name, so it must be unique within its suite and hold just
    // letters, digits and underscores.
    const char* name;
    // Lines end in \n and are numbered from 1, which is what the from and to arguments of the
    // aggregates refer to.
    std::string sheet;
    double expected;
};

// sheet_test already brings the gtest base class, so the parameter comes from WithParamInterface;
// TestWithParam would add that base a second time.
class Aggregates : public testing::sheet_test,
                   public ::testing::WithParamInterface<aggregate_case> {};

// The result is read from the last line, so a case that has lines below its aggregate ends with T
// = S to carry the value down.
TEST_P(Aggregates, CoverTheLinesAbove) {
    const aggregate_case& c = GetParam();
    compute(c.sheet);
    // The streamed front() is evaluated only when the check fails, so it never runs on an empty
    // list.
    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_NEAR(sheet_.lines().back().RESULT, c.expected, 1e-7) << c.sheet;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, Aggregates,
    ::testing::Values(
        aggregate_case{"sum_of_lines_above", "A = 1\nB = 2\nC = 3\nS = Sum()\n", 6},
        aggregate_case{"sum_with_text_line", "A = 1\nheading\nC = 3\nS = Sum()\n", 4},
        aggregate_case{"sum_skips_skipped_lines", "A = 1\nIF NO\nB = 50\nENDIF\nS = Sum()\n", 1},
        aggregate_case{"sum_never_sees_lines_below", "A = 1\nS = Sum()\nB = 10\nT = S\n", 1},
        aggregate_case{"sum_of_exact_decimals", "A = 0.1\nB = 0.2\nC = 0.3\nS = Sum()*10\n", 6},
        aggregate_case{"sum_pattern_and_from",
                       "TOTAL1 = 5\n" + std::string(16, '\n') +
                           "TOTAL = 100\nX = 1\nTOTALB = 7\n"
                           "S = SUM('TOTAL*',20)\n",
                       7},
        aggregate_case{"pattern_does_not_match_indented_name",
                       "IF YES\nTOTAL = 4\nENDIF\nTOTALX = 1\nS = SUM('TOTAL*')\n", 1},
        aggregate_case{"star_pattern_matches_indented_name",
                       "IF YES\nTOTAL = 4\nENDIF\nTOTALX = 1\nS = SUM('*TOTAL*')\n", 5},
        aggregate_case{"question_mark_pattern", "A1 = 1\nA22 = 2\nB3 = 4\nS = SUM('A?')\n", 1},
        aggregate_case{"from_and_to", "A = 1\nB = 2\nC = 4\nD = 8\nS = Sum('',2,3)\n", 6},
        aggregate_case{"zero_bounds_are_not_given", "A = 1\nB = 2\nS = Sum(0,0,0)\n", 3},
        aggregate_case{"range_below_a_skipped_branch",
                       "A = 1\nIF NO\nB = 50\nENDIF\nC = 4\nD = 8\nS = Sum('',5,6)\n", 12},
        aggregate_case{"max_below_a_skipped_branch",
                       "A = 9\nIF NO\nB = 50\nENDIF\nC = 4\nD = 8\nM = Max('',3)\n", 8},
        aggregate_case{"to_beyond_current_line", "A = 1\nB = 2\nS = Sum('',1,99)\nC = 5\nT = S\n",
                       3},
        aggregate_case{"vsum_of_values", "A\tVALUE2=3;1\nB\tVALUE2=4;1\nS = VSum(2)\n", 7},
        aggregate_case{"vsum_without_column", "A = 5\nB = 6\nS = VSum()\n", 11},
        aggregate_case{"count_counts_text_lines", "A = 1\nheading\nB = 2\nN = Count()\n", 3},
        aggregate_case{"count_with_pattern", "A = 1\nAB = 1\nB = 1\nN = Count('A*')\n", 2},
        aggregate_case{"average_counts_text_lines", "heading\nA = 10\nB = 20\nM = Average()\n", 10},
        aggregate_case{"min_of_three", "A = 3\nB = -2\nC = 5\nM = Min()\n", -2},
        aggregate_case{"max_of_three", "A = 3\nB = -2\nC = 5\nM = Max()\n", 5},
        aggregate_case{"min_counts_text_line", "heading\nA = 3\nB = 5\nM = Min()\n", 0},
        aggregate_case{"max_with_from", "A = 9\nB = 3\nC = 5\nM = Max('',2)\n", 5},
        aggregate_case{"nothing_covered", "M = Max()\n", 0},
        aggregate_case{"variance_population",
                       "A = 2\nB = 4\nC = 4\nD = 4\nE = 5\nF = 5\nG = 7\n"
                       "H = 9\nV = VAR()\n",
                       4},
        aggregate_case{"standard_deviation",
                       "A = 2\nB = 4\nC = 4\nD = 4\nE = 5\nF = 5\nG = 7\n"
                       "H = 9\nV = STD()\n",
                       2},
        aggregate_case{"aggregates_in_one_line", "A = 2\nB = 4\nS = Sum() + Count()*100 + Max()\n",
                       210}),
    [](const auto& info) { return std::string(info.param.name); });

// A section runs upwards from the aggregate to the nearest text line, or to the top of the sheet.
// The pattern here needs no stars: 'APPLE' also finds XAPPLES, giving 1 + 2 = 3. A column out of
// range yields 0 without a message, unlike VSum, where it fails the line.
INSTANTIATE_TEST_SUITE_P(
    Sections, Aggregates,
    ::testing::Values(
        aggregate_case{"directly_under_text", "A = 5\nheading\nS = SumSect()\n", 0},
        aggregate_case{"stops_at_text_line", "A = 5\nheading\nB = 4\nC = 6\nS = SumSect()\n", 10},
        aggregate_case{"control_lines_do_not_stop",
                       "heading\nB = 4\nIF YES\nC = 6\nENDIF\nS = SumSect()\n", 10},
        aggregate_case{"reaches_the_top", "B = 4\nC = 6\nS = SumSect()\n", 10},
        aggregate_case{"skipped_lines_add_nothing",
                       "heading\nB = 4\nIF NO\nC = 6\nENDIF\nS = SumSect()\n", 4},
        aggregate_case{"pattern_is_a_run_of_characters",
                       "heading\nAPPLE = 1\nXAPPLES = 2\nC = 4\nS = SumSect('APPLE')\n", 3},
        aggregate_case{"vsumsect_adds_values",
                       "heading\nA\tVALUE4=3;1\nB\tVALUE4=5;1\nS = VSumSect(4)\n", 8},
        aggregate_case{"vsumsect_without_column", "heading\nA = 3\nB = 5\nS = VSumSect()\n", 8},
        aggregate_case{"vsumsect_column_out_of_range", "heading\nA = 3\nB = 5\nS = VSumSect(9)\n",
                       0}),
    [](const auto& info) { return std::string(info.param.name); });

// Letter case counts, and ? stands for exactly one character. In ABCBC the star of A*BC must reach
// past the first BC, since the pattern has to use up the whole name. The last case makes several
// stars retry before the missing C settles it.
TEST(AggregatePatterns, MatchNamesAsTheyAreStored) {
    struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"TOTAL", "TOTAL*", true},
        {"TOTAL12", "TOTAL*", true},
        {"   TOTAL", "TOTAL*", false},
        {"   TOTAL", "*TOTAL*", true},
        {"XTOTALY", "*TOTAL*", true},
        {"TOTAL", "total*", false},
        {"AB", "A?", true},
        {"A", "A?", false},
        {"ABC", "A?", false},
        {"", "*", true},
        {"ABC", "A*C", true},
        {"ABCBC", "A*BC", true},
        {"ABD", "A*C", false},
        {"A*B", "A*B", true},
        {"AAAAAAAB", "*A*A*A*C", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matches_pattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// A fixture without a parameter, for tests that check several lines of a sheet or run several
// sheets.
class AggregateFailures : public testing::sheet_test {};

TEST_F(AggregateFailures, WrongArgumentsFailTheLine) {
    compute("A = 1\nS = VSum(7)\nT = Sum(5)\nU = Sum('A', 'B')\n");
    EXPECT_TRUE(line(2).ERROR);
    EXPECT_TRUE(line(3).ERROR);
    EXPECT_TRUE(line(4).ERROR);
    EXPECT_THAT(
        messages(),
        ::testing::ElementsAre(
            "!\tLine 2 - syntax error (VSUM(7)) ! Function VSUM: argument 1 must be a value "
            "column from 1 to 5. (11)",
            "!\tLine 3 - syntax error (SUM(5)) ! Function SUM: argument 1 must be a text, "
            "not a number. (11)",
            "!\tLine 4 - syntax error (SUM('A', 'B')) ! Function SUM: argument 2 must be a "
            "number, not a text. (11)"));
}

// Sums on every line of a long sheet see exactly the lines above them.
TEST_F(AggregateFailures, RunningSumsStayExactOverALongSheet) {
    std::string text;
    for (int i = 1; i <= 1000; ++i) {
        text += "X" + std::to_string(i) + " = 0.1\n";
        text += "S" + std::to_string(i) + " = Sum('X*') + Count('S*')/1000\n";
    }
    compute(text);
    ASSERT_TRUE(messages().empty());
    // The comparison is exact, so the expected value goes through numeric_20_7 first; in plain
    // doubles 0.1 * 3 is already 0.30000000000000004. The assertion stops at the first wrong line,
    // as an error there could repeat in all later ones.
    for (int k = 1; k <= 1000; ++k)
        ASSERT_EQ(result(2 * static_cast<std::size_t>(k)), numeric_20_7(0.1 * k + (k - 1) / 1000.0))
            << k;
}

// The running sums hold whole numbers of 1e-7 of either sign, also past
// 2^63 of them, where the largest results of 12 integer digits lie. Those
// are as exact as a double times 1e7 is there: to some 1e-4.
TEST_F(AggregateFailures, SumsHoldEveryMagnitude) {
    // A within of 0 asks for an exact match. The cases with a from argument put huge values above
    // the range, which must leave no trace in the small result: 0.125 has to come out whole below
    // two lines that add up to nearly 2e12. The average is 1900000000000 / 3.
    const struct {
        const char* sheet;
        double expected;
        double within;
    } cases[] = {
        {"A = 999999999999.5\nB = -99999999999.5\nS = Sum()\n", 900000000000, 1e-3},
        {"A = 999999999999.5\nB = 0.25\nS = Sum('',2)\n", 0.25, 0},
        {"A = 999999999999.5\nB = -0.25\nS = Sum('',2)\n", -0.25, 0},
        // The sums above the range pass 2^64 whole numbers of 1e-7.
        {"A = 999999999999.5\nB = 999999999999.5\nC = 0.125\nS = Sum('',3)\n", 0.125, 0},
        {"A = 999999999999.5\nB = 999999999999.5\nC = -99999999999\nM = Average()\n",
         633333333333.3333333, 1e-3},
        {"A = -0.1\nB = -0.2\nC = -0.0000001\nS = Sum()*10\n", -3.000001, 0},
        {"A = 0.0000001\nB = -0.0000001\nS = Sum()\n", 0, 0},
    };
    for (const auto& c : cases) {
        compute(c.sheet);
        // Has to be an assertion, so that a sheet with errors ends the test before its last result
        // is read.
        ASSERT_TRUE(messages().empty()) << c.sheet << messages().front();
        const double got = sheet_.lines().back().RESULT;
        if (c.within == 0)
            EXPECT_EQ(got, numeric_20_7(c.expected)) << c.sheet;
        else
            EXPECT_NEAR(got, c.expected, c.within) << c.sheet;
    }
}

}  // namespace
}  // namespace numora

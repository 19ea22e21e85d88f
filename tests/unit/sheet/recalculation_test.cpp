// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/evaluator/evaluator.h"
#include "platform/evaluator/function_table.h"
#include "sheet/numeric_field.h"
#include "support/sheet_harness.h"

namespace numora {
namespace {

using ::testing::ElementsAre;

// Runs small sheets through whole passes and checks what is left in the lines: results, values,
// error and skip marks, indentation and the messages shown. A sheet is written as text, with tabs
// between fields where a line needs more than a name and an expression. Tests of a change copy a
// line, alter it, put it back and call calc_line again. Mind the two ways of counting: line() and
// result() count from 1 as the messages do, set_line, insert_line and remove_line from 0. Two
// tables of cases cover chains of parts and the rounding of a number to its field.
class Recalculation : public testing::sheet_test {};

// --- chains of names -------------------------------------------------------------

TEST_F(Recalculation, LinesUseTheLinesAbove) {
    compute("A = 2\nB = A*3\nC = B+A\n");
    EXPECT_THAT(results(), ElementsAre(2, 6, 8));
    line_record a = line(1);
    a.EXPRESSION = "3";
    sheet_.set_line(0, a);
    sheet_.calc_line();
    EXPECT_THAT(results(), ElementsAre(3, 9, 12));
    EXPECT_TRUE(messages().empty());
}

// A line reads the stored, rounded result of the line above and not the full quotient. A is kept
// as 0.3333333, so B is 0.9999999 and not 1.
TEST_F(Recalculation, LinesComputeWithTheStoredSevenDecimals) {
    compute("A = 1/3\nB = A*3\n");
    EXPECT_EQ(result(1), 0.3333333);
    EXPECT_EQ(result(2), 0.9999999);
}

TEST_F(Recalculation, ANameDefinedOnlyBelowFailsAndTheLinesUsingItComputeWithZero) {
    compute("B = C+1\nC = 5\nD = B*2+1\n");
    EXPECT_THAT(results(), ElementsAre(0, 5, 1));
    EXPECT_TRUE(line(1).ERROR);
    EXPECT_FALSE(line(3).ERROR);
    EXPECT_THAT(messages(),
                ElementsAre("!\tLine 1 - syntax error (C+1) ! Variable 'C' is not found. (12)"));
}

TEST_F(Recalculation, ALaterLineOfTheSameNameDefinesItAnew) {
    compute("A = 1\nB = A\nA = 10\nC = A\n");
    EXPECT_THAT(results(), ElementsAre(1, 1, 10, 10));
}

TEST_F(Recalculation, ALineSeesItsOwnFieldsAndTheEarlierLineOfItsName) {
    compute(
        "A = 4\nA = A+1;RESULT*10\n"
        "X\tLEN(COMMENTS)+VALUE2\tfive!\t0\t3\n");
    EXPECT_EQ(result(2), 50);
    EXPECT_EQ(result(3), 8);
}

// The nearest definition above decides what B3 means. C is 7*2 + 1 = 15, where the 1 is the result
// of line B itself.
TEST_F(Recalculation, ValuesOfALineAreItsNameWithADigit) {
    compute(
        "B\tVALUE3=7;1\n"
        "C = B3*2 + B\n"
        "B3 = 100\n"
        "D = B3\n"
        "B\tVALUE3=9;2\n"
        "E = B3\n");
    EXPECT_EQ(result(2), 15);   // B3 is the third value of B
    EXPECT_EQ(result(4), 100);  // the line named B3 came later
    EXPECT_EQ(result(6), 9);    // and then a new line B
}

// What a name means follows every change of the sheet between passes: the
// same expression text, kept from the pass before, finds the line that
// defines its name now.
TEST_F(Recalculation, NamesFollowRenamedInsertedRemovedAndSkippedLines) {
    // A3 is the third value of A here. It is 0, so D is 0 + 12.
    compute("A = 1\nB = 2\nC = A*10+B\nD = A3+C\n");
    EXPECT_THAT(results(), ElementsAre(1, 2, 12, 12));

    line_record b = line(2);
    b.VARIABLE = "A";  // the later line of the name decides
    sheet_.set_line(1, b);
    sheet_.calc_line();
    // C fails and gives 0, and D, which uses C, is then 0 + 0.
    EXPECT_THAT(results(), ElementsAre(1, 2, 0, 0));
    EXPECT_TRUE(line(3).ERROR);  // B is no longer defined

    line_record a3;
    a3.VARIABLE = "A3";
    a3.EXPRESSION = "5";
    // Index 2 places the new line below both lines named A and above C and D. D now reads 5 from
    // it and adds the 0 of the failing C.
    sheet_.insert_line(2, a3);  // A3, defined after A, is no value of A now
    sheet_.calc_line();
    EXPECT_THAT(results(), ElementsAre(1, 2, 5, 0, 5));
    EXPECT_TRUE(line(4).ERROR);

    sheet_.remove_line(2);
    line_record b_again = line(2);
    b_again.VARIABLE = "B";
    sheet_.set_line(1, b_again);
    sheet_.calc_line();
    EXPECT_THAT(results(), ElementsAre(1, 2, 12, 12));
    EXPECT_FALSE(line(3).ERROR);
    EXPECT_FALSE(line(4).ERROR);

    compute("IF YES\nX = 1\nENDIF\nY = X+1\n");
    EXPECT_EQ(result(4), 2);
    line_record condition = line(1);
    condition.EXPRESSION = "NO";
    sheet_.set_line(0, condition);
    sheet_.calc_line();
    // X was computed in the pass before, but a skipped line defines nothing, so its old result
    // must not be found either.
    EXPECT_EQ(result(4), 0);  // X is in a branch not taken
    EXPECT_TRUE(line(4).ERROR);
}

// --- chains of parts ----------------------------------------------------------------

struct chain_case {
    const char* name;
    const char* expression;
    // 0 when no plain part gave a number, as in a chain that is only an assignment.
    double result;
    double value1;
    // Stays set when a later part succeeds: "NOPE;7" gives 7 and is still marked.
    bool error;
    std::size_t messages;
};

class Chains : public testing::sheet_test, public ::testing::WithParamInterface<chain_case> {};

// A failing part is reported and the parts after it still run. A part of blanks does end the
// chain: "1; ;2" stops at 1, while "1;;;2" has nothing at all between its semicolons and goes on
// to 2.
TEST_P(Chains, ComputeEveryPart) {
    const chain_case& c = GetParam();
    compute(std::string("X = ") + c.expression + "\n");
    EXPECT_EQ(result(1), c.result);
    EXPECT_EQ(line(1).VALUE[0], c.value1);
    EXPECT_EQ(line(1).ERROR, c.error);
    EXPECT_EQ(messages().size(), c.messages) << (messages().empty() ? "" : messages().front());
}

INSTANTIATE_TEST_SUITE_P(
    All, Chains,
    ::testing::Values(chain_case{"assignment_then_result", "VALUE1=2;VALUE1*3", 6, 2, false, 0},
                      chain_case{"last_plain_part_wins", "1;2", 2, 0, false, 0},
                      chain_case{"several_semicolons_count_as_one", "1;;;2", 2, 0, false, 0},
                      chain_case{"blanks_in_assignment", "value 1 =5", 0, 0, true, 1},
                      chain_case{"assignment_with_blanks_around", " VALUE1 = 4 ; VALUE1 + 1 ", 5, 4,
                                 false, 0},
                      chain_case{"failing_first_part", "NOPE;7", 7, 0, true, 1},
                      chain_case{"blank_part_stops", "1; ;2", 1, 0, false, 0},
                      chain_case{"trailing_semicolon", "3;", 3, 0, false, 0},
                      chain_case{"text_result", "'abc'", 0, 0, true, 1},
                      chain_case{"logical_assignment", "VALUE1=.T.;4", 4, 0, true, 1},
                      chain_case{"assignment_only", "VALUE1=8", 0, 8, false, 0},
                      chain_case{"value_seven", "VALUE7=1;2", 2, 0, true, 1},
                      chain_case{"value_x", "VALUEX=1", 0, 0, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Three parts fail in three ways, and each gives its own message in the order of the parts. The
// first message shows the text 'a' in capitals.
TEST_F(Recalculation, MessagesOfChainPartsNameThePart) {
    compute("A = 1\nX = 'a';NOPE + 1;VALUE7=1\n");
    EXPECT_THAT(
        messages(),
        ElementsAre("!\tExpression return not a numeric result ! Line 2 ('A') !",
                    "!\tLine 2 - syntax error (NOPE + 1) ! Variable 'NOPE' is not found. (12)",
                    "!\tLine 2 - syntax error (VALUE7=1) ! VALUE7 cannot be assigned: only "
                    "VALUE1 to VALUE5 can. (17)"));
}

// --- numbers too large for a field ----------------------------------------------------

TEST_F(Recalculation, OverflowIsReportedOnceAndTheFieldKeepsItsValue) {
    // An overflow loses only the part it happens in, and its target keeps what it had: A keeps the
    // 5 of its first part, VALUE2 the 7 it came with. Line A gets no error mark, and C goes on
    // with 5+1 = 6.
    compute(
        "A = 5;1/0\n"
        "B\tVALUE2=1/0;1\t\t0\t7\n"
        "C = A+1\n");
    EXPECT_EQ(result(1), 5);
    EXPECT_FALSE(line(1).ERROR);
    EXPECT_EQ(line(2).VALUE[1], 7);
    EXPECT_EQ(result(2), 1);
    EXPECT_EQ(result(3), 6);
    EXPECT_THAT(
        messages(),
        ElementsAre(
            "!\tLine 1 (A) - Numeric overflow. Data was lost.  May be a dividing onto zero ! !",
            "!\tLine 2 (B) - Numeric overflow. Data was lost.  May be a dividing onto zero ! !"));
}

struct field_case {
    const char* name;
    double in;
    // Empty when the number does not fit the field and is refused.
    std::optional<double> stored;
};

class NumericField : public ::testing::TestWithParam<field_case> {};

// Halves go away from zero on both sides: 1.00000005 becomes 1.0000001 and -0.00000005 becomes
// -0.0000001. The range is not symmetric, since a minus sign takes the place of one digit: twelve
// digits fit before the point in a positive number, eleven in a negative one.
TEST_P(NumericField, RoundsToSevenDecimalsAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(numeric_20_7(GetParam().in), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    All, NumericField,
    ::testing::Values(field_case{"third", 1.0 / 3, 0.3333333},
                      field_case{"half_up", 1.00000005, 1.0000001},
                      field_case{"half_away_negative", -0.00000005, -0.0000001},
                      field_case{"below_half", 2.00000004999, 2.0},
                      field_case{"largest", 999999999999.0, 999999999999.0},
                      field_case{"too_large", 1e12, std::nullopt},
                      field_case{"rounds_into_too_large", 999999999999.99999999, std::nullopt},
                      field_case{"largest_negative", -99999999999.0, -99999999999.0},
                      field_case{"too_large_negative", -100000000000.0, std::nullopt},
                      field_case{"infinite", HUGE_VAL, std::nullopt},
                      field_case{"not_a_number", NAN, std::nullopt},
                      field_case{"negative_zero", -0.00000001, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- IF blocks ------------------------------------------------------------------------

TEST_F(Recalculation, AFalseBranchIsSkippedAndDefinesNothing) {
    // Both branches use the name X, so Y = 20 shows that the X of the ELSE branch is the one
    // defined.
    compute("IF NO\nX = 1\nELSE\nX = 2\nENDIF\nY = X*10\n");
    EXPECT_EQ(result(6), 20);
    EXPECT_EQ(result(2), 0);
    EXPECT_TRUE(line(2).IF_OUT);
    EXPECT_EQ(line(2).VARIABLE, "X");  // keeps its old indentation
    EXPECT_EQ(line(4).VARIABLE, "   X");
    EXPECT_FALSE(line(4).IF_OUT);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Recalculation, ASkippedLineKeepsTheIndentationItHad) {
    load("IF YES\nX = 1\nENDIF\n");
    sheet_.calc_line();
    EXPECT_EQ(line(2).VARIABLE, "   X");
    line_record cond = line(1);
    cond.EXPRESSION = "NO";
    // The first pass has indented X by three blanks. The second skips the line, marks it and
    // leaves its name field as it is.
    sheet_.set_line(0, cond);
    sheet_.calc_line();
    EXPECT_EQ(line(2).VARIABLE, "   X");
    EXPECT_TRUE(line(2).IF_OUT);
}

TEST_F(Recalculation, AnEmptyConditionBecomesYes) {
    compute("IF\nX = 1\nELSE\nX = 2\nENDIF\n");
    // The YES is written into the line itself and not just assumed for this pass.
    EXPECT_EQ(line(1).EXPRESSION, "YES");
    EXPECT_EQ(result(2), 1);
    EXPECT_TRUE(line(4).IF_OUT);
}

// A number is not taken for a truth value, not even 1. The line is marked, its branch is skipped
// and ELSE is computed.
TEST_F(Recalculation, ANonLogicalConditionIsAnErrorAndCountsAsFalse) {
    compute("IF 1\nX = 1\nELSE\nX = 2\nENDIF\n");
    EXPECT_TRUE(line(1).ERROR);
    EXPECT_TRUE(line(2).IF_OUT);
    EXPECT_EQ(result(4), 2);
    EXPECT_THAT(messages(),
                ElementsAre("!\tExpression return not a logical result ! Line 1 (1) !"));
}

TEST_F(Recalculation, AFailingConditionIsReportedAndCountsAsFalse) {
    compute("IF Z > 1\nX = 1\nELSE\nX = 2\nENDIF\n");
    EXPECT_TRUE(line(1).ERROR);
    EXPECT_EQ(result(4), 2);
    EXPECT_THAT(messages(),
                ElementsAre("!\tLine 1 - syntax error (Z > 1) ! Variable 'Z' is not found. (12)"));
}

TEST_F(Recalculation, ANestedBlockInASkippedBranchIsSkippedWhole) {
    compute(
        "IF NO\n"
        "IF YES\n"
        "A = 1\n"
        "ELSE\n"
        "A = 2\n"
        "ENDIF\n"
        "B = 3\n"
        "ELSE\n"
        "C = 4\n"
        "ENDIF\n");
    for (std::size_t n = 2; n <= 7; ++n) EXPECT_TRUE(line(n).IF_OUT) << n;
    EXPECT_FALSE(line(8).IF_OUT);
    EXPECT_EQ(result(9), 4);
    EXPECT_EQ(line(9).VARIABLE, "   C");
}

TEST_F(Recalculation, IndentationFollowsTheDepth) {
    // Three blanks for each open block. An ENDIF stands under its own IF, so the depth goes down
    // before its name is written.
    compute("IF YES\nA = 1\nIF YES\nB = 2\nENDIF\nC = 3\nENDIF\nD = 4\n");
    EXPECT_THAT(names(),
                ElementsAre("IF", "   A", "   IF", "      B", "   ENDIF", "   C", "ENDIF", "D"));
}

// Skipped lines, control lines and headings all count, so the number in the message is the line's
// place in the sheet.
TEST_F(Recalculation, ErrorMessagesCountEveryLine) {
    compute("IF NO\nA = 1\nENDIF\nHeading\nB = NOPE\n");
    EXPECT_THAT(
        messages(),
        ElementsAre("!\tLine 5 - syntax error (NOPE) ! Variable 'NOPE' is not found. (12)"));
}

// The end of the sheet closes an open block, and that is no error.
TEST_F(Recalculation, AnIfWithoutEndifRunsToTheEnd) {
    compute("IF NO\nA = 1\nB = 2\n");
    EXPECT_TRUE(line(2).IF_OUT);
    EXPECT_TRUE(line(3).IF_OUT);
    EXPECT_TRUE(messages().empty());
}

// A stray ELSE must not switch the computing off, and a stray ENDIF must not disturb the depth: B
// and C still give 2 and 3, and no name is moved.
TEST_F(Recalculation, UnpairedElseAndEndifAreMarkedAndIgnored) {
    compute("A = 1\nELSE\nB = A+1\nENDIF\nC = B+1\n");
    EXPECT_THAT(results(), ElementsAre(1, 0, 2, 0, 3));
    EXPECT_TRUE(line(2).ERROR);
    EXPECT_TRUE(line(4).ERROR);
    EXPECT_FALSE(line(3).IF_OUT);
    EXPECT_THAT(names(), ElementsAre("A", "ELSE", "B", "ENDIF", "C"));
    EXPECT_THAT(messages(),
                ElementsAre("!\tLine 2 - ELSE without IF !", "!\tLine 4 - ENDIF without IF !"));
}

// Twelve open blocks ask for 36 blanks, but the name field has 30 characters. The indentation gets
// only what the name leaves over: nothing beside the name of 30 characters, 29 blanks before B and
// 28 before IF.
TEST_F(Recalculation, IndentationNeverCostsTheName) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += "IF YES\n";
    text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234 = 7\nB = ABCDEFGHIJKLMNOPQRSTUVWXYZ1234 + 1\n";
    for (int i = 0; i < 12; ++i) text += "ENDIF\n";
    compute(text);
    EXPECT_EQ(line(13).VARIABLE, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    EXPECT_EQ(result(14), 8);
    EXPECT_EQ(line(14).VARIABLE, std::string(29, ' ') + "B");
    EXPECT_EQ(line(12).VARIABLE, std::string(28, ' ') + "IF");  // right-aligned in 30
    EXPECT_TRUE(messages().empty());
}

// --- names the sheet defines ----------------------------------------------------------

TEST_F(Recalculation, ArgumentsAreOneInAFunctionsSheet) {
    // In a function's sheet each argument stands for 1 while it is being written: FA is 1*2 = 2
    // and FB is 1 + 2 = 3. With the flag off, the same line fails.
    sheet_.set_Function(true);
    compute("FA = ARGUMENT1*2\nFB = ARGUMENT10 + FA\n");
    EXPECT_THAT(results(), ElementsAre(2, 3));

    sheet_.set_Function(false);
    prompter_.clear();
    sheet_.calc_line();
    EXPECT_TRUE(line(1).ERROR);
}

TEST_F(Recalculation, PublicVariablesAreSeenAndWrittenByTheirLine) {
    registry_.set_number("UDV_RATE", 5);
    // The line named UDV_RATE writes its result to the registry, but only when the pass reaches
    // it: A above still reads 5 and gives 10, B below reads 7.
    compute("A = UDV_RATE*2\nUDV_RATE = 7\nB = UDV_RATE\n");
    EXPECT_THAT(results(), ElementsAre(10, 7, 7));
    EXPECT_EQ(registry_.find("UDV_RATE")->number, 7);
}

// Being in the registry is not enough: a setting whose name is not a public variable's must stay
// out of reach for expressions.
TEST_F(Recalculation, OnlyPublicVariablesOfTheRegistryAreSeen) {
    registry_.set_logical("__Recreate_Indexes", true);
    compute("A = IIF(__Recreate_Indexes, 1, 2)\n");
    EXPECT_TRUE(line(1).ERROR);
}

// A stand-in for the library of user-defined functions.
class fake_library final : public function_library {
public:
    bool has(std::string_view name) const override {
        return name == "UDF_DOUBLE" || name == "UDF_SETA";
    }
    bool call(std::string_view name, std::span<const value> args, eval_context& ctx, value& out,
              eval_error& err) override {
        // A missing or non-numeric first argument counts as 0.
        const double x = args.empty() || !args[0].is_number() ? 0 : args[0].number;
        // The context carries the caller's scope, so this changes A for the lines still to come.
        if (name == "UDF_SETA") ctx.scope->assign(name_ref::of("A"), value::of_number(x));
        out = value::of_number(2 * x);
        return true;
    }
};

TEST_F(Recalculation, LibraryFunctionsAreCalledAndMayChangeTheCallersVariables) {
    fake_library library;
    sheet_.set_function_library(&library);
    // B is 2*(1+1) = 4 and C is 2*40 = 80. Setting A to 40 shows in D, while the line that defined
    // A keeps its own result of 1.
    compute("A = 1\nB = UDF_DOUBLE(A+1)\nC = UDF_SETA(40)\nD = A\nE = UDF_NONE(1)\n");
    EXPECT_THAT(results(), ElementsAre(1, 4, 80, 40, 0));
    EXPECT_THAT(messages(), ElementsAre("!\tLine 5 - syntax error (UDF_NONE(1)) ! Function "
                                        "'UDF_NONE' is not defined. (13)"));
}

// --- what a recalculation leaves -----------------------------------------------------------

TEST_F(Recalculation, TextAndControlLinesKeepTheirResult) {
    load("Heading\nIF YES\nA = 1\nENDIF\n");
    line_record heading = line(1);
    // An odd value that nothing in this sheet computes, so finding it afterwards shows that the
    // pass did not write it.
    heading.RESULT = 12.5;
    sheet_.set_line(0, heading);
    sheet_.calc_line();
    EXPECT_EQ(result(1), 12.5);
}

// The error mark belongs to a single pass: once the expression is mended, the next pass takes it
// away.
TEST_F(Recalculation, FailuresLeaveNoStateBehind) {
    compute("A = NOPE\n");
    EXPECT_TRUE(line(1).ERROR);
    line_record a = line(1);
    a.EXPRESSION = "2";
    sheet_.set_line(0, a);
    sheet_.calc_line();
    EXPECT_FALSE(line(1).ERROR);
    EXPECT_EQ(result(1), 2);
}

// The pass visits all the lines, yet it must not move the user's place.
TEST_F(Recalculation, TheCurrentLineStaysWhereItWas) {
    load("A = 1\nB = 2\nC = 3\n");
    sheet_.set_current(1);
    sheet_.calc_line();
    EXPECT_EQ(sheet_.current(), 1u);
}

struct recording_observer final : sheet_observer {
    int resets = 0, changes = 0, modified = 0, focus = 0;
    void sheet_reset() override { ++resets; }
    // Only the calls are counted; the range of lines is ignored.
    void lines_changed(std::size_t, std::size_t) override { ++changes; }
    void sheet_modified() override { ++modified; }
    void focus_cell(std::size_t, sheet_column c) override {
        if (c == sheet_column::expression) ++focus;
    }
};

TEST_F(Recalculation, ObserversHearOfChanges) {
    recording_observer o;
    // The subscription has to be held in a variable, because notices stop when it ends. Declared
    // after the observer, it is also gone before the observer is.
    subscription listening = sheet_.subscribe(o);
    load("A = 1\n");
    sheet_.calc_line();
    sheet_.check_var_name();
    sheet_.new_line();
    sheet_.zap();
    // These are totals over the five calls above, not counts for a single one.
    EXPECT_EQ(o.resets, 2);
    EXPECT_EQ(o.changes, 2);
    EXPECT_EQ(o.modified, 1);
    EXPECT_EQ(o.focus, 1);

    // A subscription that ends hears no more.
    listening.reset();
    // The same kind of calls as before; totals that stay put show that the ended subscription is
    // no longer served.
    load("A = 1\n");
    sheet_.calc_line();
    EXPECT_EQ(o.resets, 2);
    EXPECT_EQ(o.changes, 2);
}

}  // namespace
}  // namespace numora

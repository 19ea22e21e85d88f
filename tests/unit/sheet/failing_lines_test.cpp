// SPDX-License-Identifier: GPL-3.0-or-later
// A failing line is shown in a message box once: later recalculations keep
// its messages with the line, until the line, its messages or what it read
// change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/sheet_harness.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Puts a sheet through edits and recalculations and checks which failures reach the message box
// and which stay only with their line. messages() gives what was boxed, and recalculate() empties
// that list first, so its result belongs to one pass. line_messages() gives what a line keeps,
// boxed or not. The fixture's helpers, line() and result() count lines from 1, while the sheet's
// own calls count rows from 0.
class FailingLines : public testing::sheet_test {
protected:
    void set_expression(std::size_t line_no, std::string expression) {
        // The whole record is copied so that nothing but the expression differs. The tests expect
        // the new failure from the recalculate() that follows, not from set_line().
        line_record l = line(line_no);
        l.EXPRESSION = std::move(expression);
        sheet_.set_line(line_no - 1, std::move(l));
    }
    // The messages boxed by one more recalculation.
    std::vector<std::string> recalculate() {
        // Without this, boxes from compute() or an earlier pass would be returned again.
        prompter_.clear();
        sheet_.calc_line();
        return messages();
    }
};

// This is the boxed form: the mark "!", a tab, then the text. Adding 2 to the pointer skips mark
// and tab and leaves the text as the line keeps it.
constexpr const char* c_not_found =
    "!\tLine 2 - syntax error (C+1) ! Variable 'C' is not found. (12)";

TEST_F(FailingLines, AreBoxedOnceThenOnlyKeptWithTheLine) {
    compute("A = 1\nB = C+1\nD = A*2\n");
    EXPECT_THAT(messages(), ElementsAre(c_not_found));
    EXPECT_THAT(sheet_.line_messages(1), ElementsAre(c_not_found + 2));
    EXPECT_THAT(sheet_.line_messages(0), IsEmpty());

    // A itself changes, but B does not read it: B says the same, unboxed.
    set_expression(1, "5");
    EXPECT_THAT(recalculate(), IsEmpty());
    // The mark stays set, so an empty message box does not mean that the line passed.
    EXPECT_TRUE(line(2).ERROR);
    EXPECT_THAT(sheet_.line_messages(1), ElementsAre(c_not_found + 2));
    // D is 5*2 = 10: the failing line above it does not stop the pass.
    EXPECT_EQ(result(3), 10);

    // A changed expression is a new failure.
    set_expression(2, "C+2");
    EXPECT_THAT(recalculate(),
                ElementsAre("!\tLine 2 - syntax error (C+2) ! Variable 'C' is not found. (12)"));
    EXPECT_THAT(recalculate(), IsEmpty());
}

// The failure has the same text for A = 1 and A = 4, so the value read is what tells the two
// apart.
TEST_F(FailingLines, AreBoxedAgainWhenWhatTheyReadChanges) {
    compute("A = 1\nB = SQRT(-A)\n");
    ASSERT_EQ(messages().size(), 1u);
    const std::string first = messages().front();

    set_expression(1, "2-1");  // the same value: B read the same
    EXPECT_THAT(recalculate(), IsEmpty());

    set_expression(1, "4");
    const auto again = recalculate();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front(), first);  // the same text, from another value
}

TEST_F(FailingLines, AggregatesAndTheLinesOwnFieldsCountAsRead) {
    // Two expressions share the line and both fail: -SUM() is -1 from the A above, and -1-VALUE2
    // is -1 while VALUE2 is 0.
    compute("A = 1\nB = SQRT(-SUM());SQRT(-1-VALUE2)\n");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_THAT(recalculate(), IsEmpty());
    set_expression(1, "3");
    // Only the first expression reads A, yet both messages come again: a change in what was read
    // counts for the whole line.
    EXPECT_EQ(recalculate().size(), 2u);

    line_record b = line(2);
    // VALUE[1] is VALUE2, which the second expression reads, so its argument becomes -1-4 = -5.
    // Again both messages are boxed.
    b.VALUE[1] = 4;
    sheet_.set_line(1, b);
    EXPECT_EQ(recalculate().size(), 2u);
    EXPECT_THAT(recalculate(), IsEmpty());
}

// The last expression equals the first one, so this fails if a passing recalculation does not
// clear what was remembered of the earlier failure.
TEST_F(FailingLines, ALineThatPassedInBetweenFailsAnew) {
    compute("B = C+1\n");
    ASSERT_EQ(messages().size(), 1u);
    set_expression(1, "1");
    EXPECT_THAT(recalculate(), IsEmpty());
    EXPECT_THAT(sheet_.line_messages(0), IsEmpty());
    set_expression(1, "C+1");
    EXPECT_EQ(recalculate().size(), 1u);
}

TEST_F(FailingLines, ALineMovedByALineAboveIsNotBoxedAgain) {
    compute("A = 1\nB = C+1\n");
    ASSERT_EQ(messages().size(), 1u);
    line_record text;
    text.EXPRESSION = "Heading";
    sheet_.insert_line(0, text);
    EXPECT_THAT(recalculate(), IsEmpty());
    // What it keeps names the place it has now.
    EXPECT_THAT(sheet_.line_messages(2),
                ElementsAre("Line 3 - syntax error (C+1) ! Variable 'C' is not found. (12)"));
}

TEST_F(FailingLines, AnUndoOrRedoOfAnotherEditDoesNotBoxThemAgain) {
    compute("A = 1\nB = C+1\n");
    ASSERT_EQ(messages().size(), 1u);
    prompter_.clear();
    sheet_.leave_cell(0, sheet_column::expression, "2");
    sheet_.insert_comments();
    EXPECT_THAT(messages(), IsEmpty());
    for (int step = 0; step < 2; ++step) ASSERT_TRUE(sheet_.undo());
    EXPECT_EQ(line(1).EXPRESSION, "1");
    // One redo brings back the expression but not the text line, so B is still at row 1 below.
    ASSERT_TRUE(sheet_.redo());
    EXPECT_THAT(messages(), IsEmpty());
    EXPECT_THAT(sheet_.line_messages(1), ElementsAre(c_not_found + 2));
    // The failure is still a new one when its own line changes.
    set_expression(2, "C+2");
    EXPECT_EQ(recalculate().size(), 1u);
}

// The two lines are identical and their messages differ in the line number alone, so a failure has
// to be remembered for its line.
TEST_F(FailingLines, EachFailingLineIsBoxedTheFirstTimeEvenWhenAnotherSaysTheSame) {
    compute("B = C+1\nB = C+1\n");
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_THAT(recalculate(), IsEmpty());
}

TEST_F(FailingLines, EveryKindOfMessageIsKeptAndNotBoxedTwice) {
    compute(
        "IF\t1\n"
        "ENDIF\n"
        "ELSE\n"
        "X = 'a';NOPE\n"
        "Y = 1/0\n");
    // The IF with a number, the ELSE outside a block and the overflow give one message each, and
    // the line with X gives two, one for each of its expressions: 5 in all.
    EXPECT_EQ(messages().size(), 5u);
    EXPECT_THAT(recalculate(), IsEmpty());
    for (std::size_t row : {0u, 2u, 4u}) EXPECT_EQ(sheet_.line_messages(row).size(), 1u) << row;
    EXPECT_EQ(sheet_.line_messages(3).size(), 2u);
}

TEST_F(FailingLines, AnOverflowNamesItsLineAndMarksItWithoutAnError) {
    compute("A = 0\n  rate = 1/A\n");
    const std::string overflow =
        "Line 2 (RATE) - Numeric overflow. Data was lost.  May be a dividing onto zero ! !";
    EXPECT_THAT(messages(), ElementsAre("!\t" + overflow));
    EXPECT_THAT(sheet_.line_messages(1), ElementsAre(overflow));
    // An overflow is a message about the result, not a failed evaluation, so the line is not
    // marked as wrong.
    EXPECT_FALSE(line(2).ERROR);
    EXPECT_THAT(recalculate(), IsEmpty());
}

TEST_F(FailingLines, TheStatusLineShowsTheCurrentLinesMessages) {
    compute("A = 1\nX = 'a';NOPE\n");
    sheet_.set_current(0);
    EXPECT_EQ(sheet_.current_line_message(), "");
    sheet_.set_current(1);
    // Both messages are run together in the order of the expressions that caused them.
    EXPECT_EQ(sheet_.current_line_message(),
              "Expression return not a numeric result ! Line 2 ('A') !  "
              "Line 2 - syntax error (NOPE) ! Variable 'NOPE' is not found. (12)");
}

// --- what the Result cell shows ------------------------------------------------

struct shown_case {
    // Becomes the last part of the test's name, so it has to be unique and may hold only letters,
    // digits and underscores.
    const char* name;
    const char* text;  // one line
    bool shown;
};

class ResultShown : public testing::sheet_test, public ::testing::WithParamInterface<shown_case> {};

// A stored 0 cannot tell a computed zero from a line that gave nothing, so shows_result() must go
// by whether a value was computed. "A = 4;NOPE" fails too, but after a value, and is shown.
TEST_P(ResultShown, OnComputedLinesAZeroIncluded) {
    compute(GetParam().text);
    // The last line is the one asked about, because "skipped_line" needs an IF above it.
    const std::size_t last = sheet_.size() - 1;
    EXPECT_EQ(sheet_.shows_result(last), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(All, ResultShown,
                         ::testing::Values(shown_case{"computed_zero", "A = 0\n", true},
                                           shown_case{"computed_zero_from_a_sum", "A = 2-2\n",
                                                      true},
                                           shown_case{"computed_number", "A = 5\n", true},
                                           shown_case{"no_expression", "A\t\n", false},
                                           shown_case{"text_line", "Heading\n", false},
                                           shown_case{"control_line", "IF\tYES\n", false},
                                           shown_case{"skipped_line", "IF\tNO\nA = 0\n", false},
                                           shown_case{"failed_with_nothing", "A = NOPE\n", false},
                                           shown_case{"failed_after_a_value", "A = 4;NOPE\n", true},
                                           shown_case{"overflow_with_nothing", "A = 1/0\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numora

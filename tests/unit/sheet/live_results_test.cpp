// SPDX-License-Identifier: GPL-3.0-or-later
// Live results: the text typed into an open cell stands in for the stored
// one, so that the results show while the user types; nothing is stored and
// no message is shown until the cell is left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

#include "support/sheet_harness.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps what the sheet announces: each changed range as a zero-based pair with both ends included,
// so {1, 2} means the second and third lines, and a count for each of the other two notices.
struct change_log : sheet_observer {
    std::vector<std::pair<std::size_t, std::size_t>> changed;
    int resets = 0;
    int modified = 0;
    void lines_changed(std::size_t first, std::size_t last) override {
        changed.emplace_back(first, last);
    }
    void sheet_about_to_reset() override { ++resets; }
    void sheet_modified() override { ++modified; }
};

class LiveResults : public testing::sheet_test {
protected:
    // The base class has built sheet_ and the member order has built log_ before the subscription
    // is made; on destruction listening_ goes first, while both still exist.
    LiveResults() : listening_(sheet_.subscribe(log_)) {}

    // Whatever computing the initial text reported is dropped, so a test sees only what its own
    // steps cause. The log is emptied by assignment, so it stays the same object that was
    // subscribed.
    void start(std::string_view text) {
        compute(text);
        prompter_.clear();
        log_ = {};
    }
    // Takes a line number counted from 1, like line() and result(), whereas calls on sheet_ itself
    // count from 0. Passing 0 would wrap around to a huge index.
    void type(std::size_t line_no, sheet_column column, std::string_view text) {
        sheet_.preview_cell(line_no - 1, column, text);
    }

    // Must stay declared before listening_, which is initialised from it.
    change_log log_;
    subscription listening_;
};

TEST_F(LiveResults, TheTypedExpressionGivesTheResultsOfItsLineAndThoseBelow) {
    start("A = 2\nB = 1\nC = B*10\nD = A\n");
    sheet_.enter_cell(1, sheet_column::expression);
    type(2, sheet_column::expression, "a*3");
    // B becomes 2*3 = 6 and C follows with 6*10 = 60. D depends on A alone and stays 2, which is
    // why the announced range stops at index 2.
    EXPECT_THAT(results(), ElementsAre(2, 6, 60, 2));
    EXPECT_EQ(line(2).EXPRESSION, "1");  // nothing stored
    EXPECT_EQ(log_.modified, 0);
    EXPECT_EQ(log_.resets, 0);
    // Only the lines whose results changed are announced.
    EXPECT_THAT(log_.changed, ElementsAre(std::pair<std::size_t, std::size_t>{1, 2}));
    EXPECT_TRUE(sheet_.previewing());

    // Leaving the cell stores the text and recalculates as ever.
    sheet_.leave_cell(1, sheet_column::expression, "a*3");
    // The text was typed in lower case; storing it puts the name in capitals.
    EXPECT_EQ(line(2).EXPRESSION, "A*3");
    EXPECT_THAT(results(), ElementsAre(2, 6, 60, 2));
    EXPECT_EQ(log_.modified, 1);
    EXPECT_FALSE(sheet_.previewing());
}

TEST_F(LiveResults, ANewLineShowsTheResultOfItsFirstExpressionWhileItIsTyped) {
    start("A = 2\n");
    sheet_.new_line();
    ASSERT_FALSE(sheet_.shows_result(1));
    sheet_.enter_cell(1, sheet_column::expression);
    type(2, sheet_column::expression, "a+1");
    EXPECT_EQ(result(2), 3);
    EXPECT_TRUE(sheet_.shows_result(1));
    // A blank text counts as no expression, so the result shown a moment ago disappears again.
    type(2, sheet_column::expression, " ");
    EXPECT_FALSE(sheet_.shows_result(1));
    sheet_.end_preview();
    EXPECT_FALSE(sheet_.shows_result(1));
}

TEST_F(LiveResults, MessagesWaitUntilTheCellIsLeft) {
    start("A = 2\nB = 1\n");
    sheet_.enter_cell(1, sheet_column::expression);
    type(2, sheet_column::expression, "A+");
    type(2, sheet_column::expression, "A+NOPE");
    EXPECT_THAT(messages(), IsEmpty());
    EXPECT_TRUE(line(2).ERROR);
    // The message of the latest text replaces that of the incomplete "A+"; it can be read from the
    // line although the prompter has received nothing.
    EXPECT_THAT(sheet_.line_messages(1),
                ElementsAre("Line 2 - syntax error (A+NOPE) ! Variable 'NOPE' is not found. (12)"));

    // What a preview said was not shown: leaving with it shows it.
    sheet_.leave_cell(1, sheet_column::expression, "A+NOPE");
    EXPECT_THAT(messages(), ElementsAre("!\tLine 2 - syntax error (A+NOPE) ! Variable 'NOPE' is "
                                        "not found. (12)"));
}

TEST_F(LiveResults, LeavingWithTheTextUnchangedPutsBackTheStoredResults) {
    start("A = 2\nB = A+1\nC = B\n");
    sheet_.enter_cell(1, sheet_column::expression);
    type(2, sheet_column::expression, "A+10");
    ASSERT_EQ(result(3), 12);
    // The pause had not ended when the text was typed back and left.
    sheet_.leave_cell(1, sheet_column::expression, "A+1");
    EXPECT_THAT(results(), ElementsAre(2, 3, 3));
    EXPECT_EQ(log_.modified, 0);
    EXPECT_FALSE(sheet_.previewing());
}

TEST_F(LiveResults, AnAbandonedTypingPutsBackTheStoredResultsSilently) {
    start("A = 2\nB = NOPE\nC = A\n");
    sheet_.enter_cell(0, sheet_column::expression);
    type(1, sheet_column::expression, "7");
    ASSERT_EQ(result(3), 7);
    sheet_.end_preview();
    EXPECT_THAT(results(), ElementsAre(2, 0, 2));
    EXPECT_THAT(messages(), IsEmpty());
    EXPECT_EQ(log_.modified, 0);
}

TEST_F(LiveResults, LoadedLinesAreNotRecalculatedByAnEarlierPreview) {
    start("A = 2\n");
    sheet_.enter_cell(0, sheet_column::expression);
    type(1, sheet_column::expression, "3");
    load("A = 5\n");  // as stored, not computed
    sheet_.end_preview();
    // Loading leaves the result at 0; a recalculation when the preview ends would make it 5.
    EXPECT_EQ(result(1), 0);
    EXPECT_FALSE(sheet_.previewing());
}

TEST_F(LiveResults, ValuesFeedTheResults) {
    start("A\tVALUE1*2\nB = A1+A\n");
    sheet_.enter_cell(0, sheet_column::value1);
    type(1, sheet_column::value1, "5");
    EXPECT_THAT(results(), ElementsAre(10, 15));
    EXPECT_EQ(line(1).VALUE[0], 0);  // the value is stored when the cell is left
    sheet_.leave_cell(0, sheet_column::value1, "5");
    EXPECT_EQ(line(1).VALUE[0], 5);
    EXPECT_THAT(results(), ElementsAre(10, 15));
}

TEST_F(LiveResults, APreviewWritesNoNamesAndNoConditions) {
    // As loaded: not yet indented, an IF without its condition.
    load("IF\nX = 1\nENDIF\nY = X\n");
    sheet_.enter_cell(3, sheet_column::expression);
    type(4, sheet_column::expression, "X*5");
    // X*5 gives 5 only if X = 1 was calculated too, so the preview does run through the loaded
    // lines while their names stay unindented.
    EXPECT_EQ(result(4), 5);
    EXPECT_THAT(names(), ElementsAre("IF", "X", "ENDIF", "Y"));
    EXPECT_EQ(line(1).EXPRESSION, "");
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters, digits
// and underscores. line_no counts from 1.
struct preview_case {
    const char* name;
    sheet_column column;
    std::size_t line_no;
    bool previews;
};

class PreviewedCells : public LiveResults, public ::testing::WithParamInterface<preview_case> {};

TEST_P(PreviewedCells, OnlyCellsThatFeedResults) {
    start("Heading\nA = 1\nIF\tYES\nELSE\nENDIF\n");
    const preview_case& c = GetParam();
    EXPECT_EQ(sheet_.previews(c.line_no - 1, c.column), c.previews);
}

// The expression column appears with both outcomes: it feeds results on an assignment or an IF,
// but not on a heading or an ELSE, so the kind of line matters as well as the column.
INSTANTIATE_TEST_SUITE_P(
    All, PreviewedCells,
    ::testing::Values(preview_case{"expression", sheet_column::expression, 2, true},
                      preview_case{"condition", sheet_column::expression, 3, true},
                      preview_case{"value", sheet_column::value3, 2, true},
                      preview_case{"name", sheet_column::variable, 2, false},
                      preview_case{"comments", sheet_column::comments, 2, false},
                      preview_case{"text", sheet_column::expression, 1, false},
                      preview_case{"else", sheet_column::expression, 4, false},
                      preview_case{"past_the_end", sheet_column::expression, 9, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numora

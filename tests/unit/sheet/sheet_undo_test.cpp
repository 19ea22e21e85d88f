// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of every kind of sheet edit: each edit undone gives back the
// lines as they were, every field included, and redone the edited lines;
// the history's limits, groups and cursor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "support/sheet_harness.h"

namespace numora {
namespace {

using ::testing::ElementsAre;

// Every field of every line.
std::string state_of(const std::vector<line_record>& lines) {
    // The TSV form holds each field, so one string comparison covers a whole sheet, and a failure
    // prints readable text. Numbers are compared as written, to seven decimals.
    std::ostringstream out;
    write_sheet_tsv(out, lines);
    return out.str();
}
std::string state_of(const e_calculator_items& sheet) {
    return state_of(sheet.lines());
}

// One edit to be undone: the sheet text to start from, the row made current before the edit,
// counted from 0, and the edit itself. The prompter is passed along for edits that ask a question
// first.
struct undo_case {
    const char* name;
    const char* lines;
    std::size_t current;
    std::function<void(e_calculator_items&, testing::scripted_prompter&)> edit;
};

// GoogleTest finds this by the type's namespace and prints the case name in failures, instead of
// the bytes of the struct.
void PrintTo(const undo_case& c, std::ostream* os) {
    *os << c.name;
}

// The fixture comes from sheet_test, so only the parameter interface is added. Inside numora a
// plain testing:: means the project's own namespace; GoogleTest's needs the leading colons.
class UndoEachEdit : public testing::sheet_test, public ::testing::WithParamInterface<undo_case> {};

// Computes to 2, 6 and 8. Each line depends on the one above, so a change in A reaches all three.
constexpr const char* abc = "A = 2\nB = A*3\nC = B+A\n";
constexpr const char* texts = "First text\nSecond text\nA = 1\n";
// A is 1, so the first branch counts: B is 1 and C is 10. Rows 1 to 5 are the IF construction,
// with ELSE in row 3.
constexpr const char* block = "A = 1\nIF A > 0\nB = 1\nELSE\nB = 2\nENDIF\nC = B*10\n";

TEST_P(UndoEachEdit, UndoGivesBackTheLinesAndRedoTheEdit) {
    const undo_case& c = GetParam();
    compute(c.lines);
    // Drops what loading the sheet may have recorded, so that the edit is the only step in the
    // history.
    sheet_.clear_history();
    sheet_.set_current(c.current);
    const std::string before = state_of(sheet_);

    c.edit(sheet_, prompter_);
    ASSERT_NE(state_of(sheet_), before) << "the edit changed nothing";
    // A redo recalculates, also after an edit that did not (an insertion).
    e_calculator_items recalculated(prompter_, registry_, clock_);
    // A separate sheet computes the edited lines from scratch. This gives the state a redo must
    // reach without touching the history under test.
    recalculated.assign_lines(sheet_.lines());
    recalculated.calc_line();
    const std::string after = state_of(recalculated);
    ASSERT_TRUE(sheet_.can_undo());

    ASSERT_TRUE(sheet_.undo());
    EXPECT_EQ(state_of(sheet_), before);
    // A single undo has to empty the history. An edit that records two steps would leave the user
    // halfway.
    EXPECT_FALSE(sheet_.can_undo()) << "the edit took more than one step";

    ASSERT_TRUE(sheet_.redo());
    EXPECT_EQ(state_of(sheet_), after);
    EXPECT_FALSE(sheet_.can_redo());

    // And back again: a change reverted twice is the same change.
    ASSERT_TRUE(sheet_.undo());
    // Catches a step that reverts properly once but is damaged by being applied again.
    EXPECT_EQ(state_of(sheet_), before);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, UndoEachEdit,
    ::testing::Values(
        undo_case{"ExpressionLeft", abc, 0,
                  [](e_calculator_items& s, auto&) {
                      // A cell edit is a pair of calls: enter_cell opens the cell and leave_cell
                      // hands over the text typed into it.
                      s.enter_cell(0, sheet_column::expression);
                      s.leave_cell(0, sheet_column::expression, "5");
                  }},
        undo_case{"NameLeft", abc, 1,
                  [](e_calculator_items& s, auto&) {
                      s.enter_cell(1, sheet_column::variable);
                      s.leave_cell(1, sheet_column::variable, "x");
                  }},
        undo_case{"ValueLeft", abc, 0,
                  [](e_calculator_items& s, auto&) {
                      s.enter_cell(0, sheet_column::value2);
                      s.leave_cell(0, sheet_column::value2, "7.5");
                  }},
        undo_case{"CommentLeft", abc, 2,
                  [](e_calculator_items& s, auto&) {
                      s.enter_cell(2, sheet_column::comments);
                      s.leave_cell(2, sheet_column::comments, "total");
                  }},
        undo_case{"VariableLineInserted", abc, 0,
                  [](e_calculator_items& s, auto&) { s.insert_line(); }},
        undo_case{"TextLineInserted", abc, 1,
                  [](e_calculator_items& s, auto&) { s.insert_comments(); }},
        undo_case{"LineAppended", abc, 0, [](e_calculator_items& s, auto&) { s.new_line(); }},
        undo_case{"IfConstructionAdded", abc, 0,
                  [](e_calculator_items& s, auto&) { s.insert_if_else(); }},
        undo_case{"LineMovedUp", abc, 2, [](e_calculator_items& s, auto&) { s.move_up(); }},
        undo_case{"LineMovedDownPastAControlLine", block, 0,
                  [](e_calculator_items& s, auto&) { s.move_down(); }},
        undo_case{"LineDeleted", abc, 0,
                  [](e_calculator_items& s, testing::scripted_prompter& p) {
                      // The answer has to be ready before the deletion, which asks for
                      // confirmation while it runs.
                      p.answer_yes();
                      s.delete_line();
                  }},
        undo_case{"ControlLineDeleted", block, 3,
                  [](e_calculator_items& s, testing::scripted_prompter& p) {
                      p.answer_yes();
                      s.delete_line();
                  }},
        undo_case{"VariableLineSplitByEnter", abc, 2,
                  [](e_calculator_items& s, auto&) {
                      s.enter_cell(2, sheet_column::expression);
                      // Leaving the cell and splitting the line are two operations. This object
                      // joins them into one step and stays alive until the lambda returns.
                      auto step = s.edit_step(2, sheet_column::expression);
                      s.leave_cell(2, sheet_column::expression, "b*2");
                      // Position 3 is the end of "b*2", as when Enter is pressed behind the last
                      // character.
                      s.expression_enter(2, "b*2", 3);
                  }},
        undo_case{"TextLineSplitByEnter", texts, 0,
                  [](e_calculator_items& s, auto&) {
                      s.enter_cell(0, sheet_column::expression);
                      // Position 5 is just behind "First", so the line is split in the middle of
                      // its text.
                      s.expression_enter(0, "First text", 5);
                  }},
        undo_case{"TextLinesJoinedByDelete", texts, 0,
                  [](e_calculator_items& s, auto&) {
                      s.enter_cell(0, sheet_column::expression);
                      // Position 10 is the end of "First text", where Delete draws up the line
                      // below.
                      s.join_next_line(0, "First text", 10);
                  }},
        undo_case{
            "LinesPasted", abc, 0,
            [](e_calculator_items& s, auto&) { s.paste_lines("X = A+100\nSome text\nY = X*2\n"); }},
        undo_case{"LinesCut", abc, 0, [](e_calculator_items& s, auto&) { s.cut_lines(0, 1); }},
        undo_case{"SelectedLinesDeleted", block, 0,
                  [](e_calculator_items& s, testing::scripted_prompter& p) {
                      p.answer_yes();
                      // Takes away the whole construction from IF to ENDIF, so that no control
                      // line is left without its partner.
                      s.delete_lines(1, 5);
                  }},
        undo_case{"LinesReplaced", abc, 1,
                  [](e_calculator_items& s,
                     auto&) { s.replace_lines(parse_sheet_text("P = 10\nQ = P/4\n").lines); }}),
    [](const ::testing::TestParamInfo<undo_case>& info) { return std::string(info.param.name); });

// --- the history ------------------------------------------------------------------------

class UndoHistory : public testing::sheet_test {
protected:
    // Makes one complete edit of an expression, which records one step if the text differs. Rows
    // count from 0 here, while line() and result() count from 1.
    void set_expression(std::size_t row, const std::string& text) {
        sheet_.enter_cell(row, sheet_column::expression);
        sheet_.leave_cell(row, sheet_column::expression, text);
    }
    std::vector<std::string> expressions() const {
        std::vector<std::string> out;
        for (const auto& l : sheet_.lines()) out.push_back(l.EXPRESSION);
        return out;
    }
};

TEST_F(UndoHistory, TheLastTwoHundredStepsAreKept) {
    compute("A = 0\n");
    sheet_.clear_history();
    // Each round sets a different text, so 250 steps are made, 50 more than are kept.
    for (int i = 1; i <= 250; ++i) set_expression(0, std::to_string(i));
    int undone = 0;
    while (sheet_.undo()) ++undone;
    EXPECT_EQ(undone, 200);
    // The 50 oldest steps are gone, so the earliest state within reach is the one after edit 50,
    // not the original 0.
    EXPECT_EQ(line(1).EXPRESSION, "50");
    EXPECT_EQ(result(1), 50);
}

TEST_F(UndoHistory, ANewEditAfterAnUndoDropsWhatCouldBeRedone) {
    compute("A = 1\n");
    sheet_.clear_history();
    set_expression(0, "2");
    set_expression(0, "3");
    ASSERT_TRUE(sheet_.undo());
    EXPECT_TRUE(sheet_.can_redo());
    // The history now goes from 1 to 2 to 4. The step to 3 is dropped, so the undo below leads
    // back to 2.
    set_expression(0, "4");
    EXPECT_FALSE(sheet_.can_redo());
    EXPECT_FALSE(sheet_.redo());
    ASSERT_TRUE(sheet_.undo());
    EXPECT_EQ(line(1).EXPRESSION, "2");
}

TEST_F(UndoHistory, TheCleanMarkFollowsTheStepsAndIsLostWithThem) {
    compute("A = 1\n");
    sheet_.clear_history();
    // Clearing the history also makes the present state the clean one.
    EXPECT_TRUE(sheet_.at_clean());
    set_expression(0, "2");
    EXPECT_FALSE(sheet_.at_clean());
    sheet_.mark_clean();  // saved here
    set_expression(0, "3");
    ASSERT_TRUE(sheet_.undo());
    EXPECT_TRUE(sheet_.at_clean());
    ASSERT_TRUE(sheet_.undo());
    // One step before the mark is as unclean as one step after it.
    EXPECT_FALSE(sheet_.at_clean());
    // A new edit where the saved state could only be redone: it is gone.
    set_expression(0, "9");
    // This brings back the 1 from the start. The saved 2 lay on the branch that the new edit
    // dropped, so no step leads to it any more.
    ASSERT_TRUE(sheet_.undo());
    EXPECT_FALSE(sheet_.at_clean());

    // Dropped off the end of the history, the clean state is no longer reachable.
    sheet_.clear_history();
    // One edit more than the history holds. The step from the clean state to 10 is dropped, and
    // 200 undos end at 10.
    for (int i = 0; i < 201; ++i) set_expression(0, std::to_string(i + 10));
    while (sheet_.undo()) EXPECT_FALSE(sheet_.at_clean());
}

TEST_F(UndoHistory, AnUndoPutsTheCursorWhereTheChangeWasAndARedoWhereItEnded) {
    compute(abc);
    sheet_.clear_history();
    sheet_.enter_cell(1, sheet_column::comments);
    sheet_.leave_cell(1, sheet_column::comments, "note");
    // The cursor is moved away after each edit, so the undos below can only pass if each step
    // keeps its own position.
    sheet_.set_current_cell(2, sheet_column::value1);
    sheet_.set_current(0);
    sheet_.insert_line();  // the new line, below A, becomes current
    sheet_.set_current_cell(3, sheet_column::variable);

    ASSERT_TRUE(sheet_.undo());
    // Undoing the insertion returns to row 0, from where it was made, not to row 3, where the
    // cursor was left.
    EXPECT_EQ(sheet_.current(), 0u);
    ASSERT_TRUE(sheet_.undo());
    EXPECT_EQ(sheet_.current(), 1u);
    // The column comes back as well as the row.
    EXPECT_EQ(sheet_.active_column(), sheet_column::comments);
    ASSERT_TRUE(sheet_.redo());
    ASSERT_TRUE(sheet_.redo());
    // The second redo repeats the insertion and ends on the new line, in row 1 below A.
    EXPECT_EQ(sheet_.current(), 1u);
}

TEST_F(UndoHistory, EveryUndoRecalculates) {
    compute(abc);
    sheet_.clear_history();
    set_expression(0, "3");
    // B is three times A and C is their sum, so A = 3 gives 9 and 12. The old results 2, 6 and 8
    // must return together with the old text.
    EXPECT_THAT(results(), ElementsAre(3, 9, 12));
    sheet_.undo();
    EXPECT_THAT(results(), ElementsAre(2, 6, 8));
    sheet_.redo();
    EXPECT_THAT(results(), ElementsAre(3, 9, 12));
}

TEST_F(UndoHistory, DishTotalsAddedByAnEditGoWithItsStep) {
    // A text line inserted into a calorie calculation gets its dish total only
    // at the next recalculation, which an edit of the text sets off: undoing
    // that edit and then the insertion must each take back its own lines.
    compute("Breakfast\nDISH_BREAD\tVALUE4=VALUE1*VALUE2/100\t\t50\t250\n");
    sheet_.clear_history();
    const std::string start = state_of(sheet_);
    sheet_.set_current(2);
    sheet_.insert_comments();
    // The inserted line becomes the current one. Its row is kept because the edits below need it.
    const std::size_t heading = sheet_.current();
    sheet_.enter_cell(heading, sheet_column::expression);
    sheet_.leave_cell(heading, sheet_column::expression, "Lunch");
    sheet_.enter_cell(heading, sheet_column::value1);
    sheet_.leave_cell(heading, sheet_column::value1, "1");  // recalculates
    const std::string edited = state_of(sheet_);

    // The steps are not counted: what matters is that undoing them all leads to the start and
    // redoing them all to the end, with no dish total left over or missing.
    while (sheet_.undo()) {
    }
    EXPECT_EQ(state_of(sheet_), start);
    while (sheet_.redo()) {
    }
    EXPECT_EQ(state_of(sheet_), edited);
}

TEST_F(UndoHistory, AGroupJoinsTheOperationsInsideItIntoOneStep) {
    compute(abc);
    sheet_.clear_history();
    {
        // The group lasts as long as this object. The braces end it before the undo, which then
        // finds one finished step.
        auto step = sheet_.edit_step(0, sheet_column::expression);
        set_expression(0, "10");
        sheet_.insert_line();
        sheet_.new_line();
    }
    // Three lines, plus one inserted and one appended.
    EXPECT_EQ(sheet_.size(), 5u);
    ASSERT_TRUE(sheet_.undo());
    EXPECT_EQ(sheet_.size(), 3u);
    // A single undo takes back both added lines and the new text.
    EXPECT_EQ(line(1).EXPRESSION, "2");
    EXPECT_FALSE(sheet_.can_undo());
}

TEST_F(UndoHistory, AnEditThatChangesNothingIsNoStep) {
    compute(abc);
    sheet_.clear_history();
    set_expression(0, "2");  // the same text
    // A recalculation that leads to the same results records nothing either.
    sheet_.calc_line();
    EXPECT_FALSE(sheet_.can_undo());
}

}  // namespace
}  // namespace numora

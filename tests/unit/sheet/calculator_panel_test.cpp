// SPDX-License-Identifier: GPL-3.0-or-later
// The drawer of operator buttons: what its buttons do to the open
// expression cell's text and caret, its Enter button and the names its "AB"
// menu offers.
#include "sheet/calculator_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "support/sheet_harness.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the calculator drawer at two levels: free functions that compute a new text and caret,
// and sheet methods that also change lines, move the current cell and notify observers. The
// fixture subscribes a recording observer, and start() loads lines, opens an expression cell and
// then clears what the setup itself caused. Tests pass the text and caret being edited into
// insert_symbol() or panel_enter() and compare the result, the stored lines, the recorded
// notifications and the undo history. Carets are byte offsets into UTF-8 text, and an empty
// optional means that nothing was done.
struct recording_observer : sheet_observer {
    int modified = 0;
    int refreshed = 0;
    std::vector<std::pair<std::size_t, sheet_column>> focus;
    void sheet_modified() override { ++modified; }
    void refresh_buttons() override { ++refreshed; }
    void focus_cell(std::size_t row, sheet_column column) override {
        focus.emplace_back(row, column);
    }
};

class CalculatorPanel : public testing::sheet_test {
protected:
    // Subscribes seen_ for the whole test. Since listening_ is declared after seen_, it is
    // destroyed first, while the observer still exists.
    CalculatorPanel() : listening_(sheet_.subscribe(seen_)) {}

    // Loads the lines and enters the expression cell of a line (1-based), as
    // the grid does when the cell opens.
    void start(std::string_view text, std::size_t current_line = 1) {
        compute(text);
        // Messages and undo steps from loading are dropped, so a test that finds can_undo() false
        // after one undo knows that its own action made a single step.
        prompter_.clear();
        sheet_.clear_history();
        sheet_.set_current_cell(current_line - 1, sheet_column::expression);
        sheet_.enter_cell(current_line - 1, sheet_column::expression);
        // Must come last, because opening the cell may notify too. The assignment resets the
        // counters in place, so the subscribed object stays the same.
        seen_ = {};
    }
    std::vector<std::string> expressions() const {
        std::vector<std::string> out;
        for (const auto& l : sheet_.lines()) out.push_back(l.EXPRESSION);
        return out;
    }
    std::vector<std::string> bare_names() const {
        std::vector<std::string> out;
        // Lines inside an IF block carry indented names; stripping the blanks lets tests compare
        // the names alone.
        for (const auto& l : sheet_.lines()) out.push_back(without_blanks(l.VARIABLE));
        return out;
    }

    recording_observer seen_;
    subscription listening_;
};

// --- the buttons ------------------------------------------------------------------------

TEST(CalculatorPanelButtons, HaveDigitsOperatorsAndTheirTooltipsButNoDecimalPoint) {
    std::set<std::string_view> labels;
    std::set<std::string_view> names;
    for (const panel_button& b : panel_buttons()) {
        // insert() reports false for a name already in the set, so a duplicate button name fails
        // here. Duplicate labels would not be noticed, as their insertion is not checked.
        EXPECT_TRUE(names.insert(b.name).second) << b.name;
        if (!b.label.empty()) labels.insert(b.label);
        // Labels or pictures, never both.
        EXPECT_NE(b.label.empty(), b.picture.empty()) << b.name;
        if (b.action == panel_action::symbol) {
            // A symbol button carries exactly one character as its label.
            EXPECT_EQ(b.label.size(), 1u) << b.name;
        }
    }
    // Comparing the whole set also fails on an extra label, which is how a decimal point button
    // would be caught.
    EXPECT_EQ(labels, (std::set<std::string_view>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                                  "+", "-", "*", "/", "(", ")", "<", ">", "AB"}));
    // Takes the tooltip of the first button with the given action. The fallback is spelled as a
    // string_view because all returns of a lambda without a declared type must have the same type.
    const auto tooltip = [](panel_action a) {
        for (const panel_button& b : panel_buttons())
            if (b.action == a) return b.tooltip;
        return std::string_view("(none)");
    };
    EXPECT_EQ(tooltip(panel_action::step_left), "Step left");
    EXPECT_EQ(tooltip(panel_action::step_right), "Step right");
    EXPECT_EQ(tooltip(panel_action::back_space), "BackSpace");
    EXPECT_EQ(tooltip(panel_action::enter), "Enter");
    EXPECT_EQ(tooltip(panel_action::names), "Variable");
}

// --- the caret ----------------------------------------------------------------------------

struct caret_case {
    const char* name;
    const char* text;
    // Byte offset before the step; left and right are the offsets expected after one step in
    // either direction from here.
    std::size_t caret;
    std::size_t left;
    std::size_t right;
};

class CaretSteps : public ::testing::TestWithParam<caret_case> {};

// Both steps start from the same caret rather than from each other's result. In "1+2" with caret
// 1, left gives 0 and right gives 2.
TEST_P(CaretSteps, StopAtTheStartAndAtTheEndOfTheTextWithoutItsTrailingBlanks) {
    const caret_case& c = GetParam();
    EXPECT_EQ(step_left(c.text, c.caret), c.left);
    EXPECT_EQ(step_right(c.text, c.caret), c.right);
}

// With "1+2  " a step right from 3 stays at 3, and from 4 it stays at 4 instead of jumping back.
// An offset past the end counts as the end: for "12" with caret 9, left gives 1 and right gives 2.
// The umlaut literals are split because a hex escape would otherwise take the following "b" as
// another digit.
INSTANTIATE_TEST_SUITE_P(Texts, CaretSteps,
                         ::testing::Values(caret_case{"Empty", "", 0, 0, 0},
                                           caret_case{"AtTheStart", "1+2", 0, 0, 1},
                                           caret_case{"InTheMiddle", "1+2", 1, 0, 2},
                                           caret_case{"AtTheEnd", "1+2", 3, 2, 3},
                                           caret_case{"BeforeTrailingBlanks", "1+2  ", 3, 2, 3},
                                           caret_case{"InTrailingBlanks", "1+2  ", 4, 3, 4},
                                           caret_case{"BlanksInsideCount", "1 + 2", 1, 0, 2},
                                           // Two bytes of UTF-8 are one character.
                                           caret_case{"OverAnUmlaut",
                                                      "a\xc3\xa4"
                                                      "b",
                                                      1, 0, 3},
                                           caret_case{"BackOverAnUmlaut",
                                                      "a\xc3\xa4"
                                                      "b",
                                                      3, 1, 4},
                                           caret_case{"PastTheEnd", "12", 9, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalculatorPanelBackSpace, DeletesTheCharacterBeforeTheCaret) {
    // Caret 6 stands behind the "*", so that byte goes and the caret moves to 5.
    EXPECT_EQ(back_space("PRICE*QTY", 6), (text_edit{"PRICEQTY", 5}));
    EXPECT_EQ(back_space("12", 2), (text_edit{"1", 1}));
    // The umlaut takes bytes 1 and 2; both must go together, or half a character would be left in
    // the text.
    EXPECT_EQ(back_space("a\xc3\xa4z", 3), (text_edit{"az", 1}));
    // With nothing before the caret there is no edit, reported as an empty optional rather than as
    // an unchanged text.
    EXPECT_EQ(back_space("12", 0), std::nullopt);
    EXPECT_EQ(back_space("", 0), std::nullopt);
}

// --- insert_symbol ---------------------------------------------------------------------

TEST_F(CalculatorPanel, OnePlusTwoFromAnEmptyExpression) {
    start("A = \n");
    text_edit edit;
    for (const char* symbol : {"1", "+", "2"}) {
        // Each result is fed into the next call, as the sheet works on the text and caret it is
        // handed and not on the stored line.
        const auto inserted = sheet_.insert_symbol(symbol, edit.text, edit.caret);
        ASSERT_TRUE(inserted) << symbol;
        edit = *inserted;
    }
    EXPECT_EQ(edit, (text_edit{"1+2", 3}));
    EXPECT_EQ(seen_.modified, 3);
    // A lower bound only: buttons may be refreshed more often than once per symbol.
    EXPECT_GE(seen_.refreshed, 3);
    // The line itself changes when the cell is left.
    EXPECT_EQ(sheet_.line(0).EXPRESSION, "");
}

TEST_F(CalculatorPanel, ASymbolGoesInAtTheCaretAndKeepsTheRest) {
    start("PRICE = 10\nQTY = 2\nT = PRICE*QTY\n", 3);
    EXPECT_EQ(sheet_.insert_symbol("(", "PRICE*QTY", 0), (text_edit{"(PRICE*QTY", 1}));
    // The caret ends behind the inserted text: 6 + 3 = 9. Names of several characters go in the
    // same way as single symbols.
    EXPECT_EQ(sheet_.insert_symbol("TAX", "PRICE*QTY", 6), (text_edit{"PRICE*TAXQTY", 9}));
}

TEST_F(CalculatorPanel, ASymbolThatDoesNotFitChangesNothing) {
    start("A = 1\n");
    // The text already fills the expression's whole width, so even one more character must be
    // refused.
    const std::string full(line_record::expression_width, '1');
    EXPECT_EQ(sheet_.insert_symbol("+", full, 200), std::nullopt);
    EXPECT_EQ(seen_.modified, 0);
    // Without a current line there is no cell to type into.
    sheet_.zap();
    EXPECT_EQ(sheet_.insert_symbol("+", "", 0), std::nullopt);
    EXPECT_EQ(seen_.modified, 0);
}

// --- the Enter button ---------------------------------------------------------------------

TEST_F(CalculatorPanel, EnterSplitsATextLineAtTheCaret) {
    start("Price list\nA = 1\n");
    // The caret at 5 cuts before the blank, and that blank moves to the new line with the rest:
    // "Price" and " list".
    EXPECT_TRUE(sheet_.panel_enter(0, "Price list", 5));
    EXPECT_THAT(bare_names(), ElementsAre("", "", "A"));
    EXPECT_THAT(expressions(), ElementsAre("Price", " list", "1"));
    EXPECT_EQ(sheet_.current(), 1u);
    // The grid is asked exactly once to move, to the expression cell of the new line.
    EXPECT_THAT(seen_.focus, ElementsAre(std::pair{std::size_t{1}, sheet_column::expression}));
    EXPECT_GE(seen_.modified, 1);
    // One step: the undo gives the line back whole.
    EXPECT_TRUE(sheet_.undo());
    EXPECT_THAT(expressions(), ElementsAre("Price list", "1"));
    EXPECT_FALSE(sheet_.can_undo());
}

TEST_F(CalculatorPanel, EnterAtTheEndOfAVariableLineAddsANamedLineBelow) {
    start("A = 1\nB = 2\n");
    // What was typed is stored as leaving the cell stores it.
    EXPECT_TRUE(sheet_.panel_enter(0, "1+a  ", 3));
    EXPECT_THAT(bare_names(), ElementsAre("A", "C", "B"));
    EXPECT_THAT(expressions(), ElementsAre("1+A", "", "2"));
    EXPECT_EQ(sheet_.current(), 1u);
    EXPECT_THAT(seen_.focus, ElementsAre(std::pair{std::size_t{1}, sheet_column::expression}));
    // A single undo takes back both the new line and the changed text of line A.
    EXPECT_TRUE(sheet_.undo());
    EXPECT_THAT(expressions(), ElementsAre("1", "2"));
}

TEST_F(CalculatorPanel, EnterDoesNothingInANamedLineWithTextAfterTheCaretNorInAControlLine) {
    start("A = 1+2\nIF\tYES\nB = 2\nENDIF\n");
    const struct {
        std::size_t row;
        const char* text;
        std::size_t caret;
    } refused[] = {{0, "1+2", 1}, {0, "1+2", 0}, {1, "YES", 3}, {1, "", 0}, {3, "", 0}};
    // Rows 1 and 3 are the IF and ENDIF lines, refused even with the caret at the end or an empty
    // text. Row 0 is refused because "+2" or the whole text follows the caret. The lines are
    // compared after each attempt, so the first one to change anything is the one reported.
    for (const auto& r : refused) {
        EXPECT_FALSE(sheet_.panel_enter(r.row, r.text, r.caret)) << r.row << " " << r.caret;
        EXPECT_THAT(expressions(), ElementsAre("1+2", "YES", "2", ""));
    }
    EXPECT_EQ(sheet_.current(), 0u);
    EXPECT_THAT(seen_.focus, IsEmpty());
    EXPECT_EQ(seen_.modified, 0);
    EXPECT_FALSE(sheet_.can_undo());
}

// --- the "AB" menu --------------------------------------------------------------------------

TEST_F(CalculatorPanel, NamesAreThoseOfTheComputedLinesAboveFromTheTop) {
    start("Heading\nPRICE = 10\nIF\tYES\nQTY = 2\nELSE\nQTY = 3\nENDIF\nT = PRICE*QTY\nLAST = 1\n",
          8);
    // Indented names come without their blanks; text and control lines
    // are left out, and so are the current line and those below it.
    EXPECT_THAT(sheet_.panel_names(), ElementsAre("PRICE", "QTY", "QTY"));
    sheet_.set_current_cell(0, sheet_column::expression);
    EXPECT_THAT(sheet_.panel_names(), IsEmpty());
    // The only line above is the heading, which has no name to offer.
    sheet_.set_current_cell(1, sheet_column::expression);
    EXPECT_THAT(sheet_.panel_names(), IsEmpty());
    sheet_.zap();
    EXPECT_THAT(sheet_.panel_names(), IsEmpty());
}

// --- a right click ------------------------------------------------------------------------

TEST(CalculatorPanelPlace, ARightClickOpensTheDrawerBelowTheMouseWhereItShowsWhole) {
    // The drawer opens 10 below the mouse: 100 + 10 = 110. At 390 it would reach from 400 to 480
    // in a height of 400, so it moves up to 400 - 80 = 320. In a height of 50 that would be -30,
    // so the top is held at 0.
    EXPECT_EQ(drawer_top_at_mouse(100, 400, 80), 110);
    EXPECT_EQ(drawer_top_at_mouse(390, 400, 80), 320);
    EXPECT_EQ(drawer_top_at_mouse(10, 50, 80), 0);
}

}  // namespace
}  // namespace numora

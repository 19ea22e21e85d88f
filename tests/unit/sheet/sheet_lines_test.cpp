// SPDX-License-Identifier: GPL-3.0-or-later
// Dish totals, automatic names and the display rules of the sheet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/sheet_harness.h"

namespace numora {
namespace {

using ::testing::ElementsAre;

// --- dish totals ---------------------------------------------------------------------

class DishTotals : public testing::sheet_test {
protected:
    // A food line of a calorie calculation: weight, energy per 100 g, and the
    // energy of the portion computed into VALUE4.
    static std::string food(const char* name, double grams, double kcal) {
        // The fields are name, expression, comments, VALUE1 and VALUE2, parted by tabs, with the
        // comments left empty. For 50 g at 250 per 100 g the expression puts 50 * 250 / 100 = 125
        // into VALUE4. The line's own result stays 0, so that a sum over results does not count a
        // food twice.
        return std::string(name) + "\tVALUE4=VALUE1*VALUE2/100\t\t" + std::to_string(grams) + "\t" +
               std::to_string(kcal) + "\n";
    }
};

// Bread gives 125 and butter 10 * 700 / 100 = 70, together 195. The dish total adds up VALUE4 of
// its section and scales it by VALUE3 / 100; a new total line starts with 100 there, so the sum is
// unchanged.
TEST_F(DishTotals, AHeadingTwoFoodsAndTheTotalsGetOneDishTotal) {
    compute("Breakfast\n" + food("DISH_BREAD", 50, 250) + food("DISH_BUTTER", 10, 700) +
            "DISHTOTALS\tSum()\tTotal calories sum\n");
    EXPECT_THAT(names(), ElementsAre("", "DISH_BREAD", "DISH_BUTTER", "DISHTOTAL1", "DISHTOTALS"));
    // The harness counts lines from 1, so this is the fourth name in the list above, DISHTOTAL1.
    const line_record& total = line(4);
    EXPECT_EQ(total.EXPRESSION, "VSumSect(4)*VALUE3/100");
    EXPECT_EQ(total.COMMENTS, "Dish total");
    EXPECT_EQ(total.VALUE[2], 100);
    EXPECT_EQ(total.RESULT, 195);
    EXPECT_EQ(line(5).RESULT, 195);  // food lines have result 0

    // Total lines are inserted during recalculation, so it has to recognise those it made before.
    // Otherwise the sheet would grow with each run.
    sheet_.calc_line();  // a second recalculation adds nothing
    EXPECT_EQ(sheet_.size(), 5u);
    EXPECT_TRUE(messages().empty());
}

// The appended line gets its expression and comment as well and is calculated in the same run: 300
// * 40 / 100 = 120.
TEST_F(DishTotals, TheTotalsLineIsAppendedWhenMissing) {
    compute("Lunch\n" + food("DISH_SOUP", 300, 40));
    EXPECT_THAT(names(), ElementsAre("", "DISH_SOUP", "DISHTOTAL1", "DISHTOTALS"));
    EXPECT_EQ(line(4).EXPRESSION, "Sum()");
    EXPECT_EQ(line(4).COMMENTS, "Total calories sum");
    EXPECT_EQ(line(4).RESULT, 120);
}

// The first section is closed by its own DISHTOTAL1 in front of "Dinner", where the totals line
// stood before. At the end of the sheet Sum() then reaches both dishes, 90 and 260.
TEST_F(DishTotals, ATotalsLineInTheMiddleMovesToTheEnd) {
    compute("Breakfast\n" + food("DISH_EGG", 60, 150) + "DISHTOTALS\tSum()\n" + "Dinner\n" +
            food("DISH_RICE", 200, 130));
    EXPECT_THAT(names(), ElementsAre("", "DISH_EGG", "DISHTOTAL1", "", "DISH_RICE", "DISHTOTAL2",
                                     "DISHTOTALS"));
    EXPECT_EQ(line(7).RESULT, 90 + 260);
}

TEST_F(DishTotals, EveryRunOfLinesBeforeATextLineIsClosed) {
    // Runs without any food are closed too: DISHTOTAL1 belongs to "First" alone and DISHTOTAL3 to
    // "Third", which is last before the totals line.
    compute("First\nSecond\n" + food("DISH_A", 100, 10) + "Third\n");
    // A text line at the top gets none; one directly under a text line does.
    EXPECT_THAT(names(), ElementsAre("", "DISHTOTAL1", "", "DISH_A", "DISHTOTAL2", "", "DISHTOTAL3",
                                     "DISHTOTALS"));
}

TEST_F(DishTotals, TheSmallestFreeNumberIsTaken) {
    // Numbers 1 and 3 are in use, so the new line in front of DISHTOTALS takes 2. Counting on from
    // the highest number would give 4.
    compute("DISHTOTAL1 = 0\n" + food("DISH_A", 100, 10) +
            "DISHTOTAL3 = 0\nX = 1\nDISHTOTALS\tSum()\n");
    EXPECT_THAT(names(),
                ElementsAre("DISHTOTAL1", "DISH_A", "DISHTOTAL3", "X", "DISHTOTAL2", "DISHTOTALS"));
}

TEST_F(DishTotals, TwoTotalsLinesDoNotChaseEachOther) {
    compute(food("DISH_A", 100, 10) + "DISHTOTALS\tSum()\nX = 1\nDISHTOTALS\tSum()\nY = 2\n");
    EXPECT_EQ(names().back(), "DISHTOTALS");
    // The bound is loose on purpose. Five lines go in, and the test only has to notice lines being
    // added or moved over and over; it does not fix how many remain.
    EXPECT_LT(sheet_.size(), 12u);
}

TEST_F(DishTotals, WhenEveryNameIsTakenNothingIsAddedAndTheUserIsTold) {
    std::string text;
    // Uses up the whole range of numbers. The heading behind the food line then calls for a total
    // that can get no name.
    for (int k = 1; k <= 99999; ++k) text += "DISHTOTAL" + std::to_string(k) + "\t0\n";
    text += food("DISH_A", 100, 10) + "Heading\n";
    // The text is only loaded here, so that the size can be taken before the recalculation adds
    // its line.
    load(text);
    const std::size_t before = sheet_.size();
    sheet_.calc_line();
    EXPECT_EQ(sheet_.size(), before + 1);  // only the DISHTOTALS line
    EXPECT_EQ(names().back(), "DISHTOTALS");
    // One message is expected for the whole run, although both the food line before the heading
    // and the heading itself would have got a total.
    EXPECT_THAT(messages(), ElementsAre("!\tAll dish total names from DISHTOTAL1 to DISHTOTAL99999 "
                                        "are in use ! No dish total line was added."));
}

TEST_F(DishTotals, SheetsWithoutDishLinesAreLeftAlone) {
    compute("Heading\nA = 1\n");
    EXPECT_EQ(sheet_.size(), 2u);
}

// --- automatic names -------------------------------------------------------------------

TEST(AutomaticNames, LettersForAPosition) {
    // Letters count like digits from A = 1 to Z = 26, without a zero. So 702 = 26 * 26 + 26 is ZZ
    // and 703 starts at AAA; 18278 = 26 * 26 * 26 + 26 * 26 + 26 is ZZZ. Names are filled with
    // blanks on the left to three places, and a fourth letter simply makes the name longer.
    struct {
        long n;
        const char* letters;
    } cases[] = {{1, "  A"},   {26, "  Z"},    {27, " AA"},    {52, " AZ"},
                 {53, " BA"},  {677, " ZA"},   {702, " ZZ"},   {703, "AAA"},
                 {728, "AAZ"}, {18278, "ZZZ"}, {18279, "AAAA"}};
    for (const auto& c : cases) EXPECT_EQ(e_calculator_items::get_var_name(c.n), c.letters) << c.n;
}

class NewLines : public testing::sheet_test {};

TEST_F(NewLines, TakeTheNextFreeName) {
    // Text and control lines do not count for the position, so the five lines here give the third
    // letter and not the sixth.
    load("A = 1\nHeading\nIF YES\nENDIF\nC = 2\n");
    sheet_.new_line();  // two variable lines: the candidate is C, which is taken
    EXPECT_EQ(names().back(), "D");
    sheet_.new_line();
    EXPECT_EQ(names().back(), "E");
}

// One variable line makes B the candidate both times. In the second sheet "   B" does not block
// it, because names are compared with their blanks.
TEST_F(NewLines, AnIndentedNameDoesNotCount) {
    load("   A\t1\n");
    sheet_.new_line();
    EXPECT_EQ(names().back(), "B");
    load("   B\t1\n");
    sheet_.new_line();
    EXPECT_EQ(names().back(), "B");
}

// The prefix stands in front of the letter for the position: FA is the one variable line, so the
// second letter follows as FB. The sheet is made a function sheet before the line is added.
TEST_F(NewLines, FunctionSheetsPrefixF) {
    sheet_.set_Function(true);
    load("FA = ARGUMENT1\n");
    sheet_.new_line();
    EXPECT_EQ(names().back(), "FB");
}

TEST_F(NewLines, NeverGetAControlWordOrAWordOfTheLanguage) {
    // Position 240 would be IF, 379 NO and 408 OR.
    std::string text;
    // 238 of these lines and IE make 239, so the new line is at position 240, which is 9 * 26 + 6
    // and spells IF. That word would turn the line into a control line, so the next name is taken.
    // The V names carry digits and cannot clash with a name made of letters.
    for (int i = 0; i < 238; ++i) text += "V" + std::to_string(i) + " = 0\n";
    load(text + "IE = 0\n");
    sheet_.new_line();
    EXPECT_EQ(names().back(), "IG");
}

TEST_F(NewLines, GoOnAfterZZ) {
    std::string text;
    // 702 lines use up the positions of one and two letters, so the next is 703.
    for (int i = 0; i < 702; ++i) text += "V" + std::to_string(i) + " = 0\n";
    load(text);
    sheet_.new_line();
    EXPECT_EQ(names().back(), "AAA");
}

// --- display ----------------------------------------------------------------------------

class Display : public testing::sheet_test {};

TEST_F(Display, ColoursFollowTheKindOfLine) {
    compute(
        "\tsome text\tnote\n"
        "IF YES\n"
        "A = 1\n"
        "RETURN = A\n"
        "B = NOPE\n"
        "ENDIF\n");
    using c = sheet_column;
    // Takes line numbers as they stand in the text above, from 1, while display_rule counts from
    // 0. The direct calls at the end of the test use the index, so 4 means the fifth line.
    const auto color = [&](std::size_t line_no, c col) {
        return sheet_.display_rule(line_no - 1, col).color;
    };
    // text line
    EXPECT_EQ(color(1, c::variable), colors::green);
    EXPECT_EQ(color(1, c::expression), colors::green);
    EXPECT_EQ(color(1, c::result), colors::pale_yellow);
    EXPECT_EQ(color(1, c::comments), colors::red);
    EXPECT_EQ(color(1, c::value3), colors::black);
    // control line
    EXPECT_EQ(color(2, c::variable), colors::blue);
    EXPECT_EQ(color(2, c::result), colors::blue);
    EXPECT_EQ(color(2, c::comments), colors::green);
    EXPECT_EQ(color(2, c::value1), colors::black);
    // variable line
    EXPECT_EQ(color(3, c::variable), colors::dark_blue);
    EXPECT_EQ(color(3, c::expression), colors::dark_red);
    EXPECT_EQ(color(3, c::result), colors::red);
    EXPECT_EQ(color(3, c::comments), colors::green);
    // RETURN is a control line in the name column only
    EXPECT_EQ(color(4, c::variable), colors::blue);
    // The expression of RETURN keeps the colour of a variable line, unlike that of a control line
    // such as IF, whose result column is blue as well.
    EXPECT_EQ(color(4, c::expression), colors::dark_red);
    // a line with an error: red and underlined, the comment as without error
    EXPECT_EQ(color(5, c::variable), colors::red);
    EXPECT_EQ(color(5, c::value5), colors::red);
    EXPECT_EQ(color(5, c::comments), colors::green);
    // The underline runs through the comments column as well, even though its colour does not show
    // the error.
    EXPECT_TRUE(sheet_.display_rule(4, c::comments).underline);
    EXPECT_FALSE(sheet_.display_rule(2, c::variable).underline);
}

TEST_F(Display, DishTotalLinesAreBlueAndItalic) {
    compute("Lunch\nDISH_SOUP\tVALUE4=VALUE1*VALUE2/100\t\t300\t40\n");
    // An index from 0: the recalculation puts the total behind the heading and the food line, so
    // it is the third line. The next check makes sure of that before any colour is looked at.
    const std::size_t total = 2;  // DISHTOTAL1
    ASSERT_EQ(line(total + 1).VARIABLE, "DISHTOTAL1");
    // Italic has to hold in all nine columns, whereas the colour is checked below for two of them.
    for (int col = 0; col < sheet_column_count; ++col) {
        const cell_style s = sheet_.display_rule(total, static_cast<sheet_column>(col));
        EXPECT_TRUE(s.italic) << col;
    }
    EXPECT_EQ(sheet_.display_rule(total, sheet_column::comments).color, colors::blue);
    EXPECT_EQ(sheet_.display_rule(total, sheet_column::variable).color, colors::blue);
    // The food line above the total also begins with DISH, but it must not be styled as a total.
    EXPECT_FALSE(sheet_.display_rule(1, sheet_column::variable).italic);
}

}  // namespace
}  // namespace numora

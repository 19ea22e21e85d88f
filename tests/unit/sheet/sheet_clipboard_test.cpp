// SPDX-License-Identifier: GPL-3.0-or-later
// Lines on the clipboard: the forms a copy writes, what a pasted text
// becomes, and that a copy pasted back gives the same lines.
#include "sheet/sheet_clipboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sheet/sheet_text.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// RESULT is not among the parameters, so a test that needs one sets it on the returned record, as
// the spreadsheet test does with 6. An empty name makes a text line, whose text then stands in the
// expression. Leading blanks in a name are kept as given, because several cases depend on them.
line_record make(std::string variable, std::string expression, std::string comments = {},
                 std::array<double, 5> values = {}) {
    line_record l;
    l.VARIABLE = std::move(variable);
    l.EXPRESSION = std::move(expression);
    l.COMMENTS = std::move(comments);
    l.VALUE = values;
    return l;
}

// The text serves twice: as the output expected for the line, and as the input that is parsed
// again. A new case therefore has to hold in both directions.
struct input_line_case {
    const char* name;
    line_record line;
    const char* text;
};

class NotepadForm : public ::testing::TestWithParam<input_line_case> {};

// Going both ways catches a form that looks right but would be read as another kind of line, such
// as an IF without a condition being taken for text.
TEST_P(NotepadForm, EachKindOfLineIsWrittenAsTheInputReadsIt) {
    const input_line_case& c = GetParam();
    EXPECT_EQ(sheet_input_line(c.line), c.text);
    // Read back, it is the same kind of line with the same name and text.
    const parsed_sheet_text back = parse_sheet_text(c.text);
    // The checks below index the first line, so a wrong count has to end the test here.
    ASSERT_EQ(back.lines.size(), 1u);
    EXPECT_EQ(kind_of(back.lines[0]), kind_of(c.line));
    // Names are compared without blanks because "   PRICE" is written as "PRICE". The expression
    // is left out of the way back, since it may change for good: the line break in "1+\n2" is
    // written as a blank, giving "1+ 2".
    EXPECT_EQ(without_blanks(back.lines[0].VARIABLE), without_blanks(c.line.VARIABLE));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NotepadForm,
    ::testing::Values(input_line_case{"Variable", make("   PRICE", "A*3"), "PRICE = A*3"},
                      input_line_case{"EmptyExpression", make("B", ""), "B ="},
                      input_line_case{"Text", make("", "  Costs of May"), "  Costs of May"},
                      input_line_case{"If", make("IF", "A > 1"), "IF A > 1"},
                      input_line_case{"IfWithoutCondition", make("   IF", ""), "IF"},
                      input_line_case{"Else", make("   ELSE", ""), "ELSE"},
                      input_line_case{"Endif", make("ENDIF", ""), "ENDIF"},
                      input_line_case{"LineBreakInside", make("C", "1+\n2"), "C = 1+ 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Three lines are copied that the plain text form could not carry whole: a text that looks like an
// assignment, an indented name with comments and values, and a control line with a comment.
TEST(CopiedLines, TheRecordFormBringsBackEveryFieldTheUserGives) {
    const std::vector<line_record> lines = {
        make("", "A = 1 is only a text", "a note"),
        make("   A", "VALUE1*2", "kg", {2.5, 0, -3, 0, 1234567.1234567}),
        make("IF", "A > 0", "when positive"),
    };
    // Both bounds count from 0 and the last one is included, so 0 to 2 copies three lines.
    const copied_lines copied = copy_lines(lines, 0, 2);
    const pasted_lines back = read_pasted_lines(copied.records);
    EXPECT_TRUE(back.problems.empty());
    ASSERT_EQ(back.lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The indentation of a name is not carried over: "   A" comes back as "A". The other
        // fields must match exactly, including the value 1234567.1234567 with its seven decimals.
        EXPECT_EQ(back.lines[i].VARIABLE, without_blanks(lines[i].VARIABLE)) << i;
        EXPECT_EQ(back.lines[i].EXPRESSION, lines[i].EXPRESSION) << i;
        EXPECT_EQ(back.lines[i].COMMENTS, lines[i].COMMENTS) << i;
        EXPECT_EQ(back.lines[i].VALUE, lines[i].VALUE) << i;
    }
    // The plain text reads the text line as a variable line: only the
    // record form keeps it a text line.
    EXPECT_EQ(copied.text, "A = 1 is only a text\nA = VALUE1*2\nIF A > 0\n");
}

TEST(CopiedLines, TheSpreadsheetFormsHaveNameExpressionResultCommentsAndValues) {
    line_record a = make("A", "2*3", "x<y & z", {0, 1.5});
    // Nothing is calculated in this test, so the result is set by hand to give the third column
    // something to show.
    a.RESULT = 6;
    const copied_lines copied = copy_lines({make("", "Heading"), a}, 0, 1);
    // A row has nine fields and so eight tabs: name, expression, result, comments and five values.
    // The first value of line A is 0 and is written as an empty field, while 1.5 stands in the
    // second. The heading leaves its name and its result empty too.
    EXPECT_EQ(copied.tsv, "\tHeading\t\t\t\t\t\t\t\nA\t2*3\t6\tx<y & z\t\t1.5\t\t\t\n");
    // Only the HTML form replaces < and & by entities; the tab form above keeps "x<y & z" as it
    // is. The zero value is an empty cell here as well.
    EXPECT_THAT(copied.html, HasSubstr("<tr><td>A</td><td>2*3</td><td>6</td><td>x&lt;y &amp; "
                                       "z</td><td></td><td>1.5</td>"));
}

TEST(CopiedLines, OnlyTheLinesAskedForAreCopied) {
    const std::vector<line_record> lines = {make("A", "1"), make("B", "2"), make("C", "3")};
    EXPECT_EQ(copy_lines(lines, 1, 1).text, "B = 2\n");
    // A last index behind the end is cut to the last line, and a first index behind the end, as in
    // the next check, gives an empty text instead of failing.
    EXPECT_EQ(copy_lines(lines, 1, 9).text, "B = 2\nC = 3\n");
    EXPECT_EQ(copy_lines(lines, 5, 9).text, "");
}

TEST(PastedText, EveryTextLineIsASheetLineAndNothingIsLost) {
    // With a limit of 200 characters for an expression, 30 of these 230 are cut, which has to be
    // reported.
    const std::string long_text(230, 'x');
    const pasted_lines pasted = read_pasted_lines("a = 1\r\n\nIF a > 0\n" + long_text +
                                                  "\nB\t1\t\t\t\t\t\t\t\t\tmore\nELSE\n");
    ASSERT_EQ(pasted.lines.size(), 6u);
    // Names and expressions of lines typed as input are put into capitals: "a = 1" gives A, and
    // "IF a > 0" gives the condition "A > 0".
    EXPECT_EQ(pasted.lines[0].VARIABLE, "A");
    EXPECT_EQ(kind_of(pasted.lines[1]), line_kind::text);  // the empty line
    EXPECT_EQ(pasted.lines[2].EXPRESSION, "A > 0");
    EXPECT_EQ(pasted.lines[3].EXPRESSION.size(), line_record::expression_width);
    // A record with too many fields becomes a text line holding all of it.
    EXPECT_EQ(kind_of(pasted.lines[4]), line_kind::text);
    // Each tab has become one blank, so the nine tabs between 1 and "more" are nine blanks and no
    // field is lost.
    EXPECT_EQ(pasted.lines[4].EXPRESSION, "B 1" + std::string(9, ' ') + "more");
    EXPECT_EQ(kind_of(pasted.lines[5]), line_kind::else_line);
    EXPECT_THAT(
        pasted.problems,
        ElementsAre("Line 4: the expression is longer than 200 characters; the rest was cut",
                    "Line 5: a record has at most 8 fields, this one has 11; it was pasted "
                    "as a text line"));
    // Problems are joined by line breaks under one heading, with no break after the last.
    EXPECT_EQ(paste_problems_message(pasted.problems),
              "Some pasted lines were changed to fit the sheet:\n" + pasted.problems[0] + "\n" +
                  pasted.problems[1]);
}

// One break is enough, even at the very end with nothing behind it, and a lone "\r" counts like
// "\n".
TEST(PastedText, OnlyTextWithALineBreakIsSeveralLines) {
    EXPECT_FALSE(holds_line_break("A = 1"));
    EXPECT_TRUE(holds_line_break("A = 1\n"));
    EXPECT_TRUE(holds_line_break("A\rB"));
}

}  // namespace
}  // namespace numora

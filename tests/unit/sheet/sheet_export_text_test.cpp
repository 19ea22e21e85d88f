// SPDX-License-Identifier: GPL-3.0-or-later
// The export text of a sheet, as the word processor document and the mail
// message get it.
#include "sheet/sheet_export_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numora {
namespace {

// The result is handed in beside the expression, so the export can be tested without a
// calculation. The two need to agree only for the reader's sake.
line_record variable(std::string name, std::string expression, double result,
                     std::string comments = {}) {
    line_record l;
    l.VARIABLE = std::move(name);
    l.EXPRESSION = std::move(expression);
    l.RESULT = result;
    l.COMMENTS = std::move(comments);
    return l;
}

// VARIABLE stays empty, and that is what makes the export treat the record as a text line, without
// a result.
line_record text_line(std::string text, std::string comments = {}) {
    line_record l;
    l.EXPRESSION = std::move(text);
    l.COMMENTS = std::move(comments);
    return l;
}

struct export_case {
    const char* name;
    std::vector<line_record> lines;
    const char* caption;
    std::string expected;
};

class SheetExportText : public ::testing::TestWithParam<export_case> {};

// The whole text is compared, so one tab, blank or "\r" more or less fails the case.
TEST_P(SheetExportText, IsWrittenLineByLine) {
    const export_case& c = GetParam();
    EXPECT_EQ(sheet_export_text(c.lines, c.caption), c.expected);
}

// Lines end in "\r" alone. The heading is followed by the caption, if there is one, and by an
// empty line. A variable line is name, two tabs, expression, two tabs, result and one tab; a
// comment adds two more tabs, which makes three. A text line is its trimmed text and one blank, so
// an empty one is still a blank. Results are written without an exponent: 1e11 becomes
// 100000000000 and 0.0000001 keeps all its decimals, while -0.0 loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetExportText,
    ::testing::Values(
        export_case{"EmptySheetWithoutNameIsTheHeadingAlone", {}, "", "Calculation\r\r"},
        export_case{
            "EmptySheetWithNameHasTheNameUnderTheHeading", {}, "Loan", "Calculation\rLoan\r\r"},
        export_case{"ResultsLoseTrailingZerosAndTheDecimalPoint",
                    {variable("A", "2.5", 2.5), variable("B", "3", 3)},
                    "",
                    "Calculation\r\rA\t\t2.5\t\t2.5\t\rB\t\t3\t\t3\t\r"},
        export_case{"NegativeAndSmallResults",
                    {variable("N", "-1/8", -0.125), variable("S", "1/10^7", 0.0000001),
                     variable("Z", "-0", -0.0), variable("BIG", "10^11", 1e11)},
                    "",
                    "Calculation\r\rN\t\t-1/8\t\t-0.125\t\rS\t\t1/10^7\t\t0.0000001\t\r"
                    "Z\t\t-0\t\t0\t\rBIG\t\t10^11\t\t100000000000\t\r"},
        export_case{"ATextLineWithACommentHasABlankAndTwoTabsBeforeIt",
                    {text_line("  Payments  ", "  per month ")},
                    "",
                    "Calculation\r\rPayments \t\tper month\r"},
        export_case{"AVariableLineWithACommentHasThreeTabsBetweenResultAndComment",
                    {variable("RATE", " 0.05 ", 0.05, "yearly")},
                    "",
                    "Calculation\r\rRATE\t\t0.05\t\t0.05\t\t\tyearly\r"},
        // Control lines have a name, and the recalculation's indentation
        // stays in front of the names inside them.
        export_case{
            "IndentationOfNamesStaysAndControlLinesShowTheirResult",
            {variable("IF", "A > 1", 0), variable("   C", "A*B", 7.5), variable("ENDIF", "", 0)},
            "",
            "Calculation\r\rIF\t\tA > 1\t\t0\t\r   C\t\tA*B\t\t7.5\t\rENDIF\t\t\t\t0\t\r"},
        export_case{"AnEmptyTextLineIsABlank", {text_line("")}, "", "Calculation\r\r \r"},
        export_case{"TextsOutsideAsciiPassUnchanged",
                    {text_line("Größe €"), variable("X", "1", 1, "naïve")},
                    "Überblick",
                    "Calculation\rÜberblick\r\rGröße € \rX\t\t1\t\t1\t\t\tnaïve\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// The blank after the colon stays even when the sheet has no name, so the subject then ends in a
// blank.
TEST(SheetMailSubject, IsCalculationAndTheName) {
    EXPECT_EQ(sheet_mail_subject(""), "Calculation: ");
    EXPECT_EQ(sheet_mail_subject("Loan 2024"), "Calculation: Loan 2024");
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The areas of a report template and their error messages.
#include "_hollin/es_ole/excel_report_area.h"

#include <gtest/gtest.h>

#include "support/scripted_prompter.h"

namespace numora {
namespace {

// Turns area definitions such as B2:F3 into rectangles of column and row numbers, and checks the
// warning a faulty one gives. Each definition goes to __E_Excel_Report_GetArea with its section's
// name and a scripted prompter that keeps the messages for comparison. A faulty definition yields
// no area and one warning, a valid one its area and no message. The last test covers
// __Excel_GetCol, the way back from a column number to letters.
TEST(ExcelReportArea, EachFaultyDefinitionHasItsMessage) {
    const struct {
        const char* definition;
        const char* message;
    } cases[] = {
        {"", "Excel form error! \"Details=\" definition not found !"},
        {"   ", "Excel form error! \"Details=\" definition not found !"},
        {"B2F3", "Excel form error! \"Details=\" definition incorrect! ( : not found)"},
        {":F3", "Excel form error! \"Details=\" definition incorrect! ( : not found)"},
        {"2:F3", "Excel form error! \"Details=\" definition incorrect ! (left column)"},
        {"B$2:F3", "Excel form error! \"Details=\" definition incorrect ! (left column)"},
        {"AAA2:F3", "Excel form error! \"Details=\" definition incorrect ! (left column)"},
        {"B:F3", "Excel form error! \"Details=\" definition incorrect ! (upper row) "},
        {"B0:F3", "Excel form error! \"Details=\" definition incorrect ! (upper row) "},
        {"B1048577:F3", "Excel form error! \"Details=\" definition incorrect ! (upper row) "},
        {"B2:F", "Excel form error! \"Details=\" definition incorrect ! (lower row)"},
        {"B2:F1048577", "Excel form error! \"Details=\" definition incorrect ! (lower row)"},
        {"B2:F0", "Excel form error! \"Details=\" definition incorrect ! (lower row)"},
        {"B2:3", "Excel form error! \"Details=\" definition incorrect ! (right column)"},
        {"B2:F-3", "Excel form error! \"Details=\" definition incorrect ! (right column)"},
    };
    for (const auto& c : cases) {
        testing::scripted_prompter p;
        EXPECT_FALSE(__E_Excel_Report_GetArea(c.definition, "Details", p)) << c.definition;
        // The whole list is compared, so one fault gives one message: ":F3" lacks the left column
        // and the upper row too, yet the colon alone is reported. The assertion also guards
        // messages()[0] below.
        ASSERT_EQ(p.lines(), std::vector<std::string>{std::string("!\t") + c.message})
            << c.definition;
        EXPECT_EQ(p.messages()[0].kind, "warning");
    }
}

TEST(ExcelReportArea, TheSectionNamesTheMessage) {
    testing::scripted_prompter p;
    EXPECT_FALSE(__E_Excel_Report_GetArea("", "PageHeader", p));
    EXPECT_EQ(p.lines(), std::vector<std::string>{
                             "!\tExcel form error! \"PageHeader=\" definition not found !"});
}

TEST(ExcelReportArea, ValidDefinitionsGiveTheirRectangle) {
    const struct {
        const char* definition;
        excel_area area;
    } cases[] = {
        {"B2:F3", {2, 2, 6, 3}},
        {"b5:e5", {2, 5, 5, 5}},
        {" A10:ZZ12 ", {1, 10, 702, 12}},
        {"AA100:AB100", {27, 100, 28, 100}},
        {"C1:C1048576", {3, 1, 3, 1048576}},
        // Written from the lower right corner: the same rectangle.
        {"F3:B2", {2, 2, 6, 3}},
    };
    for (const auto& c : cases) {
        testing::scripted_prompter p;
        const auto area = __E_Excel_Report_GetArea(c.definition, "Header", p);
        ASSERT_TRUE(area) << c.definition;
        // An area lists left column, upper row, right column and lower row, counted from 1. Column
        // letters count in 26s without a zero: AB is 26 + 2 = 28 and ZZ is 26 * 26 + 26 = 702.
        EXPECT_EQ(*area, c.area) << c.definition;
        EXPECT_TRUE(p.messages().empty());
    }
}

TEST(ExcelReportArea, PaddedColumnLettersCompareAsTheColumns) {
    const struct {
        int column;
        const char* padded;
    } cases[] = {{1, "  A"},  {26, "  Z"},  {27, " AA"}, {52, " AZ"},
                 {53, " BA"}, {702, " ZZ"}, {703, ""},   {0, ""}};
    for (const auto& c : cases) EXPECT_EQ(__Excel_GetCol(c.column), c.padded) << c.column;
    // Padding on the left makes text order equal column order: "  B" sorts before " AA", while a
    // bare "B" would sort after "AA". The loop ends one column early because it also reads n + 1.
    for (int n = 1; n < excel_report_last_column; ++n)
        ASSERT_LT(__Excel_GetCol(n), __Excel_GetCol(n + 1)) << n;
}

}  // namespace
}  // namespace numora

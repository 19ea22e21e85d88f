// SPDX-License-Identifier: GPL-3.0-or-later
// "In Excel": the program's template "Calculation" filled with a sheet's
// lines and read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/office/xlsx_reader.h"
#include "sheet/e_calculator_items.h"
#include "sheet/e_calculator_items_excel_report.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using office::border_weight;
using office::styled_kind;

// Fills the workbook template from a calculator sheet, reads the result back from disk and checks
// its texts, numbers and borders. The fixture's report() does the round trip: it writes into a
// temporary folder, logs what goes to the desktop and returns the parsed sheet, which text_at()
// then queries by zero-based row and column. Lines, the current line and any calculation must be
// set on the shared sheet_ before report() is called. A last test checks the table built from line
// records directly, without a workbook.
line_record line(std::string name, std::string expression, std::string comments = {}) {
    line_record l;
    l.VARIABLE = std::move(name);
    l.EXPRESSION = std::move(expression);
    l.COMMENTS = std::move(comments);
    return l;
}

// Member order matters here: sheet_ is built from p_, registry_ and clk_, and desktop_ takes its
// log path from dir_, so those must be declared earlier. Destruction runs in reverse, so they also
// outlive their users.
class CalculationExcelReport : public ::testing::Test {
protected:
    CalculationExcelReport() : sheet_(p_, registry_, clk_, NUMORA_SOURCE_DIR) {}
    // The report, read back; its rows from the heading on as text.
    office::styled_sheet report(std::string_view caption) {
        const fs::path out = dir_.path() / "out.xlsx";
        EXPECT_TRUE(
            e_calculator_items_report_excel(sheet_, caption, p_, &desktop_, dir_.path(), out));
        auto read = office::read_xlsx(out);
        EXPECT_TRUE(read.sheet) << read.problem;
        // An unreadable workbook has already failed the expectation above; the empty sheet lets
        // the caller go on without dereferencing a missing value.
        return read.sheet ? *read.sheet : office::styled_sheet{};
    }
    testing::scripted_prompter p_;
    program_registry registry_;
    system_clock clk_;
    e_calculator_items sheet_;
    testing::temp_folder dir_;
    logging_launcher desktop_{dir_.path() / "desktop.log"};
};

const std::string& text_at(const office::styled_sheet& s, int row, int column) {
    // Static because the function returns a reference. The marker keeps an absent cell apart from
    // a cell whose text is empty. A reference to a found text lives only as long as the sheet
    // passed in.
    static const std::string none = "<no cell>";
    const auto* c = s.find(row, column);
    return c ? c->text : none;
}

TEST_F(CalculationExcelReport, EveryLineFillsARowUnderTheCaptions) {
    sheet_.assign_lines({line("", "   Monthly budget"), line("INCOME", "3200"),
                         line("RENT", "1150", "=1+1"), line("=1+1", "INCOME-RENT", "-left")});
    // Index 2 is the RENT line, as lines count from zero. The test ends by checking that the
    // report left this position alone.
    sheet_.set_current(2);
    sheet_.calc_line();
    const office::styled_sheet s = report("Budget");
    // No message but the progress window.
    EXPECT_EQ(p_.lines(), std::vector<std::string>{"Excel report creating\t4"});
    EXPECT_EQ(text_at(s, 0, 1), "Calculation: Budget");
    EXPECT_EQ(text_at(s, 2, 1), "Name");
    EXPECT_EQ(text_at(s, 2, 5), "Comment");
    // The markers are gone.
    for (int row = 0; row < 3; ++row)
        if (const auto* c = s.find(row, 0)) {
            // A marker cell may be absent or present; if present, it must be blank.
            EXPECT_EQ(c->kind, styled_kind::blank);
        }
    // A text line: its text, indentation kept, and no result.
    EXPECT_EQ(text_at(s, 3, 2), "   Monthly budget");
    EXPECT_EQ(s.find(3, 3)->kind, styled_kind::blank);
    EXPECT_EQ(text_at(s, 4, 1), "INCOME");
    EXPECT_EQ(s.find(4, 3)->kind, styled_kind::number);
    EXPECT_EQ(s.find(4, 3)->number, 3200);
    // Names and comments that look like formulas are texts.
    EXPECT_EQ(s.find(5, 5)->kind, styled_kind::text);
    EXPECT_EQ(text_at(s, 5, 5), "=1+1");
    EXPECT_EQ(s.find(6, 1)->kind, styled_kind::text);
    EXPECT_EQ(text_at(s, 6, 1), "=1+1");
    EXPECT_EQ(text_at(s, 6, 5), "-left");
    // 3200 - 1150 = 2050, so the last line was calculated from the two lines above it.
    EXPECT_EQ(s.find(6, 3)->number, 2050);
    // Lines between the rows, a thick one under the last, no vertical lines.
    for (int column = 1; column <= 5; ++column) {
        EXPECT_EQ(s.find(5, column)->style.bottom, border_weight::thin);
        EXPECT_EQ(s.find(6, column)->style.bottom, border_weight::thick);
        EXPECT_EQ(s.find(6, column)->style.left, border_weight::none);
    }
    // The first line lands in row 3, so four lines end in row 3 + 4 - 1 = 6.
    EXPECT_EQ(s.last_row(), 6);
    // The sheet's current line did not move; the workbook went to the desktop.
    EXPECT_EQ(sheet_.current(), 2u);
    EXPECT_EQ(testing::read_text_file(dir_.path() / "desktop.log"),
              "file " + (dir_.path() / "out.xlsx").string() + "\n");
}

TEST_F(CalculationExcelReport, ACalculationWithoutNameOrLinesKeepsTheTemplate) {
    const office::styled_sheet s = report("");
    EXPECT_EQ(text_at(s, 0, 1), "Calculation");
    // With no lines to fill in, the template's own row 3 stays, placeholder included, and remains
    // the last row.
    EXPECT_EQ(text_at(s, 3, 1), "^VARIABLE^");
    EXPECT_EQ(s.last_row(), 3);
}

TEST(CalculationReportTable, HoldsEveryFieldOfTheLineRecord) {
    line_record l = line("  B", "2*3", "note");
    l.RESULT = 6;
    l.VALUE = {1, 2, 3, 4, 5};
    l.ERROR = true;
    const report_table t = calculation_report_table({l});
    std::vector<std::string> names;
    for (const auto& f : t.fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"VARIABLE", "EXPRESSION", "RESULT", "COMMENTS",
                                               "VALUE1", "VALUE2", "VALUE3", "VALUE4", "VALUE5",
                                               "IF_OUT", "ERROR"}));
    // Stops the test here if the record is missing, since the checks below index into it.
    ASSERT_EQ(t.records.size(), 1u);
    EXPECT_EQ(t.records[0][0].text, "  B");
    EXPECT_EQ(t.records[0][2].number, 6);
    // VALUE1 is field 4, so VALUE5 is field 8. The five different values would reveal a shifted
    // column, and the unequal flags after them a swap of IF_OUT and ERROR.
    EXPECT_EQ(t.records[0][8].number, 5);
    EXPECT_FALSE(t.records[0][9].logical);
    EXPECT_TRUE(t.records[0][10].logical);
}

}  // namespace
}  // namespace numora

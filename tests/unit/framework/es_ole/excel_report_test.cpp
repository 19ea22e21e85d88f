// SPDX-License-Identifier: GPL-3.0-or-later
// The report engine: templates filled with the records of a table, and
// the whole report from the template's file to the spreadsheet program.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "_hollin/HollinProc/run_time_error.h"
#include "_hollin/es_ole/e_excel_report.h"
#include "_hollin/es_ole/report_record_evaluator.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/evaluator/function_table.h"
#include "platform/office/styled_xlsx_writer.h"
#include "platform/office/xlsx_reader.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using office::border_weight;
using office::styled_cell;
using office::styled_kind;
using office::styled_sheet;

// Fills report templates, first as sheets in memory and then as workbook files, and checks the
// cells, borders, merges and messages that result. Markers in column A name a template's areas,
// and expressions between carets are replaced by what the evaluator returns for the current
// record. The fill tests pass a styled_sheet to fill_excel_report and read back the same sheet.
// The later tests follow E_EXCEL_Report from finding the template to handing the written file to a
// desktop launcher. Sheet cells are indexed by row and column from 0, so B4 is (3, 1).
const function_table& functions() {
    static const function_table table = [] {
        function_table t;
        add_standard_library(t);
        return t;
    }();
    return table;
}

// The value in a field's definition sets its type and stands for the field when there is no
// record. Records hold their values in the order of the fields, so a test that adds a field must
// also append a value to the records.
report_table table_of(const std::vector<std::pair<std::string, double>>& rows) {
    report_table t;
    t.fields = {{"NAME", value::of_text("")}, {"AMOUNT", value::of_number(0)}};
    for (const auto& [name, amount] : rows)
        t.records.push_back({value::of_text(name), value::of_number(amount)});
    return t;
}

// The real evaluator, with every expression it is asked for noted.
class counting_evaluator final : public excel_report_evaluator {
public:
    explicit counting_evaluator(const report_table& t,
                                std::vector<std::pair<std::string, value>> variables = {})
        : real_(t, functions(), std::move(variables)) {}
    std::size_t record_count() const override { return real_.record_count(); }
    void go_record(std::optional<std::size_t> r) override { real_.go_record(r); }
    // The expression is noted before it is evaluated, so one that fails is listed as well.
    bool evaluate(std::string_view e, value& out, eval_error& err) override {
        asked.emplace_back(e);
        return real_.evaluate(e, out, err);
    }
    // Holds the expressions in the order asked, repeats included, which is how the tests tell a
    // reused result from a second evaluation.
    std::vector<std::string> asked;

private:
    report_record_evaluator real_;
};

styled_cell text(std::string t) {
    styled_cell c;
    c.set_text(std::move(t));
    return c;
}

// Gives a placeholder for an absent cell, so a comparison fails with a readable text instead of
// following a null pointer. The static string keeps the returned reference valid in that case.
const std::string& text_at(const styled_sheet& s, int row, int column) {
    static const std::string none = "<no cell>";
    const styled_cell* c = s.find(row, column);
    return c ? c->text : none;
}

// A header, a page header that is also the heading row of the data, and a
// detail block of two rows over the columns B to D; column E stands beside
// the detail area.
styled_sheet two_row_template() {
    styled_sheet s;
    s.at(0, 0) = text("HEADER=B1:D1");
    s.at(0, 1) = text("Report ^TITLE^");
    s.at(1, 0) = text("PAGEHEADER=B3:D3");
    s.at(2, 0) = text("DETAILS=B4:D5");
    s.at(2, 1) = text("Name");
    s.at(2, 2) = text("Amount");
    s.at(3, 1) = text("^NAME^");
    s.at(3, 1).style.bold = true;
    s.at(3, 2) = text("^AMOUNT^");
    s.at(3, 2).style.italic = true;
    s.at(3, 2).style.font_color = 0xC00000;
    s.at(3, 2).style.font_size = 12;
    // Neither the table nor the tests' variables define numcount and numdecim, so the expression
    // works only if they are supplied while the report is filled.
    s.at(3, 3) = text("Amount: ^STR(AMOUNT, numcount, numdecim)^");
    s.at(3, 4) = text("beside");
    s.at(4, 1) = text("^name^ / ^NAME^");
    s.at(4, 2) = text("x");
    // All six cells of the block get side borders, including D5, which has no text. A filled
    // report must therefore carry over the style of textless cells too.
    for (int r = 3; r <= 4; ++r)
        for (int c = 1; c <= 3; ++c) {
            s.at(r, c).style.left = border_weight::thin;
            s.at(r, c).style.right = border_weight::medium;
        }
    return s;
}

const report_table three = table_of({{"Rent", 1150}, {"Food", 420.5}, {"Fuel", 96}});

class ExcelReportFill : public ::testing::Test {
protected:
    // Changes the sheet in place, with TITLE as the one variable known besides the fields. asked_
    // is set after the fill returns, so it keeps its old content when the fill throws. Messages
    // add up in p_ over several fills until it is cleared.
    void fill(styled_sheet& s, const report_table& t, bool no_grids = false) {
        counting_evaluator records(t, {{"TITLE", value::of_text("of May")}});
        fill_excel_report(s, records, no_grids, p_);
        asked_ = records.asked;
    }
    // Keeps the warnings alone, as title, tab and text, so that the progress window and passing
    // notes of a normal fill don't disturb the comparisons.
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& m : p_.messages())
            if (m.kind == "warning") out.push_back(m.title + "\t" + m.text);
        return out;
    }
    testing::scripted_prompter p_;
    std::vector<std::string> asked_;
};

TEST_F(ExcelReportFill, ATwoRowDetailOverThreeRecordsFillsSixRowsWithTheBottomBorders) {
    styled_sheet s = two_row_template();
    s.merged = {{0, 1, 0, 3}, {4, 2, 4, 3}};  // the header's B1:D1, the record's C5:D5
    fill(s, three);
    EXPECT_TRUE(warnings().empty());
    // The record block is two rows high, so its merge on row 4 is repeated on rows 6 and 8. The
    // header's merge lies outside the detail area and stays single.
    EXPECT_EQ(s.merged, (std::vector<office::cell_range>{
                            {0, 1, 0, 3}, {4, 2, 4, 3}, {6, 2, 6, 3}, {8, 2, 8, 3}}));
    const char* names[] = {"Rent", "Food", "Fuel"};
    const double amounts[] = {1150, 420.5, 96};
    for (int k = 0; k < 3; ++k) {
        // Record k starts at 3 + 2 * k, which gives rows 3, 5 and 7. The second row of each block
        // is checked as row + 1.
        const int row = 3 + 2 * k;
        EXPECT_EQ(text_at(s, row, 1), names[k]);
        EXPECT_EQ(s.find(row, 2)->number, amounts[k]);
        EXPECT_EQ(text_at(s, row + 1, 1), std::string(names[k]) + " / " + names[k]);
        EXPECT_EQ(text_at(s, row + 1, 2), "x");
        // The template's fonts on every record's rows.
        EXPECT_TRUE(s.find(row, 1)->style.bold);
        EXPECT_TRUE(s.find(row, 2)->style.italic);
        EXPECT_EQ(s.find(row, 2)->style.font_color, 0xC00000u);
        EXPECT_EQ(s.find(row, 2)->style.font_size, 12);
    }
    for (int row = 3; row <= 8; ++row)
        for (int column = 1; column <= 3; ++column) {
            const auto& style = s.find(row, column)->style;
            // The thick line belongs to the last row of the last record, here row 8. The rows
            // above it get a thin one, also between the two rows of one record.
            EXPECT_EQ(style.bottom, row == 8 ? border_weight::thick : border_weight::thin)
                << office::cell_address(row, column);
            EXPECT_EQ(style.left, border_weight::thin);
            EXPECT_EQ(style.right, border_weight::medium);
        }
    // The template sets no bottom border on the heading row, so this line comes from filling the
    // page header area.
    for (int column = 1; column <= 3; ++column)
        EXPECT_EQ(s.find(2, column)->style.bottom, border_weight::thin) << "heading row";
    // Nothing outside the detail columns, nothing below the last record.
    EXPECT_EQ(text_at(s, 3, 4), "beside");
    EXPECT_EQ(s.find(5, 4), nullptr);
    EXPECT_EQ(s.last_row(), 8);
    // The header with the caller's variable.
    EXPECT_EQ(text_at(s, 0, 1), "Report of May");
}

TEST_F(ExcelReportFill, WithoutGridsTheDetailCellsHaveNoSideBorders) {
    styled_sheet s = two_row_template();
    // The last argument asks for no grids. It must remove the thin left and medium right borders
    // the template sets, while the thick line closing the table stays.
    fill(s, three, true);
    for (int row = 3; row <= 8; ++row)
        for (int column = 1; column <= 3; ++column) {
            EXPECT_EQ(s.find(row, column)->style.left, border_weight::none);
            EXPECT_EQ(s.find(row, column)->style.right, border_weight::none);
        }
    EXPECT_EQ(s.find(8, 1)->style.bottom, border_weight::thick);
}

TEST_F(ExcelReportFill, AnExpressionAloneGivesItsTypeAndInsideTextItsFormattedText) {
    report_table t = table_of({{"Rent", 1150.25}});
    // These fields are added after the record was made, so the two values pushed below must follow
    // in the same order, PAID before DAY.
    t.fields.push_back({"PAID", value::of_logical(false)});
    t.fields.push_back({"DAY", value::of_date(0)});
    t.records[0].push_back(value::of_logical(true));
    t.records[0].push_back(value::of_date(2460311));  // 2024/01/01
    styled_sheet s;
    s.at(0, 0) = text("DETAILS=B2:F2");
    s.at(1, 1) = text("^AMOUNT^");
    s.at(1, 2) = text("Amount: ^STR(AMOUNT, numcount, numdecim)^");
    s.at(1, 3) = text("^PAID^");
    s.at(1, 4) = text("^DAY^");
    s.at(1, 5) = text("^NAME^");
    fill(s, t);
    EXPECT_EQ(s.find(1, 1)->kind, styled_kind::number);
    EXPECT_EQ(s.find(1, 1)->number, 1150.25);
    EXPECT_EQ(s.find(1, 2)->kind, styled_kind::text);
    // The expression stands inside other text, so its result is joined in as text: seven decimals,
    // padded with blanks on the left. Alone in its cell, as in B2, the same amount stays a number.
    EXPECT_EQ(text_at(s, 1, 2), "Amount:         1150.2500000");
    EXPECT_EQ(s.find(1, 3)->kind, styled_kind::logical);
    EXPECT_TRUE(s.find(1, 3)->logical);
    // A date is the spreadsheet's day number, shown as a date.
    EXPECT_EQ(s.find(1, 4)->kind, styled_kind::number);
    // The table counts dates as Julian day numbers and the sheet in its own serial days, which lie
    // 2415019 lower: 2460311 - 2415019 = 45292.
    EXPECT_EQ(s.find(1, 4)->number, 45292);
    EXPECT_EQ(s.find(1, 4)->style.number_format, "yyyy/mm/dd");
    EXPECT_EQ(s.find(1, 5)->kind, styled_kind::text);
}

TEST_F(ExcelReportFill, TheSameExpressionTwiceInACellIsComputedOnce) {
    styled_sheet s;
    s.at(0, 0) = text("DETAILS=B2:B2");
    s.at(1, 1) = text("^NAME^ and ^name^, ^ALLTRIM(NAME)^");
    fill(s, table_of({{"Rent", 1}}));
    EXPECT_EQ(text_at(s, 1, 1), "Rent and Rent, Rent");
    // Letter case doesn't make a different expression, so ^name^ reuses the result of ^NAME^.
    // ALLTRIM(NAME) is another expression and is evaluated by itself, although it gives the same
    // text here.
    EXPECT_EQ(asked_, (std::vector<std::string>{"NAME", "ALLTRIM(NAME)"}));
}

TEST_F(ExcelReportFill, ANonTextResultInsideTextIsAnErrorInTheCell) {
    styled_sheet s;
    s.at(0, 0) = text("DETAILS=B2:C2");
    s.at(1, 1) = text("Amount ^AMOUNT^ or ^amount^");
    s.at(1, 2) = text("^NAME^ is fine");
    fill(s, table_of({{"Rent", 1}, {"Food", 2}}));
    // Both places in the cell show ERROR, and the fill goes on with the next cell and record.
    EXPECT_EQ(text_at(s, 1, 1), "Amount ERROR or ERROR");
    EXPECT_EQ(text_at(s, 2, 2), "Food is fine");
    const std::string warning =
        "Error!\tError in report form ! Result of expression \"AMOUNT\" must be character !";
    // Once for each record's cell, after the sections the template lacks.
    const auto w = warnings();
    // Two warnings come from the missing Header and PageHeader sections, and one from each of the
    // two records. The second mention of the amount in a cell adds none, since it is the same
    // expression.
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[2], warning);
    EXPECT_EQ(w[3], warning);
}

TEST_F(ExcelReportFill, MarkersInSmallLettersAreRecognisedAndEmptied) {
    styled_sheet s;
    s.at(0, 0) = text("  header=b1:b1 ");
    s.at(0, 1) = text("^TITLE^");
    s.at(1, 0) = text("pageheader=c1:c1");
    // This marker is emptied like the others although its value is no valid area, and it gives no
    // warning.
    s.at(2, 0) = text("area=anything");
    s.at(3, 0) = text("details=b5:c5");
    s.at(4, 1) = text("^name^");
    s.at(4, 2) = text("^amount^");
    s.at(6, 0) = text("no marker");
    fill(s, three);
    EXPECT_TRUE(warnings().empty());
    for (int row = 0; row <= 3; ++row) EXPECT_EQ(s.find(row, 0)->kind, styled_kind::blank) << row;
    EXPECT_EQ(text_at(s, 6, 0), "no marker");
    EXPECT_EQ(text_at(s, 0, 1), "of May");
    // The details start at row 4, so the third record lands on row 6. Records are written over the
    // rows below the template's, which is why the text in column A of row 6 is still in its place.
    EXPECT_EQ(text_at(s, 6, 1), "Fuel");
    EXPECT_EQ(s.find(6, 2)->number, 96);
}

TEST_F(ExcelReportFill, AnEmptyTableLeavesTheTemplateAsItIs) {
    styled_sheet s = two_row_template();
    // With no records the fields give their blank values. NAME adds an empty text and AMOUNT is a
    // number inside text, which makes "Report " followed by ERROR.
    s.at(0, 1) = text("Report ^NAME^^AMOUNT^");
    styled_sheet expected = two_row_template();
    // The markers are emptied even when there is nothing to fill in, so the expected sheet loses
    // them too.
    for (int row = 0; row <= 2; ++row) expected.at(row, 0).clear_value();
    fill(s, table_of({}));
    // The header reads the blank fields; a number inside text is the one warning.
    EXPECT_EQ(text_at(s, 0, 1), "Report ERROR");
    // The header is the one cell meant to differ. It has been checked above, and is now set to the
    // expected one so that the whole sheets can be compared, styles included.
    s.at(0, 1) = expected.at(0, 1);
    EXPECT_EQ(s, expected);
    for (const auto& m : p_.messages()) EXPECT_NE(m.kind, "progress");
}

TEST_F(ExcelReportFill, AMissingSectionIsSaidAndTheOthersAreFilled) {
    styled_sheet s;
    s.at(0, 0) = text("DETAILS=B2:B2");
    s.at(1, 1) = text("^NAME^");
    fill(s, three);
    // The order matters: Header is looked up before PageHeader, and neither warning keeps the
    // details from being filled.
    EXPECT_EQ(warnings(), (std::vector<std::string>{
                              "!\tExcel form error! \"Header=\" definition not found !",
                              "!\tExcel form error! \"PageHeader=\" definition not found !"}));
    EXPECT_EQ(text_at(s, 3, 1), "Fuel");

    styled_sheet wrong;
    wrong.at(0, 0) = text("HEADER=B1:B1");
    wrong.at(1, 0) = text("PAGEHEADER=B2:B2");
    wrong.at(2, 0) = text("DETAILS=B4B4");
    wrong.at(3, 1) = text("^NAME^");
    // Without this the two warnings of the first fill would still be in the list compared below.
    p_.clear();
    fill(wrong, three);
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{
                  "!\tExcel form error! \"Details=\" definition incorrect! ( : not found)"}));
    // With no usable detail area the expression stays unread in its cell.
    EXPECT_EQ(text_at(wrong, 3, 1), "^NAME^");
}

TEST_F(ExcelReportFill, AnExpressionThatFailsIsARunTimeError) {
    styled_sheet s;
    s.at(0, 0) = text("DETAILS=B2:B2");
    s.at(1, 1) = text("Total ^NOSUCHFIELD + 1^");
    try {
        // A result of the wrong type leaves ERROR in the cell, but an expression that can't be
        // evaluated ends the fill with an exception. FAIL is reached only when nothing was thrown.
        fill(s, three);
        FAIL() << "no error";
    } catch (const run_time_error& e) {
        EXPECT_EQ(e.number(), 12);
        EXPECT_NE(std::string(e.what()).find("\"NOSUCHFIELD + 1\""), std::string::npos) << e.what();
    }
}

// A field's text is data: carets in it are never read as expressions.
TEST_F(ExcelReportFill, CaretsInAFieldsTextStayAsTheyAre) {
    styled_sheet s;
    s.at(0, 0) = text("DETAILS=B2:C2");
    s.at(1, 1) = text("Name: ^NAME^ ^");
    s.at(1, 2) = text("^NAME^");
    fill(s, table_of({{"x^2 + y^3", 1}}));
    // The last caret has no partner and stays as text. The carets that came in with the name stay
    // too, because inserted text is not searched again.
    EXPECT_EQ(text_at(s, 1, 1), "Name: x^2 + y^3 ^");
    EXPECT_EQ(text_at(s, 1, 2), "x^2 + y^3");
    // One request for each of the two cells: results are shared within a cell, not between cells.
    // Nothing like "2 + y" was asked for, so the field's own carets started no expression.
    EXPECT_EQ(asked_, (std::vector<std::string>{"NAME", "NAME"}));
}

TEST_F(ExcelReportFill, TheProgressWindowCountsTheRecordsAndCanStopThem) {
    styled_sheet s = two_row_template();
    // Makes the prompter ask for a stop at the second step, which comes before the second record
    // is written.
    p_.stop_at_step = 2;
    fill(s, three);
    ASSERT_FALSE(p_.messages().empty());
    const auto& progress = p_.messages().back();
    EXPECT_EQ(progress.kind, "progress");
    EXPECT_EQ(progress.title, "Excel report creating");
    // The window's text is the number of records in the table, not the number written before the
    // stop.
    EXPECT_EQ(progress.text, "3");
    EXPECT_EQ(p_.progress_steps, 2);
    // Stopped before the second record: the first one closes the table.
    EXPECT_EQ(s.last_row(), 4);
    EXPECT_EQ(s.find(4, 1)->style.bottom, border_weight::thick);
}

TEST_F(ExcelReportFill, GroupsGetSubtotalRowsAndTheTableAGrandTotal) {
    styled_sheet s;
    s.at(0, 0) = text("DETAILS=B3:C3");
    // Group and total columns are counted from 1 inside the detail area: 1 is column B and 2 is
    // column C. The 9 in TOTALS is passed over without a warning.
    s.at(1, 0) = text("GROUP=1");
    s.at(2, 0) = text("TOTALS=2, 9");  // 9 lies outside the area
    s.at(1, 1) = text("Name");
    s.at(1, 2) = text("Amount");
    s.at(2, 1) = text("^NAME^");
    s.at(2, 2) = text("^AMOUNT^");
    s.row_heights[2] = 20;
    s.merged = {{2, 1, 2, 2}};  // B3:C3 in every record's row
    s.at(5, 0) = text("below");
    fill(s, table_of({{"Rent", 1000}, {"Rent", 150}, {"Food", 420.5}}));
    // The records end up on rows 2, 3 and 5, with total rows at 4, 6 and 7 between and after them.
    // The merge is repeated for records alone.
    EXPECT_EQ(s.merged,
              (std::vector<office::cell_range>{{2, 1, 2, 2}, {3, 1, 3, 2}, {5, 1, 5, 2}}));
    // Three total rows are put in, so the text moves from row 5 to row 8. Unlike the records,
    // which overwrite what is below them, total rows push it down.
    EXPECT_EQ(text_at(s, 8, 0), "below");
    // Each record's row keeps the template's height; the total rows have their own.
    EXPECT_EQ(s.row_heights, (std::map<int, double>{{2, 20}, {3, 20}, {5, 20}}));
    // Grouping is announced after the progress window, so its passing note is the last message.
    EXPECT_EQ(p_.messages().back().kind, "passing");
    EXPECT_EQ(p_.messages().back().text, "Excel - data groupping");
    const struct {
        const char* label;
        styled_kind kind;
        double amount;
        const char* formula;
    } rows[] = {
        {"Rent", styled_kind::number, 1000, ""},
        {"Rent", styled_kind::number, 150, ""},
        {"Rent Total", styled_kind::formula, 1150, "SUBTOTAL(9,C3:C4)"},
        {"Food", styled_kind::number, 420.5, ""},
        {"Food Total", styled_kind::formula, 420.5, "SUBTOTAL(9,C6:C6)"},
        {"Grand Total", styled_kind::formula, 1570.5, "SUBTOTAL(9,C3:C7)"},
    };
    for (int i = 0; i < 6; ++i) {
        const int row = 2 + i;
        EXPECT_EQ(text_at(s, row, 1), rows[i].label) << row;
        const styled_cell* amount = s.find(row, 2);
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->kind, rows[i].kind) << row;
        // A formula cell carries its computed value as well, so the amount can be checked without
        // a spreadsheet program.
        EXPECT_EQ(amount->number, rows[i].amount) << row;
        if (amount->kind == styled_kind::formula) {
            EXPECT_EQ(amount->text, rows[i].formula);
            EXPECT_TRUE(amount->style.bold);
        }
        EXPECT_EQ(amount->style.bottom, i == 5 ? border_weight::thick : border_weight::thin) << row;
    }
    EXPECT_EQ(s.last_row(), 8);
}

TEST_F(ExcelReportFill, TwoGroupsNestInTheOrderOfTheirRows) {
    report_table t;
    t.fields = {{"KIND", value::of_text("")},
                {"NAME", value::of_text("")},
                {"AMOUNT", value::of_number(0)}};
    for (const auto& [kind, name, amount] :
         std::vector<std::tuple<std::string, std::string, double>>{{"Home", "Rent", 1000},
                                                                   {"Home", "Rent", 150},
                                                                   {"Home", "Power", 60},
                                                                   {"Car", "Fuel", 96}})
        t.records.push_back({value::of_text(kind), value::of_text(name), value::of_number(amount)});
    styled_sheet s;
    s.at(0, 0) = text("DETAILS=B2:D2");
    // The marker rows give the nesting: this first one is the outer group, the GROUP=2 below it
    // the inner one.
    s.at(3, 0) = text("GROUP=1");
    s.at(5, 0) = text("GROUP=2");
    s.at(6, 0) = text("TOTALS=3");
    s.at(1, 1) = text("^KIND^");
    s.at(1, 2) = text("^NAME^");
    s.at(1, 3) = text("^AMOUNT^");
    counting_evaluator records(t);
    fill_excel_report(s, records, false, p_);
    std::vector<std::string> labels;
    std::vector<double> amounts;
    // Four records and six total rows take rows 1 to 10: three names, two kinds and the grand
    // total.
    for (int row = 1; row <= 10; ++row) {
        labels.push_back(text_at(s, row, 1) + "|" + text_at(s, row, 2));
        ASSERT_NE(s.find(row, 3), nullptr) << row;
        amounts.push_back(s.find(row, 3)->number);
    }
    // The emptied markers below the data moved down with the rows put in.
    EXPECT_EQ(s.last_row(), 6 + 6);
    EXPECT_EQ(s.find(11, 3), nullptr);
    // A subtotal's label stands in the column it groups by. Where the kind changes, the inner
    // group closes first: Power Total comes before Home Total.
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Home|Rent", "Home|Rent", "|Rent Total", "Home|Power", "|Power Total",
                          "Home Total|", "Car|Fuel", "|Fuel Total", "Car Total|", "Grand Total|"}));
    // Each level adds up the records below it: 1150 + 60 = 1210 for Home, and 1210 + 96 = 1306 for
    // the whole table.
    EXPECT_EQ(amounts, (std::vector<double>{1000, 150, 1150, 60, 60, 1210, 96, 96, 96, 1306}));
}

class ExcelReport : public ::testing::Test {
protected:
    void SetUp() override {
        // Templates are looked for in data/templates under the program folder, so that path has to
        // exist before write_template can put a file there.
        fs::create_directories(program_ / "data" / "templates");
        fs::create_directories(working_);
    }
    void write_template(const fs::path& file, const std::string& title) {
        styled_sheet s;
        s.at(0, 0) = text("HEADER=B1:B1");
        s.at(0, 1) = text(title);
        s.at(1, 0) = text("PAGEHEADER=B2:B2");
        s.at(2, 0) = text("DETAILS=B3:C3");
        s.at(2, 1) = text("^NAME^");
        s.at(2, 2) = text("^AMOUNT^");
        // An empty string means the file was written; otherwise it says what went wrong. A failed
        // assertion leaves this helper alone, not the test that called it.
        ASSERT_EQ(office::write_styled_xlsx(s, file), "");
    }
    // The target is left unset, and the report then goes to the working folder under
    // excel_report_file_name.
    excel_report_options options(desktop_launcher* desktop = nullptr) {
        excel_report_options o;
        o.working_folder = working_;
        o.program_folder = program_;
        o.desktop = desktop;
        return o;
    }
    // Must stay the first member: the two paths below are initialised from it, and members are
    // initialised in the order they are declared.
    testing::temp_folder dir_;
    fs::path program_ = dir_.path() / "program";
    fs::path working_ = dir_.path() / "work";
    testing::scripted_prompter p_;
};

TEST_F(ExcelReport, TheTemplateIsFoundByTheReportsNameInAnyCase) {
    write_template(program_ / "data" / "templates" / "Sales.xlsx", "from the program");
    // Blanks around the name and its letter case are ignored, so " sales " finds Sales.xlsx. The
    // result is the path of a working copy, not of the template itself.
    const fs::path form = E_Get_Excel_Form(" sales ", working_, program_);
    EXPECT_EQ(form, working_ / "repotemp.xlsx");
    EXPECT_EQ(text_at(*office::read_xlsx(form).sheet, 0, 1), "from the program");
    // A template in the working folder comes first.
    write_template(working_ / "SALES.XLSX", "from the working folder");
    EXPECT_EQ(
        text_at(*office::read_xlsx(E_Get_Excel_Form("Sales", working_, program_)).sheet, 0, 1),
        "from the working folder");
    EXPECT_EQ(E_Get_Excel_Form("Other", working_, program_), fs::path());
    // Only the bare name counts.
    EXPECT_TRUE(E_Extract_File_From_APP("/elsewhere/sales.xlsx", dir_.path() / "copy.xlsx",
                                        working_, program_));
    // The template exists, but the folder "no" does not, so a copy that can't be written also
    // returns false.
    EXPECT_FALSE(E_Extract_File_From_APP("sales.xlsx", dir_.path() / "no" / "copy.xlsx", working_,
                                         program_));
}

TEST_F(ExcelReport, TheFilledWorkbookIsWrittenAndHandedToTheDesktop) {
    write_template(program_ / "data" / "templates" / "Sales.xlsx", "Sales");
    // Names that begin with = or @ could be taken for formulas. They must reach the workbook as
    // plain text, which the kind and text checks below confirm.
    const report_table t = table_of({{"=1+1", 2}, {"@SUM(A1)", 3}});
    report_record_evaluator records(t, functions());
    const fs::path log = dir_.path() / "desktop.log";
    logging_launcher desktop(log);
    ASSERT_TRUE(E_EXCEL_Report("Sales", records, p_, options(&desktop)));
    const fs::path file = working_ / excel_report_file_name;
    EXPECT_EQ(testing::read_text_file(log), "file " + file.string() + "\n");
    const auto read = office::read_xlsx(file);
    ASSERT_TRUE(read.sheet) << read.problem;
    EXPECT_EQ(read.sheet->find(0, 0)->kind, styled_kind::blank);
    EXPECT_EQ(read.sheet->find(2, 1)->kind, styled_kind::text);
    EXPECT_EQ(text_at(*read.sheet, 2, 1), "=1+1");
    EXPECT_EQ(text_at(*read.sheet, 3, 1), "@SUM(A1)");
    EXPECT_EQ(read.sheet->find(3, 2)->number, 3);
    // No temporary file may stay behind in the working folder after a successful report.
    for (const auto& e : fs::directory_iterator(working_)) EXPECT_NE(e.path().extension(), ".tmp");
}

// Refuses every request, as a desktop without a fitting program would.
class failing_launcher final : public desktop_launcher {
public:
    bool open_url(std::string_view) override { return false; }
    bool open_file(const fs::path&) override { return false; }
    bool compose_mail(const mail_message&) override { return false; }
};

TEST_F(ExcelReport, ADesktopWithoutASpreadsheetProgramIsToldWithTheFile) {
    // A template may be given by its path as well, here outside the searched folders and with an
    // extension in mixed case.
    const fs::path form = dir_.path() / "My form.Xlsx";
    write_template(form, "By path");
    report_record_evaluator records(three, functions());
    failing_launcher desktop;
    excel_report_options o = options(&desktop);
    o.target = dir_.path() / "out.xlsx";
    // The result is true because the workbook was written. That it could not be opened is told by
    // a message, which names the file so the user can still find it.
    EXPECT_TRUE(E_EXCEL_Report(form.string(), records, p_, o));
    EXPECT_EQ(p_.lines().back(),
              "Could not call Excel !\tExcel not installed or working with errors !\n"
              "The file was written to " +
                  o.target.string());
    // The details start at row 2, so the third record is on row 4.
    EXPECT_EQ(text_at(*office::read_xlsx(o.target).sheet, 4, 1), "Fuel");
}

TEST_F(ExcelReport, WithoutATemplateNothingIsWritten) {
    report_record_evaluator records(three, functions());
    logging_launcher desktop(dir_.path() / "desktop.log");
    EXPECT_FALSE(E_EXCEL_Report("Missing", records, p_, options(&desktop)));
    EXPECT_EQ(p_.lines(), std::vector<std::string>{"!\tReport form \"Missing\" not found !"});

    // The second case finds a template that can't be read as a workbook. It gives a single message
    // with another title than the one for a missing form.
    testing::write_text_file(program_ / "data" / "templates" / "Broken.xlsx", "no workbook");
    p_.clear();
    EXPECT_FALSE(E_EXCEL_Report("Broken", records, p_, options(&desktop)));
    ASSERT_EQ(p_.messages().size(), 1u);
    EXPECT_EQ(p_.messages()[0].title, "Error !");
    // Checked after both failures: neither may leave a report file or call the desktop, whose log
    // would exist otherwise.
    EXPECT_FALSE(fs::exists(working_ / excel_report_file_name));
    EXPECT_FALSE(fs::exists(dir_.path() / "desktop.log"));
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// load_in_excel: the worksheet made of a grid's records, and its handing
// over to the desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "_hollin/es_objects/es_grid.h"
#include "_hollin/es_objects/es_grid_export.h"
#include "grid_fixture.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/office/xlsx_reader.h"
#include "support/app_folders.h"

namespace numora {
namespace {

using namespace tablestore;
using office::cell;
using office::cell_font;
using office::cell_kind;
using testing::grid_fixture;

// Gives each test a grid over sample. The grid is made from form_, which belongs to the base class
// and so is constructed earlier and destroyed later than the grid.
class GridExport : public grid_fixture {
protected:
    // A failure here keeps the test body from running. Without IDENT there are eight columns, and
    // CODE is the sheet's column 0, which the indexes in the tests rely on.
    void SetUp() override { ASSERT_TRUE(grid_.set_columns("sample", "IDENT")); }
    // Skips the question before the export, so the prompter's recorded lines hold only what the
    // export itself reports.
    es_export_options quiet() {
        es_export_options o;
        o.no_confirmation = true;
        return o;
    }
    // Records of the sample table up to that many.
    void fill_to(int records) {
        // One transaction holds all the added records, so they are committed together and not one
        // by one.
        auto tx = db().begin_immediate();
        ASSERT_TRUE(tx);
        // Starts from the number of rows the grid shows: with three records, fill_to(100) adds 97,
        // keyed N3 to N99. If there are already enough, nothing is added.
        for (int i = static_cast<int>(grid_.row_count()); i < records; ++i)
            add("sample", {{"IDENT", value::of_text("N" + std::to_string(i))},
                           {"NAME", value::of_text("More")}});
        ASSERT_TRUE(tx->commit());
        // Makes the grid take in the new records; the exports and the next row_count depend on it.
        grid_.refresh();
    }
    // Takes only the text of each cell, so kind and font have to be checked separately.
    static std::vector<std::string> texts(const std::vector<cell>& row) {
        std::vector<std::string> out;
        for (const cell& c : row) out.push_back(c.text);
        return out;
    }
    es_grid grid_{form_};
};

TEST_F(GridExport, TheHeaderRowHoldsTheCaptionsWithThreeColumnsForADate) {
    const auto sheet = es_grid_worksheet(grid_, prompter(), quiet());
    ASSERT_TRUE(sheet);
    // One header row and the three records of the table.
    ASSERT_EQ(sheet->rows.size(), 4u);
    // Eight columns become twelve: DAY and STAMP each bring a year and a month column, 8 + 2 * 2.
    // In the sheet DAY is therefore at 5 and STAMP at 8.
    EXPECT_EQ(texts(sheet->rows[0]),
              (std::vector<std::string>{"Code", "Name of it", "Group", "AMOUNT", "Done", "Day",
                                        "Year. Day", "Month. Day", "STAMP", "Year. STAMP",
                                        "Month. STAMP", "NOTE"}));
    for (const cell& c : sheet->rows[0]) {
        EXPECT_EQ(c.kind, cell_kind::text);
        EXPECT_EQ(c.font, cell_font::bold);  // in the records' size
    }
}

// Each column is as wide as its widest caption or value, so that nothing
// shows cut or as "####": a date needs its ten characters.
TEST_F(GridExport, EveryColumnIsWideEnoughForItsCaptionAndValues) {
    const auto sheet = es_grid_worksheet(grid_, prompter(), quiet());
    ASSERT_TRUE(sheet);
    // Comes before the loop, which uses each cell's column as an index into the widths.
    ASSERT_EQ(sheet->column_widths.size(), sheet->rows[0].size());
    for (std::size_t r = 0; r < sheet->rows.size(); ++r)
        for (std::size_t c = 0; c < sheet->rows[r].size(); ++c)
            EXPECT_GE(sheet->column_widths[c], office::shown_width(sheet->rows[r][c]))
                << "row " << r << ", column " << c;
    // Column 5 is Day, after Code, Name of it, Group, AMOUNT and Done.
    EXPECT_GE(sheet->column_widths[5], 10);  // the date yyyy/mm/dd
    EXPECT_GE(sheet->column_widths[8], 19);  // the date-time
    // A short value under a long caption: the caption decides.
    EXPECT_GE(sheet->column_widths[4], office::shown_width(cell::of_text("Done", cell_font::bold)));
    // Shows that the width follows the column's own contents: Done stays narrower than a date
    // column.
    EXPECT_LT(sheet->column_widths[4], 10);

    // A long text is cut at a width instead of pushing the others away.
    office::worksheet wide;
    // 500 characters would ask for a very wide column; the width stops at 60.
    wide.at(0, 0) = cell::of_text(std::string(500, 'x'));
    EXPECT_EQ(office::fitting_column_widths(wide, 0), std::vector<double>{60});
}

// A coded field exports the text the grid shows for its number; a number
// without a text stays the number.
TEST_F(GridExport, CodedFieldsExportTheirTexts) {
    // Two records cover both outcomes: PLAN 2 and 1 and INCOME 3 have a text, INCOME 7 has none.
    add("numora_headers", {{"IDENT", value::of_text("H1")},
                           {"NAME", value::of_text("Budget")},
                           {"PLAN", value::of_number(2)},
                           {"INCOME", value::of_number(3)}});
    add("numora_headers", {{"IDENT", value::of_text("H2")},
                           {"NAME", value::of_text("Odd")},
                           {"PLAN", value::of_number(1)},
                           {"INCOME", value::of_number(7)}});
    // The fixture opens only sample, so this table has to be opened in the same form before a grid
    // can be set on it.
    ASSERT_TRUE(form_.Use("numora_headers"));
    es_grid headers(form_);
    ASSERT_TRUE(headers.set_columns("numora_headers", "IDENT"));
    // Positions in the grid. They cannot be used on the sheet, where each date column standing
    // before them shifts them by two.
    const std::size_t plan = *headers.column_of("PLAN");
    const std::size_t income = *headers.column_of("INCOME");
    EXPECT_EQ(headers.cell_text(0, plan), "Report");
    EXPECT_EQ(headers.cell_text(0, income), "Other");
    EXPECT_EQ(headers.cell_text(1, plan), "Plan");
    EXPECT_EQ(headers.cell_text(1, income), "7");

    const auto sheet = es_grid_worksheet(headers, prompter(), quiet());
    ASSERT_TRUE(sheet);
    // Dates take three columns: the sheet's columns of PLAN and INCOME.
    std::size_t plan_at = 0;
    // Finds the sheet's column by the caption in the header row, which needs no count of the date
    // columns before it.
    for (std::size_t c = 0; c < sheet->rows[0].size(); ++c)
        if (sheet->rows[0][c].text == headers.columns()[plan].caption) plan_at = c;
    // 0 means that no caption matched, which works because PLAN is not the first column.
    ASSERT_GT(plan_at, 0u);
    // INCOME is read from the next column, so the two fields must stay neighbours in the table.
    EXPECT_EQ(sheet->rows[1][plan_at], cell::of_text("Report"));
    EXPECT_EQ(sheet->rows[1][plan_at + 1], cell::of_text("Other"));
    EXPECT_EQ(sheet->rows[2][plan_at], cell::of_text("Plan"));
    // Even a number without a text is written as a text cell here: the column is coded, so "7" is
    // what the grid shows and not the number 7.
    EXPECT_EQ(sheet->rows[2][plan_at + 1], cell::of_text("7"));
}

TEST_F(GridExport, EachRecordKeepsTheTypesOfItsValues) {
    const auto sheet = es_grid_worksheet(grid_, prompter(), quiet());
    ASSERT_TRUE(sheet);
    // Row 0 is the header, so the first record is row 1.
    const auto& first = sheet->rows[1];
    ASSERT_EQ(first.size(), 12u);
    // The export drops the padding of the code but keeps its alignment. The flag has to be set on
    // the expected cell because it takes part in the comparison.
    cell code = cell::of_text("1");
    code.right_aligned = true;
    EXPECT_EQ(first[0], code);
    EXPECT_EQ(first[1], cell::of_text("Beta"));
    EXPECT_EQ(first[2], cell::of_text("2 Pears"));  // the linked column's code and name
    EXPECT_EQ(first[3], cell::of_number(12.5));
    EXPECT_EQ(first[4], cell::of_logical(true));
    // One date fills three cells: the date itself, then 2024 and 3 as numbers.
    EXPECT_EQ(first[5], cell::of_date({2024, 3, 5}));
    EXPECT_EQ(first[6], cell::of_number(2024));
    EXPECT_EQ(first[7], cell::of_number(3));
    EXPECT_EQ(first[8], cell::of_datetime({2024, 3, 5}, 10, 20, 30));
    EXPECT_EQ(first[9], cell::of_number(2024));
    EXPECT_EQ(first[11], cell::of_text("first note"));

    const auto& second = sheet->rows[2];
    // A default cell stands for an empty one; a missing value is not written as an empty text or a
    // zero.
    EXPECT_EQ(second[2], cell());  // no group
    EXPECT_EQ(second[5], cell());  // no date: no year and no month either
    EXPECT_EQ(second[6], cell());
    EXPECT_EQ(second[7], cell());
    // A text that looks like a formula stays a text.
    EXPECT_EQ(sheet->rows[3][11], cell::of_text("=1+1"));
}

TEST_F(GridExport, ThreeCaptionsStandAboveWithTheLastOneOnTop) {
    es_export_options o = quiet();
    o.caption = "First";
    o.caption1 = "Second";
    o.caption2 = "Third";
    const auto sheet = es_grid_worksheet(grid_, prompter(), o);
    ASSERT_TRUE(sheet);
    // Each of the three captions takes its own row and an empty row after it, 3 * 2 = 6, and then
    // come the header and three records.
    ASSERT_EQ(sheet->rows.size(), 10u);
    // The captions stand in reverse: caption2 is on top and caption is nearest to the table. An
    // empty text here stands for a row without cells.
    const std::vector<std::string> top = {"Third", "", "Second", "", "First", ""};
    for (std::size_t r = 0; r < top.size(); ++r) {
        SCOPED_TRACE(r);
        if (top[r].empty()) {
            EXPECT_TRUE(sheet->rows[r].empty());
        } else {
            // The whole row is compared, so a caption row must hold exactly one cell, in bold.
            EXPECT_EQ(sheet->rows[r], (std::vector<cell>{cell::of_text(top[r], cell_font::bold)}));
        }
    }
    EXPECT_EQ(sheet->rows[6][0].text, "Code");
    EXPECT_EQ(sheet->rows[7][1].text, "Beta");
}

TEST_F(GridExport, OnlyTheFirstCaptionGivesOneCaptionRowAndOneEmptyRow) {
    es_export_options o = quiet();
    // Only caption1 is given. Captions that are not set take no rows, so the header moves down by
    // two and not by six.
    o.caption1 = "Second only";
    const auto sheet = es_grid_worksheet(grid_, prompter(), o);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rows[0][0].text, "Second only");
    EXPECT_TRUE(sheet->rows[1].empty());
    EXPECT_EQ(sheet->rows[2][0].text, "Code");
}

TEST_F(GridExport, TheQuestionAsksFirstAndNoExportsNothing) {
    // The answer must be prepared before the export asks. The default options are used below, as
    // quiet() would suppress the question.
    prompter().answer_no();
    EXPECT_FALSE(es_grid_worksheet(grid_, prompter()));
    // The question is the only line, so after a No not even the loading message appears.
    EXPECT_EQ(prompter().lines(), std::vector<std::string>{"?\tLoad data in Excel ?"});
}

TEST_F(GridExport, AGridWithoutAnOpenRecordSourceExportsNothing) {
    // No set_columns call follows, so the grid has no record source. The export gives nothing and
    // says nothing.
    es_grid none(form_);
    EXPECT_FALSE(es_grid_worksheet(none, prompter(), quiet()));
    EXPECT_TRUE(prompter().messages().empty());
}

TEST_F(GridExport, ButtonColumnsAreLeftOut) {
    // Turns an existing column into a button column. Its place is not left empty: Group moves from
    // the sheet's column 2 to column 1.
    grid_.column(*grid_.column_of("NAME")).command_button = true;
    const auto sheet = es_grid_worksheet(grid_, prompter(), quiet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rows[0][1].text, "Group");
}

// The number of records counts the three that the table starts with. The messages are the
// prompter's complete recorded lines, so an extra message fails the case too.
struct progress_case {
    int records;
    std::vector<std::string> messages;
};

class ExportProgress : public GridExport, public ::testing::WithParamInterface<progress_case> {};

TEST_P(ExportProgress, AHundredRecordsShowThePassingMessageAndMoreTheProgressWindow) {
    // Has to come before the export, which chooses its kind of message by the number of records.
    fill_to(GetParam().records);
    const auto sheet = es_grid_worksheet(grid_, prompter(), quiet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rows.size(), static_cast<std::size_t>(GetParam().records) + 1);
    EXPECT_EQ(prompter().lines(), GetParam().messages);
}

// Up to 100 records there is a message without a title; from 101 on a window opens with the count
// of whole hundreds: 101 gives 1 and 250 gives 2.
INSTANTIATE_TEST_SUITE_P(Sizes, ExportProgress,
                         ::testing::Values(progress_case{100, {"\tData loading"}},
                                           progress_case{101, {"Data loading\t1"}},
                                           progress_case{250, {"Data loading\t2"}}));

TEST_F(GridExport, TheProgressAdvancesAtEveryHundredthRecord) {
    fill_to(250);
    ASSERT_TRUE(es_grid_worksheet(grid_, prompter(), quiet()));
    // Records 100 and 200 each advance the progress; the remaining 50 add no step.
    EXPECT_EQ(prompter().progress_steps, 2);
}

// A loop stopped with Esc exports the records collected so far.
TEST_F(GridExport, ACancelledLoopKeepsTheRecordsCollectedSoFar) {
    fill_to(150);
    es_export_options o = quiet();
    int asked = 0;
    // Counts its own calls and says stop from the 121st on. It is asked once for each record,
    // before the record is taken, so 120 records and the header make 121 rows.
    o.cancelled = [&] { return ++asked > 120; };
    const auto sheet = es_grid_worksheet(grid_, prompter(), o);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rows.size(), 121u);

    // The progress window's own stop does the same.
    prompter().stop_at_step = 1;
    // Runs with fresh options, so the counter above plays no part. The first step comes at record
    // 100, before that record is added, which leaves 99.
    const auto stopped = es_grid_worksheet(grid_, prompter(), quiet());
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->rows.size(), 100u);  // the header and records 1 to 99
}

// A desktop that refuses everything, for the path where the workbook is written but nothing can
// open it.
class failing_launcher final : public desktop_launcher {
public:
    bool open_url(std::string_view) override { return false; }
    bool open_file(const std::filesystem::path&) override { return false; }
    bool compose_mail(const mail_message&) override { return false; }
};

TEST_F(GridExport, TheWorkbookIsWrittenAndHandedToTheDesktop) {
    const std::filesystem::path log = t_.working_folder() / "desktop.log";
    // Writes each request to a log file and opens nothing, so the hand-over can be checked
    // afterwards from the file.
    logging_launcher desktop(log);
    ASSERT_TRUE(load_in_excel(grid_, desktop, quiet()));
    const std::filesystem::path file = t_.working_folder() / excel_export_file_name;
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    // The log must consist of this one line: the file was handed over once, by its full name, and
    // nothing else was asked for.
    EXPECT_EQ(testing::read_text_file(log), "file " + file.string() + "\n");
    // No temporary file is left beside it.
    for (const auto& e : std::filesystem::directory_iterator(t_.working_folder()))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

// The workbook is kept, and the warning says where it is.
TEST_F(GridExport, ADesktopWithoutASpreadsheetProgramIsReportedWithTheFile) {
    failing_launcher desktop;
    // The result speaks of the hand-over and not of the writing: it is false although the workbook
    // exists.
    EXPECT_FALSE(load_in_excel(grid_, desktop, quiet()));
    const std::filesystem::path file = t_.working_folder() / excel_export_file_name;
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    // The loading message comes first, then the warning. Its path is made absolute and normalised,
    // so the expected text has to be built the same way.
    EXPECT_EQ(prompter().lines(),
              (std::vector<std::string>{
                  "\tData loading",
                  "Could not call Excel !\tExcel not installed or working with errors !\n"
                  "The file was written to " +
                      std::filesystem::absolute(file).lexically_normal().string()}));
    // The kind is checked apart because the lines compared above carry only title and text.
    EXPECT_EQ(prompter().messages().back().kind, "warning");
}

// A name that a spreadsheet would take for a formula when typed is written
// as the text it is.
TEST_F(GridExport, TextsThatLookLikeFormulasStayTextsInTheWorkbook) {
    // One name for each leading character that matters: =, +, - and @.
    const std::vector<std::string> names = {"=1+1", "+A1", "-2", "@SUM(A1)"};
    for (std::size_t i = 0; i < names.size(); ++i)
        add("sample", {{"IDENT", value::of_text("F" + std::to_string(i))},
                       {"NAME", value::of_text(names[i])}});
    // The export goes through the grid's rows, so the new records must be read in first.
    grid_.refresh();
    logging_launcher desktop(t_.working_folder() / "desktop.log");
    ASSERT_TRUE(load_in_excel(grid_, desktop, quiet()));
    // Reads the workbook back from disk, so the check covers what was written and not just the
    // worksheet in memory.
    const auto read = office::read_xlsx(t_.working_folder() / excel_export_file_name);
    ASSERT_TRUE(read.sheet) << read.problem;
    std::set<std::string> found;
    for (const auto& [at, c] : read.sheet->cells) {
        // Applies to every cell of the sheet, including the notes and captions.
        EXPECT_NE(c.kind, office::styled_kind::formula)
            << office::cell_address(at.first, at.second);
        // Gathers the names that came back unchanged as text. A set is enough, since "=1+1" also
        // stands in the note of a record of the table.
        for (const auto& n : names)
            if (c.kind == office::styled_kind::text && c.text == n) found.insert(n);
    }
    EXPECT_EQ(found, std::set<std::string>(names.begin(), names.end()));
}

}  // namespace
}  // namespace numora

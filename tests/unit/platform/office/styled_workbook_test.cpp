// SPDX-License-Identifier: GPL-3.0-or-later
// Styled workbooks written with write_styled_xlsx and read back with
// read_xlsx: what the report engine relies on to keep a template's look.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/office/styled_sheet.h"
#include "platform/office/styled_xlsx_writer.h"
#include "platform/office/xlsx_reader.h"
#include "support/app_folders.h"

namespace numora::office {
namespace {

namespace fs = std::filesystem;

// Builds styled sheets in memory, writes them into a temporary folder and compares what read_xlsx
// returns with what went in. write_styled_xlsx answers with a text that is empty on success and
// names the problem otherwise; read_xlsx returns a sheet that tests false on failure, with the
// problem beside it. The last tests cover the address helpers, where column_letters counts columns
// from 1 while parse_cell_address and cell_address count rows and columns from 0.
cell_style arial() {
    cell_style s;
    s.font_name = "Arial";
    s.font_size = 10;
    return s;
}

styled_cell text_cell(std::string text, cell_style style = arial()) {
    styled_cell c;
    c.set_text(std::move(text));
    c.style = std::move(style);
    return c;
}

TEST(StyledWorkbook, EveryValueAndLookSurvivesWritingAndReading) {
    styled_sheet s;
    s.name = "Report";
    cell_style heading = arial();
    heading.bold = true;
    heading.italic = true;
    heading.underline = true;
    heading.font_size = 14;
    heading.font_color = 0x1F4E79;
    heading.fill_color = 0xFFEEAA;
    heading.alignment = horizontal_alignment::center;
    s.at(0, 0) = text_cell("Title", heading);
    cell_style lines = arial();
    lines.left = border_weight::thin;
    lines.right = border_weight::medium;
    lines.top = border_weight::thick;
    lines.bottom = border_weight::thin;
    lines.number_format = "0.00";
    lines.alignment = horizontal_alignment::right;
    lines.wrap = true;
    s.at(1, 1).set_number(2.5);
    s.at(1, 1).style = lines;
    s.at(1, 2).set_logical(true);
    s.at(1, 2).style = arial();
    // A formula cell is filled member by member: its text carries no leading equals sign, and
    // number holds the result stored with it, so both have to come back.
    s.at(2, 1).kind = styled_kind::formula;
    s.at(2, 1).text = "SUBTOTAL(9,B2:B2)";
    s.at(2, 1).number = 2.5;
    s.at(2, 1).style = arial();
    s.at(3, 0) = text_cell("Ünïcode €");
    s.column_widths = {{0, 2}, {1, 24}, {3, 40}};  // widths are kept to the pixel
    s.row_heights = {{0, 26}};
    // Row 0 from column 0 to column 3, which is why the expected cells gain three more below.
    s.merged = {{0, 0, 0, 3}};
    s.landscape = true;
    s.fit_to_page_width = true;

    testing::temp_folder dir;
    const fs::path file = dir.path() / "styled.xlsx";
    ASSERT_EQ(write_styled_xlsx(s, file), "");
    const xlsx_read_result read = read_xlsx(file);
    ASSERT_TRUE(read.sheet) << read.problem;
    // The merged range's other cells are written blank with the title's look.
    styled_sheet expected = s;
    for (int c = 1; c <= 3; ++c) expected.at(0, c).style = heading;
    EXPECT_EQ(read.sheet->cells, expected.cells);
    EXPECT_EQ(read.sheet->column_widths, s.column_widths);
    EXPECT_EQ(read.sheet->row_heights, s.row_heights);
    EXPECT_EQ(read.sheet->merged, s.merged);
    EXPECT_EQ(read.sheet->name, "Report");
    EXPECT_TRUE(read.sheet->landscape);
    EXPECT_TRUE(read.sheet->fit_to_page_width);
}

// A spreadsheet reads these as formulas when they are typed; written by us
// they are texts, whatever they hold.
TEST(StyledWorkbook, TextsThatLookLikeFormulasStayTexts) {
    // One text for each leading character =, +, - and @, and one with quotes inside a function
    // call.
    const std::vector<std::string> texts = {"=1+1", "+A1", "-2", "@SUM(A1:A2)",
                                            "=HYPERLINK(\"x\")"};
    styled_sheet s;
    for (std::size_t i = 0; i < texts.size(); ++i)
        s.at(static_cast<int>(i), 0) = text_cell(texts[i]);
    testing::temp_folder dir;
    ASSERT_EQ(write_styled_xlsx(s, dir.path() / "t.xlsx"), "");
    const auto read = read_xlsx(dir.path() / "t.xlsx");
    ASSERT_TRUE(read.sheet);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The pointer is checked before it is used, so a cell lost on the way is reported with its
        // text instead of crashing the test.
        const styled_cell* c = read.sheet->find(static_cast<int>(i), 0);
        ASSERT_NE(c, nullptr) << texts[i];
        EXPECT_EQ(c->kind, styled_kind::text) << texts[i];
        EXPECT_EQ(c->text, texts[i]);
    }
}

TEST(StyledWorkbook, NoTemporaryFileIsLeftAndAWorkbookIsReplacedWhole) {
    testing::temp_folder dir;
    const fs::path file = dir.path() / "out.xlsx";
    styled_sheet first;
    first.at(0, 0) = text_cell("first");
    styled_sheet second;
    second.at(0, 0) = text_cell("second");
    ASSERT_EQ(write_styled_xlsx(first, file), "");
    ASSERT_EQ(write_styled_xlsx(second, file), "");
    EXPECT_EQ(read_xlsx(file).sheet->find(0, 0)->text, "second");
    // Anything else left in the folder, such as a half-written file, would show up here as a
    // second path.
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_EQ(e.path(), file);
    // A folder that does not exist is said, and nothing is made.
    EXPECT_NE(write_styled_xlsx(first, dir.path() / "missing" / "out.xlsx"), "");
}

TEST(StyledWorkbook, AFileThatIsNoWorkbookIsSaid) {
    testing::temp_folder dir;
    testing::write_text_file(dir.path() / "text.xlsx", "no zip archive");
    // A file that is absent and one that is no zip archive give the same message, with the path in
    // it.
    for (const fs::path& file : {dir.path() / "missing.xlsx", dir.path() / "text.xlsx"}) {
        const auto read = read_xlsx(file);
        EXPECT_FALSE(read.sheet) << file;
        EXPECT_EQ(read.problem, "The file " + file.string() + " is no workbook that can be read.");
    }
}

// There is no digit for zero, so Z (26) is followed by AA: 702 is 26*26+26, ZZ, and 703 is
// 676+26+1, AAA. Column 0 gives an empty string.
TEST(ColumnLetters, AreTheBijectiveBase26OfTheColumnNumber) {
    const struct {
        int column;
        const char* letters;
    } cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},   {52, "AZ"},
                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(column_letters(c.column), c.letters) << c.column;
        // Column 0 has no letters, so there is no address to parse back.
        if (c.column < 1) continue;
        int row = -1, column = -1;
        ASSERT_TRUE(parse_cell_address(std::string(c.letters) + "7", row, column));
        // The letters count from 1 and the parsed index from 0: "AA7" is column number 27, index
        // 26, and row index 6.
        EXPECT_EQ(column, c.column - 1);
        EXPECT_EQ(row, 6);
    }
}

TEST(ColumnLetters, AddressesOfCellsReadBothWays) {
    EXPECT_EQ(cell_address(4, 1), "B5");
    int row = 0, column = 0;
    // Dollar signs of an absolute address are skipped, not refused.
    EXPECT_TRUE(parse_cell_address("$C$12", row, column));
    EXPECT_EQ(row, 11);
    EXPECT_EQ(column, 2);
    // In turn: nothing at all, no letters, no row, row zero, a character after the row, and the
    // parts in the wrong order.
    for (const char* bad : {"", "12", "B", "B0", "B5x", "5B"})
        EXPECT_FALSE(parse_cell_address(bad, row, column)) << bad;
}

}  // namespace
}  // namespace numora::office

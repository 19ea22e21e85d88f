// SPDX-License-Identifier: GPL-3.0-or-later
// numora-make-template: writes the template workbook of the report
// "Calculation" (data/templates/Calculation.xlsx), so that it can be made
// again after a change here:
//   build/bin/numora-make-template data/templates/Calculation.xlsx
//
// The markers in column A place the header (the title from the
// calculation's name), the page header (the captions of the columns) and
// the detail row, one per line of the sheet: name, expression, result and
// comment. Column A is emptied by the report and kept narrow.
#include <iostream>

#include "platform/office/styled_sheet.h"
#include "platform/office/styled_xlsx_writer.h"

namespace {

using namespace numora::office;

constexpr uint32_t heading_fill = 0x1F4E79;
constexpr uint32_t heading_text = 0xFFFFFF;
constexpr uint32_t comment_text = 0x595959;

styled_sheet calculation_template() {
    styled_sheet s;
    s.name = "Calculation";
    s.at(0, 0).set_text("HEADER=B1:F1");
    s.at(1, 0).set_text("PAGEHEADER=B3:F3");
    s.at(2, 0).set_text("DETAILS=B4:F4");

    styled_cell& title = s.at(0, 1);
    title.set_text("^IIF(EMPTY(CAPTION), \"Calculation\", \"Calculation: \" + ALLTRIM(CAPTION))^");
    title.style.bold = true;
    title.style.font_size = 16;
    title.style.font_color = heading_fill;
    s.merged.push_back({0, 1, 0, 5});
    s.row_heights[0] = 26;

    // Column E keeps the results apart from the comments.
    const char* captions[] = {"Name", "Expression", "Result", "", "Comment"};
    for (int c = 0; c < 5; ++c) {
        styled_cell& h = s.at(2, c + 1);
        h.set_text(captions[c]);
        h.style.bold = true;
        h.style.font_color = heading_text;
        h.style.fill_color = heading_fill;
        h.style.alignment = c == 2 ? horizontal_alignment::right : horizontal_alignment::left;
    }
    s.row_heights[2] = 18;

    s.at(3, 1).set_text("^VARIABLE^");
    s.at(3, 2).set_text("^EXPRESSION^");
    // Text lines, control lines and lines left out or failed show no result.
    styled_cell& result = s.at(3, 3);
    result.set_text(
        "^IIF(EMPTY(VARIABLE) OR ERROR OR IF_OUT OR "
        "INLIST(UPPER(ALLTRIM(VARIABLE)), \"IF\", \"ELSE\", \"ENDIF\"), \"\", RESULT)^");
    result.style.alignment = horizontal_alignment::right;
    styled_cell& comment = s.at(3, 5);
    comment.set_text("^COMMENTS^");
    comment.style.italic = true;
    comment.style.font_color = comment_text;
    // The engine draws the lines between the records; these are the
    // template's own, which the report without grids leaves out.
    for (int c = 1; c <= 5; ++c) {
        s.at(3, c).style.left = border_weight::thin;
        s.at(3, c).style.right = border_weight::thin;
    }

    s.column_widths = {{0, 2}, {1, 18}, {2, 42}, {3, 16}, {4, 2}, {5, 30}};
    s.fit_to_page_width = true;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: numora-make-template OUT.xlsx\n";
        return 2;
    }
    if (const std::string failed = write_styled_xlsx(calculation_template(), argv[1]);
        !failed.empty()) {
        std::cerr << "numora-make-template: " << failed << "\n";
        return 1;
    }
    return 0;
}

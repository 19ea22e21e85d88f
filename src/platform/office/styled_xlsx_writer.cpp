// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/office/styled_xlsx_writer.h"

#include <xlsxwriter.h>

#include <map>
#include <system_error>

#include "platform/office/workbook_file.h"
#include "platform/office/xlsx_workbook.h"

namespace numora::office {

namespace fs = std::filesystem;

namespace {

// Writes a styled sheet to an .xlsx file through libxlsxwriter. Cell positions are checked first;
// then the workbook is built under a temporary name, with columns, rows, page setup and merged
// ranges before the cells. Cell styles go through style_formats, which shares one library format
// between equal styles. The first library error stays in failed and makes the later loops do
// nothing, yet the workbook is still closed. Only when nothing failed does commit_workbook give
// the file its real name.
uint8_t border_of(border_weight w) {
    switch (w) {
        case border_weight::none:
            return LXW_BORDER_NONE;
        case border_weight::thin:
            return LXW_BORDER_THIN;
        case border_weight::medium:
            return LXW_BORDER_MEDIUM;
        case border_weight::thick:
            return LXW_BORDER_THICK;
    }
    return LXW_BORDER_NONE;
}

uint8_t align_of(horizontal_alignment a) {
    switch (a) {
        case horizontal_alignment::general:
            return LXW_ALIGN_NONE;
        case horizontal_alignment::left:
            return LXW_ALIGN_LEFT;
        case horizontal_alignment::center:
            return LXW_ALIGN_CENTER;
        case horizontal_alignment::right:
            return LXW_ALIGN_RIGHT;
    }
    return LXW_ALIGN_NONE;
}

// One format of the workbook for every distinct style.
class style_formats {
public:
    explicit style_formats(lxw_workbook* wb) : wb_(wb) {}
    lxw_format* get(const cell_style& s) {
        // A null format is the library's default look, so plain cells add no format to the
        // workbook.
        if (s == cell_style{}) return nullptr;
        if (const auto it = made_.find(s); it != made_.end()) return it->second;
        lxw_format* f = workbook_add_format(wb_);
        if (!s.font_name.empty()) format_set_font_name(f, s.font_name.c_str());
        if (s.font_size > 0) format_set_font_size(f, s.font_size);
        if (s.bold) format_set_bold(f);
        if (s.italic) format_set_italic(f);
        if (s.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.font_color != automatic_color) format_set_font_color(f, s.font_color);
        if (s.fill_color != automatic_color) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, s.fill_color);
        }
        format_set_left(f, border_of(s.left));
        format_set_right(f, border_of(s.right));
        format_set_top(f, border_of(s.top));
        format_set_bottom(f, border_of(s.bottom));
        if (!s.number_format.empty()) format_set_num_format(f, s.number_format.c_str());
        if (s.alignment != horizontal_alignment::general)
            format_set_align(f, align_of(s.alignment));
        if (s.wrap) format_set_text_wrap(f);
        made_.emplace(s, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    // Styles are compared field by field, so two that differ in a single border get separate
    // formats. The pointers belong to the workbook and are dead once workbook_close has run.
    std::map<cell_style, lxw_format*> made_;
};

lxw_error write_cell(lxw_worksheet* ws, int row, int column, const styled_cell& c,
                     style_formats& formats) {
    const auto r = static_cast<lxw_row_t>(row);
    const auto col = static_cast<lxw_col_t>(column);
    lxw_format* f = formats.get(c.style);
    switch (c.kind) {
        case styled_kind::blank:
            return f ? worksheet_write_blank(ws, r, col, f) : LXW_NO_ERROR;
        case styled_kind::text:
            // An empty text is written like a blank: it leaves a cell in the file only when it has
            // a style to show.
            if (c.text.empty()) return f ? worksheet_write_blank(ws, r, col, f) : LXW_NO_ERROR;
            return worksheet_write_string(ws, r, col, cell_text(c.text).c_str(), f);
        case styled_kind::number:
            return worksheet_write_number(ws, r, col, c.number, f);
        case styled_kind::logical:
            return worksheet_write_boolean(ws, r, col, c.logical ? 1 : 0, f);
        case styled_kind::formula:
            // The stored number goes along as the formula's result, so a program that does not
            // recalculate still has a value to show.
            return worksheet_write_formula_num(ws, r, col, c.text.c_str(), f, c.number);
    }
    return LXW_NO_ERROR;
}

}  // namespace

std::string write_styled_xlsx(const styled_sheet& sheet, const fs::path& file) {
    // Done before any file is made. write_cell casts to the library's narrower unsigned types,
    // where a column of 65536 would turn into 0 and land in another cell.
    for (const auto& [at, cell] : sheet.cells)
        if (at.first < 0 || at.second < 0 || at.first >= static_cast<int>(LXW_ROW_MAX) ||
            at.second >= static_cast<int>(LXW_COL_MAX))
            return "The sheet has cells outside a workbook's rows and columns.";
    const fs::path tmp = temporary_workbook_name(file);
    lxw_workbook* wb = workbook_new(tmp.string().c_str());
    if (!wb) return "Could not create the workbook " + tmp.string() + ".";
    const std::string name = cell_text(sheet.name).substr(0, 31);
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.empty() ? nullptr : name.c_str());
    // The library returns null for a name it refuses, such as one with a slash; the sheet then
    // takes the library's default name instead of failing the whole write.
    if (!ws) ws = workbook_add_worksheet(wb, nullptr);
    style_formats formats(wb);
    // Without a worksheet failed starts out set, which keeps the loops below from using a null ws.
    lxw_error failed = ws ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (const auto& [column, width] : sheet.column_widths) {
        // Widths outside the library's columns are skipped without an error, and so is everything
        // after a first failure, so that failed keeps the earliest reason.
        if (failed || column < 0 || column >= static_cast<int>(LXW_COL_MAX)) continue;
        failed = worksheet_set_column(ws, static_cast<lxw_col_t>(column),
                                      static_cast<lxw_col_t>(column), width, nullptr);
    }
    for (const auto& [row, height] : sheet.row_heights) {
        if (failed || row < 0 || row >= static_cast<int>(LXW_ROW_MAX)) continue;
        failed = worksheet_set_row(ws, static_cast<lxw_row_t>(row), height, nullptr);
    }
    if (ws && sheet.landscape) worksheet_set_landscape(ws);
    // One page wide; the 0 lets the height run to as many pages as it takes.
    if (ws && sheet.fit_to_page_width) worksheet_fit_to_pages(ws, 1, 0);
    // Merging comes before the cells because worksheet_merge_range fills the range itself and
    // would otherwise wipe the first cell's value. The library refuses a range of a single cell,
    // which fails the write.
    for (const cell_range& m : sheet.merged) {
        if (failed) break;
        // The top left cell's style is given to the entire range; when the sheet has no such cell,
        // the range gets no format.
        const styled_cell* first = sheet.find(m.first_row, m.first_column);
        failed = worksheet_merge_range(
            ws, static_cast<lxw_row_t>(m.first_row), static_cast<lxw_col_t>(m.first_column),
            static_cast<lxw_row_t>(m.last_row), static_cast<lxw_col_t>(m.last_column), "",
            first ? formats.get(first->style) : nullptr);
    }
    // A merged range's first cell is written again below with its value.
    for (const auto& [at, cell] : sheet.cells) {
        if (failed) break;
        failed = write_cell(ws, at.first, at.second, cell, formats);
    }
    // Needed after a failure too, since closing is also what frees the workbook with its sheets
    // and formats.
    const lxw_error closed = workbook_close(wb);
    if (failed || closed) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        // An error from the building steps is reported ahead of one from closing, as it came
        // first.
        return std::string("Could not write the workbook ") + file.string() + ": " +
               lxw_strerror(failed ? failed : closed);
    }
    return commit_workbook(tmp, file);
}

}  // namespace numora::office

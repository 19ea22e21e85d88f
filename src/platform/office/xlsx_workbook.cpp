// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/office/xlsx_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <system_error>
#include <tuple>

#include "platform/office/workbook_file.h"
#include "platform/utf8_text.h"

namespace numora::office {

namespace fs = std::filesystem;

// Grows the sheet just enough: at(2, 1) on an empty sheet makes three rows, of which only the last
// has cells, two of them. A later call that grows the sheet, or insert_row, may move the cells, so
// the reference must not be kept across one.
cell& worksheet::at(std::size_t row, std::size_t column) {
    if (rows.size() <= row) rows.resize(row + 1);
    auto& r = rows[row];
    if (r.size() <= column) r.resize(column + 1);
    return r[column];
}

const cell* worksheet::find(std::size_t row, std::size_t column) const {
    if (row >= rows.size() || column >= rows[row].size()) return nullptr;
    return &rows[row][column];
}

void worksheet::insert_row(std::size_t row) {
    // A position past the end is brought back to the end, so inserting at 5 into three rows adds a
    // fourth.
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(row, rows.size())),
                std::vector<cell>{});
}

namespace {

// The text cut to the characters (UTF-8 code points) a cell holds.
std::string fitting_text(const std::string& s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. The count passes
        // the limit on a character's first byte, so the cut at i never splits one.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (++count > max_cell_characters) return s.substr(0, i);
    }
    return s;
}

// Formats are made once per combination of font, number format and alignment.
class formats {
public:
    explicit formats(lxw_workbook* wb) : wb_(wb) {}
    lxw_format* get(const cell& c) {
        // Only date and datetime bring a number format, so the other kinds share the key of blank:
        // a bold text and a bold number get the same format. A plain cell gets null, the library's
        // default format.
        const auto key = std::make_tuple(
            c.font,
            c.kind == cell_kind::date || c.kind == cell_kind::datetime ? c.kind : cell_kind::blank,
            c.right_aligned);
        if (c.font == cell_font::normal && std::get<1>(key) == cell_kind::blank && !c.right_aligned)
            return nullptr;
        auto it = made_.find(key);
        if (it != made_.end()) return it->second;
        lxw_format* f = workbook_add_format(wb_);
        if (c.font == cell_font::bold) format_set_bold(f);
        if (c.kind == cell_kind::date) format_set_num_format(f, date_format);
        if (c.kind == cell_kind::datetime) format_set_num_format(f, datetime_format);
        if (c.right_aligned) format_set_align(f, LXW_ALIGN_RIGHT);
        // The workbook owns the format and frees it in workbook_close, so the pointers kept here
        // are good only until then.
        made_.emplace(key, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    std::map<std::tuple<cell_font, cell_kind, bool>, lxw_format*> made_;
};

lxw_error write_cell(lxw_worksheet* ws, lxw_row_t r, lxw_col_t col, const cell& c, formats& f) {
    lxw_format* fmt = f.get(c);
    switch (c.kind) {
        case cell_kind::blank:
            return fmt ? worksheet_write_blank(ws, r, col, fmt) : LXW_NO_ERROR;
        case cell_kind::text: {
            // An empty text is treated like a blank cell: it is written only when it has a format,
            // to keep its look.
            if (c.text.empty()) return fmt ? worksheet_write_blank(ws, r, col, fmt) : LXW_NO_ERROR;
            // Cut here because the library returns an error for a longer string, and write_xlsx
            // gives up the whole workbook on the first error.
            const std::string t = cell_text(c.text);
            return worksheet_write_string(ws, r, col, t.c_str(), fmt);
        }
        case cell_kind::number:
            return worksheet_write_number(ws, r, col, c.number, fmt);
        case cell_kind::logical:
            return worksheet_write_boolean(ws, r, col, c.logical ? 1 : 0, fmt);
        case cell_kind::date:
        case cell_kind::datetime: {
            // The spreadsheet's calendar begins in 1900: earlier dates are written as texts.
            if (c.date.year < 1900) {
                const std::string t =
                    c.kind == cell_kind::date
                        ? display_date_text(c.date)
                        : display_date_time_text(c.date, c.hour, c.minute, c.second);
                // The format is looked up again for a text in the same font, so that the date's
                // number format is not used.
                cell text = cell::of_text(t, c.font);
                return worksheet_write_string(ws, r, col, t.c_str(), f.get(text));
            }
            lxw_datetime dt{c.date.year, c.date.month, c.date.day,
                            c.hour,      c.minute,     static_cast<double>(c.second)};
            return worksheet_write_datetime(ws, r, col, &dt, fmt);
        }
    }
    return LXW_NO_ERROR;
}

std::size_t code_points(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// The repair comes first, so that the cut counts characters in valid UTF-8 and the replacement
// characters count towards the limit.
std::string cell_text(const std::string& text) {
    // The library writes a text's bytes as they are: one that is no UTF-8
    // would make the shared strings a damaged part.
    return fitting_text(repaired_utf8(text));
}

double shown_width(const cell& c) {
    double characters = 0;
    switch (c.kind) {
        case cell_kind::blank:
            break;
        case cell_kind::text:
            characters = static_cast<double>(code_points(fitting_text(c.text)));
            break;
        case cell_kind::number: {
            // The general format shows up to eleven characters.
            char buf[32];
            // 1.0 / 3 prints as 0.3333333333, twelve characters, and is held to 11.
            std::snprintf(buf, sizeof buf, "%.10g", c.number);
            characters = std::min<double>(static_cast<double>(std::strlen(buf)), 11);
            break;
        }
        case cell_kind::logical:
            characters = c.logical ? 4 : 5;  // TRUE, FALSE
            break;
        case cell_kind::date:
        case cell_kind::datetime:
            // The format is as long as what it shows: 10 characters for a date, 19 with the time.
            characters = static_cast<double>(
                std::strlen(c.kind == cell_kind::date ? date_format : datetime_format));
            break;
    }
    // Bold letters are about a tenth wider.
    return c.font == cell_font::bold ? characters * 1.1 : characters;
}

std::vector<double> fitting_column_widths(const worksheet& sheet, std::size_t from_row,
                                          double widest) {
    // Room for the cell's padding and the digits' width above the average.
    constexpr double padding = 2;
    std::vector<double> widths;
    for (std::size_t r = from_row; r < sheet.rows.size(); ++r) {
        const auto& row = sheet.rows[r];
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        // The padding is added before the cap: a text of 70 characters asks for 72 and gets 60
        // with the default limit. A column with only blank cells stays at 0, which keeps the
        // default width.
        for (std::size_t c = 0; c < row.size(); ++c)
            if (row[c].kind != cell_kind::blank)
                widths[c] = std::max(widths[c], std::min(shown_width(row[c]) + padding, widest));
    }
    return widths;
}

std::string write_xlsx(const worksheet& sheet, const fs::path& file) {
    if (sheet.rows.size() > LXW_ROW_MAX) return "The sheet has more rows than a workbook holds.";
    const fs::path tmp = temporary_workbook_name(file);
    lxw_workbook* wb = workbook_new(tmp.string().c_str());
    if (!wb) return "Could not create the workbook " + tmp.string() + ".";
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    formats f(wb);
    lxw_error failed = ws ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (std::size_t i = 0; ws && !failed && i < sheet.column_widths.size() && i < LXW_COL_MAX; ++i)
        if (sheet.column_widths[i] > 0)
            failed = worksheet_set_column(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                                          sheet.column_widths[i], nullptr);
    for (std::size_t r = 0; ws && !failed && r < sheet.rows.size(); ++r)
        for (std::size_t c = 0; !failed && c < sheet.rows[r].size() && c < LXW_COL_MAX; ++c)
            failed = write_cell(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                sheet.rows[r][c], f);
    // Called after a failure too, because it is what frees the workbook. It also writes the file,
    // so the temporary one is removed below when either step failed, and the earlier error is the
    // one reported.
    const lxw_error closed = workbook_close(wb);
    std::error_code ec;
    if (failed || closed) {
        fs::remove(tmp, ec);
        return std::string("Could not write the workbook ") + file.string() + ": " +
               lxw_strerror(failed ? failed : closed);
    }
    return commit_workbook(tmp, file);
}

}  // namespace numora::office

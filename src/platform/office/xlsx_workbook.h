// SPDX-License-Identifier: GPL-3.0-or-later
// A worksheet as data (cells with their values and fonts, column widths)
// and its writing as an .xlsx workbook for the desktop's spreadsheet
// program. Texts are always written as texts: a text that begins with "=",
// "+", "-" or "@" stays a text and never becomes a formula, and a byte that is no UTF-8
// becomes the replacement character, so that the workbook always opens.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/evaluator/civil_date.h"

namespace numora::office {

enum class cell_kind { blank, text, number, logical, date, datetime };
// Bold keeps the size of the body text.
enum class cell_font { normal, bold };

struct cell {
    cell_kind kind = cell_kind::blank;
    std::string text;
    double number = 0;
    bool logical = false;
    civil_date date{};
    int hour = 0, minute = 0, second = 0;
    cell_font font = cell_font::normal;
    bool right_aligned = false;

    static cell of_text(std::string t, cell_font f = cell_font::normal) {
        cell c;
        c.kind = cell_kind::text;
        c.text = std::move(t);
        c.font = f;
        return c;
    }
    static cell of_number(double n) {
        cell c;
        c.kind = cell_kind::number;
        c.number = n;
        return c;
    }
    static cell of_logical(bool b) {
        cell c;
        c.kind = cell_kind::logical;
        c.logical = b;
        return c;
    }
    static cell of_date(civil_date d) {
        cell c;
        c.kind = cell_kind::date;
        c.date = d;
        return c;
    }
    static cell of_datetime(civil_date d, int h, int m, int s) {
        cell c;
        c.kind = cell_kind::datetime;
        c.date = d;
        c.hour = h;
        c.minute = m;
        c.second = s;
        return c;
    }
    friend bool operator==(const cell&, const cell&) = default;
};

struct worksheet {
    // Row 1 first; a row may be shorter than others.
    std::vector<std::vector<cell>> rows;
    // Widths of the columns from A on, in the spreadsheet's character units;
    // 0 keeps the default width.
    std::vector<double> column_widths;

    // The cell at (row, column), counting from 0; missing rows and cells
    // are made blank.
    cell& at(std::size_t row, std::size_t column);
    const cell* find(std::size_t row, std::size_t column) const;
    // Inserts an empty row above the row (0: above the first).
    void insert_row(std::size_t row);
};

// The most characters a cell of the spreadsheet holds; a longer text is cut
// there.
inline constexpr std::size_t max_cell_characters = 32767;

// The text as a cell holds it: bytes that are no UTF-8 made the replacement
// character, cut to max_cell_characters.
std::string cell_text(const std::string& text);

// The formats the workbook shows dates and date-times in.
inline constexpr const char* date_format = "yyyy/mm/dd";
inline constexpr const char* datetime_format = "yyyy/mm/dd hh:mm:ss";

// About how many characters of the body font the spreadsheet needs to show
// the cell whole: dates in their format, numbers in the general format.
double shown_width(const cell& c);

// Widths to show every cell from the row on whole, each column at least
// its header wide and at most `widest` (a long text wraps past it in the
// spreadsheet's own way: it runs over into empty cells beside it).
std::vector<double> fitting_column_widths(const worksheet& sheet, std::size_t from_row,
                                          double widest = 60);

// Writes the sheet as the only worksheet of an .xlsx workbook: first to a
// temporary name beside the file, then renamed over it, so that a crash
// never leaves half a workbook. Empty on success, otherwise the reason.
std::string write_xlsx(const worksheet& sheet, const std::filesystem::path& file);

}  // namespace numora::office

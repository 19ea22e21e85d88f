// SPDX-License-Identifier: GPL-3.0-or-later
// A worksheet with the look of every cell (fonts, borders, fills, number
// formats), its column widths, row heights and merged cells: what a report
// template holds, and what the report engine fills and writes back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace numora::office {

// Border lines by weight: 1 is the thin line that separates records, 3 the
// thick one that closes a table.
enum class border_weight : uint8_t { none = 0, thin = 1, medium = 2, thick = 3 };

enum class horizontal_alignment : uint8_t { general, left, center, right };

// Colours as 0xRRGGBB; automatic leaves the spreadsheet's own (black text,
// no fill).
inline constexpr uint32_t automatic_color = 0xFFFFFFFF;

struct cell_style {
    std::string font_name;  // empty: the workbook's default font
    double font_size = 0;   // in points; 0: the default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    uint32_t font_color = automatic_color;
    uint32_t fill_color = automatic_color;  // a solid fill
    border_weight left = border_weight::none;
    border_weight right = border_weight::none;
    border_weight top = border_weight::none;
    border_weight bottom = border_weight::none;
    std::string number_format;  // empty: General
    horizontal_alignment alignment = horizontal_alignment::general;
    bool wrap = false;

    friend bool operator==(const cell_style&, const cell_style&) = default;
    friend auto operator<=>(const cell_style&, const cell_style&) = default;
};

enum class styled_kind : uint8_t { blank, text, number, logical, formula };

struct styled_cell {
    styled_kind kind = styled_kind::blank;
    std::string text;   // text; for a formula, its text without "="
    double number = 0;  // number; for a formula, its computed value
    bool logical = false;
    cell_style style;

    void set_text(std::string t) {
        kind = styled_kind::text;
        text = std::move(t);
    }
    void set_number(double n) {
        kind = styled_kind::number;
        text.clear();
        number = n;
    }
    void set_logical(bool b) {
        kind = styled_kind::logical;
        text.clear();
        logical = b;
    }
    void clear_value() {
        kind = styled_kind::blank;
        text.clear();
        number = 0;
        logical = false;
    }
    friend bool operator==(const styled_cell&, const styled_cell&) = default;
};

// A rectangle of cells, rows and columns counted from 0, both ends included.
struct cell_range {
    int first_row = 0;
    int first_column = 0;
    int last_row = 0;
    int last_column = 0;
    friend bool operator==(const cell_range&, const cell_range&) = default;
};

struct styled_sheet {
    std::string name = "Sheet1";
    // By (row, column) from 0, so that the cells lie row by row.
    std::map<std::pair<int, int>, styled_cell> cells;
    std::map<int, double> column_widths;  // in the spreadsheet's character units
    std::map<int, double> row_heights;    // in points
    std::vector<cell_range> merged;
    // Printing: the paper turned, and the columns made to fit the width of
    // one page.
    bool landscape = false;
    bool fit_to_page_width = false;

    styled_cell& at(int row, int column) { return cells[{row, column}]; }
    const styled_cell* find(int row, int column) const;
    // The last row that holds a cell; -1 for an empty sheet.
    int last_row() const;

    friend bool operator==(const styled_sheet&, const styled_sheet&) = default;
};

// Column letters from a column number counted from 1: 1 is A, 27 is AA, 702
// is ZZ, 703 is AAA; empty for 0 and below.
std::string column_letters(int column);
// "B5" for (4, 1).
std::string cell_address(int row, int column);
// The row and column (from 0) of an address such as "B5" or "$B$5"; false
// when it is none.
bool parse_cell_address(std::string_view address, int& row, int& column);

}  // namespace numora::office

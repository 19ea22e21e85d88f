// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_ole/e_excel_report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "_hollin/HollinProc/run_time_error.h"
#include "_hollin/es_ole/desktop_files.h"
#include "_hollin/es_ole/excel_report_area.h"
#include "_hollin/es_ole/report_record_evaluator.h"
#include "platform/desktop/prompter.h"
#include "platform/evaluator/civil_date.h"
#include "platform/office/styled_xlsx_writer.h"
#include "platform/office/xlsx_reader.h"
#include "platform/office/xlsx_workbook.h"
#include "platform/text.h"

namespace numora {

namespace fs = std::filesystem;
using office::border_weight;
using office::styled_cell;
using office::styled_kind;
using office::styled_sheet;

namespace {

// The cells A1 to A100 that may hold markers.
constexpr int marker_rows = 100;

// What the marker cells said, in upper case and without the marker's own name: "Details=b3:e3"
// leaves "B3:E3" in details. A part without a marker stays an empty string.
struct report_markers {
    std::string header, page_header, details, totals;
    std::vector<std::string> groups;  // in the order of their rows
};

// Reads column A from the top and empties a marker cell as soon as it is recognised, so that no
// marker text is left when the areas are filled or the data rows are looked for. A second HEADER=,
// PAGEHEADER=, DETAILS= or TOTALS= replaces the one above it, while GROUP= cells add up; their row
// order decides which group is outermost.
report_markers take_markers(styled_sheet& sheet) {
    report_markers m;
    for (int row = 0; row < marker_rows; ++row) {
        auto it = sheet.cells.find({row, 0});
        if (it == sheet.cells.end() || it->second.kind != styled_kind::text) continue;
        const std::string text = to_upper_ascii(trim_blanks(it->second.text));
        const auto rest = [&](std::string_view marker) { return text.substr(marker.size()); };
        bool found = true;
        if (text.starts_with("AREA=")) {
            // An older kind of marker: emptied, and nothing else.
        } else if (text.starts_with("HEADER=")) {
            m.header = rest("HEADER=");
        } else if (text.starts_with("PAGEHEADER=")) {
            m.page_header = rest("PAGEHEADER=");
        } else if (text.starts_with("DETAILS=")) {
            m.details = rest("DETAILS=");
        } else if (text.starts_with("TOTALS=")) {
            m.totals = rest("TOTALS=");
        } else if (text.starts_with("GROUP=")) {
            m.groups.push_back(rest("GROUP="));
        } else {
            found = false;
        }
        if (found) it->second.clear_value();
    }
    return m;
}

// The day number of the spreadsheet for a Julian day: 1900/03/01 is 61 (its
// calendar counts a 29 February 1900).
constexpr int32_t spreadsheet_day_base = 2415019;
// One fixed base fits only from this day on. The day before, 1900/02/28, is 2415079, and 2415079 -
// 2415019 gives 60, which the spreadsheet takes for its 29 February 1900. Earlier dates are
// therefore written as text.
constexpr int32_t first_spreadsheet_day = 2415080;  // 1900/03/01

void write_value(styled_cell& cell, const value& v) {
    switch (v.kind) {
        case value_kind::empty:
            cell.clear_value();
            break;
        case value_kind::number:
            cell.set_number(v.number);
            break;
        case value_kind::logical:
            cell.set_logical(v.logical);
            break;
        case value_kind::text:
            cell.set_text(v.text);
            break;
        case value_kind::date:
            if (v.date < first_spreadsheet_day) {
                cell.set_text(display_text(v));
            } else {
                cell.set_number(static_cast<double>(v.date - spreadsheet_day_base));
                // A number format set in the template wins. Without one the cell would show a bare
                // day number, so the default date format is put in.
                if (cell.style.number_format.empty())
                    cell.style.number_format = office::date_format;
            }
            break;
    }
}

// Evaluates against the record that go_record selected last. A failure leaves as an exception that
// neither fill_excel_report nor E_EXCEL_Report catches, so one bad expression ends the report
// before the workbook is written.
value computed(excel_report_evaluator& records, const std::string& expression) {
    value out;
    eval_error err;
    if (!records.evaluate(expression, out, err))
        throw run_time_error(
            err.number(),
            "Error in report form ! Expression \"" + expression + "\": " + err.message,
            "__E_Excel_Report_Eval");
    return out;
}

// The template value computed into the cell. The template's text is cut
// into its literal pieces and its caret pairs; each distinct expression
// (compared without regard to case) is computed once, and what it gives is
// never read as template again: a field's text may hold carets of its own.
void __E_Excel_Report_Eval(styled_cell& cell, const styled_cell& template_value,
                           excel_report_evaluator& records, prompter& p) {
    if (template_value.kind != styled_kind::text ||
        template_value.text.find('^') == std::string::npos) {
        // A cell without carets takes the template's value but keeps its own style: fill_details
        // has already set the borders of the target, and a plain assignment would bring the
        // template's back.
        const office::cell_style style = cell.style;
        cell = template_value;
        cell.style = style;
        return;
    }
    const std::string& text = template_value.text;
    const auto first = text.find('^');
    const auto second = text.find('^', first + 1);
    // The whole cell is one expression only if the second caret is also the last character.
    // "^RESULT^" has carets at 0 and 7 and a size of 8, so "RESULT" is computed and keeps its
    // type. "^A^^B^" has its second caret at 2 of 6 characters and goes on as text made of two
    // pieces.
    if (first == 0 && second == text.size() - 1) {
        write_value(cell, computed(records, text.substr(1, text.size() - 2)));
        return;
    }
    // Lives for one cell only, because the same expression gives another result for the next
    // record.
    std::unordered_map<std::string, std::string> results;
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const auto open = text.find('^', pos);
        const auto close = open == std::string::npos ? open : text.find('^', open + 1);
        // Also ends the loop on a caret without a partner. pos still stands behind the last
        // complete pair, so the append after the loop copies the odd caret and what follows it as
        // plain text.
        if (close == std::string::npos) break;
        out.append(text, pos, open - pos);
        const std::string expression = text.substr(open + 1, close - open - 1);
        const std::string key = to_upper_ascii(expression);
        auto it = results.find(key);
        if (it == results.end()) {
            value v = computed(records, expression);
            if (!v.is_text()) {
                p.warning("Error in report form ! Result of expression \"" + expression +
                              "\" must be character !",
                          "Error!");
                // The replacement is stored like a real result, so an expression that occurs twice
                // in the cell warns once.
                v = value::of_text("ERROR");
            }
            it = results.emplace(key, std::move(v.text)).first;
        }
        out += it->second;
        pos = close + 1;
    }
    out.append(text, pos);
    cell.set_text(std::move(out));
}

// Every cell of the area computed in place, rows from the top, columns from
// the left.
void __E_Excel_Report_FillArea(styled_sheet& sheet, const excel_area& area,
                               excel_report_evaluator& records, prompter& p) {
    // The area counts rows and columns from 1 with both ends included, the sheet counts from 0.
    // Rows 1 to 2 of an area become sheet rows 0 and 1, hence the - 1 at the start and the plain <
    // at the end.
    for (int row = area.top - 1; row < area.bottom; ++row)
        for (int column = area.left - 1; column < area.right; ++column) {
            const auto it = sheet.cells.find({row, column});
            // Cells the template does not have are skipped, not created.
            if (it == sheet.cells.end()) continue;
            const styled_cell template_value = it->second;
            __E_Excel_Report_Eval(it->second, template_value, records, p);
        }
}

// Repeats the detail block once per record, the first record in the template's own rows and each
// later one h rows further down. The block is copied out beforehand, because the first record
// overwrites the rows the others are modelled on.
void fill_details(styled_sheet& sheet, const excel_area& area, excel_report_evaluator& records,
                  bool no_grids, prompter& p) {
    const int h = area.rows();
    const int width = area.right - area.left + 1;
    std::vector<styled_cell> cells;  // the detail template, row by row
    cells.reserve(static_cast<std::size_t>(h * width));
    for (int row = area.top - 1; row < area.bottom; ++row)
        for (int column = area.left - 1; column < area.right; ++column) {
            const styled_cell* c = sheet.find(row, column);
            cells.push_back(c ? *c : styled_cell{});
        }
    // A template row without a height of its own stays empty here, and the rows made from it get
    // no height either.
    std::vector<std::optional<double>> heights;
    for (int row = area.top - 1; row < area.bottom; ++row) {
        const auto it = sheet.row_heights.find(row);
        heights.push_back(it == sheet.row_heights.end() ? std::nullopt : std::optional(it->second));
    }

    const std::size_t count = records.record_count();
    if (count == 0) return;  // the template's rows stay as they are
    p.progress_open("Excel report creating", static_cast<long>(count));
    // Cells merged within the detail block are merged in every record's rows.
    std::vector<office::cell_range> merged;
    // Collected into a list of their own, since the record loop appends to sheet.merged and must
    // not walk it at the same time. A range that reaches outside the block is not repeated.
    for (const office::cell_range& m : sheet.merged)
        if (m.first_row >= area.top - 1 && m.last_row < area.bottom &&
            m.first_column >= area.left - 1 && m.last_column < area.right)
            merged.push_back(m);
    for (std::size_t record = 0; record < count; ++record) {
        // A false answer stops the filling. The records done so far stay in the sheet, and the
        // subtotals and the writing of the workbook still follow.
        if (!p.progress_step(static_cast<long>(record + 1), "")) break;
        records.go_record(record);
        // With a block of 2 rows, record 3 lies 6 rows below the template. Record 0 has shift 0,
        // and its merged ranges are in the sheet already.
        const int shift = static_cast<int>(record) * h;
        for (office::cell_range m : merged)
            if (shift > 0) {
                m.first_row += shift;
                m.last_row += shift;
                sheet.merged.push_back(m);
            }
        for (int r = 0; r < h; ++r) {
            const int row = area.top - 1 + r + static_cast<int>(record) * h;
            if (heights[static_cast<std::size_t>(r)])
                sheet.row_heights[row] = *heights[static_cast<std::size_t>(r)];
            for (int c = 0; c < width; ++c) {
                const int column = area.left - 1 + c;
                const styled_cell& model = cells[static_cast<std::size_t>(r * width + c)];
                // The reference is used again after sheet.at(row - 1, column) below, so the
                // sheet's cells must keep their addresses when others are added.
                styled_cell& target = sheet.at(row, column);
                // The style has to be set before the evaluation, which keeps the target's style
                // and may add a date format to it.
                target.style = model.style;
                // Rows after the first record's have the line of the row above.
                if (record > 0 || r > 0) target.style.top = border_weight::none;
                if (no_grids) target.style.left = target.style.right = border_weight::none;
                __E_Excel_Report_Eval(target, model, records, p);
                // Each row makes the line above it thin and draws a thick one under itself, so
                // only the last row filled ends up thick, even when the user stops early. For the
                // first record this also puts a thin line under the row above the block.
                if (row > 0) sheet.at(row - 1, column).style.bottom = border_weight::thin;
                target.style.bottom = border_weight::thick;
            }
        }
    }
    p.progress_close();
}

// The text a group is known by in its subtotal row.
std::string group_key(const styled_cell* c) {
    // A missing cell and a blank one give the same empty key, so neighbouring rows with either
    // belong to one group.
    if (!c) return {};
    switch (c->kind) {
        case styled_kind::blank:
            return {};
        case styled_kind::text:
            return c->text;
        case styled_kind::logical:
            return c->logical ? "TRUE" : "FALSE";
        case styled_kind::number:
        case styled_kind::formula: {
            char buf[40];
            // Fifteen significant digits hide rounding noise: 0.1 + 0.2 and 0.3 both give "0.3"
            // and fall into the same group.
            std::snprintf(buf, sizeof buf, "%.15g", c->number);
            return buf;
        }
    }
    return {};
}

// The rows below the heading row, with a subtotal row after every group of
// rows that agree in a group column (the first group outermost) and a
// grand total at the end: the total columns add up their numbers in
// SUBTOTAL formulas, which leave the other subtotals out.
void apply_subtotals(styled_sheet& sheet, const excel_area& area, const std::vector<int>& groups,
                     const std::vector<int>& totals) {
    // The area counts from 1 and the sheet from 0. The entries of groups and totals count from 1
    // within the area, so their sheet column is left + number - 1: in an area that starts at
    // column B, left is 1 and group 1 is sheet column 1, again B.
    const int first = area.top - 1;
    const int left = area.left - 1;
    // The data end with the last row that holds a value in the detail
    // columns; emptied marker cells below do not count.
    int last = -1;
    for (const auto& [at, cell] : sheet.cells)
        if (at.second >= left && at.second < area.right && cell.kind != styled_kind::blank)
            last = std::max(last, at.first);
    if (last < first) return;

    // What lies below the data moves down by the rows put in, as it does
    // when a spreadsheet inserts them.
    std::vector<std::pair<std::pair<int, int>, styled_cell>> below;
    // Cells are ordered by row and then column, so column -1 sorts before every real cell of the
    // row and the search starts at the row's first one.
    for (auto it = sheet.cells.lower_bound({last + 1, -1}); it != sheet.cells.end();) {
        below.emplace_back(it->first, std::move(it->second));
        it = sheet.cells.erase(it);
    }
    // Index 0 is sheet row first. Whole rows are taken, including cells beside the detail columns,
    // so these move along with their data.
    std::vector<std::map<int, styled_cell>> rows(static_cast<std::size_t>(last - first + 1));
    for (auto it = sheet.cells.lower_bound({first, -1}); it != sheet.cells.end();)
        if (it->first.first <= last) {
            rows[static_cast<std::size_t>(it->first.first - first)].emplace(it->first.second,
                                                                            it->second);
            it = sheet.cells.erase(it);
        } else {
            ++it;
        }
    // Heights go with their rows: those of the data and those below.
    std::map<int, double> heights;
    for (auto it = sheet.row_heights.lower_bound(first); it != sheet.row_heights.end();) {
        heights.insert(*it);
        it = sheet.row_heights.erase(it);
    }

    // The keys are taken before the rows move into their new places.
    std::vector<std::vector<std::string>> keys(rows.size());
    for (std::size_t d = 0; d < rows.size(); ++d)
        for (int group : groups) {
            const auto it = rows[d].find(left + group - 1);
            keys[d].push_back(group_key(it == rows[d].end() ? nullptr : &it->second));
        }
    // Where each level's group began: in the data rows and in the sheet.
    struct open_group {
        // The same start counted in two ways: data_from indexes rows, where no subtotals exist,
        // and serves the sum; sheet_from is the row in the new sheet, subtotals included, and
        // serves the formula. They drift apart with each subtotal row put in above.
        std::size_t data_from;
        int sheet_from;
    };
    // The next sheet row to write. Data rows and total rows both advance it, so it must stay the
    // only source of new row positions.
    int out = first;
    // Writes one total row at out for the data rows from data_from up to, but not including,
    // data_to. The look comes from the row above, made bold, so that row must already be in place.
    const auto total_row = [&](std::string label, int label_column, std::size_t data_from,
                               std::size_t data_to, int sheet_from) {
        const styled_cell* model = sheet.find(out - 1, label_column);
        office::cell_style style = model ? model->style : office::cell_style{};
        style.bold = true;
        style.top = border_weight::none;
        style.bottom = border_weight::thin;
        for (int column = left; column <= area.right - 1; ++column) {
            styled_cell& c = sheet.at(out, column);
            const styled_cell* above = sheet.find(out - 1, column);
            c.style = above ? above->style : style;
            c.style.bold = true;
            c.style.top = border_weight::none;
            c.style.bottom = border_weight::thin;
        }
        sheet.at(out, label_column).set_text(std::move(label));
        // Runs after the label is set, so a column that is both a group and a total column shows
        // the formula and not the label.
        for (int total : totals) {
            const int column = left + total - 1;
            double sum = 0;
            for (std::size_t d = data_from; d < data_to; ++d) {
                const auto it = rows[d].find(column);
                if (it != rows[d].end() && (it->second.kind == styled_kind::number ||
                                            it->second.kind == styled_kind::formula))
                    sum += it->second.number;
            }
            styled_cell& c = sheet.at(out, column);
            c.kind = styled_kind::formula;
            // The range ends at the row just above the total. With sheet_from 1, out 5 and column
            // 3 it reads SUBTOTAL(9,D2:D5), where 9 stands for a sum.
            c.text = "SUBTOTAL(9," + office::cell_address(sheet_from, column) + ":" +
                     office::cell_address(out - 1, column) + ")";
            // The result stored beside the formula is added up from the data rows alone, which
            // matches SUBTOTAL passing over the inner subtotals.
            c.number = sum;
        }
        ++out;
    };

    std::vector<open_group> open;
    std::vector<int> moved_to(rows.size());  // the new row of each data row
    const std::size_t n = rows.size();
    // Runs one step past the last data row: at d == n there is no row to place, but the groups
    // still open are closed.
    for (std::size_t d = 0; d <= n; ++d) {
        // The outermost level whose key changes closes it and every inner one.
        std::size_t changed = groups.size();
        if (d == n) {
            changed = 0;
        } else if (d > 0) {
            for (std::size_t g = 0; g < groups.size(); ++g)
                if (keys[d][g] != keys[d - 1][g]) {
                    changed = g;
                    break;
                }
        }
        if (d > 0)
            for (std::size_t g = groups.size(); g-- > changed;)
                total_row(keys[d - 1][g] + " Total", left + groups[g] - 1, open[g].data_from, d,
                          open[g].sheet_from);
        if (d == n) break;
        open.resize(groups.size());
        // Levels outside the changed one keep their start. The first row opens all of them, as
        // changed then still equals groups.size() and would open none. This comes after the
        // subtotal rows, so out is already the row the new group starts in.
        for (std::size_t g = d == 0 ? 0 : changed; g < groups.size(); ++g) open[g] = {d, out};
        for (auto& [column, cell] : rows[d]) {
            // The thick line goes under the grand total.
            if (column >= left && column < area.right && cell.style.bottom == border_weight::thick)
                cell.style.bottom = border_weight::thin;
            sheet.at(out, column) = cell;
        }
        moved_to[d] = out;
        if (const auto h = heights.find(first + static_cast<int>(d)); h != heights.end())
            sheet.row_heights[out] = h->second;
        ++out;
    }
    // Needs at least one group, which fill_excel_report checks before the call. The range starts
    // at the first data row and spans the subtotals as well.
    total_row("Grand Total", left + groups.front() - 1, 0, n, first);
    // The number of rows put in. Five data rows in sheet rows 1 to 5 with two groups and the grand
    // total leave out at 9, and 9 - 6 gives 3.
    const int inserted = out - (last + 1);
    for (auto& [at, cell] : below) sheet.at(at.first + inserted, at.second) = std::move(cell);
    for (const auto& [row, height] : heights)
        if (row > last) sheet.row_heights[row + inserted] = height;
    // Translates an old row into its new place: rows above the data stay, data rows are looked up,
    // rows below move by inserted. A merged range whose ends fall into different groups grows over
    // the subtotals between them.
    const auto new_row = [&](int row) {
        if (row < first) return row;
        if (row > last) return row + inserted;
        return moved_to[static_cast<std::size_t>(row - first)];
    };
    for (office::cell_range& m : sheet.merged) {
        m.first_row = new_row(m.first_row);
        m.last_row = new_row(m.last_row);
    }
    // The grand total closes the table.
    for (int column = left; column <= area.right - 1; ++column)
        sheet.at(out - 1, column).style.bottom = border_weight::thick;
}

// Reads a list such as "2,4" into column numbers, in the order given and with duplicates kept.
// Empty or non-numeric pieces come out of atoi as 0 and are dropped with those beyond the width:
// "2,,9" at width 4 gives just 2.
std::vector<int> column_numbers(std::string_view list, int width) {
    std::vector<int> numbers;
    std::size_t from = 0;
    while (from <= list.size()) {
        auto comma = list.find(',', from);
        if (comma == std::string_view::npos) comma = list.size();
        const std::string piece(trim_blanks(list.substr(from, comma - from)));
        const int n = std::atoi(piece.c_str());
        // Columns outside the detail area have nothing to total.
        if (n >= 1 && n <= width) numbers.push_back(n);
        from = comma + 1;
    }
    return numbers;
}

}  // namespace

// The order matters: markers are emptied first, both headers are filled while the sheet still has
// the template's layout, then the details grow downwards, and subtotals come last because they
// move rows. Without a details area the work ends after the headers.
void fill_excel_report(styled_sheet& sheet, excel_report_evaluator& records, bool no_grids,
                       prompter& p) {
    const report_markers markers = take_markers(sheet);
    const auto current = [&] {
        // The headers show the first record's values. An empty table selects no record, and the
        // header expressions are then computed without one.
        records.go_record(records.record_count() > 0 ? std::optional<std::size_t>(0)
                                                     : std::nullopt);
    };
    if (const auto area = __E_Excel_Report_GetArea(markers.header, "Header", p)) {
        current();
        __E_Excel_Report_FillArea(sheet, *area, records, p);
    }
    if (const auto area = __E_Excel_Report_GetArea(markers.page_header, "PageHeader", p)) {
        current();
        __E_Excel_Report_FillArea(sheet, *area, records, p);
    }
    const auto details = __E_Excel_Report_GetArea(markers.details, "Details", p);
    if (!details) return;
    fill_details(sheet, *details, records, no_grids, p);
    // With no records the detail rows still hold the unfilled template, so there is nothing to
    // group.
    if (markers.groups.empty() || markers.totals.empty() || records.record_count() == 0) return;
    const int width = details->right - details->left + 1;
    std::vector<int> groups;
    // Marker cells come first, then the order within a list: "GROUP=1" above "GROUP=3,2" gives 1,
    // 3, 2, with column 1 outermost.
    for (const auto& g : markers.groups)
        for (int n : column_numbers(g, width)) groups.push_back(n);
    const std::vector<int> totals = column_numbers(markers.totals, width);
    if (groups.empty() || totals.empty()) return;
    p.show_passing("Excel - data groupping");
    apply_subtotals(sheet, *details, groups, totals);
    p.hide_passing();
}

// Looks through the folders in turn and takes the first match, so a file in the working folder
// goes before the program's own of the same name. The folders are listed rather than the path
// opened directly, because the name must match without regard to case on file systems that do
// distinguish it.
bool E_Extract_File_From_APP(std::string_view file_name, const fs::path& target,
                             const fs::path& working_folder, const fs::path& program_folder) {
    const std::string bare = fs::path(std::string(file_name)).filename().string();
    if (bare.empty()) return false;
    const std::string wanted = to_upper_ascii(bare);
    fs::path source;
    for (const fs::path& folder :
         {working_folder, program_folder, program_folder / "data" / "templates"}) {
        if (folder.empty()) continue;
        std::error_code ec;
        // A folder that is missing or cannot be read sets ec, which ends this loop without an
        // exception, and the search goes on with the next folder.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (to_upper_ascii(it->path().filename().string()) == wanted &&
                it->is_regular_file(ec)) {
                source = it->path();
                break;
            }
        if (!source.empty()) break;
    }
    if (source.empty()) return false;
    std::error_code same;
    // Opening the target for writing empties it, so a file copied onto itself would be lost. This
    // happens when the report is called "repotemp": the match in the working folder is the working
    // copy itself.
    if (fs::equivalent(source, target, same)) return true;
    std::unique_ptr<std::FILE, decltype(&std::fclose)> in(std::fopen(source.c_str(), "rb"),
                                                          &std::fclose);
    if (!in) return false;
    std::unique_ptr<std::FILE, decltype(&std::fclose)> out(std::fopen(target.c_str(), "wb"),
                                                           &std::fclose);
    if (!out) return false;
    char piece[1000];
    std::size_t got;
    while ((got = std::fread(piece, 1, sizeof piece, in.get())) > 0)
        if (std::fwrite(piece, 1, got, out.get()) != got) return false;
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart. The flush
    // brings out a late write error, such as a full disk, while it can still be reported; the
    // result of the fclose in the unique_ptr is dropped.
    return !std::ferror(in.get()) && std::fflush(out.get()) == 0;
}

// Blanks around the report's name are dropped and the ending is added, so " Calculation " looks
// for CALCULATION.XLSX. An existing working copy is overwritten.
fs::path E_Get_Excel_Form(std::string_view report, const fs::path& working_folder,
                          const fs::path& program_folder) {
    const std::string name = to_upper_ascii(trim_blanks(report)) + ".XLSX";
    const fs::path copy = working_folder / excel_form_file_name;
    if (!E_Extract_File_From_APP(name, copy, working_folder, program_folder)) return {};
    return copy;
}

bool E_EXCEL_Report(std::string_view report, excel_report_evaluator& records, prompter& p,
                    const excel_report_options& options) {
    // A name with ".XLS" anywhere in it, which includes ".xlsx", is used as a path directly,
    // without a search or a working copy.
    const fs::path form =
        to_upper_ascii(report).find(".XLS") != std::string::npos
            ? fs::path(std::string(report))
            : E_Get_Excel_Form(report, options.working_folder, options.program_folder);
    if (form.empty()) {
        p.warning("Report form \"" + std::string(trim_blanks(report)) + "\" not found !", "!");
        return false;
    }
    office::xlsx_read_result read = office::read_xlsx(form);
    if (!read.sheet) {
        p.warning(read.problem, "Error !");
        return false;
    }
    fill_excel_report(*read.sheet, records, options.no_grids, p);
    const fs::path file =
        options.target.empty() ? options.working_folder / excel_report_file_name : options.target;
    // The writer returns the reason for a failure as text; an empty one means the workbook was
    // written.
    if (const std::string failed = office::write_styled_xlsx(*read.sheet, file); !failed.empty()) {
        p.warning(failed, "Error !");
        return false;
    }
    // The answer is not used: the workbook exists by now, so the report counts as done even if no
    // program starts, and open_written_file has told the user where the file is.
    if (options.desktop)
        open_written_file(p, *options.desktop, file, "Excel not installed or working with errors !",
                          "Could not call Excel !");
    return true;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_clipboard.h"

#include <algorithm>

#include "_hollin/HollinProc/hollin_proc.h"
#include "platform/text.h"
#include "sheet/line_editing.h"
#include "sheet/numeric_field.h"
#include "sheet/sheet_text.h"

namespace numora {

namespace {

// A number as the grid shows it: trailing zeros cut, zero as nothing.
std::string shown_number(double v) {
    // Negative zero compares equal to 0 as well, so it also gives an empty text and is not
    // formatted.
    if (v == 0) return {};
    return E_TruncZero(format_numeric_20_7(v));
}

std::string tsv_field(std::string_view s) {
    // Each tab, line feed and carriage return becomes one blank, so a field cannot start a new
    // column or row and keeps its length: "a", tab, "b" gives "a b".
    std::string out(s);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return out;
}

// The cells of a line for a spreadsheet.
std::vector<std::string> spreadsheet_cells(const line_record& l) {
    const bool text = kind_of(l) == line_kind::text;
    // The order here is the column order of both the tab-separated and the HTML form. A text line
    // gets an empty result cell even when RESULT holds a number, so that the columns after it keep
    // their places.
    std::vector<std::string> cells = {without_blanks(l.VARIABLE), l.EXPRESSION,
                                      text ? std::string() : shown_number(l.RESULT), l.COMMENTS};
    for (double v : l.VALUE) cells.push_back(shown_number(v));
    return cells;
}

constexpr std::size_t problems_shown = 10;

}  // namespace

copied_lines copy_lines(const std::vector<line_record>& lines, std::size_t first,
                        std::size_t last) {
    copied_lines out;
    // With nothing to copy all four forms stay empty, without even the table tags. The test for an
    // empty sheet has to come before size() - 1 is taken below, which would wrap around for a size
    // of 0.
    if (lines.empty() || first > last || first >= lines.size()) return out;
    last = std::min(last, lines.size() - 1);
    out.html = "<table>\n";
    for (std::size_t i = first; i <= last; ++i) {
        const line_record& l = lines[i];
        out.text += sheet_input_line(l) + "\n";
        out.records += sheet_record_line(l) + "\n";
        const std::vector<std::string> cells = spreadsheet_cells(l);
        out.html += "<tr>";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // The tab goes in front of every cell but the first, so a row has no tab at its end
            // while empty cells still hold their places.
            if (c) out.tsv += '\t';
            out.tsv += tsv_field(cells[c]);
            out.html += "<td>" + html_escaped(cells[c]) + "</td>";
        }
        out.tsv += '\n';
        out.html += "</tr>\n";
    }
    out.html += "</table>\n";
    return out;
}

bool holds_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

pasted_lines read_pasted_lines(std::string_view text) {
    pasted_lines out;
    std::size_t line_no = 0;
    while (!text.empty()) {
        ++line_no;
        // Without a further line feed cut is npos, and substr then takes all the rest. A line feed
        // at the very end leaves the text empty and ends the loop, so "a\nb\n" gives two lines and
        // not a third empty one.
        const std::size_t cut = text.find('\n');
        std::string_view raw = text.substr(0, cut);
        text.remove_prefix(cut == std::string_view::npos ? text.size() : cut + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string prefix = "Line " + std::to_string(line_no) + ": ";
        parsed_sheet_text parsed = parse_sheet_text(raw);
        for (const sheet_text_problem& w : parsed.warnings)
            out.problems.push_back(prefix + w.message);
        if (!parsed.errors.empty()) {
            // Only the first error is reported, after any warnings of the same line, and whatever
            // was parsed from that line is dropped in favour of the raw text.
            out.problems.push_back(prefix + parsed.errors.front().message +
                                   "; it was pasted as a text line");
            line_record l;
            const std::string as_text = tsv_field(raw);
            // The text is cut to the field width first and trimmed afterwards, so that blanks the
            // cut leaves at the end go too.
            l.EXPRESSION = std::string(
                trim_trailing(first_characters(as_text, line_record::expression_width)));
            out.lines.push_back(std::move(l));
            continue;
        }
        // An empty line of the text is an empty text line.
        if (parsed.lines.empty()) parsed.lines.emplace_back();
        for (line_record& l : parsed.lines) out.lines.push_back(std::move(l));
    }
    return out;
}

std::string paste_problems_message(const std::vector<std::string>& problems) {
    std::string out = "Some pasted lines were changed to fit the sheet:";
    // Thirteen problems list the first ten and end with "... and 3 more"; with exactly ten that
    // last line is left out.
    for (std::size_t i = 0; i < problems.size() && i < problems_shown; ++i)
        out += "\n" + problems[i];
    if (problems.size() > problems_shown)
        out += "\n... and " + std::to_string(problems.size() - problems_shown) + " more";
    return out;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// Lines of a sheet on the clipboard: what a copy of lines puts there, and
// what a pasted text becomes. The plain text is the notepad input of
// numora-calc, so that a copy reads back in the same program and the text
// pasted from an editor reads as that input does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/line_record.h"

namespace numora {

// The clipboard format that carries whole lines between sheets: one record
// line (sheet_record_line) per sheet line.
inline constexpr std::string_view sheet_lines_mime_type = "application/x-numora-lines";

// The forms of a copy of lines.
struct copied_lines {
    std::string text;     // the notepad form, one line each
    std::string records;  // sheet_lines_mime_type
    // For a spreadsheet: name, expression, result, comments, VALUE1 to
    // VALUE5, as tab-separated values and as an HTML table.
    std::string tsv;
    std::string html;
};
copied_lines copy_lines(const std::vector<line_record>& lines, std::size_t first, std::size_t last);

// Whether a pasted text is more than one line: it holds a line break.
bool holds_line_break(std::string_view text);

struct pasted_lines {
    std::vector<line_record> lines;
    // "Line n: ..." for every input line that was cut to fit or could not be
    // read as a line and was pasted as a text line.
    std::vector<std::string> problems;
};
// One sheet line per line of the text, read as parse_sheet_text reads it;
// nothing of the text is lost: a line that cannot be read becomes a text
// line with its tabs as blanks.
pasted_lines read_pasted_lines(std::string_view text);

// The warning shown after a paste with problems.
std::string paste_problems_message(const std::vector<std::string>& problems);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// Sheets as plain text, for the headless calculator and for scripts: one
// input line per sheet line, and the computed sheet as a table, as
// tab-separated values or as JSON.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "sheet/line_record.h"

namespace numora {

struct sheet_text_problem {
    std::size_t line = 0;  // 1-based input line
    std::string message;
};

struct parsed_sheet_text {
    std::vector<line_record> lines;
    std::vector<sheet_text_problem> warnings;  // the input was accepted with a change
    std::vector<sheet_text_problem> errors;    // the input cannot be read
};

// Reads a sheet. A line with a tab is a record: VARIABLE, EXPRESSION,
// COMMENTS, VALUE1 to VALUE5 (trailing fields may be left out). Any other line
// is "NAME = EXPRESSION", "IF condition", "IF", "ELSE", "ENDIF", or text.
// Names and the expressions of variable and control lines are put in
// capitals, as the sheet does when a person types them. A line that is not
// UTF-8 text is an error.
parsed_sheet_text parse_sheet_text(std::string_view text);

// One line as parse_sheet_text reads it back. The notepad form: a variable
// line as "NAME = EXPRESSION", an IF line as "IF condition", ELSE and ENDIF
// as they are, a text line as its text (which may read back as another kind
// of line when it looks like one). The record form keeps every field the
// user gives (name, expression, comments, VALUE1 to VALUE5) and reads back
// as the same line. Tabs and line breaks inside a field become blanks; names
// lose their indentation, which the recalculation writes anew.
std::string sheet_input_line(const line_record& line);
std::string sheet_record_line(const line_record& line);

enum class sheet_text_format { table, tsv, json };

// Whatever the lines hold, the output is UTF-8 text that keeps its form: the
// table shows control characters and stray bytes as escapes (\t, \x1B), a
// TSV field escapes them and its backslashes (\\), and JSON escapes them and
// puts the replacement character for a byte that is no UTF-8.

void write_sheet_table(std::ostream& out, const std::vector<line_record>& lines);
void write_sheet_tsv(std::ostream& out, const std::vector<line_record>& lines);
void write_sheet_json(std::ostream& out, const std::vector<line_record>& lines);
void write_sheet(std::ostream& out, const std::vector<line_record>& lines, sheet_text_format f);
// What write_sheet writes, as one text.
std::string sheet_output(const std::vector<line_record>& lines, sheet_text_format f);
// The TSV line of the line at `position` (1-based), appended to out: what
// write_sheet_tsv writes for it, for those who write a large sheet as it goes.
void append_sheet_tsv_line(std::string& out, std::size_t position, const line_record& line);

// A text as a JSON string, between double quotes.
void write_json_string(std::ostream& out, std::string_view s);

}  // namespace numora

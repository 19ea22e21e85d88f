// SPDX-License-Identifier: GPL-3.0-or-later
// Report layouts: data files of the program that say how a table of records
// is printed. A layout is HTML for QTextDocument cut into named sections, each
// starting on a line of its own in square brackets:
//
//   [header]    once, before the records
//   [<kind>]    once per record of that kind (a record names its kind)
//   [empty]     in place of the records when there are none (optional)
//   [footer]    once, after the records
//
// Lines before the first section that begin with '#' are comments. Inside a
// section {{NAME}} is a field of the record or a variable of the report, put
// in as text (escaped); {{?NAME}}...{{/NAME}} is kept only when NAME is not
// empty and {{!NAME}}...{{/NAME}} only when it is.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

// One piece of a section: literal HTML, a value, or a block kept on a
// condition.
struct layout_piece {
    enum class kind { html, value, when_set, when_empty };
    kind what = kind::html;
    std::string text;  // the HTML, or the name of the value
    std::vector<layout_piece> inside;
};

struct report_layout {
    std::map<std::string, std::vector<layout_piece>, std::less<>> sections;

    bool has(std::string_view section) const { return sections.find(section) != sections.end(); }
};

struct layout_result {
    std::optional<report_layout> layout;
    std::string error;  // why the text is no layout, with its line
};

// Reads a layout. Every name in it must be one of `names` (the fields of the
// records and the report's variables) and every section one of `sections`:
// a misspelt name is an error of the layout file, not a blank in print.
layout_result parse_report_layout(std::string_view text, const std::set<std::string>& names,
                                  const std::set<std::string>& sections);
layout_result load_report_layout(const std::filesystem::path& file,
                                 const std::set<std::string>& names,
                                 const std::set<std::string>& sections);

// One record to print: the section that prints it and its fields.
struct report_record {
    std::string section;
    std::map<std::string, std::string, std::less<>> fields;
};

// The whole document. A value is looked up in the record, then in the
// variables; a record whose section the layout lacks is left out.
std::string render_report(const report_layout& layout, const std::vector<report_record>& records,
                          const std::map<std::string, std::string, std::less<>>& variables);

// A text as HTML text: the markup characters escaped, and blanks that HTML
// would fold (leading ones, the indentation, and runs) kept as no-break
// spaces.
std::string html_text(std::string_view text);

}  // namespace numora

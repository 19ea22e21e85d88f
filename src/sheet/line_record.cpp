// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/line_record.h"

namespace numora {

// Normalises line names and classifies a line by its name alone, ignoring case and blanks when
// looking for control words.
std::string without_blanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

std::string name_key(std::string_view variable) {
    return to_upper_ascii(without_blanks(variable));
}

line_kind kind_of(const line_record& line) {
    const std::string_view v = trim_blanks(line.VARIABLE);
    if (v.empty()) return line_kind::text;
    // The length is taken before inner blanks are removed, so a control word spread over more than
    // 12 characters counts as a variable.
    if (v.size() > 12) return line_kind::variable;
    // Names with blanks inside count without them ("END IF").
    std::string_view key = v;
    // Declared outside the block because key may view its characters until the comparisons are
    // done.
    std::string joined;
    if (v.find(' ') != std::string_view::npos) {
        joined = without_blanks(v);
        key = joined;
    }
    if (equal_ignoring_case(key, "IF")) return line_kind::if_line;
    if (equal_ignoring_case(key, "ELSE")) return line_kind::else_line;
    if (equal_ignoring_case(key, "ENDIF")) return line_kind::endif_line;
    return line_kind::variable;
}

bool is_dish_total(const line_record& line) {
    // The search is case-sensitive and looks at the name as stored, blanks included.
    return line.VARIABLE.find("DISHTOTAL") != std::string::npos;
}

}  // namespace numora

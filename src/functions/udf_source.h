// SPDX-License-Identifier: GPL-3.0-or-later
// The source of the library Numora_UDF: every stored function as text that a
// person can read, one line of text per line of the function's sheet.
//
//   NUMORA_UDF 1
//   FUNCTION UDF_TAX(ARGUMENT1 = 0, ARGUMENT2 = 0, ..., ARGUMENT10 = 0)
//      * a text line of the sheet, kept as a comment
//      FA = ARGUMENT1*0.2
//      IF FA > 100
//         FA = 100
//      ENDIF
//      RETURN FA
//   ENDFUNCTION
//
// The kind of a line (its VARIABLE without blanks, in capitals) comes
// first; a backslash, a control character and a "*" at the start of a kind
// are written as escapes, so that any stored text comes back as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

struct udf_source_line {
    // The line's VARIABLE without blanks, in capitals; empty for a text line.
    std::string kind;
    // Its expression without outer blanks (a text line's text).
    std::string expression;
};

struct udf_source_function {
    std::string name;                    // the stored NAME without outer blanks
    std::vector<udf_source_line> lines;  // every line of its sheet, in order
};

std::string write_udf_source(const std::vector<udf_source_function>& functions);

// Nothing when the text is not a source of this format and version.
std::optional<std::vector<udf_source_function>> read_udf_source(std::string_view text);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// Texts that come from outside the program (the command line, sheet files, a
// data file another program wrote) may hold bytes that are no UTF-8 and
// characters that steer a terminal. What comes in is checked here, and what
// goes out (a message, a printed table, a TSV field) is made safe here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace numora {

// The offset of the first byte that does not begin a valid UTF-8 sequence
// (a stray continuation byte, a cut or overlong sequence, a surrogate, a
// code point above U+10FFFF); npos when the whole text is valid.
std::size_t invalid_utf8_at(std::string_view s);
inline bool is_valid_utf8(std::string_view s) {
    return invalid_utf8_at(s) == std::string_view::npos;
}

// The text with every byte that is no UTF-8 replaced by U+FFFD, the sign a
// reader sees for a character that could not be read.
std::string repaired_utf8(std::string_view s);

// Whether the text holds a control character (U+0000 to U+001F, U+007F to
// U+009F) or a line or paragraph separator (U+2028, U+2029): none of them
// belongs in a name, which is shown on one line.
bool has_control_character(std::string_view s);

// Why the text cannot be the name of something the program stores and
// lists; empty when it can.
std::string name_text_problem(std::string_view s);

// The text for a terminal or a message box: a tab as \t, a line break as \n
// or \r, any other control character and every byte that is no UTF-8 as
// \xNN (the bytes of a C1 control as they are stored). Everything else,
// backslashes included, stays as it is.
std::string printable_text(std::string_view s);

// A field of tab-separated values: a backslash as \\, and the rest as
// printable_text writes it, so that a field never holds a tab or a line
// break of its own and every byte can be read back.
std::string tsv_field(std::string_view s);

}  // namespace numora

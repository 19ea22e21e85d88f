// SPDX-License-Identifier: GPL-3.0-or-later
// Typed values written as text, for the files and blocks the program keeps
// its settings in: a letter for the type and the value's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/evaluator/value.h"

namespace numora {

// N number, L logical, C text, D date; nothing for an empty value.
std::optional<char> value_type_letter(value_kind kind);

// The value's text: the shortest number text that reads back to the same
// number, T or F, the Julian day number of a date, a text as it is.
std::string value_payload(const value& v);

// The value of a type letter and a text; nothing when the text is not one of
// that type.
std::optional<value> value_from_payload(char type_letter, std::string_view payload);

// Writes every byte for which must_escape holds, and "%" itself, as %XX.
std::string percent_escape(std::string_view text, bool (*must_escape)(unsigned char));
// Nothing when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> percent_unescape(std::string_view text);

}  // namespace numora

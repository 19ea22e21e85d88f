// SPDX-License-Identifier: GPL-3.0-or-later
// Blanks and capitals as the program treats them everywhere: a blank is the
// space character, and capitals are those of the ASCII letters.
#pragma once

#include <string>
#include <string_view>

namespace numora {

// Without the blanks at either end.
std::string_view trim_blanks(std::string_view s);
// Without the blanks at the start.
std::string_view trim_leading(std::string_view s);
// Without the blanks at the end.
std::string_view trim_trailing(std::string_view s);
// A copy without the blanks at either end.
inline std::string trimmed(std::string_view s) {
    return std::string(trim_blanks(s));
}
// A copy with the letters a to z in capitals.
std::string to_upper_ascii(std::string_view s);
// A copy with the letters A to Z in small letters.
std::string to_lower_ascii(std::string_view s);
// Whether the two texts are the same but for the case of their letters.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// The entity that stands for the character in HTML text (&, <, >, " and '),
// or nullptr when the character stands for itself.
const char* html_entity(char c);
// The text with those characters written as their entities.
std::string html_escaped(std::string_view s);

}  // namespace numora

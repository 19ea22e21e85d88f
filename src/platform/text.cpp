// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

namespace numora {

// Trims, changes case, compares and escapes text byte by byte without a locale, so the bytes of
// UTF-8 letters outside ASCII pass unchanged. The trim functions return views into the caller's
// text, which must outlive them, while the case and escape functions build new strings.
std::string_view trim_blanks(std::string_view s) {
    return trim_trailing(trim_leading(s));
}

std::string_view trim_leading(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

std::string_view trim_trailing(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string to_upper_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string to_lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    // Folding ASCII case never changes the length, so texts of different lengths cannot match.
    if (a.size() != b.size()) return false;
    const auto upper = [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

const char* html_entity(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&#39;";
        default:
            return nullptr;
    }
}

std::string html_escaped(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // The input is read once and the output never again, so the & of an inserted entity is not
        // escaped a second time.
        if (const char* entity = html_entity(c))
            out += entity;
        else
            out += c;
    }
    return out;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/field_types.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/evaluator/decimal.h"
#include "platform/text.h"

namespace numora::tablestore {

// Turns field definitions into declared SQL types and back, and holds the value and name rules
// that go with them. declared_type writes the type text; parse_declared_type normalizes such text,
// has parse_size split off the numbers, and builds a field_def again. Numbers are rounded and
// range-checked here, while text is measured in characters, not bytes. Nothing here keeps state
// between calls, and input that doesn't fit comes back as an empty optional, false or a null
// pointer. Field lookup compares names through same_name, so case is ignored and the first match
// wins.
const field_def* table_def::field(std::string_view n) const {
    for (const auto& f : fields)
        if (same_name(f.name, n)) return &f;
    return nullptr;
}

std::string declared_type(const field_def& f) {
    switch (f.type) {
        case field_type::character:
            return "CHAR(" + std::to_string(f.width) + ")";
        case field_type::numeric:
            return f.decimals > 0 ? "NUMERIC(" + std::to_string(f.width) + "," +
                                        std::to_string(f.decimals) + ")"
                                  : "NUMERIC(" + std::to_string(f.width) + ")";
        case field_type::integer:
            return "INTEGER";
        case field_type::logical:
            return "LOGICAL";
        case field_type::date:
            return "DATE";
        case field_type::datetime:
            return "DATETIME";
        case field_type::memo:
            return "TEXT";
    }
    // Reached only when the enum holds a value outside its named enumerators.
    return "TEXT";
}

namespace {

// "(20,7)" after the type word: the two numbers, the second optional.
bool parse_size(std::string_view s, int& a, int& b) {
    a = 0;
    b = 0;
    if (s.empty()) return true;
    if (s.front() != '(' || s.back() != ')') return false;
    s = s.substr(1, s.size() - 2);
    const auto comma = s.find(',');
    const std::string_view first = s.substr(0, comma);
    auto r = std::from_chars(first.data(), first.data() + first.size(), a);
    // Checking the end pointer as well as the error code refuses trailing characters, so "(20x)"
    // fails; "()" fails because there is no digit to read.
    if (r.ec != std::errc() || r.ptr != first.data() + first.size()) return false;
    if (comma != std::string_view::npos) {
        const std::string_view second = s.substr(comma + 1);
        r = std::from_chars(second.data(), second.data() + second.size(), b);
        if (r.ec != std::errc() || r.ptr != second.data() + second.size()) return false;
    }
    // from_chars accepts a minus sign, so negative sizes have to be refused here.
    return a >= 0 && b >= 0;
}

}  // namespace

std::optional<field_def> parse_declared_type(std::string name, std::string_view declared) {
    // Blanks are dropped and letters upper-cased first, so "numeric (20, 7)" is matched as
    // "NUMERIC(20,7)".
    std::string d;
    for (char c : declared)
        if (c != ' ') d.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    const auto paren = d.find('(');
    const std::string word = d.substr(0, paren);
    // This view points into d, which must stay alive and unchanged until parse_size has run.
    const std::string_view size =
        paren == std::string::npos ? std::string_view{} : std::string_view(d).substr(paren);
    int a = 0, b = 0;
    if (!parse_size(size, a, b)) return std::nullopt;
    field_def f{std::move(name), field_type::character, 0, 0};
    if (word == "CHAR" || word == "CHARACTER" || word == "VARCHAR") {
        // A character field needs a positive width, so a bare "CHAR" is refused.
        if (a <= 0) return std::nullopt;
        f.type = field_type::character;
        f.width = a;
    } else if (word == "NUMERIC" || word == "DECIMAL") {
        f.type = field_type::numeric;
        // A missing or zero width becomes 20, so "NUMERIC" reads back as width 20 with no
        // decimals.
        f.width = a > 0 ? a : 20;
        f.decimals = b;
    } else if (word == "INTEGER" || word == "INT") {
        f.type = field_type::integer;
    } else if (word == "LOGICAL") {
        f.type = field_type::logical;
        f.width = 1;
    } else if (word == "DATE") {
        f.type = field_type::date;
        f.width = 8;
    } else if (word == "DATETIME") {
        f.type = field_type::datetime;
        f.width = 8;
    } else if (word == "TEXT" || word == "MEMO") {
        f.type = field_type::memo;
    } else {
        return std::nullopt;
    }
    return f;
}

std::optional<double> numeric_fit(double v, int width, int decimals) {
    if (!std::isfinite(v)) return std::nullopt;
    // Rounding comes before the range check because it can add a digit: 99.996 in a (5,2) field
    // becomes 100.00 and no longer fits.
    const double r = decimals > 0 ? round_half_away(v, decimals) : round_half_away(v, 0);
    // With decimals, one position goes to the point: (5,2) leaves 2 integer digits, so 99.99 fits.
    // Without decimals the whole width counts.
    const int integer_digits = decimals > 0 ? width - decimals - 1 : width;
    if (integer_digits <= 0) return std::nullopt;
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    auto power = [](int n) { return n >= 0 && n <= 22 ? powers[n] : std::pow(10.0, n); };
    const double positive_limit = power(integer_digits);
    // The minus sign takes one more position: (5,2) accepts -9.99 but refuses -10.
    const double negative_limit = power(integer_digits - 1);
    if (r >= positive_limit || r <= -negative_limit) return std::nullopt;
    return r == 0 ? 0.0 : r;  // no negative zero
}

std::size_t text_length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string pad_to_width(std::string_view s, int width) {
    // Text already at or beyond the width is returned whole, never cut.
    std::string out(s);
    const std::size_t len = text_length(s);
    if (width > 0 && len < static_cast<std::size_t>(width))
        out.append(static_cast<std::size_t>(width) - len, ' ');
    return out;
}

bool is_plain_name(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    if (std::isdigit(static_cast<unsigned char>(name.front()))) return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '_')) return false;
    }
    return true;
}

std::string quote_identifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        // A quote inside the name is doubled, so a"b becomes "a""b" and doesn't end the identifier
        // early.
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

bool same_name(std::string_view a, std::string_view b) {
    return equal_ignoring_case(a, b);
}

}  // namespace numora::tablestore

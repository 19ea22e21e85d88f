// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/field_values.h"

#include <cmath>
#include <cstdio>

#include "platform/evaluator/civil_date.h"
#include "platform/text.h"
#include "platform/utf8_text.h"

namespace numora::tablestore {

// Brings a value into the shape its field keeps in SQLite. to_field branches on the field's type;
// the store calls it with for_write set when it binds fields, and without it for the operands of
// conditions, which skips the width, UTF-8 and rounding steps. The date branches rest on the two
// date helpers, which turn a day number into text and back. No state is kept between calls, and
// failures come back as errors or as an empty optional.
std::string iso_date(std::int32_t jdn) {
    return stored_date_text(from_julian_day(jdn));
}

// Only the first ten characters count, so '2024-03-05 10:30:00' gives the day of '2024-03-05'. The
// length is tested first because s[4] and s[7] are read right after it.
std::optional<std::int32_t> parse_iso_date(std::string_view s) {
    if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    // Reads n digits from position at: "2024" grows as 2, 20, 202, 2024. A character that is no
    // digit makes the whole part -1, and is_valid_date then judges the three parts together.
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    const civil_date d{num(0, 4), num(5, 2), num(8, 2)};
    if (!is_valid_date(d)) return std::nullopt;
    return julian_day(d);
}

std::optional<field_type> declared_kind(const char* declared) {
    if (!declared) return std::nullopt;
    // The name is left empty because just the type of the parsed definition is used.
    const auto f = parse_declared_type({}, declared);
    if (!f) return std::nullopt;
    return f->type;
}

result<value> to_field(const table_info& t, const field_def& f, const value& v, bool for_write) {
    auto mismatch = [&] {
        return own_error(error_kind::bad_value,
                         "Data type mismatch: the field " + to_upper_ascii(t.name) + "." + f.name +
                             " does not take " + std::string(kind_name(v.kind)) + ".");
    };
    switch (f.type) {
        case field_type::character:
        case field_type::memo: {
            if (v.is_empty()) return value::of_text({});
            if (!v.is_text()) return mismatch();
            // Trailing blanks go before the width is measured, so "abc" with three blanks after it
            // fits a field of width 3.
            std::string s(trim_trailing(v.text));
            // Every reader of the file (the JSON and XML writers above all)
            // may count on its texts being UTF-8.
            if (const std::size_t bad = invalid_utf8_at(s);
                for_write && bad != std::string_view::npos)
                return own_error(error_kind::bad_value,
                                 "The text for the field " + to_upper_ascii(t.name) + "." + f.name +
                                     " is not valid UTF-8 (byte " + std::to_string(bad + 1) +
                                     " is " + printable_text(s.substr(bad, 1)) + ").");
            // Only character fields have a width to exceed; a memo takes a text of any length. A
            // comparison skips the test, so a condition may carry a longer text than the field can
            // hold.
            if (for_write && f.type == field_type::character &&
                text_length(s) > static_cast<std::size_t>(f.width))
                return own_error(error_kind::too_long,
                                 "The text is too long for the field " + to_upper_ascii(t.name) +
                                     "." + f.name + " (" + std::to_string(text_length(s)) +
                                     " characters, at most " + std::to_string(f.width) + ").");
            return value::of_text(std::move(s));
        }
        case field_type::numeric:
        case field_type::integer: {
            if (v.is_empty()) return value::of_number(0);
            if (!v.is_number()) return mismatch();
            if (f.type == field_type::integer) {
                // This bound holds for comparisons too, as for_write is not asked. The isfinite
                // test is needed for NaN, for which the >= comparison is false. Below 9.0e15 a
                // double still represents every whole number exactly.
                if (!std::isfinite(v.number) || std::fabs(v.number) >= 9.0e15)
                    return own_error(error_kind::numeric_overflow,
                                     "Numeric overflow: " + to_upper_ascii(t.name) + "." + f.name,
                                     {}, store_overflow_number);
                // With the default rounding mode halves go to the even neighbour: 2.5 becomes 2
                // and 3.5 becomes 4.
                return value::of_number(std::nearbyint(v.number));
            }
            // A comparison keeps the number unrounded, so 1.005 against a field of two decimals is
            // compared as 1.005.
            if (!for_write) return v;
            const auto fit = numeric_fit(v.number, f.width, f.decimals);
            if (!fit)
                return own_error(error_kind::numeric_overflow,
                                 "Numeric overflow: the number does not fit the field " +
                                     to_upper_ascii(t.name) + "." + f.name + ".",
                                 {}, store_overflow_number);
            return value::of_number(*fit);
        }
        case field_type::logical:
            if (v.is_empty()) return value::of_logical(false);
            if (!v.is_logical()) return mismatch();
            return v;
        case field_type::date:
            if (v.is_empty()) return value{};
            if (v.is_date()) return v;
            // A blank text counts as no date, not as a mismatch.
            if (v.is_text() && trim_trailing(v.text).empty()) return value{};
            if (v.is_text() && parse_iso_date(v.text))
                return value::of_date(*parse_iso_date(v.text));
            return mismatch();
        case field_type::datetime:
            if (v.is_empty()) return value{};
            // A plain date becomes midnight of its day: '2024-03-05 00:00:00'.
            if (v.is_date()) return value::of_text(iso_date(v.date) + " 00:00:00");
            if (v.is_text()) {
                if (trim_trailing(v.text).empty()) return value{};
                if (parse_iso_date(v.text)) return value::of_text(v.text);
            }
            return mismatch();
    }
    // Reached only for a type outside the cases above, since each of them returns.
    return mismatch();
}

}  // namespace numora::tablestore

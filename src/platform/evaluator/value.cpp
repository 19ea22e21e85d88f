// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/evaluator/value.h"

#include <charconv>

#include "platform/evaluator/civil_date.h"

namespace numora {

// Puts evaluator values into words for people: one function names a value's kind, the other spells
// out the value itself. Both switch over the kinds and keep a return after the switch for a number
// outside the enum.
std::string_view kind_name(value_kind k) {
    switch (k) {
        case value_kind::empty:
            return "nothing";
        case value_kind::number:
            return "a number";
        case value_kind::logical:
            return "a logical value";
        case value_kind::text:
            return "a text";
        case value_kind::date:
            return "a date";
    }
    return "a value";
}

std::string display_text(const value& v) {
    switch (v.kind) {
        case value_kind::empty:
            return {};
        case value_kind::number: {
            char buf[64];
            // Without a format, to_chars gives the shortest digits that read back as the same
            // double, whatever the locale: 2.0 becomes 2.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.number);
            return ec == std::errc{} ? std::string(buf, end) : std::string("?");
        }
        case value_kind::logical:
            return v.logical ? ".T." : ".F.";
        case value_kind::text:
            return v.text;
        case value_kind::date:
            return date_constant_text(from_julian_day(v.date));
    }
    return {};
}

}  // namespace numora

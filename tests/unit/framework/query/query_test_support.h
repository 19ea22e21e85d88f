// SPDX-License-Identifier: GPL-3.0-or-later
// The combined condition of a query written out, so that a test reads it at
// a glance: groups joined by " AND ", alternatives in parentheses joined by
// " OR ", a bound as the value it is ("ab" for a text, 10 for a number,
// 2026-03-01 for a date, {} for none), the month or day of a field as
// MONTH(FIELD). Date bounds compare the empty date as the smallest date; the
// selection tests show what that keeps.
#pragma once

#include <cstdio>
#include <string>

#include "_hollin/es_dialog/e_filter_condition.h"
#include "platform/evaluator/civil_date.h"

namespace numora::testing {

inline std::string operand_text(const value& v) {
    switch (v.kind) {
        case value_kind::text:
            return "\"" + v.text + "\"";
        case value_kind::number: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", v.number);
            return buf;
        }
        case value_kind::logical:
            return v.logical ? ".T." : ".F.";
        case value_kind::date:
            return stored_date_text(from_julian_day(v.date));
        case value_kind::empty:
            return "{}";
    }
    return {};
}

inline std::string condition_text(const tablestore::condition& c) {
    using tablestore::compare;
    std::string subject = c.field;
    if (c.part == tablestore::field_part::month) subject = "MONTH(" + subject + ")";
    if (c.part == tablestore::field_part::day) subject = "DAY(" + subject + ")";
    if (c.ignore_case) subject = "UPPER(" + subject + ")";
    std::string out;
    switch (c.op) {
        case compare::equal:
            out = subject + "=" + operand_text(c.operand);
            break;
        case compare::not_equal:
            out = subject + "<>" + operand_text(c.operand);
            break;
        case compare::less:
            out = subject + "<" + operand_text(c.operand);
            break;
        case compare::less_equal:
            out = subject + "<=" + operand_text(c.operand);
            break;
        case compare::greater:
            out = subject + ">" + operand_text(c.operand);
            break;
        case compare::greater_equal:
            out = subject + ">=" + operand_text(c.operand);
            break;
        case compare::begins_with:
            out = subject + " BEGINS " + operand_text(c.operand);
            break;
        case compare::contains:
            out = subject + " CONTAINS " + operand_text(c.operand);
            break;
        case compare::is_empty:
            out = subject + " IS EMPTY";
            break;
    }
    return c.negate ? "NOT " + out : out;
}

inline std::string groups_text(const filter_groups& groups) {
    std::string out;
    for (const auto& g : groups) {
        if (!out.empty()) out += " AND ";
        std::string alternatives;
        for (const auto& c : g) {
            if (!alternatives.empty()) alternatives += " OR ";
            alternatives += condition_text(c);
        }
        out += g.size() > 1 ? "(" + alternatives + ")" : alternatives;
    }
    return out;
}

}  // namespace numora::testing

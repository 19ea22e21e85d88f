// SPDX-License-Identifier: GPL-3.0-or-later
// A query over one table: selection, grouping, ordering. Table and field
// names are checked against the table's schema when the query runs and are
// always quoted; every value is bound as a parameter, never written into
// the SQL text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/value.h"

namespace numora::tablestore {

enum class compare {
    equal,  // texts: trailing blanks ignored, no prefix match
    not_equal,
    less,
    less_equal,
    greater,
    greater_equal,
    begins_with,  // texts: the field begins with the operand
    contains,     // texts: the operand occurs in the field
    is_empty,     // blank text, zero, false or no date (operand unused)
};

// What of a field a condition compares: the field itself, or the month or
// the day of the month of a date field as a number (0 for the empty date).
enum class field_part { whole, month, day };

struct condition {
    std::string field;
    compare op = compare::equal;
    value operand;
    field_part part = field_part::whole;
    // begins_with and contains: both sides in capitals (ASCII letters).
    bool ignore_case = false;
    // Dates: the empty date (no value) compares as the smallest date of
    // all, and an empty operand is the empty date, instead of comparing
    // with nothing.
    bool empty_lowest = false;
    // The record meets the condition when the comparison does not hold; a
    // field without a value never holds, so it meets a negated condition.
    bool negate = false;
};

enum class aggregate { none, count, sum, min, max, avg };

// What a result column computes.
enum class column_kind { field, aggregate, year_of, month_of, year_month_of };

struct column_spec {
    column_kind kind = column_kind::field;
    aggregate fn = aggregate::none;
    std::string field;  // "*" with count counts records
    std::string as;     // the column's name in the result; the field's name when empty
};

class query {
public:
    explicit query(std::string table) : table_(std::move(table)) {}

    // The result columns; every field of the table when none is named.
    query& column(std::string field, std::string as = {});
    query& columns(const std::vector<std::string>& fields);
    query& aggregate_of(aggregate fn, std::string field, std::string as);
    query& count_as(std::string as) { return aggregate_of(aggregate::count, "*", std::move(as)); }
    // Parts of a date field: its year, its month, and year * 100 + month.
    query& year_of(std::string field, std::string as);
    query& month_of(std::string field, std::string as);
    query& year_month_of(std::string field, std::string as);

    // Conditions are joined with AND; where_any adds one group joined with OR.
    query& where(std::string field, compare op, value operand);
    query& where_equal(std::string field, value operand) {
        return where(std::move(field), compare::equal, std::move(operand));
    }
    query& where_any(std::vector<condition> group);

    query& group_by(std::string field_or_column);
    // By a field, by a result column's name, or by the rowid (physical order)
    // when the name is empty.
    query& order_by(std::string field_or_column, bool descending = false);
    query& order_by_rowid(bool descending = false) { return order_by({}, descending); }
    query& distinct(bool on = true);
    query& limit(std::int64_t n);
    // Each row carries its record's rowid (not for grouped queries).
    query& with_rowid(bool on = true);

    const std::string& table() const { return table_; }
    const std::vector<column_spec>& column_specs() const { return columns_; }
    const std::vector<std::vector<condition>>& condition_groups() const { return conditions_; }
    const std::vector<std::string>& grouping() const { return group_; }
    const std::vector<std::pair<std::string, bool>>& ordering() const { return order_; }
    bool is_distinct() const { return distinct_; }
    std::optional<std::int64_t> row_limit() const { return limit_; }
    bool has_rowid() const { return rowid_; }

private:
    std::string table_;
    std::vector<column_spec> columns_;
    std::vector<std::vector<condition>> conditions_;  // AND of ORs
    std::vector<std::string> group_;
    std::vector<std::pair<std::string, bool>> order_;
    bool distinct_ = false;
    std::optional<std::int64_t> limit_;
    bool rowid_ = false;
};

}  // namespace numora::tablestore

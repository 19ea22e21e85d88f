// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/query.h"

namespace numora::tablestore {

// Collects the parts of a query in plain lists; each setter changes one of them and returns the
// query, so calls can be chained. Nothing is checked here: build_select resolves the names and
// turns the lists into SQL in the order they were filled.
query& query::column(std::string field, std::string as) {
    columns_.push_back({column_kind::field, aggregate::none, std::move(field), std::move(as)});
    return *this;
}

// An empty list adds no column, which leaves a query without other columns selecting every field.
query& query::columns(const std::vector<std::string>& fields) {
    for (const auto& f : fields) column(f);
    return *this;
}

query& query::aggregate_of(aggregate fn, std::string field, std::string as) {
    columns_.push_back({column_kind::aggregate, fn, std::move(field), std::move(as)});
    return *this;
}

query& query::year_of(std::string field, std::string as) {
    columns_.push_back({column_kind::year_of, aggregate::none, std::move(field), std::move(as)});
    return *this;
}

query& query::month_of(std::string field, std::string as) {
    columns_.push_back({column_kind::month_of, aggregate::none, std::move(field), std::move(as)});
    return *this;
}

query& query::year_month_of(std::string field, std::string as) {
    columns_.push_back(
        {column_kind::year_month_of, aggregate::none, std::move(field), std::move(as)});
    return *this;
}

// Each call makes a group of one, joined to the others with AND. The condition's part,
// ignore_case, empty_lowest and negate keep their defaults; where_any takes conditions that set
// them.
query& query::where(std::string field, compare op, value operand) {
    conditions_.push_back({condition{std::move(field), op, std::move(operand)}});
    return *this;
}

query& query::where_any(std::vector<condition> group) {
    if (!group.empty()) conditions_.push_back(std::move(group));
    return *this;
}

query& query::group_by(std::string field_or_column) {
    group_.push_back(std::move(field_or_column));
    return *this;
}

query& query::order_by(std::string field_or_column, bool descending) {
    order_.emplace_back(std::move(field_or_column), descending);
    return *this;
}

query& query::distinct(bool on) {
    distinct_ = on;
    return *this;
}

// A later call replaces the earlier limit.
query& query::limit(std::int64_t n) {
    limit_ = n;
    return *this;
}

query& query::with_rowid(bool on) {
    rowid_ = on;
    return *this;
}

}  // namespace numora::tablestore

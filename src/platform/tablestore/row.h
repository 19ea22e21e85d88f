// SPDX-License-Identifier: GPL-3.0-or-later
// One result row of a query. Values come back typed by their field: texts,
// numbers, logicals and dates; an empty value for NULL. Rows of one query
// share their column names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/evaluator/value.h"

namespace numora::tablestore {

class row {
public:
    row() = default;
    row(std::shared_ptr<const std::vector<std::string>> names, std::vector<value> values,
        std::int64_t rowid)
        : names_(std::move(names)), values_(std::move(values)), rowid_(rowid) {}

    std::size_t size() const { return values_.size(); }
    const value& operator[](std::size_t i) const { return values_[i]; }
    // The value of a column by name (any case); an empty value when absent.
    const value& get(std::string_view name) const;
    bool has(std::string_view name) const;
    std::string text(std::string_view name) const;  // "" unless a text
    double number(std::string_view name) const;     // 0 unless a number
    bool logical(std::string_view name) const;
    std::int64_t rowid() const { return rowid_; }  // with_rowid queries only
    const std::vector<std::string>& names() const { return *names_; }

private:
    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<value> values_;
    std::int64_t rowid_ = 0;
};

}  // namespace numora::tablestore

// SPDX-License-Identifier: GPL-3.0-or-later
// The expressions of a report template computed by the program's evaluator
// against one record of the report's table: a bare field name is the
// field of that record, and the report's own variables (numcount,
// numdecim and what the caller adds, such as the caption) are there too.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "_hollin/es_ole/report_table.h"
#include "platform/evaluator/evaluator.h"

namespace numora {

class clock;
class function_table;

// What the engine computes the expressions of a template with.
class excel_report_evaluator {
public:
    virtual ~excel_report_evaluator() = default;
    virtual std::size_t record_count() const = 0;
    // The record the expressions read, from 0; none reads the blank fields
    // (a table without records).
    virtual void go_record(std::optional<std::size_t> record) = 0;
    virtual bool evaluate(std::string_view expression, value& out, eval_error& err) = 0;
};

// The width and the decimals the template formats numbers with.
inline constexpr int report_numcount = 20;
inline constexpr int report_numdecim = 7;

class report_record_evaluator final : public excel_report_evaluator,
                                      private variable_scope,
                                      private line_fields {
public:
    // Variables are given with their names in capitals.
    report_record_evaluator(const report_table& table, const function_table& functions,
                            std::vector<std::pair<std::string, value>> variables = {},
                            const clock* time = nullptr);

    std::size_t record_count() const override { return table_.records.size(); }
    void go_record(std::optional<std::size_t> record) override { record_ = record; }
    bool evaluate(std::string_view expression, value& out, eval_error& err) override;

private:
    bool lookup(const name_ref& n, value& out) const override;
    bool assign(const name_ref&, const value&) override { return false; }
    value field(line_field f) const override;
    const value& field_value(std::size_t index) const;

    const report_table& table_;
    const function_table& functions_;
    std::vector<std::pair<std::string, value>> variables_;
    const clock* time_;
    std::optional<std::size_t> record_;
    std::unordered_map<std::string, std::size_t> field_index_;
    // Each expression text is parsed once for the whole report.
    std::unordered_map<std::string, std::unique_ptr<compiled_expression>> parsed_;
};

}  // namespace numora

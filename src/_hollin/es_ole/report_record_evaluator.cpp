// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_ole/report_record_evaluator.h"

#include "platform/evaluator/compiled_expression.h"

namespace numora {

// Computes template expressions against one record of a report table, being itself the variable
// scope and the line fields of the evaluation. go_record picks the record; evaluate parses a text
// on its first use, then runs it, and lookup and field answer names through field_value. The table
// and the functions are held by reference and must outlive this object, and the fields must keep
// their order because their index is built once here.
report_record_evaluator::report_record_evaluator(
    const report_table& table, const function_table& functions,
    std::vector<std::pair<std::string, value>> variables, const clock* time)
    : table_(table), functions_(functions), variables_(std::move(variables)), time_(time) {
    variables_.emplace_back("NUMCOUNT", value::of_number(report_numcount));
    variables_.emplace_back("NUMDECIM", value::of_number(report_numdecim));
    for (std::size_t i = 0; i < table_.fields.size(); ++i)
        field_index_.emplace(table_.fields[i].name, i);
}

bool report_record_evaluator::evaluate(std::string_view expression, value& out, eval_error& err) {
    auto it = parsed_.find(std::string(expression));
    if (it == parsed_.end())
        it = parsed_
                 .emplace(std::string(expression),
                          std::make_unique<compiled_expression>(
                              expression, compiled_expression::mode::expression, functions_))
                 .first;
    eval_context ctx;
    ctx.scope = this;
    ctx.line = this;
    ctx.clk = time_;
    // The qualified name is needed: the member evaluate hides the free function.
    return numora::evaluate(*it->second, ctx, out, err);
}

const value& report_record_evaluator::field_value(std::size_t index) const {
    // A record number past the end, or a record shorter than the field list, reads the blank value
    // too.
    if (record_ && *record_ < table_.records.size() && index < table_.records[*record_].size())
        return table_.records[*record_][index];
    return table_.fields[index].blank;
}

bool report_record_evaluator::lookup(const name_ref& n, value& out) const {
    // Variables come first, so one named like a field hides that field.
    for (const auto& [name, v] : variables_)
        if (name == n.name) {
            out = v;
            return true;
        }
    const auto it = field_index_.find(std::string(n.name));
    if (it == field_index_.end()) return false;
    out = field_value(it->second);
    return true;
}

value report_record_evaluator::field(line_field f) const {
    // The position in this list is the numeric value of line_field, so both must keep the same
    // order.
    static constexpr const char* names[] = {"VALUE1", "VALUE2",   "VALUE3",     "VALUE4",  "VALUE5",
                                            "RESULT", "VARIABLE", "EXPRESSION", "COMMENTS"};
    const auto i = static_cast<int>(f);
    if (i < 0 || i >= static_cast<int>(std::size(names))) return {};
    const auto it = field_index_.find(names[i]);
    return it == field_index_.end() ? value{} : field_value(it->second);
}

}  // namespace numora

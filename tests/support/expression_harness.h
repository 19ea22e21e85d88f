// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/desktop/clock.h"
#include "platform/evaluator/compiled_expression.h"
#include "platform/evaluator/evaluator.h"
#include "sheet/sheet_functions.h"

namespace numora::testing {

// A scope of named values for evaluating expressions outside a sheet.
class map_scope final : public variable_scope {
public:
    void set(std::string_view name, value v) { values_[to_upper_ascii(name)] = std::move(v); }
    bool lookup(const name_ref& n, value& out) const override {
        const auto it = values_.find(std::string(n.name));
        if (it == values_.end()) return false;
        out = it->second;
        return true;
    }
    bool assign(const name_ref& n, const value& v) override {
        const auto it = values_.find(std::string(n.name));
        if (it == values_.end()) return false;
        it->second = v;
        return true;
    }

private:
    std::map<std::string, value> values_;
};

struct eval_outcome {
    bool ok = false;
    value v;
    eval_error err;
};

// Parses and computes one expression with the sheet's functions, a fixed
// today (22 December 2026) and the given scope.
inline eval_outcome eval_text(std::string_view text, map_scope* scope = nullptr,
                              compiled_expression::mode m = compiled_expression::mode::expression) {
    static const fixed_clock today(civil_date{2026, 12, 22});
    compiled_expression e(text, m, expression_functions());
    eval_context ctx;
    ctx.scope = scope;
    ctx.clk = &today;
    eval_outcome out;
    out.ok = evaluate(e, ctx, out.v, out.err);
    return out;
}

}  // namespace numora::testing

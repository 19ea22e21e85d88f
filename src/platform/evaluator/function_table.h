// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/evaluator/eval_error.h"
#include "platform/evaluator/value.h"

namespace numora {

struct eval_context;

// A function of the evaluator. Arguments left out of the call arrive as
// empty values; a call never passes more than max_args of them.
using builtin_fn = bool (*)(eval_context& ctx, std::span<const value> args, value& out,
                            eval_error& err);

struct builtin_function {
    std::string name;  // in capitals
    int max_args = 0;
    builtin_fn fn = nullptr;
};

// The functions that expressions can call by name, looked up when an
// expression is parsed. Names are stored in capitals.
class function_table {
public:
    void add(std::string_view name, int max_args, builtin_fn fn);
    const builtin_function* find(std::string_view upper_name) const;
    std::vector<std::string> names() const;

private:
    struct sv_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::unique_ptr<builtin_function>, sv_hash, std::equal_to<>>
        functions_;
};

// Adds the evaluator's own library: mathematics, texts, dates, finance and
// logic (ABS, ROUND, SUBSTR, GOMONTH, PAYMENT, IIF, ...).
void add_standard_library(function_table& table);

}  // namespace numora

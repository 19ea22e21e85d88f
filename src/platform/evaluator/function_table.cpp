// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/evaluator/function_table.h"

#include <algorithm>

#include "platform/evaluator/compiled_expression.h"

namespace numora {

// Holding the function through a unique_ptr keeps pointers from find valid while the map grows.
// Adding a name again replaces the old function and destroys it.
void function_table::add(std::string_view name, int max_args, builtin_fn fn) {
    auto f = std::make_unique<builtin_function>();
    f->name = to_upper_ascii(name);
    f->max_args = max_args;
    f->fn = fn;
    std::string key = f->name;
    functions_[std::move(key)] = std::move(f);
}

// The name must already be in capitals; an unknown one gives nullptr.
const builtin_function* function_table::find(std::string_view upper_name) const {
    const auto it = functions_.find(upper_name);
    return it == functions_.end() ? nullptr : it->second.get();
}

std::vector<std::string> function_table::names() const {
    std::vector<std::string> out;
    out.reserve(functions_.size());
    for (const auto& [name, f] : functions_) out.push_back(name);
    // The hash map has no useful order, so the names are sorted.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace numora

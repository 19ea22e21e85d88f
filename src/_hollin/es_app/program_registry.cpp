// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_app/program_registry.h"

#include "platform/evaluator/compiled_expression.h"

namespace numora {

// Keeps values in a map sorted by upper-case name; set, find, erase and with_prefix fold the name
// the same way, so case does not matter. Setting "SetupOk" after "setupok" replaces the value but
// keeps the first spelling.
void program_registry::set(std::string_view name, value v) {
    auto key = to_upper_ascii(name);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::move(key), entry{std::string(name), std::move(v)});
    } else {
        it->second.v = std::move(v);
    }
}

const value* program_registry::find(std::string_view name) const {
    const auto it = values_.find(to_upper_ascii(name));
    // The pointer leads into the map: it stays valid while other names are added, but not after
    // this one is erased.
    return it == values_.end() ? nullptr : &it->second.v;
}

bool program_registry::logical_or(std::string_view name, bool fallback) const {
    const value* v = find(name);
    return v && v->is_logical() ? v->logical : fallback;
}

void program_registry::erase(std::string_view name) {
    values_.erase(to_upper_ascii(name));
}

std::vector<std::pair<std::string, value>> program_registry::with_prefix(
    std::string_view prefix) const {
    const std::string upper = to_upper_ascii(prefix);
    std::vector<std::pair<std::string, value>> out;
    // Names sharing a prefix are neighbours in the sorted map, so the first mismatch ends the
    // search.
    for (auto it = values_.lower_bound(upper); it != values_.end(); ++it) {
        if (it->first.compare(0, upper.size(), upper) != 0) break;
        out.emplace_back(it->second.name, it->second.v);
    }
    return out;
}

bool program_registry::is_public_variable_name(std::string_view name) {
    auto is = [&](std::size_t i, char c) { return name[i] == c || name[i] == c + ('a' - 'A'); };
    // The length is tested before any indexing; "udv_x" qualifies, the bare "UDV_" does not.
    return name.size() > 4 && is(0, 'U') && is(1, 'D') && is(2, 'V') && name[3] == '_';
}

}  // namespace numora

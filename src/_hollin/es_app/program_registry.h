// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/evaluator/value.h"

namespace numora {

// The program-wide values of one run: settings (__NUMORASET_...), flags such
// as __Recreate_Indexes, and the public variables (UDV_...) that every
// expression sees. Owned by the application and handed to whoever needs it.
// Names are not case-sensitive.
class program_registry {
public:
    void set(std::string_view name, value v);
    void set_logical(std::string_view name, bool b) { set(name, value::of_logical(b)); }
    void set_number(std::string_view name, double n) { set(name, value::of_number(n)); }
    void set_text(std::string_view name, std::string s) { set(name, value::of_text(std::move(s))); }

    const value* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    bool logical_or(std::string_view name, bool fallback) const;
    void erase(std::string_view name);

    // Every value whose name begins with the prefix, by name as first set.
    std::vector<std::pair<std::string, value>> with_prefix(std::string_view prefix) const;

    // Public variables are the values whose names begin with UDV_.
    static bool is_public_variable_name(std::string_view name);

private:
    struct entry {
        std::string name;  // as first set
        value v;
    };
    std::map<std::string, entry, std::less<>> values_;  // by upper-case name
};

}  // namespace numora

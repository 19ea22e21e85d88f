// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/evaluator.h"

namespace numora {

class program_registry;

// The variables of one recalculation. A variable line named B defines B
// (its result) and B1 to B5 (its values); B3 is not stored as a name of its
// own but found through B, and whichever of B3 and B was defined later
// decides what B3 means. Public variables (UDV_...) come from the
// registry, and a line of that name writes its result into it.
class sheet_scope final : public variable_scope {
public:
    explicit sheet_scope(program_registry* registry) : registry_(registry) {}

    void reserve(std::size_t names);
    // A plain variable (Yes, No, Argument1, ...).
    void define(std::string_view upper_name, const value& v);
    // The variables of a computed line.
    void define_line(std::string_view upper_name, double result, const std::array<double, 5>& values);

    bool lookup(const name_ref& n, value& out) const override;
    bool assign(const name_ref& n, const value& v) override;

private:
    struct entry {
        std::string name;
        uint64_t hash = 0;
        uint32_t order = 0;
        bool has_values = false;
        value v;
        std::array<double, 5> values{};
    };

    const entry* find(std::string_view name, uint64_t hash) const;
    entry& slot(std::string_view name, uint64_t hash);
    void grow();

    std::vector<entry> table_;  // open addressing, capacity a power of two
    std::size_t used_ = 0;
    uint32_t order_ = 0;
    program_registry* registry_;
};

}  // namespace numora

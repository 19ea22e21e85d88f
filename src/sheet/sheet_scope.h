// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/evaluator.h"
#include "sheet/line_record.h"

namespace numora {

class program_registry;

// The variables of one recalculation. A variable line named B defines B
// (its result) and B1 to B5 (its values); B3 is not stored as a name of its
// own but found through B, and whichever of B3 and B was defined later
// decides what B3 means. A line's variables are read from the line itself,
// which no longer changes once it has been computed. Public variables
// (UDV_...) come from the registry, and a line of that name writes its result
// into it.
class sheet_scope final : public variable_scope {
public:
    sheet_scope(program_registry* registry, const std::vector<line_record>& lines)
        : registry_(registry), lines_(lines) {}

    void reserve(std::size_t names);
    // Forgets every variable and keeps the memory for the next pass.
    void clear();
    // A plain variable (Yes, No, Argument1, ...).
    void define(std::string_view upper_name, const value& v);
    // The variables of a computed line.
    void define_line(std::string_view upper_name, std::size_t line);

    bool lookup(const name_ref& n, value& out) const override;
    bool assign(const name_ref& n, const value& v) override;

private:
    struct entry {
        uint64_t hash = 0;
        uint32_t name_offset = 0;
        uint16_t name_length = 0;
        uint32_t pass = 0;  // in use while it is the table's pass_
        uint32_t order = 0;
        int32_t line = -1;   // the line that defined it, for its values
        int32_t plain = -1;  // its own value in plains_, when it is not the line's result
    };

    const entry* find(std::string_view name, uint64_t hash) const;
    entry& slot(std::string_view name, uint64_t hash);
    std::string_view name_of(const entry& e) const {
        return std::string_view(names_).substr(e.name_offset, e.name_length);
    }
    void set_plain(entry& e, const value& v);
    void update_public(std::string_view name, const value& v);

    bool in_use(const entry& e) const { return e.pass == pass_; }

    std::vector<entry> table_;  // open addressing, capacity a power of two
    // Clearing the table starts a new pass: the entries of the passes
    // before are free without being written.
    uint32_t pass_ = 1;
    std::size_t used_ = 0;
    uint32_t order_ = 0;
    std::string names_;
    std::vector<value> plains_;
    program_registry* registry_;
    const std::vector<line_record>& lines_;
};

}  // namespace numora

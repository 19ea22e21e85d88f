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
//
// The names stay in the scope from pass to pass, each in a slot of its own;
// a pass only marks which of them it defined. A line defines its name
// through the slot it used before, and an expression's name finds its slots
// through the binding the scope left with it, so that a pass over an
// unchanged sheet hashes no name.
class sheet_scope final : public variable_scope {
public:
    sheet_scope(program_registry* registry, const std::vector<line_record>& lines);

    void reserve(std::size_t names);
    // Starts a pass: every variable is undefined again.
    void clear();
    // A plain variable (Yes, No, Argument1, ...).
    void define(std::string_view upper_name, const value& v);
    // The variables of a computed line. slot is where the line defined its
    // name before (-1: nowhere known); returns where it does now.
    int32_t define_line(std::string_view upper_name, std::size_t line, int32_t slot = -1);

    bool lookup(const name_ref& n, value& out) const override;
    bool assign(const name_ref& n, const value& v) override;

private:
    struct entry {
        uint64_t hash = 0;
        uint32_t name_offset = 0;
        uint16_t name_length = 0;
        uint32_t pass = 0;  // defined while it is the scope's pass_
        uint32_t order = 0;
        int32_t line = -1;   // the line that defined it, for its values
        int32_t plain = -1;  // its own value in plains_, when it is not the line's result
    };

    // The slot of a name, made when there is none yet.
    int32_t slot_of(std::string_view name, uint64_t hash);
    // The slots of a name and of its line (B for B3: -1 when it has none).
    void slots_of(const name_ref& n, int32_t& direct, int32_t& base);
    // A slot defined anew in this pass.
    entry& defined(int32_t slot);
    void rehash(std::size_t size);
    std::string_view name_of(const entry& e) const {
        return std::string_view(names_).substr(e.name_offset, e.name_length);
    }
    void set_plain(entry& e, const value& v);
    void update_public(std::string_view name, const value& v);

    const entry* in_use(int32_t slot) const {
        if (slot < 0) return nullptr;
        const entry& e = entries_[static_cast<std::size_t>(slot)];
        return e.pass == pass_ ? &e : nullptr;
    }

    std::vector<entry> entries_;
    std::vector<int32_t> index_;  // slots by hash, open addressing, -1 free
    std::string names_;
    // A new pass leaves every slot of the passes before undefined without
    // writing it.
    uint32_t pass_ = 1;
    // Unique in the process, and new when the slots are dropped: a binding
    // left by another scope, or by this one before, is never taken for one
    // of the slots of now.
    uint32_t generation_ = 0;
    std::size_t defined_in_pass_ = 0;
    uint32_t order_ = 0;
    std::vector<value> plains_;
    program_registry* registry_;
    const std::vector<line_record>& lines_;
};

}  // namespace numora

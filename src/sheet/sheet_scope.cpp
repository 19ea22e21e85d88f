// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_scope.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "_hollin/es_app/program_registry.h"

namespace numora {

namespace {

// Keeps the variables of a recalculation pass in numbered slots, found through an open-addressed
// hash index and reused from pass to pass. A name counts as defined only while its entry carries
// the current pass number, so starting a pass costs one increment. Each definition takes a rising
// order number, which lets lookup and assign decide whether B3 means its own variable or the third
// value of line B. Line variables are read from the line records, plain ones from plains_, and
// public names undefined in the pass fall back to the registry.
uint32_t new_generation() {
    static std::atomic<uint32_t> last{0};
    return ++last;
}

}  // namespace

sheet_scope::sheet_scope(program_registry* registry, const std::vector<line_record>& lines)
    : generation_(new_generation()), registry_(registry), lines_(lines) {}

void sheet_scope::clear() {
    // Names that no pass defines any more (lines renamed or removed) are
    // dropped once they far outnumber the defined ones.
    if (entries_.size() > 4 * defined_in_pass_ + 1024) {
        // With 100 names defined in the last pass, this happens above 1424 slots. The new
        // generation is needed because slot numbers start again from 0, and bindings left in
        // expressions would otherwise point at other names.
        entries_.clear();
        names_.clear();
        std::fill(index_.begin(), index_.end(), -1);
        generation_ = new_generation();
    }
    // When the counter wraps, old entries could match a reused pass number and seem defined. 0
    // stays the mark of an entry that no pass has defined.
    if (++pass_ == 0) {
        for (entry& e : entries_) e.pass = 0;
        pass_ = 1;
    }
    defined_in_pass_ = 0;
    order_ = 0;
    plains_.clear();
}

void sheet_scope::reserve(std::size_t names) {
    // Made in place: a growing array of a million names would hold the
    // half it leaves beside the whole while it moves.
    entries_.reserve(names);
    // The size must be a power of two, as probing masks the hash: 1000 names give 1516, rounded up
    // to 2048.
    const std::size_t want = std::bit_ceil(names + names / 2 + 16);
    if (want > index_.size()) rehash(want);
}

// Only the index is rebuilt. Entries keep their slots, so bindings and the slots remembered by
// lines stay valid.
void sheet_scope::rehash(std::size_t size) {
    index_.assign(size, -1);
    const std::size_t mask = size - 1;
    for (std::size_t s = 0; s < entries_.size(); ++s) {
        std::size_t i = entries_[s].hash & mask;
        while (index_[i] >= 0) i = (i + 1) & mask;
        index_[i] = static_cast<int32_t>(s);
    }
}

int32_t sheet_scope::slot_of(std::string_view name, uint64_t hash) {
    // At most two thirds of the index is filled, so the probe below always meets a free cell and
    // ends. 16 cells take 10 names; the eleventh grows the index to 64. An empty index is first
    // made here too.
    if ((entries_.size() + 1) * 3 > index_.size() * 2)
        rehash(std::bit_ceil(2 * entries_.size() + 16));
    const std::size_t mask = index_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const int32_t s = index_[i];
        if (s < 0) {
            entry e;
            e.hash = hash;
            e.name_offset = static_cast<uint32_t>(names_.size());
            e.name_length = static_cast<uint16_t>(std::min<std::size_t>(name.size(), 65535));
            names_.append(name.substr(0, e.name_length));
            index_[i] = static_cast<int32_t>(entries_.size());
            entries_.push_back(e);
            return index_[i];
        }
        const entry& e = entries_[static_cast<std::size_t>(s)];
        if (e.hash == hash && name_of(e) == name) return s;
    }
}

void sheet_scope::slots_of(const name_ref& n, int32_t& direct, int32_t& base) {
    name_binding* b = n.binding;
    if (b && b->scope == this && b->generation == generation_) {
        direct = b->direct;
        base = b->base;
        return;
    }
    direct = slot_of(n.name, n.hash);
    base = n.base_hash ? slot_of(n.name.substr(0, n.name.size() - 1), n.base_hash) : -1;
    if (b) *b = name_binding{this, generation_, direct, base};
}

sheet_scope::entry& sheet_scope::defined(int32_t slot) {
    entry& e = entries_[static_cast<std::size_t>(slot)];
    // The first definition in a pass drops what the slot held before, since its old plain index
    // refers to a list that clear() emptied.
    if (e.pass != pass_) {
        e.pass = pass_;
        e.order = 0;
        e.line = -1;
        e.plain = -1;
        ++defined_in_pass_;
    }
    return e;
}

void sheet_scope::set_plain(entry& e, const value& v) {
    if (e.plain < 0) {
        e.plain = static_cast<int32_t>(plains_.size());
        plains_.push_back(v);
    } else {
        plains_[static_cast<std::size_t>(e.plain)] = v;
    }
}

void sheet_scope::update_public(std::string_view name, const value& v) {
    if (registry_ && program_registry::is_public_variable_name(name) && registry_->contains(name))
        registry_->set(name, v);
}

void sheet_scope::define(std::string_view upper_name, const value& v) {
    entry& e = defined(slot_of(upper_name, name_hash(upper_name)));
    e.order = ++order_;
    e.line = -1;
    set_plain(e, v);
}

int32_t sheet_scope::define_line(std::string_view upper_name, std::size_t line, int32_t slot) {
    // The slot is only a hint: the line may have been renamed or the slots dropped, so the stored
    // name must match before it is used.
    if (slot < 0 || static_cast<std::size_t>(slot) >= entries_.size() ||
        name_of(entries_[static_cast<std::size_t>(slot)]) != upper_name)
        slot = slot_of(upper_name, name_hash(upper_name));
    entry& e = defined(slot);
    e.order = ++order_;
    e.line = static_cast<int32_t>(line);
    // Without this, a plain value given to the name earlier in the pass would hide the line's
    // result.
    e.plain = -1;
    if (program_registry::is_public_variable_name(upper_name))
        update_public(upper_name, value::of_number(lines_[line].RESULT));
    return slot;
}

bool sheet_scope::lookup(const name_ref& n, value& out) const {
    int32_t direct_slot = -1;
    int32_t base_slot = -1;
    // Making the slots of a name changes no variable.
    const_cast<sheet_scope*>(this)->slots_of(n, direct_slot, base_slot);
    // Pointers are taken only after both slots exist, because making a slot can move entries_.
    const entry* direct = in_use(direct_slot);
    if (const entry* base = in_use(base_slot)) {
        if (base->line >= 0 && (!direct || base->order > direct->order)) {
            const line_record& l = lines_[static_cast<std::size_t>(base->line)];
            // The last character picks the value: '3' - '1' is 2, the third one.
            out = value::of_number(l.VALUE[static_cast<std::size_t>(n.name.back() - '1')]);
            return true;
        }
    }
    if (direct) {
        // A line's name that was assigned has both a plain value and a line; the plain value wins
        // for B, while B1 to B5 still come from the line.
        if (direct->plain >= 0) {
            out = plains_[static_cast<std::size_t>(direct->plain)];
        } else {
            out = value::of_number(lines_[static_cast<std::size_t>(direct->line)].RESULT);
        }
        return true;
    }
    if (registry_ && program_registry::is_public_variable_name(n.name)) {
        if (const value* v = registry_->find(n.name)) {
            out = *v;
            return true;
        }
    }
    return false;
}

bool sheet_scope::assign(const name_ref& n, const value& v) {
    int32_t direct_slot = -1;
    int32_t base_slot = -1;
    slots_of(n, direct_slot, base_slot);
    const entry* direct = in_use(direct_slot);
    const entry* base = in_use(base_slot);
    const bool through_base = base && base->line >= 0 && (!direct || base->order > direct->order);
    const bool is_public = registry_ && program_registry::is_public_variable_name(n.name) &&
                           registry_->contains(n.name);
    if (direct || through_base) {
        // The variable gets a value of its own; a line keeps its values B1
        // to B5, and a value of a line (B3) that is assigned becomes newer
        // than the line, so that it wins from now on.
        entry& e = defined(direct_slot);
        // If line B has order 7, assigning B3 gives it order 8 or later, and lookup then prefers
        // it.
        if (through_base) e.order = ++order_;
        set_plain(e, v);
    } else if (!is_public) {
        return false;
    }
    if (is_public) registry_->set(n.name, v);
    return true;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_scope.h"

#include <algorithm>
#include <bit>

#include "_hollin/es_app/program_registry.h"

namespace numora {

void sheet_scope::clear() {
    if (used_ && ++pass_ == 0) {
        std::fill(table_.begin(), table_.end(), entry{});
        pass_ = 1;
    }
    used_ = 0;
    order_ = 0;
    names_.clear();
    plains_.clear();
}

void sheet_scope::reserve(std::size_t names) {
    const std::size_t want = std::bit_ceil(names + names / 2 + 16);
    if (want <= table_.size()) return;
    std::vector<entry> old = std::move(table_);
    table_.assign(want, entry{});
    const std::size_t mask = want - 1;
    for (const entry& e : old) {
        if (!in_use(e)) continue;
        std::size_t i = e.hash & mask;
        while (in_use(table_[i])) i = (i + 1) & mask;
        table_[i] = e;
    }
}

const sheet_scope::entry* sheet_scope::find(std::string_view name, uint64_t hash) const {
    if (table_.empty()) return nullptr;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const entry& e = table_[i];
        if (!in_use(e)) return nullptr;
        if (e.hash == hash && name_of(e) == name) return &e;
    }
}

sheet_scope::entry& sheet_scope::slot(std::string_view name, uint64_t hash) {
    if ((used_ + 1) * 3 > table_.size() * 2) reserve(table_.size() + 1);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        entry& e = table_[i];
        if (!in_use(e)) {
            e = entry{};
            e.pass = pass_;
            e.hash = hash;
            e.name_offset = static_cast<uint32_t>(names_.size());
            e.name_length = static_cast<uint16_t>(name.size());
            names_.append(name);
            ++used_;
            return e;
        }
        if (e.hash == hash && name_of(e) == name) return e;
    }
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
    entry& e = slot(upper_name, name_hash(upper_name));
    e.order = ++order_;
    e.line = -1;
    set_plain(e, v);
}

void sheet_scope::define_line(std::string_view upper_name, std::size_t line) {
    entry& e = slot(upper_name, name_hash(upper_name));
    e.order = ++order_;
    e.line = static_cast<int32_t>(line);
    e.plain = -1;
    if (program_registry::is_public_variable_name(upper_name))
        update_public(upper_name, value::of_number(lines_[line].RESULT));
}

bool sheet_scope::lookup(const name_ref& n, value& out) const {
    const entry* direct = find(n.name, n.hash);
    if (n.base_hash) {
        const entry* base = find(n.name.substr(0, n.name.size() - 1), n.base_hash);
        if (base && base->line >= 0 && (!direct || base->order > direct->order)) {
            const line_record& l = lines_[static_cast<std::size_t>(base->line)];
            out = value::of_number(l.VALUE[static_cast<std::size_t>(n.name.back() - '1')]);
            return true;
        }
    }
    if (direct) {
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
    const entry* direct = find(n.name, n.hash);
    const entry* base =
        n.base_hash ? find(n.name.substr(0, n.name.size() - 1), n.base_hash) : nullptr;
    const bool through_base = base && base->line >= 0 && (!direct || base->order > direct->order);
    const bool is_public = registry_ && program_registry::is_public_variable_name(n.name) &&
                           registry_->contains(n.name);
    if (direct || through_base) {
        // The variable gets a value of its own; a line keeps its values B1
        // to B5, and a value of a line (B3) that is assigned becomes newer
        // than the line, so that it wins from now on.
        entry& e = slot(n.name, n.hash);
        if (through_base) e.order = ++order_;
        set_plain(e, v);
    } else if (!is_public) {
        return false;
    }
    if (is_public) registry_->set(n.name, v);
    return true;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_scope.h"

#include <bit>

#include "app/program_registry.h"

namespace numora {

void sheet_scope::reserve(std::size_t names) {
    std::size_t want = std::bit_ceil(names * 2 + 16);
    if (want <= table_.size()) return;
    std::vector<entry> old = std::move(table_);
    table_.assign(want, entry{});
    used_ = 0;
    for (entry& e : old) {
        if (e.name.empty()) continue;
        entry& s = slot(e.name, e.hash);
        s = std::move(e);
        ++used_;
    }
}

void sheet_scope::grow() { reserve(table_.size()); }

const sheet_scope::entry* sheet_scope::find(std::string_view name, uint64_t hash) const {
    if (table_.empty()) return nullptr;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const entry& e = table_[i];
        if (e.name.empty()) return nullptr;
        if (e.hash == hash && e.name == name) return &e;
    }
}

sheet_scope::entry& sheet_scope::slot(std::string_view name, uint64_t hash) {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        entry& e = table_[i];
        if (e.name.empty() || (e.hash == hash && e.name == name)) return e;
    }
}

void sheet_scope::define(std::string_view upper_name, const value& v) {
    if ((used_ + 1) * 2 > table_.size()) grow();
    const uint64_t h = name_hash(upper_name);
    entry& e = slot(upper_name, h);
    if (e.name.empty()) {
        e.name = std::string(upper_name);
        e.hash = h;
        ++used_;
    }
    e.order = ++order_;
    e.has_values = false;
    e.v = v;
}

void sheet_scope::define_line(std::string_view upper_name, double result,
                              const std::array<double, 5>& values) {
    if ((used_ + 1) * 2 > table_.size()) grow();
    const uint64_t h = name_hash(upper_name);
    entry& e = slot(upper_name, h);
    if (e.name.empty()) {
        e.name = std::string(upper_name);
        e.hash = h;
        ++used_;
    }
    e.order = ++order_;
    e.has_values = true;
    e.v.kind = value_kind::number;
    e.v.number = result;
    e.values = values;
    if (registry_ && program_registry::is_public_variable_name(upper_name) &&
        registry_->contains(upper_name))
        registry_->set(upper_name, value::of_number(result));
}

bool sheet_scope::lookup(const name_ref& n, value& out) const {
    const entry* direct = find(n.name, n.hash);
    if (n.base_hash) {
        const entry* base = find(n.name.substr(0, n.name.size() - 1), n.base_hash);
        if (base && base->has_values && (!direct || base->order > direct->order)) {
            out = value::of_number(base->values[static_cast<std::size_t>(n.name.back() - '1')]);
            return true;
        }
    }
    if (direct) {
        out = direct->v;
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
    const entry* base = n.base_hash ? find(n.name.substr(0, n.name.size() - 1), n.base_hash) : nullptr;
    const bool through_base = base && base->has_values && (!direct || base->order > direct->order);
    const bool is_public = registry_ && program_registry::is_public_variable_name(n.name) &&
                           registry_->contains(n.name);
    if (direct && !through_base) {
        const_cast<entry*>(direct)->v = v;  // the line keeps its values B1 to B5
    } else if (through_base) {
        // A value of a line (B3) that is assigned becomes a variable of its
        // own, newer than the line, so that it wins from now on.
        if (direct) {
            entry& e = const_cast<entry&>(*direct);
            e.v = v;
            e.order = ++order_;
        } else {
            define(n.name, v);
        }
    } else if (!is_public) {
        return false;
    }
    if (is_public) registry_->set(n.name, v);
    return true;
}

}  // namespace numora

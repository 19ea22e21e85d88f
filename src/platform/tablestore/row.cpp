// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/row.h"

#include "platform/tablestore/field_types.h"

namespace numora::tablestore {

// Looks up a row's values by column name, taking the first match when names repeat; the typed
// getters go through get, whose shared empty value keeps the returned reference valid for an
// absent column.
const value& row::get(std::string_view name) const {
    static const value none;
    if (!names_) return none;
    for (std::size_t i = 0; i < names_->size(); ++i)
        if (same_name((*names_)[i], name)) return values_[i];
    return none;
}

bool row::has(std::string_view name) const {
    // A default-constructed row has no name list.
    if (!names_) return false;
    for (const auto& n : *names_)
        if (same_name(n, name)) return true;
    return false;
}

std::string row::text(std::string_view name) const {
    const value& v = get(name);
    return v.is_text() ? v.text : std::string();
}

double row::number(std::string_view name) const {
    const value& v = get(name);
    return v.is_number() ? v.number : 0.0;
}

bool row::logical(std::string_view name) const {
    const value& v = get(name);
    // A number other than 0 counts as true; texts, dates and empty values give false.
    return v.is_logical() ? v.logical : (v.is_number() && v.number != 0);
}

}  // namespace numora::tablestore

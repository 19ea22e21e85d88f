// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/table_info.h"

namespace numora::tablestore {

// Searches the fields and the index tags from front to back with same_name and returns a pointer
// into the table's own vectors, valid only while those vectors stay unchanged.
const field_def* table_info::field(std::string_view n) const {
    for (const auto& f : fields)
        if (same_name(f.name, n)) return &f;
    return nullptr;
}

const index_def* table_info::index(std::string_view tag) const {
    for (const auto& i : indexes)
        if (same_name(i.tag, tag)) return &i;
    return nullptr;
}

int table_info::width(std::string_view n) const {
    const field_def* f = field(n);
    return f ? f->width : 0;
}

}  // namespace numora::tablestore

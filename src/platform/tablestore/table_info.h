// SPDX-License-Identifier: GPL-3.0-or-later
// A table as the connection reads it back from the database: its fields in
// their order with their declared widths, and its index tags with their keys.
// The SQL builder checks every name of a query or a write against it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tablestore/field_types.h"

namespace numora::tablestore {

struct table_info {
    std::string name;
    bool temporary = false;
    std::vector<field_def> fields;
    std::vector<index_def> indexes;

    const field_def* field(std::string_view name) const;
    const index_def* index(std::string_view tag) const;
    int width(std::string_view field) const;  // 0 when there is no such field
};

}  // namespace numora::tablestore

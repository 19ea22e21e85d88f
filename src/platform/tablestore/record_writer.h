// SPDX-License-Identifier: GPL-3.0-or-later
// Writes of the same fields again and again, as a save of many lines does:
// the names are checked and the statements prepared once. Values convert to
// their fields as with database::insert. Made by database::writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/evaluator/value.h"
#include "platform/tablestore/field_types.h"
#include "platform/tablestore/store_error.h"
#include "platform/tablestore/table_info.h"

struct sqlite3_stmt;

namespace numora::tablestore {

class database;

class record_writer {
public:
    // A new record with the values, in the order of the writer's fields; its rowid.
    result<std::int64_t> insert(const std::vector<value>& values);
    // The values into the record with that rowid.
    status update(std::int64_t rowid, const std::vector<value>& values);
    const std::vector<field_def>& fields() const { return fields_; }

private:
    // Converts each value to its field and binds it, in field order.
    status bind_fields(sqlite3_stmt* st, const std::vector<value>& values);
    friend class database;
    database* db_ = nullptr;
    table_info table_;
    std::vector<field_def> fields_;
    std::string insert_sql_;
    std::string update_sql_;
};

}  // namespace numora::tablestore

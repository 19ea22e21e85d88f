// SPDX-License-Identifier: GPL-3.0-or-later
// Prepared statements and the binding of values to them: how a value is
// handed to SQLite as a parameter and how a column comes back as a value,
// typed by the field it was declared as.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/evaluator/value.h"
#include "platform/tablestore/field_types.h"
#include "platform/tablestore/store_error.h"

struct sqlite3_stmt;

namespace numora::tablestore {

class database;

// A prepared statement, finalized when it goes.
class statement {
public:
    statement() = default;
    statement(database& db, sqlite3_stmt* s) : db_(&db), s_(s) {}
    statement(statement&& o) noexcept;
    statement& operator=(statement&& o) noexcept;
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;
    ~statement();

    // Parameters count from 1. A value is bound as SQLite keeps it: texts as
    // text, numbers as real (whole numbers as integers), logicals as 0 or 1,
    // dates as 'YYYY-MM-DD', the empty value as NULL.
    status bind(int index, const value& v);
    status bind_int(int index, std::int64_t n);
    // The next row: true when there is one, false at the end.
    result<bool> step();
    status reset();

    int column_count() const;
    std::string column_name(int i) const;
    value column(int i) const;  // by the column's declared type where it has one
    std::int64_t column_int(int i) const;
    sqlite3_stmt* handle() { return s_; }

private:
    database* db_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
};

// The value bound to parameter i as statement::bind binds it; SQLite's
// result code.
int bind_one(sqlite3_stmt* s, int i, const value& v);
// Binds the values in their order from the first parameter; SQLite's result
// code of the first bind that failed, SQLITE_OK when none did.
int bind_all(sqlite3_stmt* s, const std::vector<value>& params);
// Binds the values as bind_all does and, when every bind succeeded, runs the
// statement one step; SQLite's result code.
int bind_and_step(sqlite3_stmt* s, const std::vector<value>& params);
// Column i of the current row as a value of the field type, or by SQLite's
// storage class when there is none.
value read_column(sqlite3_stmt* s, int i, std::optional<field_type> type);

// A statement of the connection's cache in use; reset and unbound when the
// scope ends, so that it is ready for its next use.
struct in_use {
    sqlite3_stmt* s;
    ~in_use();
};

}  // namespace numora::tablestore

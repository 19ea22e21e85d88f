// SPDX-License-Identifier: GPL-3.0-or-later
// The local table store: one SQLite database file holding tables with typed
// fields and declared widths, named index tags, physical record order
// (rowid), deletion and packing, temporary tables and queries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/evaluator/value.h"
#include "platform/tablestore/field_types.h"
#include "platform/tablestore/query.h"
#include "platform/tablestore/store_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace numora::tablestore {

// How long a lock held by another copy of the program is waited for.
inline constexpr int window_busy_timeout_ms = 3000;  // tables of every window
inline constexpr int entry_busy_timeout_ms = 30000;  // tables of the entry routine

struct open_options {
    bool create = false;     // create the file when it does not exist
    bool read_only = false;  // never write
    int busy_timeout_ms = window_busy_timeout_ms;
};

// Field name and value pairs of one record, for writing. Names are matched
// without regard to case; a name the table does not have is an error.
using record = std::vector<std::pair<std::string, value>>;

// A table as it stands in the database: fields in their order with their
// declared widths, and the index tags with their keys.
struct table_info {
    std::string name;
    bool temporary = false;
    std::vector<field_def> fields;
    std::vector<index_def> indexes;

    const field_def* field(std::string_view name) const;
    const index_def* index(std::string_view tag) const;
    int width(std::string_view field) const;  // 0 when there is no such field
};

// One result row. Values come back typed by their field: texts, numbers,
// logicals and dates; an empty value for NULL.
class row {
public:
    row() = default;
    row(std::shared_ptr<const std::vector<std::string>> names, std::vector<value> values,
        std::int64_t rowid)
        : names_(std::move(names)), values_(std::move(values)), rowid_(rowid) {}

    std::size_t size() const { return values_.size(); }
    const value& operator[](std::size_t i) const { return values_[i]; }
    // The value of a column by name (any case); an empty value when absent.
    const value& get(std::string_view name) const;
    bool has(std::string_view name) const;
    std::string text(std::string_view name) const;  // "" unless a text
    double number(std::string_view name) const;     // 0 unless a number
    bool logical(std::string_view name) const;
    std::int64_t rowid() const { return rowid_; }  // with_rowid queries only
    const std::vector<std::string>& names() const { return *names_; }

private:
    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<value> values_;
    std::int64_t rowid_ = 0;
};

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

// Rows of a query, read one at a time.
class cursor {
public:
    cursor(statement st, bool with_rowid);
    // Moves to the next row: true when there is one.
    result<bool> next();
    const row& current() const { return current_; }

private:
    statement st_;
    bool rowid_;
    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<std::optional<field_type>> types_;  // declared, read once
    row current_;
};

// A transaction begun with BEGIN IMMEDIATE (a savepoint when one is already
// open on the connection). Rolled back when it goes without commit().
class transaction {
public:
    transaction(database& db, bool nested, std::string savepoint);
    transaction(transaction&& o) noexcept;
    transaction& operator=(transaction&&) = delete;
    transaction(const transaction&) = delete;
    ~transaction();
    status commit();
    void rollback();

private:
    database* db_;
    bool nested_;
    std::string savepoint_;
    bool open_ = true;
};

// Writes of the same fields again and again, as a save of many lines does:
// the names are checked and the statements prepared once. Values convert to
// their fields as with database::insert.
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

// A connection. Statements, cursors, writers and transactions made from it
// refer to it: keep it in one place (the data session holds its connections
// by pointer) and let them go before it.
class database {
public:
    // Opens the file with the program's settings: journal_mode=DELETE,
    // synchronous=FULL (the data folder may be on a network share),
    // the busy timeout, SQLITE_DBCONFIG_DEFENSIVE, trusted_schema=OFF, and a
    // quick_check the first time this process opens the file. A damaged file
    // gives the error `damaged` and is left exactly as it is.
    static result<database> open(const std::filesystem::path& file,
                                 const open_options& options = {});
    // A private database in memory (for temporary work).
    static result<database> open_memory();

    database(database&& o) noexcept;
    database& operator=(database&& o) noexcept;
    database(const database&) = delete;
    database& operator=(const database&) = delete;
    ~database();

    const std::filesystem::path& file() const { return file_; }
    bool read_only() const;
    sqlite3* handle() { return db_; }
    void set_busy_timeout(int ms);

    // --- schema ----------------------------------------------------------
    // Temporary tables are found before the tables of the file.
    result<bool> has_table(std::string_view name);
    result<table_info> table(std::string_view name);
    result<std::vector<std::string>> table_names();  // of the file, not temporary
    // Creates the table with its index tags; an error when it exists.
    status create_table(const table_def& def);
    // A temporary table of this connection, gone when the connection closes.
    status create_temp_table(const table_def& def);
    status drop_table(std::string_view name);
    // `key` is a field or several separated by commas, all of the table.
    status create_index(std::string_view table, const index_def& index);
    status drop_index(std::string_view table, std::string_view tag);
    // Removes every index tag of the table.
    status drop_indexes(std::string_view table);
    // Packs the file: space of deleted records comes back; record order stays.
    status vacuum();
    // A full integrity check: nothing when the file is sound.
    status integrity_check();

    // --- records ---------------------------------------------------------
    // Writes convert each value to its field: texts lose trailing blanks and
    // must fit the width, numbers are rounded to the field's decimals and
    // must fit (numeric_overflow otherwise), logicals become 0 or 1.
    result<std::int64_t> insert(std::string_view table, const record& fields);
    status update(std::string_view table, std::int64_t rowid, const record& fields);
    result<std::int64_t> update_where(std::string_view table, const record& fields,
                                      const std::vector<condition>& where);
    result<record_writer> writer(std::string_view table, const std::vector<std::string>& fields);
    status remove(std::string_view table, std::int64_t rowid);
    // Deletes every record that meets all conditions; the number deleted.
    result<std::int64_t> remove_where(std::string_view table, const std::vector<condition>& where);
    result<std::int64_t> count(std::string_view table, const std::vector<condition>& where = {});

    result<cursor> select(const query& q);
    result<std::vector<row>> fetch(const query& q);
    result<std::optional<row>> first(query q);
    // Every field of the record with that rowid; nothing when there is none.
    result<std::optional<row>> record_at(std::string_view table, std::int64_t rowid);
    // Fills a new temporary table with the query's result. Columns of plain
    // fields keep their declared types and widths.
    status select_into_temp(const query& q, std::string_view temp_name);

    // --- transactions ------------------------------------------------------
    result<transaction> begin_immediate();
    bool in_transaction() const;

    // --- statements ----------------------------------------------------------
    // For SQL text the program writes itself: never put a value a person or a
    // file gave into it; bind it.
    result<statement> prepare(std::string_view sql);
    status exec(std::string_view sql);
    std::int64_t changes() const;

    // The error of the last failed call on this connection, as the store
    // reports it.
    store_error error_from(int code) const;
    store_error error_from(int code, std::string_view what) const;

private:
    database(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    void forget_schema();
    void close_handle();
    // Statements the store writes itself are prepared once and kept.
    result<sqlite3_stmt*> cached(const std::string& sql);
    result<const table_info*> cached_table(std::string_view name);
    result<std::string> build_select(const query& q, const table_info& t,
                                     std::vector<value>& params,
                                     std::vector<field_def>* out_fields);
    result<std::string> build_where(const std::vector<std::vector<condition>>& groups,
                                    const table_info& t, std::vector<value>& params);
    result<value> to_field(const table_info& t, const field_def& f, const value& v, bool for_write);

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::map<std::string, table_info, std::less<>> schema_;  // by upper-case name
    int savepoints_ = 0;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
    friend class transaction;
    friend class record_writer;
};

// The run-time error number of a value that does not fit its field.
inline constexpr int store_overflow_number = 39;

// Turns an error of SQLite into the store's error, with a message that names
// the file.
store_error make_error(int extended_code, std::string_view sqlite_message,
                       const std::filesystem::path& file);

}  // namespace numora::tablestore

// SPDX-License-Identifier: GPL-3.0-or-later
// The local table store: one SQLite database file holding tables with typed
// fields and declared widths, named index tags, physical record order
// (rowid), deletion and packing, temporary tables and queries. The connection
// (`database`) opens the file with the program's settings, keeps its schema
// and its prepared statements, and runs what the files beside it make: the
// SQL text of reads and writes (sql_builder.h), values converted to their
// fields (field_values.h), statements and bound values (statement.h,
// cursor.h, row.h), tables as read back (table_info.h; the connection's
// schema members are in schema.cpp), transactions (transaction.h), repeated
// writes (record_writer.h) and its errors (store_error.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/tablestore/cursor.h"
#include "platform/tablestore/field_types.h"
#include "platform/tablestore/field_values.h"
#include "platform/tablestore/query.h"
#include "platform/tablestore/record_writer.h"
#include "platform/tablestore/row.h"
#include "platform/tablestore/statement.h"
#include "platform/tablestore/store_error.h"
#include "platform/tablestore/table_info.h"
#include "platform/tablestore/transaction.h"

struct sqlite3;
struct sqlite3_stmt;

namespace numora::tablestore {

// How long a lock held by another copy of the program is waited for. A
// writer waits its turn behind the readers and writers before it; with
// several copies on one folder that can take longer than a few seconds.
inline constexpr int window_busy_timeout_ms = 10000;  // tables of every window
inline constexpr int entry_busy_timeout_ms = 30000;   // tables of the entry routine
// A wait that lasts this long is shown to the user (database::on_wait).
inline constexpr int wait_notice_ms = 1000;

struct open_options {
    bool create = false;     // create the file when it does not exist
    bool read_only = false;  // never write
    int busy_timeout_ms = window_busy_timeout_ms;
};

// The file beside a database whose presence asks the next open, in any
// process, to check the whole file: SQLite reported it damaged.
std::filesystem::path check_marker(const std::filesystem::path& file);

// How a connection waits for a lock of another holder (database.cpp).
struct lock_wait;

// A connection. Statements, cursors, writers and transactions made from it
// refer to it: keep it in one place (the data session holds its connections
// by pointer) and let them go before it.
class database {
public:
    // Opens the file with the program's settings: journal_mode=DELETE,
    // synchronous=FULL (the data folder may be on a network share), the
    // lock wait, SQLITE_DBCONFIG_DEFENSIVE and trusted_schema=OFF. The whole
    // file is checked (quick_check) only when it can matter: a write was cut
    // off (a hot journal, which SQLite rolls back first), or SQLite found it
    // damaged before (check_marker) and no check has passed since, or the
    // root page of a table or index is not one. Otherwise opening reads a
    // few pages, whatever the size of the file. A damaged file gives the
    // error `damaged` and is left exactly as it is. The name is always a
    // file's, taken from the current folder when relative: never a URI
    // ("file:...") nor a database in memory (":memory:").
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
    // Told true when a wait for another holder's lock has lasted
    // wait_notice_ms, and false once the statement that waited has ended.
    void on_wait(std::function<void(bool waiting)> notice);

    // --- schema (schema.cpp) ------------------------------------------------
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
    // Makes the existing table of that name take the fields and index tags of
    // the declaration (wider fields, say), in one transaction: every record
    // stays, in its order, with the values of the fields both have.
    status rebuild_table(const table_def& def);
    // Packs the file: space of deleted records comes back; record order stays.
    status vacuum();
    // A full integrity check: nothing when the file is sound. A file that
    // passes is no longer checked at its next open.
    status integrity_check();

    // --- records ---------------------------------------------------------
    // Writes convert each value to its field: texts lose trailing blanks and
    // must be UTF-8 and fit the width, numbers are rounded to the field's
    // decimals and must fit (numeric_overflow otherwise), logicals become 0
    // or 1. A value SQLite cannot bind fails the write. Texts read back are
    // UTF-8 whatever the file holds: a byte that is none comes back as
    // U+FFFD.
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
    database(sqlite3* db, std::filesystem::path file);
    void forget_schema();
    void close_handle();
    // Statements the store writes itself are prepared once and kept.
    result<sqlite3_stmt*> cached(const std::string& sql);
    result<const table_info*> cached_table(std::string_view name);
    // What a check of the file (PRAGMA quick_check or integrity_check)
    // complains of, joined with "; "; empty when the file is sound.
    result<std::string> check_problems(std::string_view pragma);
    // Whether the first byte of every table's and index's root page is that
    // of a b-tree page: a few pages read, whatever the size of the file.
    result<bool> roots_look_sound();
    // Runs the check; a sound file is marked as checked, a damaged one as
    // still to be checked.
    status check_file(std::string_view pragma, const std::string& damaged_message);

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::map<std::string, table_info, std::less<>> schema_;  // by upper-case name
    int savepoints_ = 0;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
    std::unique_ptr<lock_wait> wait_;  // where SQLite's busy handler keeps its state
    friend class transaction;
    friend class record_writer;
};

}  // namespace numora::tablestore

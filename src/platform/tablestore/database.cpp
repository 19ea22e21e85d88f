// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <mutex>
#include <set>

#include "platform/tablestore/sql_builder.h"
#include "platform/text.h"

namespace numora::tablestore {

namespace fs = std::filesystem;

namespace {

std::mutex checked_mutex;
std::set<std::string>& checked_files() {
    static std::set<std::string> files;
    return files;
}

// A file is checked again when it is not the one checked before: another
// file under the name, or changed since by something else.
std::string check_key(const fs::path& file) {
    std::error_code ec;
    const fs::path c = fs::weakly_canonical(file, ec);
    std::string key = ec ? file.string() : c.string();
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0)
        key += "|" + std::to_string(st.st_ino) + "|" + std::to_string(st.st_size) + "|" +
               std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    return key;
}

}  // namespace

result<database> database::open(const fs::path& file, const open_options& options) {
    std::error_code ec;
    if (!options.create && !fs::exists(file, ec))
        return own_error(error_kind::cannot_open,
                         "The data file " + file.string() + " does not exist.", file,
                         SQLITE_CANTOPEN);
    // Each connection is used by one thread at a time: no locking inside SQLite.
    int flags =
        (options.read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (options.create && !options.read_only) flags |= SQLITE_OPEN_CREATE;
    // Always a plain file name: SQLite takes a name beginning with "file:"
    // for a URI when its build allows URIs (Debian's does), and ":memory:"
    // for a database in memory. A name from the root is neither.
    const fs::path plain = fs::absolute(file, ec);
    if (ec)
        return own_error(
            error_kind::cannot_open,
            "The data file " + file.string() + " cannot be opened (" + ec.message() + ").", file,
            SQLITE_CANTOPEN);
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(plain.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        store_error e = make_error(handle ? sqlite3_extended_errcode(handle) : rc,
                                   handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc), file);
        sqlite3_close(handle);
        return e;
    }
    database db(handle, file);
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(handle, options.busy_timeout_ms);

    // The journal stays beside the file and is deleted after each write:
    // WAL needs shared memory, which a network share does not give.
    if (auto s = db.exec("PRAGMA trusted_schema=OFF"); !s) return s.error();
    if (!options.read_only)
        if (auto s = db.exec("PRAGMA journal_mode=DELETE"); !s) return s.error();
    if (auto s = db.exec("PRAGMA synchronous=FULL"); !s) return s.error();
    // A page cache of 16 MB keeps a large calculation's pages at hand between
    // its load and its save.
    if (auto s = db.exec("PRAGMA cache_size=-16384"); !s) return s.error();

    const std::string key = check_key(file);
    bool checked;
    {
        std::lock_guard lock(checked_mutex);
        checked = checked_files().count(key) != 0;
    }
    if (!checked) {
        auto problems = db.check_problems("quick_check");
        if (!problems) return problems.error();
        if (!problems->empty())
            return own_error(error_kind::damaged,
                             "The data file " + file.string() +
                                 " is damaged and was left as it is (" + *problems + ").",
                             file, SQLITE_CORRUPT);
        std::lock_guard lock(checked_mutex);
        checked_files().insert(key);
    }
    return db;
}

result<database> database::open_memory() {
    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        store_error e = make_error(rc, sqlite3_errstr(rc), {});
        sqlite3_close(handle);
        return e;
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return database(handle, {});
}

database::database(database&& o) noexcept
    : db_(o.db_),
      file_(std::move(o.file_)),
      schema_(std::move(o.schema_)),
      savepoints_(o.savepoints_),
      cache_(std::move(o.cache_)) {
    o.db_ = nullptr;
    o.cache_.clear();
}

database& database::operator=(database&& o) noexcept {
    if (this != &o) {
        close_handle();
        db_ = o.db_;
        file_ = std::move(o.file_);
        schema_ = std::move(o.schema_);
        savepoints_ = o.savepoints_;
        cache_ = std::move(o.cache_);
        o.db_ = nullptr;
        o.cache_.clear();
    }
    return *this;
}

database::~database() {
    close_handle();
}

void database::close_handle() {
    for (auto& [sql, s] : cache_) sqlite3_finalize(s);
    cache_.clear();
    if (db_) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
}

bool database::read_only() const {
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

void database::set_busy_timeout(int ms) {
    sqlite3_busy_timeout(db_, ms);
}

store_error database::error_from(int code) const {
    const int ext = db_ ? sqlite3_extended_errcode(db_) : code;
    store_error e =
        make_error(ext != 0 ? ext : code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code), file_);
    if (e.kind == error_kind::cannot_open && db_) {
        // The file is open: what cannot be opened is the journal beside it,
        // because the folder cannot be written.
        e.kind = error_kind::read_only;
        e.message = "The data file " + file_.string() +
                    " cannot be written: its folder does not allow it (" + sqlite3_errmsg(db_) +
                    ").";
    }
    return e;
}

store_error database::error_from(int code, std::string_view what) const {
    store_error e = error_from(code);
    e.message = std::string(what) + ": " + e.message;
    return e;
}

result<statement> database::prepare(std::string_view sql) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &s, nullptr);
    if (rc != SQLITE_OK) return error_from(rc);
    return statement(*this, s);
}

result<sqlite3_stmt*> database::cached(const std::string& sql) {
    if (auto it = cache_.find(sql); it != cache_.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) return error_from(rc);
    if (cache_.size() > 200) {
        for (auto& [k, v] : cache_) sqlite3_finalize(v);
        cache_.clear();
    }
    cache_.emplace(sql, s);
    return s;
}

status database::exec(std::string_view sql) {
    char* err = nullptr;
    const std::string text(sql);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) return error_from(rc);
    return {};
}

std::int64_t database::changes() const {
    return sqlite3_changes64(db_);
}

bool database::in_transaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

result<transaction> database::begin_immediate() {
    if (in_transaction()) {
        const std::string sp = "numora_sp" + std::to_string(++savepoints_);
        if (auto s = exec("SAVEPOINT " + sp); !s) {
            --savepoints_;
            return s.error();
        }
        return transaction(*this, true, sp);
    }
    if (auto s = exec("BEGIN IMMEDIATE"); !s) return s.error();
    return transaction(*this, false, {});
}

// --- records --------------------------------------------------------------------------------

result<std::int64_t> database::insert(std::string_view table_name, const record& fields) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    auto text = build_insert(**t, fields);
    if (!text) return in_file(text.error(), file_);
    auto st = cached(text->sql);
    if (!st) return st.error();
    in_use u{*st};
    const int rc = bind_and_step(*st, text->params);
    if (rc != SQLITE_DONE) return error_from(rc);
    return static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_));
}

status database::update(std::string_view table_name, std::int64_t rowid, const record& fields) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    if (fields.empty()) return {};
    auto text = build_update(**t, fields);
    if (!text) return in_file(text.error(), file_);
    auto st = cached(text->sql);
    if (!st) return st.error();
    in_use u{*st};
    int rc = bind_all(*st, text->params);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int64(*st, static_cast<int>(text->params.size()) + 1, rowid);
    if (rc == SQLITE_OK) rc = sqlite3_step(*st);
    if (rc != SQLITE_DONE) return error_from(rc);
    return {};
}

result<std::int64_t> database::update_where(std::string_view table_name, const record& fields,
                                            const std::vector<condition>& where) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    // Without a field to set nothing is written, whatever the conditions.
    if (fields.empty()) return std::int64_t{0};
    auto text = build_update_where(**t, fields, where);
    if (!text) return in_file(text.error(), file_);
    auto st = cached(text->sql);
    if (!st) return st.error();
    in_use u{*st};
    const int rc = bind_and_step(*st, text->params);
    if (rc != SQLITE_DONE) return error_from(rc);
    return changes();
}

result<record_writer> database::writer(std::string_view table_name,
                                       const std::vector<std::string>& fields) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    auto text = build_writer(**t, fields);
    if (!text) return in_file(text.error(), file_);
    record_writer w;
    w.db_ = this;
    w.table_ = **t;
    w.fields_ = std::move(text->fields);
    w.insert_sql_ = std::move(text->insert);
    w.update_sql_ = std::move(text->update);
    return w;
}

status database::remove(std::string_view table_name, std::int64_t rowid) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    auto st = cached(build_remove(**t));
    if (!st) return st.error();
    in_use u{*st};
    int rc = sqlite3_bind_int64(*st, 1, rowid);
    if (rc == SQLITE_OK) rc = sqlite3_step(*st);
    if (rc != SQLITE_DONE) return error_from(rc);
    return {};
}

result<std::int64_t> database::remove_where(std::string_view table_name,
                                            const std::vector<condition>& where) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    auto text = build_remove_where(**t, where);
    if (!text) return in_file(text.error(), file_);
    auto st = cached(text->sql);
    if (!st) return st.error();
    in_use u{*st};
    const int rc = bind_and_step(*st, text->params);
    if (rc != SQLITE_DONE) return error_from(rc);
    return changes();
}

result<std::int64_t> database::count(std::string_view table_name,
                                     const std::vector<condition>& where) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    auto text = build_count(**t, where);
    if (!text) return in_file(text.error(), file_);
    auto st = cached(text->sql);
    if (!st) return st.error();
    in_use u{*st};
    const int rc = bind_and_step(*st, text->params);
    if (rc != SQLITE_ROW) return error_from(rc);
    return static_cast<std::int64_t>(sqlite3_column_int64(*st, 0));
}

// --- queries ---------------------------------------------------------------------------------

result<cursor> database::select(const query& q) {
    auto t = cached_table(q.table());
    if (!t) return t.error();
    auto text = build_select(q, **t);
    if (!text) return in_file(text.error(), file_);
    auto st = prepare(text->sql);
    if (!st) return st.error();
    for (std::size_t i = 0; i < text->params.size(); ++i)
        if (auto s = st->bind(static_cast<int>(i + 1), text->params[i]); !s) return s.error();
    return cursor(std::move(*st), q.has_rowid());
}

result<std::vector<row>> database::fetch(const query& q) {
    auto c = select(q);
    if (!c) return c.error();
    std::vector<row> out;
    for (;;) {
        auto r = c->next();
        if (!r) return r.error();
        if (!*r) break;
        out.push_back(c->current());
    }
    return out;
}

result<std::optional<row>> database::first(query q) {
    q.limit(1);
    auto c = select(q);
    if (!c) return c.error();
    auto r = c->next();
    if (!r) return r.error();
    if (!*r) return std::optional<row>{};
    return std::optional<row>(c->current());
}

result<std::optional<row>> database::record_at(std::string_view table_name, std::int64_t rowid) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    auto text = build_record_at(**t);
    if (!text) return in_file(text.error(), file_);
    auto st = prepare(text->sql);
    if (!st) return st.error();
    if (auto s = st->bind_int(1, rowid); !s) return s.error();
    cursor c(std::move(*st), true);
    auto r = c.next();
    if (!r) return r.error();
    if (!*r) return std::optional<row>{};
    return std::optional<row>(c.current());
}

status database::select_into_temp(const query& q, std::string_view temp_name) {
    if (!is_plain_name(temp_name)) return name_error("table", temp_name, file_);
    auto t = cached_table(q.table());
    if (!t) return t.error();
    const table_info source = **t;
    auto text = build_select_into_temp(q, source, temp_name);
    if (!text) return in_file(text.error(), file_);

    // A temporary table of that name is replaced; a table of the file never.
    if (auto existing = cached_table(temp_name); existing) {
        if (!(*existing)->temporary)
            return own_error(error_kind::bad_name,
                             "The table " + to_upper_ascii(temp_name) + " exists in the data file.",
                             file_);
        if (same_name((*existing)->name, source.name))
            return own_error(error_kind::bad_name, "A table cannot be copied into itself.", file_);
        if (auto s = drop_table(temp_name); !s) return s;
    }
    table_def def{std::string(temp_name), text->columns, {}};
    if (auto s = create_temp_table(def); !s) return s;
    auto st = prepare(text->sql);
    if (!st) return st.error();
    for (std::size_t i = 0; i < text->params.size(); ++i)
        if (auto s = st->bind(static_cast<int>(i + 1), text->params[i]); !s) return s;
    auto r = st->step();
    if (!r) return r.error();
    return {};
}

}  // namespace numora::tablestore

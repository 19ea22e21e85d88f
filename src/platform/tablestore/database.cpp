// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "platform/tablestore/sql_builder.h"
#include "platform/text.h"

namespace numora::tablestore {

namespace fs = std::filesystem;
using steady = std::chrono::steady_clock;

struct lock_wait {
    int timeout_ms = window_busy_timeout_ms;
    std::function<void(bool)> on_wait;
    steady::time_point since{};
    bool shown = false;
    std::minstd_rand jitter{std::random_device{}()};
};

namespace {

// SQLite's own busy handler sleeps ever longer, up to 100 ms, so a waiter
// that comes late often takes the lock before one that has waited long.
// Short sleeps with a little jitter keep every waiter close to its turn.
int on_busy(void* p, int count) {
    auto& w = *static_cast<lock_wait*>(p);
    const auto now = steady::now();
    if (count == 0) w.since = now;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - w.since);
    if (waited.count() >= w.timeout_ms) return 0;
    if (!w.shown && waited.count() >= wait_notice_ms && w.on_wait) {
        w.shown = true;
        w.on_wait(true);
    }
    const int step = std::min(1 << std::min(count, 3), 8);  // 1, 2, 4, 8 ms
    const auto sleep =
        std::chrono::microseconds(step * 1000 + static_cast<int>(w.jitter() % 2000u));
    std::this_thread::sleep_for(std::min<std::chrono::microseconds>(
        sleep, std::chrono::milliseconds(w.timeout_ms) - waited));
    return 1;
}

// Called when a statement ends, whether it waited or not: a wait that was
// shown is over.
int on_statement_end(unsigned, void* p, void*, void*) {
    auto& w = *static_cast<lock_wait*>(p);
    if (w.shown) {
        w.shown = false;
        w.on_wait(false);
    }
    return 0;
}

// Files of this process that SQLite reported damaged and that no check has
// passed since; the marker beside the file tells other processes.
std::mutex suspect_mutex;
std::set<std::string>& suspect_files() {
    static std::set<std::string> files;
    return files;
}

std::string file_key(const fs::path& file) {
    std::error_code ec;
    const fs::path c = fs::weakly_canonical(file, ec);
    return ec ? file.string() : c.string();
}

bool check_due(const fs::path& file) {
    {
        std::lock_guard lock(suspect_mutex);
        if (suspect_files().count(file_key(file))) return true;
    }
    std::error_code ec;
    return fs::exists(check_marker(file), ec);
}

void note_damage(const fs::path& file) {
    if (file.empty()) return;
    {
        std::lock_guard lock(suspect_mutex);
        suspect_files().insert(file_key(file));
    }
    // In a folder that cannot be written the marker is not made; this
    // process still checks the file the next time it opens it.
    std::ofstream(check_marker(file), std::ios::app);
}

void note_sound(const fs::path& file) {
    {
        std::lock_guard lock(suspect_mutex);
        suspect_files().erase(file_key(file));
    }
    std::error_code ec;
    fs::remove(check_marker(file), ec);
}

// A journal beside the file that no writer holds is hot: a write was cut
// off after it had begun to change the file, and the first read rolls it
// back. As SQLite decides it: a journal whose header was never completed
// (first byte 0) changed nothing, and a writer that is at work holds the
// reserved lock while its journal exists. Asked before anything is read.
bool hot_journal(sqlite3* db, const fs::path& file) {
    std::ifstream journal(file.string() + "-journal", std::ios::binary);
    char first = 0;
    if (!journal.get(first) || first == 0) return false;
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        !f->pMethods)
        return true;
    int reserved = 0;
    if (f->pMethods->xCheckReservedLock(f, &reserved) != SQLITE_OK) return true;
    return reserved == 0;
}

// The first byte of a b-tree page: interior or leaf, of an index or a table.
bool is_btree_page(unsigned char kind) {
    return kind == 2 || kind == 5 || kind == 10 || kind == 13;
}

}  // namespace

fs::path check_marker(const fs::path& file) {
    return fs::path(file.string() + "-check");
}

database::database(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {}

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
    // Asked before the first read, which rolls a hot journal back.
    bool check = hot_journal(handle, file) || check_due(file);
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    db.wait_ = std::make_unique<lock_wait>();
    db.wait_->timeout_ms = options.busy_timeout_ms;
    sqlite3_busy_handler(handle, on_busy, db.wait_.get());

    // The journal stays beside the file and is deleted after each write:
    // WAL needs shared memory, which a network share does not give.
    if (auto s = db.exec("PRAGMA trusted_schema=OFF"); !s) return s.error();
    if (!options.read_only)
        if (auto s = db.exec("PRAGMA journal_mode=DELETE"); !s) return s.error();
    if (auto s = db.exec("PRAGMA synchronous=FULL"); !s) return s.error();
    // A page cache of 16 MB keeps a large calculation's pages at hand between
    // its load and its save.
    if (auto s = db.exec("PRAGMA cache_size=-16384"); !s) return s.error();

    // A spoilt root page makes a whole table unreadable; the few root pages
    // are read at every open, the whole file only when one of them is wrong.
    if (!check) {
        auto sound = db.roots_look_sound();
        if (!sound) return sound.error();
        check = !*sound;
    }
    if (check)
        if (auto s = db.check_file("quick_check", "The data file " + file.string() +
                                                      " is damaged and was left as it is");
            !s)
            return s.error();
    return db;
}

status database::check_file(std::string_view pragma, const std::string& damaged_message) {
    auto problems = check_problems(pragma);
    if (!problems) return problems.error();
    if (problems->empty()) {
        note_sound(file_);
        return {};
    }
    note_damage(file_);
    return own_error(error_kind::damaged, damaged_message + " (" + *problems + ").", file_,
                     SQLITE_CORRUPT);
}

result<bool> database::roots_look_sound() {
    // Read under one shared lock, so that no writer changes the pages
    // between the list of roots and the reading of them.
    if (auto s = exec("BEGIN"); !s) return s.error();
    struct end_read {
        database& db;
        ~end_read() { (void)db.exec("COMMIT"); }
    } end{*this};
    std::vector<std::int64_t> roots;
    {
        auto st = prepare("SELECT rootpage FROM sqlite_master WHERE rootpage > 0");
        if (!st) return st.error();
        for (;;) {
            auto r = st->step();
            if (!r) return r.error();
            if (!*r) break;
            roots.push_back(st->column_int(0));
        }
    }
    std::int64_t page_size = 0, page_count = 0;
    for (auto [pragma, out] :
         {std::pair{"PRAGMA page_size", &page_size}, std::pair{"PRAGMA page_count", &page_count}}) {
        auto st = prepare(pragma);
        if (!st) return st.error();
        auto r = st->step();
        if (!r) return r.error();
        *out = *r ? st->column_int(0) : 0;
    }
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        !f->pMethods || page_size <= 0)
        return true;  // nothing to read the pages with: the full check is not asked for
    std::vector<unsigned char> page(static_cast<std::size_t>(page_size));
    for (const std::int64_t root : roots) {
        if (root > page_count) return false;
        if (f->pMethods->xRead(f, page.data(), static_cast<int>(page_size),
                               (root - 1) * page_size) != SQLITE_OK)
            return false;
        // Page 1 begins with the file's header.
        if (!is_btree_page(page[root == 1 ? 100 : 0])) return false;
    }
    return true;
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
      cache_(std::move(o.cache_)),
      wait_(std::move(o.wait_)) {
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
        wait_ = std::move(o.wait_);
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
    if (wait_) wait_->timeout_ms = ms;
}

void database::on_wait(std::function<void(bool)> notice) {
    if (!wait_) return;
    wait_->on_wait = std::move(notice);
    sqlite3_trace_v2(db_, wait_->on_wait ? SQLITE_TRACE_PROFILE : 0,
                     wait_->on_wait ? on_statement_end : nullptr, wait_.get());
}

store_error database::error_from(int code) const {
    const int ext = db_ ? sqlite3_extended_errcode(db_) : code;
    store_error e =
        make_error(ext != 0 ? ext : code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code), file_);
    if (((ext != 0 ? ext : code) & 0xFF) == SQLITE_CORRUPT) note_damage(file_);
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

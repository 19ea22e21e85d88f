// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/evaluator/civil_date.h"
#include "platform/text.h"

namespace numora::tablestore {

namespace fs = std::filesystem;

// --- errors -----------------------------------------------------------------

store_error make_error(int code, std::string_view sqlite_message, const fs::path& file) {
    store_error e;
    e.number = code;
    e.file = file.string();
    const std::string msg(sqlite_message);
    const std::string name = file.empty() ? std::string("in memory") : file.string();
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            e.kind = error_kind::busy;
            e.message = "The data file " + name +
                        " is locked by another program and was not released in time (" + msg + ").";
            break;
        case SQLITE_READONLY:
            e.kind = error_kind::read_only;
            e.message = "The data file " + name + " cannot be written (" + msg + ").";
            break;
        case SQLITE_CANTOPEN:
            e.kind = error_kind::cannot_open;
            e.message = "The data file " + name + " cannot be opened (" + msg + ").";
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            e.kind = error_kind::damaged;
            e.message =
                "The data file " + name + " is damaged and was left as it is (" + msg + ").";
            break;
        case SQLITE_FULL:
            e.kind = error_kind::disk_full;
            e.message = "The disk of the data file " + name + " is full (" + msg + ").";
            break;
        case SQLITE_CONSTRAINT:
            e.kind = error_kind::constraint;
            e.message = msg + " (" + name + ").";
            break;
        case SQLITE_IOERR:
            e.kind = error_kind::other;
            e.message = "The data file " + name + " could not be read or written (" + msg + ").";
            break;
        default:
            e.kind = error_kind::other;
            e.message = msg + " (" + name + ").";
            break;
    }
    return e;
}

namespace {

store_error own_error(error_kind kind, std::string message, const fs::path& file, int number = 0) {
    return store_error{kind, number ? number : error_number(kind), std::move(message),
                       file.string()};
}

store_error name_error(std::string_view what, std::string_view name, const fs::path& file) {
    return own_error(error_kind::bad_name,
                     "Unknown " + std::string(what) + " \"" + std::string(name) + "\".", file);
}

std::string iso_date(int32_t jdn) {
    const civil_date d = from_julian_day(jdn);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::optional<int32_t> parse_iso_date(std::string_view s) {
    if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    const civil_date d{num(0, 4), num(5, 2), num(8, 2)};
    if (!is_valid_date(d)) return std::nullopt;
    return julian_day(d);
}

int bind_one(sqlite3_stmt* s, int i, const value& v) {
    switch (v.kind) {
        case value_kind::empty:
            return sqlite3_bind_null(s, i);
        case value_kind::logical:
            return sqlite3_bind_int(s, i, v.logical ? 1 : 0);
        case value_kind::number: {
            const double n = v.number;
            if (std::nearbyint(n) == n && std::fabs(n) < 9.0e15)
                return sqlite3_bind_int64(s, i, static_cast<sqlite3_int64>(n));
            return sqlite3_bind_double(s, i, n);
        }
        case value_kind::text:
            return sqlite3_bind_text(s, i, v.text.data(), static_cast<int>(v.text.size()),
                                     SQLITE_TRANSIENT);
        case value_kind::date: {
            const std::string d = iso_date(v.date);
            return sqlite3_bind_text(s, i, d.data(), static_cast<int>(d.size()), SQLITE_TRANSIENT);
        }
    }
    return sqlite3_bind_null(s, i);
}

std::optional<field_type> declared_kind(sqlite3_stmt* s, int i) {
    const char* decl = sqlite3_column_decltype(s, i);
    if (!decl) return std::nullopt;
    const auto f = parse_declared_type({}, decl);
    if (!f) return std::nullopt;
    return f->type;
}

value read_column(sqlite3_stmt* s, int i, std::optional<field_type> type) {
    const int storage = sqlite3_column_type(s, i);
    auto as_text = [&] {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
    };
    if (type) {
        switch (*type) {
            case field_type::character:
            case field_type::memo:
            case field_type::datetime:
                return storage == SQLITE_NULL ? value::of_text({}) : value::of_text(as_text());
            case field_type::numeric:
            case field_type::integer:
                return value::of_number(storage == SQLITE_NULL ? 0.0 : sqlite3_column_double(s, i));
            case field_type::logical:
                return value::of_logical(storage != SQLITE_NULL && sqlite3_column_int64(s, i) != 0);
            case field_type::date: {
                if (storage == SQLITE_NULL) return value{};
                const auto jdn = parse_iso_date(as_text());
                return jdn ? value::of_date(*jdn) : value{};
            }
        }
    }
    switch (storage) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return value::of_number(sqlite3_column_double(s, i));
        case SQLITE_TEXT:
            return value::of_text(as_text());
        case SQLITE_BLOB:
            return value::of_text(as_text());
        default:
            return value{};
    }
}

// A cached statement in use; reset and unbound when the scope ends.
struct in_use {
    sqlite3_stmt* s;
    ~in_use() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Binds the values in their order and runs the statement one step.
int bind_and_step(sqlite3_stmt* s, const std::vector<value>& params) {
    for (std::size_t i = 0; i < params.size(); ++i) bind_one(s, static_cast<int>(i + 1), params[i]);
    return sqlite3_step(s);
}

// Conditions that must all hold: each one a group of its own.
std::vector<std::vector<condition>> all_of(const std::vector<condition>& where) {
    std::vector<std::vector<condition>> groups;
    groups.reserve(where.size());
    for (const auto& c : where) groups.push_back({c});
    return groups;
}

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

// --- table_info and row ------------------------------------------------------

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

const value& row::get(std::string_view name) const {
    static const value none;
    if (!names_) return none;
    for (std::size_t i = 0; i < names_->size(); ++i)
        if (same_name((*names_)[i], name)) return values_[i];
    return none;
}

bool row::has(std::string_view name) const {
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
    return v.is_logical() ? v.logical : (v.is_number() && v.number != 0);
}

// --- statement ------------------------------------------------------------------

statement::statement(statement&& o) noexcept : db_(o.db_), s_(o.s_) {
    o.s_ = nullptr;
}

statement& statement::operator=(statement&& o) noexcept {
    if (this != &o) {
        if (s_) sqlite3_finalize(s_);
        db_ = o.db_;
        s_ = o.s_;
        o.s_ = nullptr;
    }
    return *this;
}

statement::~statement() {
    if (s_) sqlite3_finalize(s_);
}

status statement::bind(int index, const value& v) {
    const int rc = bind_one(s_, index, v);
    if (rc != SQLITE_OK) return db_->error_from(rc);
    return {};
}

status statement::bind_int(int index, std::int64_t n) {
    const int rc = sqlite3_bind_int64(s_, index, n);
    if (rc != SQLITE_OK) return db_->error_from(rc);
    return {};
}

result<bool> statement::step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return db_->error_from(rc);
}

status statement::reset() {
    sqlite3_reset(s_);
    return {};
}

int statement::column_count() const {
    return sqlite3_column_count(s_);
}

std::string statement::column_name(int i) const {
    const char* n = sqlite3_column_name(s_, i);
    return n ? n : "";
}

value statement::column(int i) const {
    return read_column(s_, i, declared_kind(s_, i));
}

std::int64_t statement::column_int(int i) const {
    return sqlite3_column_int64(s_, i);
}

// --- cursor ----------------------------------------------------------------------

cursor::cursor(statement st, bool with_rowid) : st_(std::move(st)), rowid_(with_rowid) {
    auto names = std::make_shared<std::vector<std::string>>();
    for (int i = rowid_ ? 1 : 0; i < st_.column_count(); ++i) {
        names->push_back(st_.column_name(i));
        types_.push_back(declared_kind(st_.handle(), i));
    }
    names_ = std::move(names);
}

result<bool> cursor::next() {
    auto r = st_.step();
    if (!r) return r.error();
    if (!*r) return false;
    std::vector<value> values;
    const int first = rowid_ ? 1 : 0;
    values.reserve(static_cast<std::size_t>(st_.column_count() - first));
    for (int i = first; i < st_.column_count(); ++i)
        values.push_back(read_column(st_.handle(), i, types_[static_cast<std::size_t>(i - first)]));
    current_ = row(names_, std::move(values), rowid_ ? st_.column_int(0) : 0);
    return true;
}

// --- transaction -------------------------------------------------------------------

transaction::transaction(database& db, bool nested, std::string savepoint)
    : db_(&db), nested_(nested), savepoint_(std::move(savepoint)) {}

transaction::transaction(transaction&& o) noexcept
    : db_(o.db_), nested_(o.nested_), savepoint_(std::move(o.savepoint_)), open_(o.open_) {
    o.open_ = false;
}

transaction::~transaction() {
    if (open_) rollback();
}

status transaction::commit() {
    if (!open_) return {};
    const status s = db_->exec(nested_ ? "RELEASE " + savepoint_ : std::string("COMMIT"));
    if (s) {
        open_ = false;
        if (nested_) --db_->savepoints_;
    }
    return s;
}

void transaction::rollback() {
    if (!open_) return;
    open_ = false;
    if (nested_) {
        (void)db_->exec("ROLLBACK TO " + savepoint_);
        (void)db_->exec("RELEASE " + savepoint_);
        --db_->savepoints_;
    } else if (!sqlite3_get_autocommit(db_->handle())) {
        (void)db_->exec("ROLLBACK");
    }
}

// --- database ------------------------------------------------------------------------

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
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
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
        auto st = db.prepare("PRAGMA quick_check");
        if (!st) return st.error();
        std::string problems;
        for (;;) {
            auto r = st->step();
            if (!r) return r.error();
            if (!*r) break;
            const value v = st->column(0);
            if (v.is_text() && v.text != "ok") {
                if (!problems.empty()) problems += "; ";
                problems += v.text;
            }
        }
        if (!problems.empty())
            return own_error(error_kind::damaged,
                             "The data file " + file.string() +
                                 " is damaged and was left as it is (" + problems + ").",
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

void database::forget_schema() {
    schema_.clear();
}

// --- schema ---------------------------------------------------------------------------

result<bool> database::has_table(std::string_view name) {
    auto t = cached_table(name);
    if (t) return true;
    if (t.error().kind == error_kind::no_such_table) return false;
    return t.error();
}

result<table_info> database::table(std::string_view name) {
    auto t = cached_table(name);
    if (!t) return t.error();
    return **t;
}

result<const table_info*> database::cached_table(std::string_view name) {
    if (!is_plain_name(name)) return name_error("table", name, file_);
    const std::string key = to_upper_ascii(name);
    if (auto it = schema_.find(key); it != schema_.end()) return &it->second;

    table_info info;
    std::string schema_name;
    for (const char* schema : {"temp", "main"}) {
        auto st = cached(std::string("SELECT name FROM ") + schema +
                         ".sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
        if (!st) return st.error();
        in_use u{*st};
        const std::string n(name);
        sqlite3_bind_text(*st, 1, n.data(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(*st);
        if (rc == SQLITE_ROW) {
            info.name = reinterpret_cast<const char*>(sqlite3_column_text(*st, 0));
            info.temporary = std::string_view(schema) == "temp";
            schema_name = schema;
            break;
        }
        if (rc != SQLITE_DONE) return error_from(rc);
    }
    if (schema_name.empty())
        return own_error(error_kind::no_such_table,
                         "The table " + to_upper_ascii(name) + " does not exist in the data file " +
                             (file_.empty() ? std::string("in memory") : file_.string()) + ".",
                         file_);

    {
        auto st = prepare("SELECT name, type FROM pragma_table_info(?1, ?2)");
        if (!st) return st.error();
        st->bind(1, value::of_text(info.name));
        st->bind(2, value::of_text(schema_name));
        for (;;) {
            auto r = st->step();
            if (!r) return r.error();
            if (!*r) break;
            const std::string fname = st->column(0).text;
            const std::string decl = st->column(1).text;
            auto f = parse_declared_type(fname, decl);
            info.fields.push_back(f ? *f : field_def{fname, field_type::memo, 0, 0});
        }
    }
    {
        auto st = prepare(
            "SELECT name FROM pragma_index_list(?1, ?2) WHERE origin='c' ORDER BY seq DESC");
        if (!st) return st.error();
        st->bind(1, value::of_text(info.name));
        st->bind(2, value::of_text(schema_name));
        const std::string prefix = to_upper_ascii(info.name) + ":";
        std::vector<std::string> names;
        for (;;) {
            auto r = st->step();
            if (!r) return r.error();
            if (!*r) break;
            names.push_back(st->column(0).text);
        }
        for (const auto& iname : names) {
            if (to_upper_ascii(iname).rfind(prefix, 0) != 0) continue;
            index_def idx{iname.substr(prefix.size()), {}};
            auto cols = prepare("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno");
            if (!cols) return cols.error();
            cols->bind(1, value::of_text(iname));
            cols->bind(2, value::of_text(schema_name));
            for (;;) {
                auto r = cols->step();
                if (!r) return r.error();
                if (!*r) break;
                if (!idx.key.empty()) idx.key += ",";
                idx.key += cols->column(0).text;
            }
            info.indexes.push_back(std::move(idx));
        }
    }
    auto [it, inserted] = schema_.emplace(key, std::move(info));
    return &it->second;
}

result<std::vector<std::string>> database::table_names() {
    auto st = prepare(
        "SELECT name FROM main.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY name");
    if (!st) return st.error();
    std::vector<std::string> out;
    for (;;) {
        auto r = st->step();
        if (!r) return r.error();
        if (!*r) break;
        out.push_back(st->column(0).text);
    }
    return out;
}

namespace {

std::string column_sql(const field_def& f) {
    std::string s = quote_identifier(f.name) + " " + declared_type(f);
    switch (f.type) {
        case field_type::character:
        case field_type::memo:
            s += " COLLATE RTRIM DEFAULT ''";
            break;
        case field_type::numeric:
        case field_type::integer:
        case field_type::logical:
            s += " DEFAULT 0";
            break;
        case field_type::date:
        case field_type::datetime:
            break;
    }
    return s;
}

std::vector<std::string> split_key(std::string_view key) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : key) {
        if (c == ',') {
            out.push_back(std::string(trim_trailing(cur)));
            cur.clear();
        } else if (c != ' ' || !cur.empty()) {
            cur.push_back(c);
        }
    }
    out.push_back(std::string(trim_trailing(cur)));
    return out;
}

}  // namespace

status database::create_table(const table_def& def) {
    if (!is_plain_name(def.name)) return name_error("table", def.name, file_);
    if (def.fields.empty()) return name_error("table without fields", def.name, file_);
    std::string sql = "CREATE TABLE " + quote_identifier(def.name) + " (";
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        if (!is_plain_name(def.fields[i].name))
            return name_error("field", def.fields[i].name, file_);
        if (i) sql += ", ";
        sql += column_sql(def.fields[i]);
    }
    sql += ")";
    auto tx = begin_immediate();
    if (!tx) return tx.error();
    if (auto s = exec(sql); !s) return s;
    forget_schema();
    for (const auto& idx : def.indexes)
        if (auto s = create_index(def.name, idx); !s) return s;
    return tx->commit();
}

status database::create_temp_table(const table_def& def) {
    if (!is_plain_name(def.name)) return name_error("table", def.name, file_);
    if (def.fields.empty()) return name_error("table without fields", def.name, file_);
    std::string sql = "CREATE TEMP TABLE " + quote_identifier(def.name) + " (";
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        if (!is_plain_name(def.fields[i].name))
            return name_error("field", def.fields[i].name, file_);
        if (i) sql += ", ";
        sql += column_sql(def.fields[i]);
    }
    sql += ")";
    if (auto s = exec(sql); !s) return s;
    forget_schema();
    for (const auto& idx : def.indexes)
        if (auto s = create_index(def.name, idx); !s) return s;
    return {};
}

status database::drop_table(std::string_view name) {
    auto t = cached_table(name);
    if (!t) return t.error();
    const std::string sql = std::string("DROP TABLE ") + ((*t)->temporary ? "temp." : "main.") +
                            quote_identifier((*t)->name);
    forget_schema();
    return exec(sql);
}

status database::create_index(std::string_view table_name, const index_def& index) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    const table_info& info = **t;
    if (!is_plain_name(index.tag)) return name_error("index tag", index.tag, file_);
    std::string cols;
    for (const auto& f : split_key(index.key)) {
        const field_def* fd = info.field(f);
        if (!fd) return name_error("field", f, file_);
        if (!cols.empty()) cols += ", ";
        cols += quote_identifier(fd->name);
    }
    const std::string iname = to_upper_ascii(info.name) + ":" + to_upper_ascii(index.tag);
    const std::string sql = "CREATE INDEX " + std::string(info.temporary ? "temp." : "main.") +
                            quote_identifier(iname) + " ON " + quote_identifier(info.name) + " (" +
                            cols + ")";
    forget_schema();
    return exec(sql);
}

status database::drop_index(std::string_view table_name, std::string_view tag) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    if (!(*t)->index(tag)) return name_error("index tag", tag, file_);
    const std::string iname = to_upper_ascii((*t)->name) + ":" + to_upper_ascii(tag);
    const std::string sql = std::string("DROP INDEX ") + ((*t)->temporary ? "temp." : "main.") +
                            quote_identifier(iname);
    forget_schema();
    return exec(sql);
}

status database::drop_indexes(std::string_view table_name) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    std::vector<std::string> tags;
    for (const auto& i : (*t)->indexes) tags.push_back(i.tag);
    for (const auto& tag : tags)
        if (auto s = drop_index(table_name, tag); !s) return s;
    return {};
}

status database::vacuum() {
    forget_schema();
    return exec("VACUUM");
}

status database::integrity_check() {
    auto st = prepare("PRAGMA integrity_check");
    if (!st) return st.error();
    std::string problems;
    for (;;) {
        auto r = st->step();
        if (!r) return r.error();
        if (!*r) break;
        const value v = st->column(0);
        if (v.is_text() && v.text != "ok") {
            if (!problems.empty()) problems += "; ";
            problems += v.text;
        }
    }
    if (problems.empty()) return {};
    return own_error(error_kind::damaged,
                     "The data file " + file_.string() + " is damaged (" + problems + ").", file_,
                     SQLITE_CORRUPT);
}

// --- values into fields -------------------------------------------------------------------

result<value> database::to_field(const table_info& t, const field_def& f, const value& v,
                                 bool for_write) {
    auto mismatch = [&] {
        return own_error(error_kind::bad_value,
                         "Data type mismatch: the field " + to_upper_ascii(t.name) + "." + f.name +
                             " does not take " + std::string(kind_name(v.kind)) + ".",
                         file_);
    };
    switch (f.type) {
        case field_type::character:
        case field_type::memo: {
            if (v.is_empty()) return value::of_text({});
            if (!v.is_text()) return mismatch();
            std::string s(trim_trailing(v.text));
            if (for_write && f.type == field_type::character &&
                text_length(s) > static_cast<std::size_t>(f.width))
                return own_error(error_kind::too_long,
                                 "The text is too long for the field " + to_upper_ascii(t.name) +
                                     "." + f.name + " (" + std::to_string(text_length(s)) +
                                     " characters, at most " + std::to_string(f.width) + ").",
                                 file_);
            return value::of_text(std::move(s));
        }
        case field_type::numeric:
        case field_type::integer: {
            if (v.is_empty()) return value::of_number(0);
            if (!v.is_number()) return mismatch();
            if (f.type == field_type::integer) {
                if (!std::isfinite(v.number) || std::fabs(v.number) >= 9.0e15)
                    return own_error(error_kind::numeric_overflow,
                                     "Numeric overflow: " + to_upper_ascii(t.name) + "." + f.name,
                                     file_, store_overflow_number);
                return value::of_number(std::nearbyint(v.number));
            }
            if (!for_write) return v;
            const auto fit = numeric_fit(v.number, f.width, f.decimals);
            if (!fit)
                return own_error(error_kind::numeric_overflow,
                                 "Numeric overflow: the number does not fit the field " +
                                     to_upper_ascii(t.name) + "." + f.name + ".",
                                 file_, store_overflow_number);
            return value::of_number(*fit);
        }
        case field_type::logical:
            if (v.is_empty()) return value::of_logical(false);
            if (!v.is_logical()) return mismatch();
            return v;
        case field_type::date:
            if (v.is_empty()) return value{};
            if (v.is_date()) return v;
            if (v.is_text() && trim_trailing(v.text).empty()) return value{};
            if (v.is_text() && parse_iso_date(v.text))
                return value::of_date(*parse_iso_date(v.text));
            return mismatch();
        case field_type::datetime:
            if (v.is_empty()) return value{};
            if (v.is_date()) return value::of_text(iso_date(v.date) + " 00:00:00");
            if (v.is_text()) {
                if (trim_trailing(v.text).empty()) return value{};
                if (parse_iso_date(v.text)) return value::of_text(v.text);
            }
            return mismatch();
    }
    return mismatch();
}

// --- records --------------------------------------------------------------------------------

result<std::int64_t> database::insert(std::string_view table_name, const record& fields) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    const table_info& info = **t;
    std::vector<value> params;
    std::string cols, marks;
    for (const auto& [name, v] : fields) {
        const field_def* f = info.field(name);
        if (!f) return name_error("field", to_upper_ascii(info.name) + "." + name, file_);
        auto cv = to_field(info, *f, v, true);
        if (!cv) return cv.error();
        if (!cols.empty()) {
            cols += ",";
            marks += ",";
        }
        cols += quote_identifier(f->name);
        marks += "?";
        params.push_back(std::move(*cv));
    }
    const std::string sql = cols.empty()
                                ? "INSERT INTO " + quote_identifier(info.name) + " DEFAULT VALUES"
                                : "INSERT INTO " + quote_identifier(info.name) + " (" + cols +
                                      ") VALUES (" + marks + ")";
    auto st = cached(sql);
    if (!st) return st.error();
    in_use u{*st};
    for (std::size_t i = 0; i < params.size(); ++i)
        bind_one(*st, static_cast<int>(i + 1), params[i]);
    const int rc = sqlite3_step(*st);
    if (rc != SQLITE_DONE) return error_from(rc);
    return static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_));
}

status database::update(std::string_view table_name, std::int64_t rowid, const record& fields) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    const table_info& info = **t;
    if (fields.empty()) return {};
    std::vector<value> params;
    std::string sets;
    for (const auto& [name, v] : fields) {
        const field_def* f = info.field(name);
        if (!f) return name_error("field", to_upper_ascii(info.name) + "." + name, file_);
        auto cv = to_field(info, *f, v, true);
        if (!cv) return cv.error();
        if (!sets.empty()) sets += ",";
        sets += quote_identifier(f->name) + "=?";
        params.push_back(std::move(*cv));
    }
    auto st = cached("UPDATE " + quote_identifier(info.name) + " SET " + sets + " WHERE rowid=?");
    if (!st) return st.error();
    in_use u{*st};
    int i = 1;
    for (const auto& p : params) bind_one(*st, i++, p);
    sqlite3_bind_int64(*st, i, rowid);
    const int rc = sqlite3_step(*st);
    if (rc != SQLITE_DONE) return error_from(rc);
    return {};
}

result<std::int64_t> database::update_where(std::string_view table_name, const record& fields,
                                            const std::vector<condition>& where) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    const table_info& info = **t;
    std::vector<value> params;
    std::string sets;
    for (const auto& [name, v] : fields) {
        const field_def* f = info.field(name);
        if (!f) return name_error("field", to_upper_ascii(info.name) + "." + name, file_);
        auto cv = to_field(info, *f, v, true);
        if (!cv) return cv.error();
        if (!sets.empty()) sets += ",";
        sets += quote_identifier(f->name) + "=?";
        params.push_back(std::move(*cv));
    }
    if (sets.empty()) return std::int64_t{0};
    auto w = build_where(all_of(where), info, params);
    if (!w) return w.error();
    auto st = cached("UPDATE " + quote_identifier(info.name) + " SET " + sets + *w);
    if (!st) return st.error();
    in_use u{*st};
    const int rc = bind_and_step(*st, params);
    if (rc != SQLITE_DONE) return error_from(rc);
    return changes();
}

result<record_writer> database::writer(std::string_view table_name,
                                       const std::vector<std::string>& fields) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    record_writer w;
    w.db_ = this;
    w.table_ = **t;
    std::string cols, marks, sets;
    for (const auto& name : fields) {
        const field_def* f = w.table_.field(name);
        if (!f) return name_error("field", to_upper_ascii(w.table_.name) + "." + name, file_);
        w.fields_.push_back(*f);
        if (!cols.empty()) {
            cols += ",";
            marks += ",";
            sets += ",";
        }
        cols += quote_identifier(f->name);
        marks += "?";
        sets += quote_identifier(f->name) + "=?";
    }
    if (fields.empty()) return name_error("field list", "(none)", file_);
    const std::string table = quote_identifier(w.table_.name);
    w.insert_sql_ = "INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")";
    w.update_sql_ = "UPDATE " + table + " SET " + sets + " WHERE rowid=?";
    return w;
}

status record_writer::bind_fields(sqlite3_stmt* st, const std::vector<value>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto cv = db_->to_field(table_, fields_[i], values[i], true);
        if (!cv) return cv.error();
        bind_one(st, static_cast<int>(i + 1), *cv);
    }
    return {};
}

result<std::int64_t> record_writer::insert(const std::vector<value>& values) {
    if (values.size() != fields_.size())
        return own_error(error_kind::bad_value, "The number of values does not match the fields.",
                         db_->file_);
    auto st = db_->cached(insert_sql_);
    if (!st) return st.error();
    in_use u{*st};
    if (auto bound = bind_fields(*st, values); !bound) return bound.error();
    const int rc = sqlite3_step(*st);
    if (rc != SQLITE_DONE) return db_->error_from(rc);
    return static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_->db_));
}

status record_writer::update(std::int64_t rowid, const std::vector<value>& values) {
    if (values.size() != fields_.size())
        return own_error(error_kind::bad_value, "The number of values does not match the fields.",
                         db_->file_);
    auto st = db_->cached(update_sql_);
    if (!st) return st.error();
    in_use u{*st};
    if (auto bound = bind_fields(*st, values); !bound) return bound.error();
    sqlite3_bind_int64(*st, static_cast<int>(values.size() + 1), rowid);
    const int rc = sqlite3_step(*st);
    if (rc != SQLITE_DONE) return db_->error_from(rc);
    return {};
}

status database::remove(std::string_view table_name, std::int64_t rowid) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    auto st = cached("DELETE FROM " + quote_identifier((*t)->name) + " WHERE rowid=?");
    if (!st) return st.error();
    in_use u{*st};
    sqlite3_bind_int64(*st, 1, rowid);
    const int rc = sqlite3_step(*st);
    if (rc != SQLITE_DONE) return error_from(rc);
    return {};
}

result<std::int64_t> database::remove_where(std::string_view table_name,
                                            const std::vector<condition>& where) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    std::vector<value> params;
    auto w = build_where(all_of(where), **t, params);
    if (!w) return w.error();
    auto st = cached("DELETE FROM " + quote_identifier((*t)->name) + *w);
    if (!st) return st.error();
    in_use u{*st};
    const int rc = bind_and_step(*st, params);
    if (rc != SQLITE_DONE) return error_from(rc);
    return changes();
}

result<std::int64_t> database::count(std::string_view table_name,
                                     const std::vector<condition>& where) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    std::vector<value> params;
    auto w = build_where(all_of(where), **t, params);
    if (!w) return w.error();
    auto st = cached("SELECT COUNT(*) FROM " + quote_identifier((*t)->name) + *w);
    if (!st) return st.error();
    in_use u{*st};
    const int rc = bind_and_step(*st, params);
    if (rc != SQLITE_ROW) return error_from(rc);
    return static_cast<std::int64_t>(sqlite3_column_int64(*st, 0));
}

// --- queries ---------------------------------------------------------------------------------

result<std::string> database::build_where(const std::vector<std::vector<condition>>& groups,
                                          const table_info& t, std::vector<value>& params) {
    std::string out;
    for (const auto& group : groups) {
        std::string g;
        for (const auto& c : group) {
            const field_def* f = t.field(c.field);
            if (!f) return name_error("field", to_upper_ascii(t.name) + "." + c.field, file_);
            const std::string col = quote_identifier(f->name);
            static constexpr const char* ops[] = {"=", "<>", "<", "<=", ">", ">="};
            std::string term;
            if (c.part != field_part::whole) {
                if (f->type != field_type::date && f->type != field_type::datetime)
                    return own_error(error_kind::bad_value,
                                     "The field " + to_upper_ascii(t.name) + "." + f->name +
                                         " is no date: it has no month and no day.",
                                     file_);
                if (static_cast<int>(c.op) > static_cast<int>(compare::greater_equal) ||
                    !c.operand.is_number())
                    return own_error(error_kind::bad_value,
                                     "The month or the day of the field " + to_upper_ascii(t.name) +
                                         "." + f->name + " is compared with a number.",
                                     file_);
                // 'YYYY-MM-DD': the month from the 6th character, the day
                // from the 9th; the empty date (NULL) counts as 0.
                const char* from = c.part == field_part::month ? "6" : "9";
                term = "COALESCE(CAST(substr(" + col + "," + from + ",2) AS INTEGER),0)" +
                       ops[static_cast<int>(c.op)] + "?";
                params.push_back(c.operand);
            } else if (c.op == compare::is_empty) {
                switch (f->type) {
                    case field_type::character:
                    case field_type::memo:
                        term = "(" + col + " IS NULL OR rtrim(" + col + ",' ')='')";
                        break;
                    case field_type::date:
                    case field_type::datetime:
                        term = "(" + col + " IS NULL OR " + col + "='')";
                        break;
                    default:
                        term = "COALESCE(" + col + ",0)=0";
                        break;
                }
            } else if (c.op == compare::begins_with || c.op == compare::contains) {
                if (!c.operand.is_text())
                    return own_error(error_kind::bad_value,
                                     "A text is needed to search the field " +
                                         to_upper_ascii(t.name) + "." + f->name + ".",
                                     file_);
                if (c.ignore_case) {
                    // LIKE ignores the case of ASCII letters; the operand's
                    // own % and _ are escaped, so they stand for themselves.
                    std::string pattern = c.op == compare::contains ? "%" : "";
                    for (char ch : c.operand.text) {
                        if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
                        pattern += ch;
                    }
                    pattern += '%';
                    term = col + " LIKE ? ESCAPE '\\'";
                    params.push_back(value::of_text(std::move(pattern)));
                } else if (c.op == compare::begins_with) {
                    term = "substr(" + col + ",1,length(?))=?";
                    params.push_back(c.operand);
                    params.push_back(c.operand);
                } else {
                    term = "instr(" + col + ",?)>0";
                    params.push_back(c.operand);
                }
            } else if (c.empty_lowest &&
                       (f->type == field_type::date || f->type == field_type::datetime)) {
                if (static_cast<int>(c.op) > static_cast<int>(compare::greater_equal))
                    return own_error(error_kind::bad_value,
                                     "The field " + to_upper_ascii(t.name) + "." + f->name +
                                         " is compared with a date.",
                                     file_);
                auto v = to_field(t, *f, c.operand, false);
                if (!v) return v.error();
                // The empty date is stored as NULL and compares here as the
                // empty text, which sorts before every date.
                term = "COALESCE(" + col + ",'')" + ops[static_cast<int>(c.op)] + "?";
                params.push_back(v->is_empty() ? value::of_text({}) : std::move(*v));
            } else {
                auto v = to_field(t, *f, c.operand, false);
                if (!v) return v.error();
                term = col + ops[static_cast<int>(c.op)] + "?";
                params.push_back(std::move(*v));
            }
            if (c.negate) term = "NOT COALESCE((" + term + "),0)";
            if (!g.empty()) g += " OR ";
            g += term;
        }
        if (g.empty()) continue;
        out += out.empty() ? " WHERE " : " AND ";
        out += group.size() > 1 ? "(" + g + ")" : g;
    }
    return out;
}

result<std::string> database::build_select(const query& q, const table_info& t,
                                           std::vector<value>& params,
                                           std::vector<field_def>* out_fields) {
    const bool grouped = !q.grouping().empty();
    std::vector<std::string> result_names;
    std::string cols;
    auto add = [&](const std::string& expr, const std::string& name, field_def fd) {
        if (!cols.empty()) cols += ", ";
        cols += expr + " AS " + quote_identifier(name);
        result_names.push_back(name);
        fd.name = name;
        if (out_fields) out_fields->push_back(std::move(fd));
    };
    bool aggregated = false;
    if (q.column_specs().empty()) {
        for (const auto& f : t.fields) add(quote_identifier(f.name), f.name, f);
    } else {
        for (const auto& c : q.column_specs()) {
            if (!c.as.empty() && !is_plain_name(c.as))
                return name_error("column name", c.as, file_);
            const field_def* f = nullptr;
            if (!(c.kind == column_kind::aggregate && c.field == "*")) {
                f = t.field(c.field);
                if (!f) return name_error("field", to_upper_ascii(t.name) + "." + c.field, file_);
            }
            const std::string col = f ? quote_identifier(f->name) : std::string("*");
            switch (c.kind) {
                case column_kind::field:
                    add(col, c.as.empty() ? f->name : c.as, *f);
                    break;
                case column_kind::aggregate: {
                    aggregated = true;
                    static constexpr const char* fns[] = {"", "COUNT", "SUM", "MIN", "MAX", "AVG"};
                    if (c.fn == aggregate::none) return name_error("aggregate of", c.field, file_);
                    if (c.as.empty())
                        return name_error("column name for an aggregate of", c.field, file_);
                    field_def fd = f ? *f : numeric_field(c.as, 10);
                    if (c.fn == aggregate::count)
                        fd = integer_field(c.as);
                    else if (c.fn == aggregate::sum || c.fn == aggregate::avg)
                        fd = numeric_field(
                            c.as, 20,
                            f && f->type == field_type::numeric
                                ? std::max(f->decimals, c.fn == aggregate::avg ? 7 : 0)
                                : 7);
                    add(std::string(fns[static_cast<int>(c.fn)]) + "(" + col + ")", c.as, fd);
                    break;
                }
                case column_kind::year_of:
                case column_kind::month_of:
                case column_kind::year_month_of: {
                    if (c.as.empty())
                        return name_error("column name for a date part of", c.field, file_);
                    const std::string y = "CAST(substr(" + col + ",1,4) AS INTEGER)";
                    const std::string m = "CAST(substr(" + col + ",6,2) AS INTEGER)";
                    if (c.kind == column_kind::year_of)
                        add(y, c.as, numeric_field(c.as, 4));
                    else if (c.kind == column_kind::month_of)
                        add(m, c.as, numeric_field(c.as, 2));
                    else
                        add(y + "*100+" + m, c.as, numeric_field(c.as, 6));
                    break;
                }
            }
        }
    }
    if (q.has_rowid() && (grouped || aggregated || q.is_distinct()))
        return own_error(error_kind::bad_name, "A grouped query has no record numbers.", file_);

    // A name in GROUP BY and ORDER BY is a result column or a field.
    auto resolve = [&](const std::string& name) -> result<std::string> {
        for (const auto& n : result_names)
            if (same_name(n, name)) return quote_identifier(n);
        if (const field_def* f = t.field(name)) return quote_identifier(f->name);
        return name_error("field", to_upper_ascii(t.name) + "." + name, file_);
    };

    std::string sql = "SELECT ";
    if (q.is_distinct()) sql += "DISTINCT ";
    if (q.has_rowid()) sql += "rowid, ";
    sql += cols + " FROM " + (t.temporary ? std::string("temp.") : std::string("main.")) +
           quote_identifier(t.name);
    auto w = build_where(q.condition_groups(), t, params);
    if (!w) return w.error();
    sql += *w;
    if (grouped) {
        sql += " GROUP BY ";
        for (std::size_t i = 0; i < q.grouping().size(); ++i) {
            auto r = resolve(q.grouping()[i]);
            if (!r) return r.error();
            if (i) sql += ", ";
            sql += *r;
        }
    }
    if (!q.ordering().empty()) {
        sql += " ORDER BY ";
        for (std::size_t i = 0; i < q.ordering().size(); ++i) {
            const auto& [name, desc] = q.ordering()[i];
            if (i) sql += ", ";
            if (name.empty()) {
                if (grouped || aggregated || q.is_distinct())
                    return own_error(error_kind::bad_name, "A grouped query has no record order.",
                                     file_);
                sql += "rowid";
            } else {
                auto r = resolve(name);
                if (!r) return r.error();
                sql += *r;
            }
            if (desc) sql += " DESC";
        }
    }
    if (q.row_limit()) {
        sql += " LIMIT ?";
        params.push_back(value::of_number(static_cast<double>(*q.row_limit())));
    }
    return sql;
}

result<cursor> database::select(const query& q) {
    auto t = cached_table(q.table());
    if (!t) return t.error();
    std::vector<value> params;
    auto sql = build_select(q, **t, params, nullptr);
    if (!sql) return sql.error();
    auto st = prepare(*sql);
    if (!st) return st.error();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (auto s = st->bind(static_cast<int>(i + 1), params[i]); !s) return s.error();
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
    std::vector<value> params;
    auto sql = build_select(query((*t)->name).with_rowid(), **t, params, nullptr);
    if (!sql) return sql.error();
    auto st = prepare(*sql + " WHERE rowid=?");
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
    if (q.has_rowid())
        return own_error(error_kind::bad_name, "A copy has no record numbers.", file_);
    std::vector<value> params;
    std::vector<field_def> fields;
    auto sql = build_select(q, source, params, &fields);
    if (!sql) return sql.error();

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
    table_def def{std::string(temp_name), fields, {}};
    if (auto s = create_temp_table(def); !s) return s;
    auto st = prepare("INSERT INTO temp." + quote_identifier(temp_name) + " " + *sql);
    if (!st) return st.error();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (auto s = st->bind(static_cast<int>(i + 1), params[i]); !s) return s;
    auto r = st->step();
    if (!r) return r.error();
    return {};
}

}  // namespace numora::tablestore

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/es_data_session.h"

#include <algorithm>
#include <mutex>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

namespace fs = std::filesystem;
using namespace tablestore;

namespace {

// Keeps tables open under aliases on top of one database connection per file, and lists every
// living session under a number. Stored tables enter tables_ through open and temporary ones
// through make_temp, and both keep a failure as the last error as well as returning it. An entry
// holds the path of its database, by which close and database_of find the connection again.
// Connections stay until the session ends. The mutex guards the list of sessions and the next
// number, not the members of a session.
std::mutex sessions_mutex;
// Built on first use; the caller holds sessions_mutex.
std::map<int, es_data_session*>& sessions() {
    static std::map<int, es_data_session*> all;
    return all;
}
int next_session_id = 1;

}  // namespace

es_data_session::es_data_session(program_registry& registry, prompter& messages,
                                 int busy_timeout_ms)
    : registry_(registry), messages_(messages), busy_timeout_ms_(busy_timeout_ms) {
    // Number and entry are made under one lock, so two threads cannot get the same number.
    std::lock_guard lock(sessions_mutex);
    id_ = next_session_id++;
    sessions()[id_] = this;
}

es_data_session::~es_data_session() {
    // The temporary tables are dropped while the connections still exist, and before the lock is
    // taken.
    close_all();
    std::lock_guard lock(sessions_mutex);
    sessions().erase(id_);
}

// The lock ends with the call, so the pointer is good only as long as its owner keeps the session
// alive.
es_data_session* es_data_session::find(int id) {
    std::lock_guard lock(sessions_mutex);
    auto it = sessions().find(id);
    return it == sessions().end() ? nullptr : it->second;
}

std::optional<fs::path> es_data_session::data_folder() {
    // A text that is set but is not a full path ends the search with no folder; the provider is
    // not asked in that case.
    if (const value* v = registry_.find("HOLLINSET_Path"); v && v->is_text() && !v->text.empty())
        return is_full_folder_path(v->text) ? std::optional<fs::path>(v->text) : std::nullopt;
    if (provider_) return provider_(registry_);
    if (auto path = E_GetDataPath(registry_)) return fs::path(*path);
    return std::nullopt;
}

// Folder "/data" and table " themes " give "/data/THEMES". open compares this text to tell whether
// an alias already stands for the same table.
std::string es_data_session::table_file(const fs::path& folder, std::string_view table) {
    std::string f = folder.string();
    if (f.empty() || f.back() != '/') f.push_back('/');
    return f + to_upper_ascii(trimmed(table));
}

fs::path es_data_session::database_file(const fs::path& folder, std::string_view table) {
    return folder / database_file_name(::numora::database_of(trimmed(table)));
}

result<database*> es_data_session::connection(const fs::path& file, bool create) {
    // The normal form makes "/d/./numora.db" and "/d/numora.db" share one connection.
    const std::string key = file.lexically_normal().string();
    // For a file that is already open, `create` has no effect.
    if (auto it = connections_.find(key); it != connections_.end()) return it->second.get();
    open_options o;
    o.create = create;
    o.busy_timeout_ms = busy_timeout_ms_;
    auto db = database::open(file, o);
    if (!db) return db.error();
    // The map owns the database through a pointer, so the address handed out stays valid while
    // other connections are added.
    auto owned = std::make_unique<database>(std::move(*db));
    database* p = owned.get();
    // Fields an earlier version made narrower are widened once; a folder
    // that cannot be written keeps them, and a text too long for one is
    // refused with its message as before.
    if (!p->read_only()) {
        const bool local = file.filename() == local_database_file;
        (void)widen_narrow_fields(*p, local ? database_kind::local : database_kind::data);
    }
    p->on_wait([this](bool waiting) {
        if (waiting)
            messages_.show_passing(lock_wait_message);
        else
            messages_.hide_passing();
    });
    connections_.emplace(key, std::move(owned));
    // `owned` is empty after the move into the map, hence the plain pointer taken earlier.
    return p;
}

result<database*> es_data_session::data_connection() {
    const auto folder = data_folder();
    if (!folder)
        return store_error{error_kind::cannot_open,
                           error_number(error_kind::cannot_open),
                           "No data folder could be found or created.",
                           {}};
    return connection(*folder / data_database_file);
}

// The alias is trimmed and compared with same_name. The pointer goes into tables_, so opening or
// closing another alias can make it invalid.
const es_data_session::open_table* es_data_session::find_alias(std::string_view alias) const {
    const std::string a = trimmed(alias);
    for (const auto& t : tables_)
        if (same_name(t.alias, a)) return &t;
    return nullptr;
}

es_data_session::open_table* es_data_session::find_alias(std::string_view alias) {
    // The cast only takes back the const added by as_const, as this overload runs on a session
    // that is not const.
    return const_cast<open_table*>(std::as_const(*this).find_alias(alias));
}

std::vector<std::string> es_data_session::aliases() const {
    std::vector<std::string> out;
    for (const auto& t : tables_) out.push_back(t.alias);
    return out;
}

// Checks the names, the folder and the alias before it touches a database, and adds the entry
// last, so a failure leaves the open tables as they were.
status es_data_session::open(std::string_view table, std::string_view alias,
                             std::optional<fs::path> folder) {
    const std::string name = trimmed(table);
    const std::string a = alias.empty() ? name : trimmed(alias);
    if (!is_plain_name(name) || !is_plain_name(a)) {
        store_error e{error_kind::bad_name,
                      error_number(error_kind::bad_name),
                      "Unknown table \"" + name + "\".",
                      {}};
        set_error(e);
        return e;
    }
    if (!folder) folder = data_folder();
    if (!folder) {
        store_error e{error_kind::cannot_open,
                      error_number(error_kind::cannot_open),
                      "No data folder could be found or created.",
                      {}};
        set_error(e);
        return e;
    }
    const std::string file = table_file(*folder, name);
    if (const open_table* t = find_alias(a)) {
        // Opening again succeeds without a second entry and keeps the record pointer and order. A
        // temporary table under this alias has a "TEMP:" identity and so ends in the error below.
        if (t->file == file) return {};
        store_error e{error_kind::bad_name,
                      error_number(error_kind::bad_name),
                      "Could not open " + file + " ! Another file " + t->file +
                          " is used with alias " + a + " !",
                      {}};
        set_error(e);
        return e;
    }
    auto db = connection(database_file(*folder, name));
    if (!db) {
        set_error(db.error());
        return db.error();
    }
    auto info = (*db)->table(name);
    if (!info) {
        set_error(info.error());
        return info.error();
    }
    if (info->temporary) {
        // A temporary table of the same name would shadow the stored one.
        store_error e{error_kind::bad_name,
                      error_number(error_kind::bad_name),
                      "Could not open " + file + " ! A temporary table has the same name !",
                      {}};
        set_error(e);
        return e;
    }
    // The entry starts without a record pointer and in physical order, under the name the database
    // reports.
    tables_.push_back({a, info->name, (*db)->file(), file, false, std::nullopt, {}});
    return {};
}

// Shared by open_temp and open_query, which differ only in how `fill` creates the table. It works
// on the data connection, so a data folder is needed even for temporary tables.
status es_data_session::make_temp(
    std::string_view alias, const std::function<status(database&, const std::string&)>& fill) {
    const std::string a = trimmed(alias);
    auto db = data_connection();
    if (!db) {
        set_error(db.error());
        return db.error();
    }
    // This comes before close, which would otherwise take a stored table's alias away.
    if (const open_table* t = find_alias(a); t && !t->temporary) {
        store_error e{error_kind::bad_name,
                      error_number(error_kind::bad_name),
                      "The alias " + a + " is used for " + t->file + " !",
                      {}};
        set_error(e);
        return e;
    }
    // The old temporary table goes first to free its name. So `fill` cannot read the table it
    // replaces, and when it fails the alias stays closed.
    close(a);
    if (auto s = fill(**db, a); !s) {
        set_error(s.error());
        return s;
    }
    tables_.push_back({a, a, (*db)->file(), "TEMP:" + to_upper_ascii(a), true, std::nullopt, {}});
    return {};
}

status es_data_session::open_temp(std::string_view alias, std::vector<field_def> fields,
                                  std::vector<index_def> indexes) {
    return make_temp(alias, [&](database& db, const std::string& a) {
        // The lists can be moved because make_temp calls `fill` at most once.
        return db.create_temp_table({a, std::move(fields), std::move(indexes)});
    });
}

status es_data_session::open_query(std::string_view alias, const query& q) {
    return make_temp(alias,
                     [&](database& db, const std::string& a) { return db.select_into_temp(q, a); });
}

void es_data_session::close(std::string_view alias) {
    const std::string a = trimmed(alias);
    auto it = std::find_if(tables_.begin(), tables_.end(),
                           [&](const open_table& t) { return same_name(t.alias, a); });
    if (it == tables_.end()) return;
    if (it->temporary) {
        // Looked up in the map rather than through connection, so that closing never opens a
        // database. The result of the drop is ignored and the entry goes in either case.
        if (auto c = connections_.find(it->database.lexically_normal().string());
            c != connections_.end())
            (void)c->second->drop_table(it->table);
    }
    tables_.erase(it);
}

// Aliases are unique, because open and make_temp check them first, so each round removes the last
// entry and the loop ends.
void es_data_session::close_all() {
    while (!tables_.empty()) close(tables_.back().alias);
}

database* es_data_session::database_of(std::string_view alias) {
    const open_table* t = find_alias(alias);
    if (!t) return nullptr;
    auto it = connections_.find(t->database.lexically_normal().string());
    return it == connections_.end() ? nullptr : it->second.get();
}

std::string es_data_session::table_of(std::string_view alias) const {
    const open_table* t = find_alias(alias);
    return t ? t->table : std::string();
}

// For errors that do not come from the table store; they get the kind `other` with the caller's
// number.
void es_data_session::set_error(int number, std::string message) {
    last_error_ = store_error{error_kind::other, number, std::move(message), {}};
}

namespace {
// One function for the whole process, shared by all sessions.
std::function<void()>& program_end() {
    static std::function<void()> end;
    return end;
}
}  // namespace

void es_data_session::set_program_end(std::function<void()> end) {
    program_end() = std::move(end);
}

void es_data_session::report(const store_error& e, std::string_view procedure) {
    set_error(e);
    // An installed handler replaces the dialog entirely, so end_requested_ is not set on this
    // path.
    if (handler_) {
        handler_(e, procedure);
        return;
    }
    if (ES_OnError(messages_, e.number, e.message, procedure, 0) == error_action::end_program) {
        // Set before the call, so the function that ends the program already finds end_requested
        // true.
        end_requested_ = true;
        if (program_end()) program_end()();
    }
}

// The reason for a false result is in the session's last_error.
bool E_Use(es_data_session& session, std::string_view table, std::string_view alias) {
    return session.open(table, alias).ok();
}

bool E_TableExist(std::string_view table, const fs::path& folder) {
    const std::string name = trimmed(table);
    if (!is_plain_name(name)) return false;
    const fs::path file = es_data_session::database_file(folder, name);
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as a missing file instead of
    // throwing.
    if (!fs::exists(file, ec)) return false;
    open_options o;
    o.read_only = true;
    // This connection is separate from the session's and closes on return.
    auto db = database::open(file, o);
    if (!db) return false;
    auto has = db->has_table(name);
    // A failed query counts as a missing table.
    return has && *has;
}

bool E_TableExist(es_data_session& session, std::string_view table) {
    const auto folder = session.data_folder();
    return folder && E_TableExist(table, *folder);
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// A data session: the tables that are open under their aliases, the
// connections to the databases behind them, the temporary tables, the last
// error and the session's lock waiting time. A document window has a private
// session of its own; a dialog works in its caller's and sees its tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tablestore/database.h"

namespace numora {

class program_registry;
class prompter;

// The passing message while a connection of a session waits for a lock
// that another copy of the program holds.
inline constexpr std::string_view lock_wait_message =
    "Waiting for another program to release the data file ...";

class es_data_session {
public:
    struct open_table {
        std::string alias;               // as the caller gave it
        std::string table;               // as the database names it
        std::filesystem::path database;  // the database file that holds it
        std::string file;                // folder and upper-case table name: the table's identity
        bool temporary = false;          // a temporary table of this session
        std::optional<std::int64_t> current;  // the record pointer (rowid), none at the end
        std::string order;                    // index tag; empty for physical order
    };

    // Every window's session waits 10 s for a lock; the entry routine's 30 s.
    es_data_session(program_registry& registry, prompter& messages,
                    int busy_timeout_ms = tablestore::window_busy_timeout_ms);
    ~es_data_session();
    es_data_session(const es_data_session&) = delete;
    es_data_session& operator=(const es_data_session&) = delete;

    // DataSessionId: a number of its own in this process, from 1 on.
    int id() const { return id_; }
    // The living session with that number; nullptr when there is none.
    static es_data_session* find(int id);

    program_registry& registry() { return registry_; }
    prompter& messages() { return messages_; }
    int busy_timeout_ms() const { return busy_timeout_ms_; }

    // --- folders and databases ---------------------------------------------
    // The data folder: HOLLINSET_Path, or, when that is not set, what the
    // provider finds (E_GetDataPath unless replaced, which also sets it).
    using folder_provider = std::function<std::optional<std::filesystem::path>(program_registry&)>;
    void set_data_folder_provider(folder_provider provider) { provider_ = std::move(provider); }
    std::optional<std::filesystem::path> data_folder();

    // The identity of a table in a folder, shown in messages: the folder with
    // a trailing separator and the table name in capitals.
    static std::string table_file(const std::filesystem::path& folder, std::string_view table);
    // The database file of a table in a folder: local.db for the local
    // tables, numora.db for every other.
    static std::filesystem::path database_file(const std::filesystem::path& folder,
                                               std::string_view table);

    // The session's connection to a database file, opened on first use (and
    // created when `create` is set); it stays open for the session's life.
    tablestore::result<tablestore::database*> connection(const std::filesystem::path& file,
                                                         bool create = false);
    // The connection to numora.db of the data folder, where the session's
    // temporary tables live.
    tablestore::result<tablestore::database*> data_connection();

    // --- aliases ---------------------------------------------------------------
    const open_table* find_alias(std::string_view alias) const;
    open_table* find_alias(std::string_view alias);
    bool is_open(std::string_view alias) const { return find_alias(alias) != nullptr; }
    std::vector<std::string> aliases() const;

    // Opens a table of a folder (the data folder when none is given) under an
    // alias (the table's name when empty), shared. An alias already open on
    // the same table stays as it is; on another table it is an error. Shows
    // nothing; the error is also kept as the session's last error.
    tablestore::status open(std::string_view table, std::string_view alias = {},
                            std::optional<std::filesystem::path> folder = {});
    // Makes a temporary table of this session and opens it under the alias;
    // an existing temporary table of that alias is replaced.
    tablestore::status open_temp(std::string_view alias, std::vector<tablestore::field_def> fields,
                                 std::vector<tablestore::index_def> indexes = {});
    // Fills a new temporary table under the alias with a query's result.
    tablestore::status open_query(std::string_view alias, const tablestore::query& q);
    // Closes an alias; a temporary table goes with it. Unknown aliases are
    // passed over.
    void close(std::string_view alias);
    void close_all();

    // The connection and the table name behind an open alias.
    tablestore::database* database_of(std::string_view alias);
    std::string table_of(std::string_view alias) const;

    // --- errors ------------------------------------------------------------------
    // The last error of the session, as Show_Error shows it.
    const std::optional<tablestore::store_error>& last_error() const { return last_error_; }
    void set_error(const tablestore::store_error& e) { last_error_ = e; }
    void set_error(int number, std::string message);
    void clear_error() { last_error_.reset(); }

    // Hands an error to the program's error handler (ES_OnError unless
    // replaced) and keeps it as the last error.
    void report(const tablestore::store_error& e, std::string_view procedure);
    using error_handler = std::function<void(const tablestore::store_error&, std::string_view)>;
    void set_error_handler(error_handler h) { handler_ = std::move(h); }
    // True once the user chose to end the program in the error handler.
    bool end_requested() const { return end_requested_; }
    // What ends the program when the user chooses so in the error handler;
    // the desktop program installs its own at start. Without one, the
    // choice is only remembered (end_requested).
    static void set_program_end(std::function<void()> end);

private:
    // Makes a temporary table of this session under the alias with `fill`
    // and opens it; an alias open on a table of the data folder is refused.
    tablestore::status make_temp(
        std::string_view alias,
        const std::function<tablestore::status(tablestore::database&, const std::string&)>& fill);

    program_registry& registry_;
    prompter& messages_;
    int busy_timeout_ms_;
    int id_;
    folder_provider provider_;
    std::map<std::string, std::unique_ptr<tablestore::database>> connections_;  // by file
    std::vector<open_table> tables_;
    std::optional<tablestore::store_error> last_error_;
    error_handler handler_;
    bool end_requested_ = false;
};

// Opens a table of the data folder in the session, under the alias (the
// trimmed table name when none is given); the same table may be open under
// several aliases. No registry, no message. True when it is open afterwards.
bool E_Use(es_data_session& session, std::string_view table, std::string_view alias = {});

// True when the table exists in the database of the folder. Opens nothing
// that stays open and creates nothing.
bool E_TableExist(std::string_view table, const std::filesystem::path& folder);
// The same in the session's data folder.
bool E_TableExist(es_data_session& session, std::string_view table);

}  // namespace numora

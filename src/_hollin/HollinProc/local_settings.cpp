// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/local_settings.h"

#include <filesystem>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"

namespace numora {

namespace ts = tablestore;

namespace {

// Keeps the path of the data folder in a settings table of the local database. Loading goes
// through read_stored_data_path, which sorts the outcome into a folder, an error or neither; a
// folder goes into the registry as HOLLINSET_Path and an error goes to ES_OnError. When there is
// no database or table, loading treats that as nothing stored, while store_data_path creates what
// is missing.
std::string local_database_path(const std::string& working_folder) {
    return working_folder + "/" + local_database_file;
}

}  // namespace

stored_data_path read_stored_data_path(const std::string& working_folder) {
    stored_data_path out;
    const std::string file = local_database_path(working_folder);
    std::error_code ec;
    // An empty working folder would make the path point into the root of the file system. A
    // missing file is the normal state before anything has been stored, so it is no error.
    if (working_folder.empty() || !std::filesystem::exists(file, ec)) return out;

    auto fail = [&](const ts::store_error& e) {
        out.error = e.message;
        out.error_number = e.number;
        return out;
    };
    ts::open_options options;
    options.busy_timeout_ms = ts::entry_busy_timeout_ms;
    auto db = ts::database::open(file, options);
    if (!db) return fail(db.error());
    auto exists = db->has_table(tables::es_local_settings);
    if (!exists) return fail(exists.error());
    if (!*exists) return out;
    // Should there be several rows, the first in rowid order counts. store_data_path searches in
    // the same order, so the row it changes is the one read here.
    auto found =
        db->first(ts::query(tables::es_local_settings)
                      .where_equal("OBJECT", value::of_text(std::string(data_path_setting)))
                      .order_by_rowid());
    if (!found) return fail(found.error());
    if (!*found) return out;
    // A blank folder would make the data folder the root of the file system.
    const std::string folder = (*found)->text("PROPERTY");
    // The blanks are trimmed for this test only; the folder goes on as it was read.
    if (trim_blanks(folder).empty()) return out;
    // A relative folder would lie wherever the program was started, and
    // SQLite reads a name such as "file:x?mode=memory" as a URI.
    if (!is_full_folder_path(folder)) {
        out.error = "The data folder " + folder + " of the local settings is not a full path !";
        out.error_number = ts::error_number(ts::error_kind::cannot_open);
        return out;
    }
    out.folder = folder;
    return out;
}

error_action ES_Load_Local_Settings(program_registry& registry, prompter& p) {
    return ES_Load_Local_Settings(registry, p, ES_AppDataDir(registry));
}

error_action ES_Load_Local_Settings(program_registry& registry, prompter& p,
                                    const std::string& working_folder) {
    const stored_data_path stored = read_stored_data_path(working_folder);
    // Whichever way the user answers, HOLLINSET_Path is left as it was.
    if (!stored.error.empty())
        return ES_OnError(p, stored.error_number, stored.error, "ES_LOAD_LOCAL_SETTINGS", 0);
    // When nothing is stored, a value already in the registry stays.
    if (stored.folder) registry.set_text("HOLLINSET_Path", *stored.folder);
    return error_action::go_on;
}

std::string store_data_path(const std::string& working_folder, std::string_view folder) {
    ts::open_options options;
    options.create = true;
    auto db = ts::database::open(local_database_path(working_folder), options);
    if (!db) return db.error().message;
    if (auto s = ensure_table(*db, tables::es_local_settings); !s) return s.error().message;

    // An immediate transaction takes the write lock before the search. Otherwise two processes
    // could both find no row and each insert one.
    auto tx = db->begin_immediate();
    if (!tx) return tx.error().message;
    const std::string table(tables::es_local_settings);
    const value object = value::of_text(std::string(data_path_setting));
    auto found =
        db->first(ts::query(table).where_equal("OBJECT", object).order_by_rowid().with_rowid());
    if (!found) return found.error().message;
    const value property = value::of_text(std::string(folder));
    // An existing row has only its PROPERTY changed, so storing again does not add a second row
    // for the setting.
    if (*found) {
        if (auto s = db->update(table, (*found)->rowid(), {{"PROPERTY", property}}); !s)
            return s.error().message;
    } else {
        auto r = db->insert(
            table, {{"APP", value::of_text("")}, {"OBJECT", object}, {"PROPERTY", property}});
        if (!r) return r.error().message;
    }
    // The new path counts only once the commit has succeeded, so a failure here is reported like
    // any other.
    if (auto s = tx->commit(); !s) return s.error().message;
    return {};
}

}  // namespace numora

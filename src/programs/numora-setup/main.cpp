// SPDX-License-Identifier: GPL-3.0-or-later
// numora-setup: the first-run setup. Creates every data table that does not
// exist yet in the data folder (never touching one that does), writes the
// marker Setup.Ok into the working folder and ends with status 0. A new
// data folder gets the starter foods of data/foods/ifct2017.tsv. On failure
// it says why on standard error, as "title<TAB>text" lines that the program
// shows, and ends with status 1.
#include <filesystem>
#include <iostream>
#include <string>

#include "_hollin/HollinProc/atomic_file.h"
#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/local_settings.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/es_setup.h"
#include "_hollin/es_app/program_registry.h"
#include "calories/food_table.h"
#include "platform/desktop/console_prompter.h"
#include "platform/tablestore/database.h"

namespace {

using namespace numora;

constexpr const char* usage =
    "usage: numora-setup [--working-folder FOLDER]\n"
    "Creates the data tables of Numora that do not exist yet and marks the\n"
    "working folder as set up. FOLDER defaults to the working folder of the\n"
    "current user.\n";

int fail(prompter& p, const std::string& text) {
    p.warning(text, "Error !");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string working;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--working-folder" && i + 1 < argc) {
            working = argv[++i];
        } else {
            std::cerr << "numora-setup: unknown argument " << arg << "\n\n" << usage;
            return 2;
        }
    }

    console_prompter p(std::cerr);
    program_registry registry;
    const working_folder_check checked =
        working.empty() ? check_working_folder(registry) : check_working_folder(working);
    if (checked.folder.empty()) return fail(p, checked.problem);
    working = checked.folder;

    // Tables made anywhere but in the data folder that was asked for would
    // be lost: a stored data folder that cannot be used stops the setup.
    const stored_data_path stored = read_stored_data_path(working);
    if (!stored.error.empty()) return fail(p, stored.error);
    if (stored.folder) registry.set_text("HOLLINSET_Path", *stored.folder);
    const auto data = E_GetDataPath(registry, working);
    if (!data) return fail(p, "Could not create the data folder " + working + "/DATA !");
    // A data folder chosen in the settings may not exist yet.
    if (!make_folder(*data)) return fail(p, "Could not create the data folder " + *data + " !");

    tablestore::open_options options;
    options.create = true;
    options.busy_timeout_ms = tablestore::entry_busy_timeout_ms;
    auto db = tablestore::database::open(*data + data_database_file, options);
    if (!db) return fail(p, db.error().message);
    auto created = create_missing_tables(*db, database_kind::data);
    if (!created) return fail(p, created.error().message);
    // A new data folder gets the starter foods; whatever keeps them out is
    // said, and the setup goes on with an empty foods list.
    const starter_foods_report foods = fill_starter_foods(
        *db, std::filesystem::path(program_folder()) / "data" / std::string(food_table_file));
    if (!foods.warning.empty()) p.warning(foods.warning, "Problem !");

    const std::string marker = working + "/" + std::string(setup_marker_name);
    std::error_code ec;
    if (!std::filesystem::exists(marker, ec)) {
        if (const std::string why = write_file_replacing(marker, "Numora is set up.\n");
            !why.empty())
            return fail(p, "Could not write " + marker + " ! " + why);
    }
    return 0;
}

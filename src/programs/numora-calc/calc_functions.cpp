// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc_functions.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/local_settings.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "functions/udf_library.h"
#include "platform/desktop/console_prompter.h"

namespace numora {

namespace fs = std::filesystem;

// Fills the library from the source file in the working folder when there is one, and otherwise
// compiles it from the functions stored in the data folder's database. The checks run from the
// working folder to the database file, and the first that fails ends the function quietly, before
// a session is made.
void load_stored_functions(program_registry& registry, udf_library& library) {
    std::error_code ec;
    const std::string working = working_folder_path(registry);
    if (working.empty() || !fs::is_directory(working, ec)) return;
    // An existing source file settles the matter: the stored functions are not tried after it,
    // even when loading fails.
    if (fs::exists(udf_source_file(working), ec)) {
        (void)load_udf_library(working, library);
        return;
    }
    // A computed sheet never makes a data folder: only one that exists is
    // looked into.
    const stored_data_path stored = read_stored_data_path(working);
    if (!stored.error.empty()) return;
    const fs::path data = stored.folder ? fs::path(with_trailing_separator(*stored.folder))
                                        : fs::path(working) / "DATA";
    if (!fs::exists(data / data_database_file, ec)) return;
    registry.set_text("HOLLINSET_Path", with_trailing_separator(data.string()));

    console_prompter p(std::cerr, true);
    auto session = std::make_shared<es_data_session>(registry, p);
    // Gives the session the folder found above; the path is captured by copy, so the provider does
    // not depend on this function's locals.
    session->set_data_folder_provider(
        [data](program_registry&) -> std::optional<fs::path> { return data; });
    // Errors that reach this handler are dropped without a message.
    session->set_error_handler([](const tablestore::store_error&, std::string_view) {});
    es_form_data form(session);
    if (!functions_stored(form)) return;
    (void)E_Numora_Compile_UDF(form, working, library, nullptr);
}

}  // namespace numora

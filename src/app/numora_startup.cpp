// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/numora_startup.h"

#include <memory>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/table_links.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/es_setup.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "app/numora_settings.h"
#include "functions/udf_library.h"
#include "platform/desktop/prompter.h"

namespace numora {

void restore_settings(program_registry& registry, prompter& p, const std::string& working_folder) {
    set_default_settings(registry);
    load_settings_file(registry, working_folder, p);
    save_settings_file(registry, working_folder, p);
}

std::optional<bool> run_setup_if_due(program_registry& registry, prompter& p,
                                     const std::string& working_folder,
                                     const std::string& program_folder, bool setup_requested) {
    const std::string setup_program = find_setup_program(program_folder);
    if (!setup_due(setup_requested, setup_marker_found(working_folder, program_folder),
                   !setup_program.empty()))
        return std::nullopt;
    es_setup(registry, p, setup_program, working_folder).setup();
    return registry.logical_or("setupok", false);
}

void build_functions_after_setup(program_registry& registry, prompter& p,
                                 const std::string& working_folder) {
    auto session = std::make_shared<es_data_session>(registry, p);
    // Tables that cannot be opened leave the library unbuilt, without a
    // message of its own.
    for (const char* t : {tables::numora_functions_headers, tables::numora_functions_items,
                          tables::numora_functions_expressions})
        if (!session->open(t)) return;
    es_form_data form(session);
    // The files are what counts: the main window loads them when it starts.
    udf_library built;
    (void)E_Numora_Compile_UDF(form, working_folder, built, &p);
}

bool numora_shutdown(program_registry& registry, prompter& p, const startup_hooks& hooks) {
    if (!registry.logical_or("__Recreate_Indexes", false)) return false;
    if (hooks.close_all_tables) hooks.close_all_tables();
    if (hooks.recreate_indexes) {
        hooks.recreate_indexes(registry, p);
    } else {
        (void)E_Recreate_Indexes(registry, p);
    }
    return true;
}

startup_outcome numora_startup(program_registry& registry, prompter& p,
                               const startup_arguments& arguments, const startup_folders& folders,
                               const startup_hooks& hooks) {
    // Every file of the working folder is addressed by its full path from
    // ES_AppDataDir; the process's current folder is left alone.
    const working_folder_check checked = check_working_folder(registry);
    if (checked.folder.empty()) {
        p.warning(checked.problem, "Error !");
        return startup_outcome::no_working_folder;
    }
    const std::string& working = checked.folder;

    registry.set_logical("setupok", false);
    // "numora SETUP" only sets up. A first start goes on to the main window
    // once its setup succeeded, so that the user sees the program start;
    // after a failed one there are no tables to open a window over.
    const auto set_up =
        run_setup_if_due(registry, p, working, folders.program, arguments.setup_requested);
    if (set_up && *set_up) build_functions_after_setup(registry, p, working);
    if (set_up && (arguments.setup_requested || !*set_up)) return startup_outcome::setup_ran;

    restore_settings(registry, p, working);

    if (!hooks.open_main_window || !hooks.open_main_window(arguments.style)) {
        // Without a window there is nothing that could end the event loop.
        numora_shutdown(registry, p, hooks);
        return startup_outcome::window_not_opened;
    }
    if (hooks.run_event_loop) hooks.run_event_loop();
    numora_shutdown(registry, p, hooks);
    return startup_outcome::ran;
}

}  // namespace numora

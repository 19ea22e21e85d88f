// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/numora_onstart.h"

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_app/program_registry.h"
#include "app/numora_settings.h"
#include "platform/desktop/prompter.h"

namespace numora {

// Reads the greeting flag for start-up and, on closing, puts the check box into the registry
// before the folder check, so the choice holds for this run even when saving fails.
bool greeting_wanted(const program_registry& registry) {
    return registry.logical_or(numora_onstart::setting, true);
}

bool close_greeting(program_registry& registry, prompter& p, bool show_next) {
    registry.set_logical(numora_onstart::setting, show_next);
    const working_folder_check working = check_working_folder(registry);
    // An empty folder means there is nowhere to write.
    if (working.folder.empty()) {
        p.warning(working.problem, "Error !");
        return false;
    }
    return save_settings_file(registry, working.folder, p);
}

}  // namespace numora

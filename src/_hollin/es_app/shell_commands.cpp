// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_app/shell_commands.h"

#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/prompter.h"

namespace numora {

// Asks both questions before changing anything, so a refusal leaves the flag as it was. An empty
// query_unload counts as consent.
bool Recreate_Indexes(prompter& p, program_registry& registry,
                      const std::function<bool()>& query_unload,
                      const std::function<void()>& close_main_window) {
    if (!p.ask_yes_no(recreate_indexes_question, "Confirm !")) return false;
    if (query_unload && !query_unload()) return false;
    // Set before the window closes, so that whatever runs during closing already finds it.
    registry.set_logical(recreate_indexes_flag, true);
    if (close_main_window) close_main_window();
    return true;
}

}  // namespace numora

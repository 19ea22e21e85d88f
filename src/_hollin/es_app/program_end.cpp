// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_app/program_end.h"

#include <system_error>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_app/program_registry.h"

namespace numora {

program_end::program_end(prompter& p, program_registry& registry)
    : prompter_(p), registry_(registry) {}

std::vector<std::filesystem::path> program_end::recovery_folders() {
    std::vector<std::filesystem::path> folders;
    if (const auto data = E_GetDataPath(registry_)) folders.emplace_back(*data);
    if (const std::string working = ES_AppDataDir(registry_); !working.empty())
        folders.emplace_back(working);
    return folders;
}

bool program_end::keep(const unsaved_work& work) {
    for (const std::filesystem::path& folder : recovery_folders()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        if (work.write_recovery(folder / work.recovery_file_name())) return true;
    }
    prompter_.warning(recovery_failed_text, "Error !");
    return false;
}

bool program_end::may_end() {
    bool may = true;
    works_.notify([&](unsaved_work& work) {
        if (!may || !work.has_unsaved_changes()) return;
        const save_changes_answer a = work.ask_to_save();
        if (a.choice == answer::cancel) {
            may = false;
            return;
        }
        // Yes, but the calculation is not in the tables (the store failed,
        // or its dialog was left without storing): it is kept.
        if (a.choice == answer::yes && work.has_unsaved_changes() && !keep(work)) may = false;
    });
    answered_ = may;
    return may;
}

bool program_end::session_ends(bool may_ask) {
    if (may_ask) return may_end();
    (void)keep_unsaved();
    return true;
}

bool program_end::keep_unsaved() {
    // What the user answered stands: changes dropped with No stay dropped.
    if (answered_) return true;
    bool kept = true;
    works_.notify([&](unsaved_work& work) {
        if (work.has_unsaved_changes() && !keep(work)) kept = false;
    });
    return kept;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_app/es_app_local_settings.h"

#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/local_settings.h"
#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

// Holds the data folder while it is being edited and stores it for the next start. The constructor
// reads HOLLINSET_Path, calling E_GetDataPath first when it is absent; folder_chosen replaces
// path_ and raises changed_, and set calls save only when changed_ is raised. save touches the
// members only after every step has succeeded, so a refused folder stays shown and is tried again
// at the next set.
es_app_local_settings::es_app_local_settings(program_registry& registry, prompter& p)
    : registry_(registry), prompter_(p) {
    if (!registry_.contains("HOLLINSET_Path")) (void)E_GetDataPath(registry_);
    if (const value* v = registry_.find("HOLLINSET_Path"); v && v->is_text()) path_ = v->text;
    last_path_ = path_;
}

void es_app_local_settings::folder_chosen(const std::optional<std::string>& folder) {
    if (!folder) return;
    path_ = *folder;
    changed_ = true;
}

bool es_app_local_settings::save() {
    const std::string folder = trimmed(path_);
    // A relative folder would depend on wherever the program was started.
    if (folder.empty() || folder.front() != '/') {
        prompter_.warning("Choose the folder with a full path !", "Error !");
        return false;
    }
    if (!make_folder(folder)) {
        prompter_.warning("Could not create the folder " + folder + " !", "Error !");
        return false;
    }
    // An empty result means failure, so the warning takes the name of the folder from
    // working_folder_path instead.
    const std::string working = ES_AppDataDir(registry_);
    if (working.empty()) {
        prompter_.warning(
            "Could not create the working folder " + working_folder_path(registry_) + " !",
            "Error !");
        return false;
    }
    // The returned text is the reason for a failure; empty means the path was stored.
    if (const std::string why = store_data_path(working, folder); !why.empty()) {
        prompter_.warning(why, "Error !");
        return false;
    }
    path_ = folder;
    last_path_ = folder;
    changed_ = false;
    return true;
}

bool es_app_local_settings::set() {
    return !changed_ || save();
}

}  // namespace numora

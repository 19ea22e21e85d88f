// SPDX-License-Identifier: GPL-3.0-or-later
// The local settings table es_local_settings in local.db of the working
// folder. Its one setting, DATA_PATH, names the data folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "_hollin/HollinProc/hollin_proc.h"

namespace numora {

class program_registry;
class prompter;

inline constexpr std::string_view data_path_setting = "DATA_PATH";

// Takes the data folder from the local settings table when the table holds
// one: HOLLINSET_Path becomes the stored folder. A table that cannot be
// read goes to the error handler; on go_on the default data folder is used.
error_action ES_Load_Local_Settings(program_registry& registry, prompter& p);
error_action ES_Load_Local_Settings(program_registry& registry, prompter& p,
                                    const std::string& working_folder);

// What the local settings table holds for DATA_PATH; nothing when there is
// no table, no row or no folder in it. An error text when it cannot be read
// or the folder is not a full path.
struct stored_data_path {
    std::optional<std::string> folder;
    std::string error;
    int error_number = 0;
};
stored_data_path read_stored_data_path(const std::string& working_folder);

// Stores the folder as DATA_PATH, creating local.db and the table when they
// are missing. Empty on success, otherwise the reason.
std::string store_data_path(const std::string& working_folder, std::string_view folder);

}  // namespace numora

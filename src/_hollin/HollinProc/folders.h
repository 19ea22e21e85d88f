// SPDX-License-Identifier: GPL-3.0-or-later
// The folders the program works in: the shell folders of the desktop, the
// per-user working folder, the data folder, and removing a folder tree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace numora {

class program_registry;

// The shell folder of a name: "APPDATA", "PROGRAM_FILES", "COMMON_APPDATA" or
// "COMMON_PROGRAM_FILES" (any case, blanks around it ignored). An empty text
// for any other name or when the folder cannot be determined.
//
// On Linux these are the XDG base directories: APPDATA is $XDG_DATA_HOME,
// ~/.local/share by default. NUMORA_APPDATA, when set, replaces the
// application-data folder, so that tests and portable installs can keep
// everything in one place.
std::string EV_GetCommonFolder(std::string_view name);

// The working folder: the folder named by __appdatadir ("Numora2" when that
// is not a text) under the application-data folder, created when missing.
// No trailing separator. An empty text when it cannot be determined or
// created.
std::string ES_AppDataDir(const program_registry& registry);
// The folder ES_AppDataDir makes, without making it; an empty text when
// there is no application-data folder.
std::string working_folder_path(const program_registry& registry);

// The working folder as a program needs it: made when missing, and one that
// can be read. When it cannot be had, `folder` is empty and `problem` is the
// message that says why.
struct working_folder_check {
    std::string folder;
    std::string problem;
};
working_folder_check check_working_folder(const program_registry& registry);
// The same for a working folder given by its path.
working_folder_check check_working_folder(const std::string& path);

// Whether the text names a folder from the root of the file system: the only
// kind that is taken as the data folder.
bool is_full_folder_path(std::string_view folder);

// The data folder with a trailing separator. Takes HOLLINSET_Path when it is
// a text; otherwise sets it to the subfolder "DATA" of the working folder,
// creating that. Nothing when the default data folder cannot be created or
// HOLLINSET_Path is not a full path.
std::optional<std::string> E_GetDataPath(program_registry& registry);
// The same with the default data folder under the given working folder.
std::optional<std::string> E_GetDataPath(program_registry& registry,
                                         const std::string& working_folder);

// Removes everything inside the folder and, unless keep is set, the folder
// itself. Symbolic links are removed as links; what they point to is never
// touched. False when anything could not be removed (what could be removed
// is gone) or when the folder does not exist.
bool E_RMDIR(std::string_view folder, bool keep = false);

// The folder that holds the running program's executable, without a trailing
// separator; an empty text when the system does not say.
std::string program_folder();

// The folder with a trailing separator added when it has none.
std::string with_trailing_separator(std::string folder);

// Creates the folder and every missing parent, owner-only as the XDG base
// directory rules ask. True when the folder exists afterwards.
bool make_folder(const std::string& folder);

}  // namespace numora

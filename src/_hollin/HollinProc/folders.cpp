// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "_hollin/es_app/program_registry.h"
#include "platform/evaluator/compiled_expression.h"
#include "platform/text.h"

namespace numora {

namespace fs = std::filesystem;

namespace {

// Works out and creates the folders the program uses, and removes folder trees. The environment
// gives the application-data base, the registry names the working folder under it, and the data
// folder lies under that. A folder that cannot be had travels on as an empty text, and the callers
// test for it before they append a name, because "" plus "/DATA" would be a folder in the root.
// HOLLINSET_Path in the registry is the state kept between calls: once it holds a text,
// E_GetDataPath goes by it and derives no default.
constexpr std::string_view working_folder_default = "Numora2";
constexpr std::string_view data_folder_name = "DATA";

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// "/a//" becomes "/a". The size test stops at one character, so the root stays "/" and does not
// turn into an empty text, which would mean no folder.
std::string without_trailing_separator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string home_folder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when the user has no entry, and then only `found` stays null.
    // pw_dir points into the local buffer, so it has to be copied into the returned string here.
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string application_data_folder() {
    std::string folder = environment("NUMORA_APPDATA");
    if (!folder.empty()) return without_trailing_separator(folder);
    // A relative XDG_DATA_HOME is invalid and is to be ignored.
    folder = environment("XDG_DATA_HOME");
    if (!folder.empty() && folder.front() == '/') return without_trailing_separator(folder);
    const std::string home = home_folder();
    if (home.empty()) return {};
    return without_trailing_separator(home) + "/.local/share";
}

std::string common_application_data_folder() {
    const std::string dirs = environment("XDG_DATA_DIRS");
    std::size_t start = 0;
    // Takes the first absolute entry. With "rel:/opt/share/" the entry "rel" is passed over, start
    // becomes 4, and the result is "/opt/share". An empty list passes through once with an empty
    // entry and ends at the default below.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string entry = dirs.substr(start, end - start);
        if (!entry.empty() && entry.front() == '/') return without_trailing_separator(entry);
        start = end + 1;
    }
    return "/usr/local/share";
}

bool is_folder(const std::string& path) {
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as no folder instead of throwing.
    return fs::is_directory(path, ec);
}

}  // namespace

std::string EV_GetCommonFolder(std::string_view name) {
    const std::string key = to_upper_ascii(trimmed(name));
    if (key == "APPDATA") return application_data_folder();
    if (key == "COMMON_APPDATA") return common_application_data_folder();
    // Add-on programs live under /opt; the files they share with each other
    // under /usr/lib.
    if (key == "PROGRAM_FILES") return "/opt";
    if (key == "COMMON_PROGRAM_FILES") return "/usr/lib";
    return {};
}

bool make_folder(const std::string& folder) {
    if (folder.empty()) return false;
    if (is_folder(folder)) return true;
    const fs::path path(folder);
    // Parents come first: for "/a/b/c" with only "/a" present, the calls create "/a/b" and then
    // "/a/b/c". The root is its own parent, so the comparison keeps the recursion from going on
    // forever there.
    if (path.has_parent_path() && path.parent_path() != path) {
        if (!make_folder(path.parent_path().string())) return false;
    }
    // Another process may create the folder between the test above and this call, so EEXIST is no
    // failure yet. A plain file of that name gives EEXIST too, which is why the last line looks
    // once more.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return is_folder(folder);
}

std::string working_folder_path(const program_registry& registry) {
    std::string name(working_folder_default);
    if (const value* v = registry.find("__appdatadir"); v && v->is_text()) name = v->text;
    // Without an application-data folder the name would land in the root of
    // the file system.
    const std::string base = EV_GetCommonFolder("APPDATA");
    if (base.empty()) return {};
    return without_trailing_separator(base + "/" + name);
}

std::string ES_AppDataDir(const program_registry& registry) {
    std::string folder = working_folder_path(registry);
    if (!make_folder(folder)) return {};
    return folder;
}

working_folder_check check_working_folder(const program_registry& registry) {
    const std::string path = working_folder_path(registry);
    if (path.empty())
        return {{}, "Could not find the folder for application data ! Set XDG_DATA_HOME or HOME."};
    return check_working_folder(path);
}

working_folder_check check_working_folder(const std::string& path) {
    const std::string folder = without_trailing_separator(path);
    // Reading lists the folder and the execute right lets its entries be reached; both are asked
    // for. Write access is not tested here.
    if (make_folder(folder) && ::access(folder.c_str(), R_OK | X_OK) == 0) return {folder, {}};
    // A folder that is there, or that cannot even be looked for, was not
    // for us to create.
    struct stat st {};
    const int found = ::stat(folder.c_str(), &st);
    // When stat succeeds on something that is no folder, such as a plain file in the way, the
    // message says that the folder could not be created.
    const bool there = found == 0 ? S_ISDIR(st.st_mode) : errno == EACCES;
    return {
        {},
        (there ? "Could not read the working folder " : "Could not create the working folder ") +
            folder + " !"};
}

std::string with_trailing_separator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool is_full_folder_path(std::string_view folder) {
    return !folder.empty() && folder.front() == '/';
}

std::optional<std::string> E_GetDataPath(program_registry& registry) {
    // With a path already set the working folder is not needed, so ES_AppDataDir is not called and
    // creates nothing. The other overload finds the same text first and does not look at the empty
    // folder passed here.
    if (const value* v = registry.find("HOLLINSET_Path"); v && v->is_text())
        return E_GetDataPath(registry, {});
    return E_GetDataPath(registry, ES_AppDataDir(registry));
}

std::optional<std::string> E_GetDataPath(program_registry& registry, const std::string& working) {
    if (const value* v = registry.find("HOLLINSET_Path"); v && v->is_text()) {
        // A relative path is refused, not replaced by the default folder.
        if (!is_full_folder_path(v->text)) return std::nullopt;
        return with_trailing_separator(v->text);
    }
    if (working.empty()) return std::nullopt;
    const std::string folder = working + "/" + std::string(data_folder_name);
    if (!make_folder(folder)) return std::nullopt;
    // Set only after the folder exists, so a failed attempt leaves the registry as it was. The
    // registry holds the path without the trailing separator that callers receive.
    registry.set_text("HOLLINSET_Path", folder);
    return with_trailing_separator(folder);
}

bool E_RMDIR(std::string_view folder, bool keep) {
    const fs::path root{std::string(folder)};
    std::error_code ec;
    // symlink_status does not follow links, so a root that is itself a link to a folder is
    // refused.
    if (!fs::is_directory(fs::symlink_status(root, ec))) return false;
    fs::directory_iterator it(root, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        const fs::path entry = it->path();
        // A link to a folder is removed as a link, never followed into a
        // tree that lies elsewhere.
        const fs::file_status st = fs::symlink_status(entry, ec);
        if (ec) return false;
        if (fs::is_directory(st)) {
            // The caller's keep counts for the outermost folder only; subfolders always go. The
            // first failure ends the whole run, with the entries before it already removed.
            if (!E_RMDIR(entry.string(), false)) return false;
        } else {
            fs::remove(entry, ec);
            // Success is judged by whether the entry is still there, so one that somebody else
            // removed in the meantime is no failure.
            if (fs::exists(fs::symlink_status(entry, ec))) return false;
        }
    }
    // A failing increment turns the iterator into the end iterator, so the loop stops as if it
    // were finished; only this test tells the two apart.
    if (ec) return false;
    if (!keep && !fs::remove(root, ec)) return false;
    return true;
}

std::string program_folder() {
    std::error_code ec;
    // The kernel keeps this link to the running executable, so the answer depends neither on the
    // current folder nor on how the program was started.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.has_parent_path()) return {};
    return exe.parent_path().string();
}

}  // namespace numora

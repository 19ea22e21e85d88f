// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc_qt_module.h"

#include <dlfcn.h>

#include <filesystem>

#include "_hollin/HollinProc/folders.h"

namespace numora {

// Loads the Qt module at the first call and looks functions up in it by name. The handle and the
// load error are static, so a failed load is not tried again and later calls report the same
// reason.
void* calc_qt_function(const char* name, std::string& error) {
    const std::filesystem::path module =
        std::filesystem::path(program_folder()) / calc_qt_module_file;
    // Never unloaded: Qt does not unload cleanly.
    static void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    // dlerror forgets its message once it is read, so the text is copied and kept.
    static const std::string load_error = [] {
        const char* why = handle ? nullptr : ::dlerror();
        return std::string(why ? why : "");
    }();
    if (!handle) {
        error = load_error.empty() ? "cannot load " + module.string() : load_error;
        return nullptr;
    }
    void* f = ::dlsym(handle, name);
    if (!f) error = module.string() + " has no " + name;
    return f;
}

}  // namespace numora

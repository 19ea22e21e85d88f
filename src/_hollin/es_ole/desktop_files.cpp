// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_ole/desktop_files.h"

#include <system_error>

#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/prompter.h"

namespace numora {

// Uses the overload of absolute that reports through an error code, so building the note does not
// throw on a failed lookup. An empty result falls back to the path as given.
std::string written_file_note(const std::filesystem::path& file) {
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(file, ignored);
    return "The file was written to " + (full.empty() ? file : full).lexically_normal().string();
}

bool open_written_file(prompter& p, desktop_launcher& desktop, const std::filesystem::path& file,
                       std::string_view failure, std::string_view title) {
    if (desktop.open_file(file)) return true;
    // A false return comes after the warning, so callers need not warn again.
    p.warning(std::string(failure) + "\n" + written_file_note(file), title);
    return false;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace numora {

// Writes the text to a temporary file beside the path, flushes it to the
// disk and renames it over the path, so that a crash leaves the old file or
// the new one, never half a file. Empty on success, otherwise the reason.
std::string write_file_replacing(const std::string& path, std::string_view text);

// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// Workbooks are written under a temporary name beside their file and then
// renamed over it, so that a crash never leaves half a workbook.
#pragma once

#include <filesystem>
#include <string>

namespace numora::office {

// A name beside the file that no other writer uses at the same time.
std::filesystem::path temporary_workbook_name(const std::filesystem::path& file);

// Puts the finished temporary workbook on the disk and gives it the file's
// name. Empty on success, otherwise the reason; the temporary file is gone
// either way.
std::string commit_workbook(const std::filesystem::path& temporary,
                            const std::filesystem::path& file);

}  // namespace numora::office

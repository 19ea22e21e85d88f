// SPDX-License-Identifier: GPL-3.0-or-later
// Files the program writes for a program of the desktop (a spreadsheet, a
// word processor document) and hands to it. The file is the user's work:
// when no program can be started for it, the user is told where it is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace numora {

class desktop_launcher;
class prompter;

// "The file was written to <full path>", the line a failure adds.
std::string written_file_note(const std::filesystem::path& file);

// Opens the written file in the desktop's program for it. When that cannot
// be started, warns with the failure text and written_file_note on the
// next line. True when the desktop took the file.
bool open_written_file(prompter& p, desktop_launcher& desktop, const std::filesystem::path& file,
                       std::string_view failure, std::string_view title);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// A new word processor document that holds a text, opened by the desktop's
// word processor and left to the user there. It is written into a folder
// of the program under a name of its own, so that an earlier export the
// user may have edited and saved is never overwritten.
#pragma once

#include <filesystem>
#include <string_view>

namespace numora {

class desktop_launcher;
class prompter;
namespace office {
class text_document_writer;
}

inline constexpr std::string_view word_failure_text =
    "Could not create a MS Word document ! Check MS Office installed on your computer !";

// "{stem}{extension}" in the folder, or "{stem} (2){extension}", ... the
// first that does not exist. The stem is the given one with the characters
// that a file name cannot hold replaced, "Calculation" when it is empty.
std::filesystem::path new_document_file(const std::filesystem::path& folder, std::string_view stem,
                                        std::string_view extension);

// Writes the text as a document into the folder (through a temporary name)
// and hands it to the desktop; true when the desktop took it. Without a
// writer, a folder, or when writing failed, the warning word_failure_text
// titled "Problem !" with the reason on the next line; when the desktop
// could not start a word processor, the same warning and where the file
// lies.
bool E_Word_Document(prompter& p, desktop_launcher& desktop, office::text_document_writer* writer,
                     const std::filesystem::path& folder, std::string_view stem,
                     std::string_view text);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_ole/word_document.h"

#include <system_error>

#include "_hollin/es_ole/desktop_files.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/prompter.h"
#include "platform/office/text_document_writer.h"
#include "platform/text.h"

namespace numora {

namespace {

// Characters no file name of the desktops we run on may hold, and the
// control characters; a name of dots alone would name a folder.
std::string file_stem(std::string_view stem) {
    std::string out;
    for (const char c : trim_blanks(stem)) {
        // Unsigned, the bytes of UTF-8 letters lie above 127 and are kept; as negative values they
        // would be replaced.
        const auto u = static_cast<unsigned char>(c);
        const bool bad = u < 32 || u == 127 || c == '/' || c == '\\' || c == ':' || c == '*' ||
                         c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
        // One character for one: "A/B: 1" becomes "A_B_ 1".
        out += bad ? '_' : c;
    }
    // The search also finds nothing in an empty text, so a stem of blanks and a stem such as ".."
    // both end here.
    if (out.find_first_not_of('.') == std::string::npos) return "Calculation";
    return out;
}

}  // namespace

std::filesystem::path new_document_file(const std::filesystem::path& folder, std::string_view stem,
                                        std::string_view extension) {
    const std::string base = file_stem(stem);
    std::error_code ec;
    std::filesystem::path file = folder / (base + std::string(extension));
    // With the error code exists does not throw and returns false on an error, which ends the
    // loop. If "Note.docx" and "Note (2).docx" exist, n reaches 3 and "Note (3).docx" is returned.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = folder / (base + " (" + std::to_string(n) + ")" + std::string(extension));
    return file;
}

bool E_Word_Document(prompter& p, desktop_launcher& desktop, office::text_document_writer* writer,
                     const std::filesystem::path& folder, std::string_view stem,
                     std::string_view text) {
    // The failures found before the document is handed over share this warning and differ only in
    // the reason on its second line.
    auto fail = [&](const std::string& reason) {
        p.warning(std::string(word_failure_text) + "\n" + reason, "Problem !");
        return false;
    };
    if (!writer) return fail("This program was built without a word processor document writer.");
    if (folder.empty()) return fail("There is no working folder to write the document into.");
    std::error_code ec;
    // The error code keeps this call from throwing and is not read; a failure to write the file is
    // reported below with its own reason.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = new_document_file(folder, stem, writer->extension());
    // The writer's result is the reason of a failure, and an empty one means success.
    if (const std::string failed = office::write_whole_document(*writer, text, file);
        !failed.empty())
        return fail(failed);
    // Opening comes last because the desktop needs the finished file on disk.
    return open_written_file(p, desktop, file, word_failure_text, "Problem !");
}

}  // namespace numora

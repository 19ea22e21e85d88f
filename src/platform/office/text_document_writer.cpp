// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/office/text_document_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace numora::office {

// Lets the given writer fill a ".part" file beside the target, syncs it and renames it over the
// target. A failed write or rename removes the part file and comes back as a message.
std::string write_whole_document(text_document_writer& writer, std::string_view text,
                                 const std::filesystem::path& file) {
    std::filesystem::path part = file;
    part += ".part";
    std::error_code ec;
    if (std::string failed = writer.write(text, part); !failed.empty()) {
        std::filesystem::remove(part, ec);
        return failed;
    }
    if (const int fd = ::open(part.c_str(), O_RDONLY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    // Both names are in one directory, so the rename replaces an older document in one step.
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return "Could not write " + file.string() + ": " + ec.message();
    }
    return {};
}

}  // namespace numora::office

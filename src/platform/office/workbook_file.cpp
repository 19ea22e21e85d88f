// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/office/workbook_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

namespace numora::office {

namespace fs = std::filesystem;

// Names a temporary file in the target's own folder and later moves it into place; the caller
// writes the workbook in between. Sharing the folder lets the rename replace the old file in one
// step.
fs::path temporary_workbook_name(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    // The process id and the counter keep names apart: book.xlsx in process 70 first gives
    // .book.xlsx.70.1.tmp.
    return file.parent_path() / ("." + file.filename().string() + "." + std::to_string(::getpid()) +
                                 "." + std::to_string(++counter) + ".tmp");
}

std::string commit_workbook(const fs::path& temporary, const fs::path& file) {
    // The workbook is on the disk before it takes the file's name.
    if (const int fd = ::open(temporary.c_str(), O_RDONLY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) {
        // A separate code, because ec still holds the rename's reason for the message.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return "Could not write the workbook " + file.string() + ": " + ec.message();
    }
    return {};
}

}  // namespace numora::office

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace numora {

namespace {

// Replaces a file as a whole and reads one as a whole, with plain POSIX calls. The writer fills,
// syncs and closes a temporary file before the rename, and removes it on each failure after the
// open. The reason is taken from errno, so it must be fetched before a close or unlink can
// overwrite it.
std::string reason() {
    return std::strerror(errno);
}

}  // namespace

std::string write_file_replacing(const std::string& path, std::string_view text) {
    // The process number keeps two processes that write the same path out of each other's
    // temporary file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return reason();
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string why = reason();
            ::close(fd);
            ::unlink(temp.c_str());
            return why;
        }
        // write may take only part of the text; the next round goes on behind it.
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    std::string why = synced ? std::string() : reason();
    // A failed close counts too, but does not replace an earlier reason from fsync.
    if (::close(fd) != 0 && why.empty()) why = reason();
    if (!why.empty()) {
        ::unlink(temp.c_str());
        return why;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = reason();
        ::unlink(temp.c_str());
        return why;
    }
    return {};
}

std::optional<std::string> read_whole_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;  // a folder, or a read error
        }
    }
    ::close(fd);
    return text;
}

}  // namespace numora

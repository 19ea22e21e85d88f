// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/identifier.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>

namespace numora {

namespace fs = std::filesystem;

namespace {

// Makes identifiers out of a second, a node number and a counter. The constructor reserves a node
// by locking its file and takes over the last second recorded there; next() then counts within the
// current second or moves to a later one, which it records before handing out identifiers for it.
// A forked child notices that its process id differs from the owner's and reserves a node of its
// own first. The class does no locking between threads; new_identifier guards its one shared
// generator with a mutex.
constexpr char digits36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void put_base36(std::string& out, std::size_t at, std::size_t width, std::uint64_t n) {
    // Fills from the right: 47 in two places gives 47 % 36 = 11, "B", then 1, so "1B". Higher
    // digits that do not fit the width are dropped.
    for (std::size_t i = 0; i < width; ++i) {
        out[at + width - 1 - i] = digits36[n % 36];
        n /= 36;
    }
}

long& cached_pid() {
    static long pid = static_cast<long>(::getpid());
    return pid;
}

std::int64_t system_seconds() {
    const auto since_2020 =
        std::chrono::system_clock::now().time_since_epoch() - std::chrono::seconds(1577836800);
    return std::chrono::duration_cast<std::chrono::seconds>(since_2020).count();
}

// The process id, kept up to date across fork() without asking the system
// for every identifier.
long current_pid() {
    // A function-local static is initialised once, even with several threads, so the fork handler
    // is registered a single time.
    static const bool registered = [] {
        ::pthread_atfork(nullptr, nullptr, [] { cached_pid() = static_cast<long>(::getpid()); });
        return true;
    }();
    (void)registered;
    return cached_pid();
}

fs::path default_node_folder() {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    return tmp / "numora-identifiers";
}

}  // namespace

identifier_generator::identifier_generator() : identifier_generator(options{}) {}

identifier_generator::identifier_generator(options o) : options_(std::move(o)) {
    // The folder must be settled before reserve_node runs, since the lock files are opened in it.
    if (options_.node_folder.empty()) options_.node_folder = default_node_folder();
    if (!options_.seconds_now) options_.seconds_now = system_seconds;
    reserve_node();
}

identifier_generator::~identifier_generator() {
    release_node();
}

void identifier_generator::release_node() {
    if (fd_ >= 0) {
        // Only the owner records; a copy inherited through fork() just lets go.
        if (owner_pid_ == current_pid() && tick_ >= 0) record_tick(tick_);
        ::close(fd_);
    }
    fd_ = -1;
}

void identifier_generator::reserve_node() {
    owner_pid_ = current_pid();
    tick_ = -1;
    used_ = 0;
    std::random_device rd;
    const int start = options_.first_node >= 0 ? options_.first_node % node_count
                                               : static_cast<int>(rd() % node_count);
    std::error_code ec;
    fs::create_directories(options_.node_folder, ec);
    // Every user's processes share the folder, as /tmp itself is shared.
    ::chmod(options_.node_folder.c_str(), 01777);
    for (int i = 0; i < node_count; ++i) {
        const int n = (start + i) % node_count;
        std::string name(2, '0');
        put_base36(name, 0, 2, static_cast<std::uint64_t>(n));
        const fs::path file = options_.node_folder / (name + ".lock");
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) continue;
        // LOCK_NB makes a node held elsewhere fail at once, so the search moves on to the next one
        // instead of waiting.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        ::fchmod(fd, 0666);
        char buf[32] = {};
        const ssize_t got = ::pread(fd, buf, sizeof buf - 1, 0);
        std::int64_t last = -1;
        if (got > 0) last = std::strtoll(buf, nullptr, 10);
        node_ = n;
        fd_ = fd;
        tick_ = last;  // the next identifier starts after the last second used
        // A full counter forces next() onto a new second. If the file says 500 and the clock still
        // shows 500, the first identifier uses 501. A new file leaves tick_ at -1, and the clock
        // is simply taken.
        used_ = sequence_span;
        return;
    }
    node_ = start;  // no lock to be had: a random node
}

void identifier_generator::record_tick(std::int64_t tick) {
    if (fd_ < 0) return;
    const std::string s = std::to_string(tick) + "\n";
    // Written over the old text first and shortened afterwards, so the file is not empty in
    // between; the cut removes digits left over from a longer number.
    if (::pwrite(fd_, s.data(), s.size(), 0) == static_cast<ssize_t>(s.size()))
        (void)::ftruncate(fd_, static_cast<off_t>(s.size()));
}

std::string identifier_generator::next() {
    // The lock belongs to the open file that parent and child share, so closing the child's
    // descriptor leaves the parent's lock in force.
    if (owner_pid_ != current_pid()) {
        // A child of fork() must not go on with its parent's node.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        reserve_node();
    }
    const std::int64_t now = options_.seconds_now();
    // A clock that stands still or is set back does not enter here: the old second stays in use
    // and its counter runs on.
    if (now > tick_) {
        tick_ = now;
        used_ = 0;
        record_tick(tick_);
    } else if (used_ >= sequence_span) {
        // More than a second's worth: run ahead of the clock, never repeat.
        ++tick_;
        used_ = 0;
        record_tick(tick_);
    }
    std::string id(identifier_length, '0');
    put_base36(id, 0, 6, static_cast<std::uint64_t>(tick_ < 0 ? 0 : tick_));
    put_base36(id, 6, 2, static_cast<std::uint64_t>(node_));
    // The counter runs from 0 to 1295, which is "00" to "ZZ", and so fits two characters exactly.
    put_base36(id, 8, 2, static_cast<std::uint64_t>(used_++));
    return id;
}

std::string new_identifier() {
    static std::mutex mutex;
    static identifier_generator generator;
    std::lock_guard lock(mutex);
    return generator.next();
}

}  // namespace numora

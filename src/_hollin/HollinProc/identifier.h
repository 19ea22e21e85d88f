// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace numora {

inline constexpr std::size_t identifier_length = 10;

// A new identifier: 10 characters, capital letters and digits, never the
// same twice, in this process or any other, in this run or a later one.
std::string new_identifier();

// How identifiers are made. An identifier is three numbers in base 36:
//
//   characters 1-6   the second since 2020-01-01 (good until 2088)
//   characters 7-8   the node: a number that no other living process holds
//   characters 9-10  a sequence within the second
//
// A process reserves its node by holding an exclusive lock (flock) on the
// file {node}.lock in a folder shared by every process of the machine; the
// kernel gives the lock back when the process ends, however it ends. The file
// keeps the last second the node was used for, and whoever holds the node
// next starts after it, so a process that ran ahead of the clock (more than
// 1296 identifiers in a second) is never repeated by its successor. Where no
// lock can be had the node is drawn at random, and uniqueness is then only
// very likely. Processes on different machines that share a data folder
// have their own lock folders; their nodes are drawn from a random place on,
// so that they rarely meet, and even then collide only within the same
// second and sequence.
class identifier_generator {
public:
    struct options {
        std::filesystem::path node_folder;  // default: numora-identifiers in the temp folder
        std::function<std::int64_t()> seconds_now;  // default: the system clock since 2020
        int first_node = -1;  // where the search for a free node starts; random when < 0
    };

    identifier_generator();
    explicit identifier_generator(options o);
    ~identifier_generator();
    identifier_generator(const identifier_generator&) = delete;
    identifier_generator& operator=(const identifier_generator&) = delete;

    std::string next();
    int node() const { return node_; }
    bool node_locked() const { return fd_ >= 0; }

    static constexpr int node_count = 36 * 36;
    static constexpr int sequence_span = 36 * 36;

private:
    void reserve_node();
    void release_node();
    void record_tick(std::int64_t tick);

    options options_;
    int node_ = 0;
    int fd_ = -1;
    long owner_pid_ = 0;
    std::int64_t tick_ = -1;
    int used_ = 0;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/identifier.h"

#include <chrono>
#include <mutex>
#include <random>

namespace numora {

namespace {

constexpr char digits36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr uint64_t sequence_span = 36ull * 36 * 36;

void put_base36(std::string& out, std::size_t at, std::size_t width, uint64_t n) {
    for (std::size_t i = 0; i < width; ++i) {
        out[at + width - 1 - i] = digits36[n % 36];
        n /= 36;
    }
}

}  // namespace

std::string new_identifier() {
    static std::mutex mutex;
    static uint64_t last_tick = 0;
    static uint64_t start = std::random_device{}() % sequence_span;
    static uint64_t used = 0;

    const auto since_2020 = std::chrono::system_clock::now().time_since_epoch() -
                            std::chrono::seconds(1577836800);
    uint64_t tick = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since_2020).count() / 100);

    std::lock_guard lock(mutex);
    if (tick > last_tick) {
        last_tick = tick;
        used = 0;
    } else if (used >= sequence_span) {
        ++last_tick;
        used = 0;
    }
    const uint64_t seq = (start + used++) % sequence_span;
    std::string id(identifier_length, '0');
    put_base36(id, 0, 7, last_tick);
    put_base36(id, 7, 3, seq);
    return id;
}

}  // namespace numora

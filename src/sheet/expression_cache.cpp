// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/expression_cache.h"

#include <bit>
#include <functional>

namespace numora {

namespace {

// Keeps one parsed form per text and mode, so that asking again for a text already seen costs a
// hash lookup and not a parse. Forms sit in a dense array, while a separate power-of-two index
// holds their positions and is probed linearly. Entries carry the number of the pass that last
// asked for them, which lets the end of a pass drop stale ones. Inverting the hash for assignments
// gives the two modes of one text different starting slots.
uint64_t hash_of(std::string_view text, bool assignment) {
    const uint64_t h = std::hash<std::string_view>{}(text);
    return assignment ? ~h : h;
}

}  // namespace

void expression_cache::reserve(std::size_t texts) {
    entries_.reserve(texts);
    // Half as much again plus 16 keeps the index under the two-thirds limit in get: 1000 texts
    // want 1516, rounded up to 2048 slots.
    const std::size_t want = std::bit_ceil(texts + texts / 2 + 16);
    if (want > index_.size()) rebuild(want, false);
}

// Makes an index of the given size over the entries, keeping all of them or
// only those the current pass asked for.
void expression_cache::rebuild(std::size_t size, bool only_this_pass) {
    // Erasing shifts the remaining entries, so old positions are void and the index is refilled
    // from scratch below.
    if (only_this_pass) std::erase_if(entries_, [this](const entry& e) { return e.pass != pass_; });
    index_.assign(size, -1);
    // The mask replaces a modulo and works only because each caller passes a power of two.
    const std::size_t mask = size - 1;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        std::size_t i = entries_[k].hash & mask;
        while (index_[i] >= 0) i = (i + 1) & mask;
        index_[i] = static_cast<int32_t>(k);
    }
}

std::shared_ptr<const compiled_expression> expression_cache::get(std::string_view text,
                                                                 compiled_expression::mode m) {
    // This must precede the mask: it turns the initially empty index into 32 slots, and later
    // guarantees a free slot, without which the probe loop would not end.
    if ((entries_.size() + 1) * 3 > index_.size() * 2)
        rebuild(std::bit_ceil(2 * entries_.size() + 32), false);
    const bool assignment = m == compiled_expression::mode::assignment;
    const uint64_t h = hash_of(text, assignment);
    const std::size_t mask = index_.size() - 1;
    std::size_t i = h & mask;
    for (; index_[i] >= 0; i = (i + 1) & mask) {
        entry& e = entries_[static_cast<std::size_t>(index_[i])];
        if (e.hash == h && e.assignment == assignment && e.form->source() == text) {
            if (e.pass != pass_) {
                e.pass = pass_;
                ++used_in_pass_;
            }
            return e.form;
        }
    }
    index_[i] = static_cast<int32_t>(entries_.size());
    entry& e = entries_.emplace_back();
    e.hash = h;
    e.assignment = assignment;
    e.pass = pass_;
    e.form = std::make_shared<const compiled_expression>(text, m, functions_);
    ++used_in_pass_;
    return e.form;
}

void expression_cache::end_pass() {
    // With 100 texts used, cleaning starts above 264 entries. It has to run before the pass number
    // advances, because the stamps are compared with the current one.
    if (entries_.size() > 2 * used_in_pass_ + 64) rebuild(index_.size(), true);
    ++pass_;
    used_in_pass_ = 0;
}

}  // namespace numora

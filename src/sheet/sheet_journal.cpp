// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_journal.h"

#include <utility>

namespace numora {

// Gathers changes into steps and keeps them in one deque, which position_ splits into steps done
// and steps that can be redone. While depth_ is above zero changes collect in open_, and the
// outermost close hands them to push; outside a group record builds a step of one change. Undo and
// redo only move position_ and lend out the step passed.
void sheet_journal::open(sheet_cursor before) {
    if (depth_++ > 0) return;
    open_ = sheet_step{};
    open_.before = before;
}

void sheet_journal::close(sheet_cursor after) {
    if (depth_ == 0 || --depth_ > 0) return;
    // An empty group leaves no step, so what could be redone survives it.
    if (open_.changes.empty()) return;
    open_.after = after;
    push(std::exchange(open_, sheet_step{}));
}

void sheet_journal::record(sheet_change change, sheet_cursor cursor) {
    if (depth_ > 0) {
        open_.changes.push_back(std::move(change));
        return;
    }
    sheet_step step;
    step.changes.push_back(std::move(change));
    step.before = cursor;
    step.after = cursor;
    push(std::move(step));
}

void sheet_journal::amend(sheet_change change) {
    if (position_ > 0) steps_[position_ - 1].changes.push_back(std::move(change));
}

void sheet_journal::push(sheet_step step) {
    // A new step after an undo: what could have been redone is gone, and so
    // is a clean state among it.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_), steps_.end());
    if (clean_ && *clean_ > position_) clean_.reset();
    steps_.push_back(std::move(step));
    ++position_;
    // At 201 steps the oldest goes and the indexes drop by one: clean_ 5 becomes 4, but clean_ 0
    // named a state that no undo reaches now.
    if (steps_.size() > kept_steps) {
        steps_.pop_front();
        --position_;
        if (clean_) {
            if (*clean_ == 0)
                clean_.reset();
            else
                --*clean_;
        }
    }
}

sheet_step* sheet_journal::take_undo() {
    if (!can_undo() || depth_ > 0) return nullptr;
    return &steps_[--position_];
}

sheet_step* sheet_journal::take_redo() {
    if (!can_redo() || depth_ > 0) return nullptr;
    return &steps_[position_++];
}

void sheet_journal::clear() {
    steps_.clear();
    position_ = 0;
    clean_ = 0;
}

}  // namespace numora

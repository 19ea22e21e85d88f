// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_lines.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace numora {

// Changes the lines of a sheet, tells the observers and leaves in the journal what an undo needs.
// The changes go through record, which adds the current cursor; while a step object lives, the
// journal gathers them into one step. Undo and redo fetch a step and pass its changes to revert,
// while a replay object keeps record silent.
void sheet_lines::record(sheet_change change) {
    if (!replaying_) journal_.record(std::move(change), cursor());
}

void sheet_lines::set(std::size_t i, line_record l) {
    line_record& at = lines_.at(i);
    sheet_change c{sheet_change::kind::replaced, i, 0, {}};
    c.lines.push_back(std::exchange(at, std::move(l)));
    record(std::move(c));
    announce([i](sheet_observer& o) { o.lines_changed(i, i); });
}

void sheet_lines::rewritten(std::size_t i, line_record before, bool after_history_move) {
    sheet_change c{sheet_change::kind::replaced, i, 0, {}};
    c.lines.push_back(std::move(before));
    if (after_history_move)
        journal_.amend(std::move(c));
    else
        record(std::move(c));
}

std::size_t sheet_lines::insert(std::size_t at, line_record l) {
    std::vector<line_record> one;
    one.push_back(std::move(l));
    return insert(at, std::move(one));
}

std::size_t sheet_lines::insert(std::size_t at, std::vector<line_record> lines) {
    at = std::min(at, lines_.size());
    const std::size_t count = lines.size();
    if (count == 0) return at;
    announce([=](sheet_observer& o) { o.lines_about_to_be_inserted(at, count); });
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    record({sheet_change::kind::inserted, at, count, {}});
    announce([=](sheet_observer& o) { o.lines_inserted(at, count); });
    return at;
}

void sheet_lines::remove(std::size_t at, std::size_t count) {
    if (at >= lines_.size()) return;
    // Limits the count to the lines left: with 10 lines, removing 5 from 8 takes 2. The
    // subtraction cannot wrap, as `at` is below the size here.
    count = std::min(count, lines_.size() - at);
    if (count == 0) return;
    announce([=](sheet_observer& o) { o.lines_about_to_be_removed(at, count); });
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(at);
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    sheet_change c{sheet_change::kind::removed, at, 0, {}};
    c.lines.assign(std::make_move_iterator(first), std::make_move_iterator(last));
    lines_.erase(first, last);
    // Keeps the current line inside the sheet, at the new last line or at 0 when none is left.
    // This comes before record, which stores the cursor.
    if (current_ >= lines_.size() && current_ > 0) current_ = lines_.size() ? lines_.size() - 1 : 0;
    record(std::move(c));
    announce([=](sheet_observer& o) { o.lines_removed(at, count); });
}

void sheet_lines::swap(std::size_t a, std::size_t b) {
    const std::size_t upper = std::min(a, b);
    const std::size_t lower = std::max(a, b);
    std::swap(lines_.at(upper), lines_.at(lower));
    record({sheet_change::kind::swapped, upper, lower, {}});
    announce([=](sheet_observer& o) { o.lines_changed(upper, lower); });
}

void sheet_lines::assign(std::vector<line_record> lines) {
    announce([](sheet_observer& o) { o.sheet_about_to_reset(); });
    sheet_change c{sheet_change::kind::reset, 0, 0, std::exchange(lines_, std::move(lines))};
    current_ = 0;
    record(std::move(c));
    announce([](sheet_observer& o) { o.sheet_reset(); });
}

// --- announcing a reset ---------------------------------------------------------------------

sheet_lines::reset_scope::reset_scope(sheet_lines& lines) : lines_(lines) {
    // Announced before the counter rises and, in the destructor, after it falls, since announce is
    // silent while resetting_ is not zero. An inner scope therefore announces nothing.
    lines_.announce([](sheet_observer& o) { o.sheet_about_to_reset(); });
    ++lines_.resetting_;
}

sheet_lines::reset_scope::~reset_scope() {
    --lines_.resetting_;
    lines_.announce([](sheet_observer& o) { o.sheet_reset(); });
}

// --- undo -------------------------------------------------------------------------------------

sheet_lines::step::step(sheet_lines& lines) : step(lines, lines.cursor()) {}

sheet_lines::step::step(sheet_lines& lines, sheet_cursor before) : lines_(lines) {
    lines_.journal_.open(before);
}

sheet_lines::step::~step() {
    lines_.journal_.close(lines_.cursor());
}

// Each case leaves in `c` the change that reverts what it just did, so a second call brings the
// lines back. The calls to insert, remove and swap make their usual announcements, but add no
// history during a replay.
void sheet_lines::revert(sheet_change& c) {
    switch (c.what) {
        case sheet_change::kind::replaced: {
            std::swap(c.lines.front(), lines_.at(c.at));
            const std::size_t i = c.at;
            announce([i](sheet_observer& o) { o.lines_changed(i, i); });
            break;
        }
        case sheet_change::kind::inserted: {
            const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(c.at);
            // Copied first, because remove moves the lines into a change of its own, which record
            // drops during a replay.
            std::vector<line_record> taken(first, first + static_cast<std::ptrdiff_t>(c.other));
            remove(c.at, c.other);
            c = {sheet_change::kind::removed, c.at, 0, std::move(taken)};
            break;
        }
        case sheet_change::kind::removed: {
            // Counted before the move, after which the size of `c.lines` cannot be relied on.
            const std::size_t count = c.lines.size();
            insert(c.at, std::move(c.lines));
            c = {sheet_change::kind::inserted, c.at, count, {}};
            break;
        }
        case sheet_change::kind::swapped:
            swap(c.at, c.other);
            break;
        case sheet_change::kind::reset: {
            std::vector<line_record> now = std::exchange(c.lines, {});
            announce([](sheet_observer& o) { o.sheet_about_to_reset(); });
            std::swap(now, lines_);
            announce([](sheet_observer& o) { o.sheet_reset(); });
            c.lines = std::move(now);
            break;
        }
    }
}

// While an undo or a redo replays a step, its changes are no new step.
class sheet_lines::replay {
public:
    explicit replay(sheet_lines& lines) : lines_(lines) { lines_.replaying_ = true; }
    // Clearing the flag here ends the replay even when a revert throws.
    ~replay() { lines_.replaying_ = false; }
    replay(const replay&) = delete;
    replay& operator=(const replay&) = delete;

private:
    sheet_lines& lines_;
};

std::optional<sheet_cursor> sheet_lines::undo() {
    sheet_step* s = journal_.take_undo();
    // There is also no step while a group is open, so an undo cannot run in the middle of one.
    if (!s) return std::nullopt;
    replay r(*this);
    // Last change first, since a change's indexes fit the lines as they stood right after it.
    // After an insert at 2 and a removal at 0, the removed line must return before index 2 is
    // right again.
    for (auto c = s->changes.rbegin(); c != s->changes.rend(); ++c) revert(*c);
    return s->before;
}

std::optional<sheet_cursor> sheet_lines::redo() {
    sheet_step* s = journal_.take_redo();
    if (!s) return std::nullopt;
    replay r(*this);
    // The undo turned each change into its opposite without moving it within the step, so going
    // forwards repeats them in the order they were made.
    for (sheet_change& c : s->changes) revert(c);
    return s->after;
}

}  // namespace numora

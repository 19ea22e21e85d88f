// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history of a sheet. The lines' own primitives (set, insert,
// remove, swap, assign) each leave a change that keeps only what they
// replaced, so a step costs what it changed, never a copy of the sheet. The
// changes of one user operation are gathered into one step; reverting a
// change turns it into the change that reverts it back, so the same record
// serves undo and redo.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "sheet/line_record.h"
#include "sheet/sheet_column.h"

namespace numora {

// Where the grid's cursor was: the current line and the column.
struct sheet_cursor {
    std::size_t row = 0;
    sheet_column column = sheet_column::variable;

    friend bool operator==(const sheet_cursor&, const sheet_cursor&) = default;
};

// One primitive change of the lines, with what it takes to revert it.
struct sheet_change {
    enum class kind {
        replaced,  // line `at` was replaced; `lines` holds the other version
        inserted,  // `count` lines were inserted at `at`
        removed,   // `lines` were removed from `at`
        swapped,   // lines `at` and `other` swapped their contents
        reset,     // every line was replaced; `lines` holds the other set
    };
    kind what = kind::replaced;
    std::size_t at = 0;
    std::size_t other = 0;  // swapped: the second line; inserted: the count
    std::vector<line_record> lines;
};

struct sheet_step {
    std::vector<sheet_change> changes;
    sheet_cursor before;
    sheet_cursor after;
};

class sheet_journal {
public:
    // Steps kept; the oldest goes when another is added.
    static constexpr std::size_t kept_steps = 200;

    // A group of changes that becomes one step. Groups nest: an inner one
    // joins the outermost, whose cursor and end count.
    void open(sheet_cursor before);
    void close(sheet_cursor after);

    // A change made outside any group is a step of its own.
    void record(sheet_change change, sheet_cursor cursor);

    // A change made while the history moved (the recalculation after an undo
    // or a redo rewrote a name): it joins the step before the present state,
    // if there is one.
    void amend(sheet_change change);

    bool can_undo() const { return position_ > 0; }
    bool can_redo() const { return position_ < steps_.size(); }
    // The step to revert for an undo or a redo; the history moves past it.
    sheet_step* take_undo();
    sheet_step* take_redo();

    // The state a document last saved or loaded.
    void mark_clean() { clean_ = position_; }
    // The document changed in a way no step can bring back.
    void forget_clean() { clean_.reset(); }
    bool at_clean() const { return clean_ == position_; }
    // Forgets every step; the lines as they are count as clean.
    void clear();

private:
    void push(sheet_step step);

    std::deque<sheet_step> steps_;
    std::size_t position_ = 0;  // steps done; those after it can be redone
    std::optional<std::size_t> clean_ = 0;
    int depth_ = 0;
    sheet_step open_;
};

}  // namespace numora

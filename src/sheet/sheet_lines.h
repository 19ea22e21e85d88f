// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/observer.h"
#include "sheet/line_record.h"
#include "sheet/sheet_column.h"
#include "sheet/sheet_journal.h"

namespace numora {

// Told of every change of a sheet; the grid's model and view and the
// document listen. Changes of the lines come in pairs: "about to" before
// the lines change, the other after.
class sheet_observer {
public:
    virtual ~sheet_observer() = default;
    virtual void sheet_about_to_reset() {}
    virtual void sheet_reset() {}
    virtual void lines_changed(std::size_t first, std::size_t last) {}
    // Only what a recalculation writes changed in these lines: results,
    // values and marks; their names, expressions and comments are as they
    // were.
    virtual void results_changed(std::size_t first, std::size_t last) {
        lines_changed(first, last);
    }
    virtual void lines_about_to_be_inserted(std::size_t first, std::size_t count) {}
    virtual void lines_inserted(std::size_t first, std::size_t count) {}
    virtual void lines_about_to_be_removed(std::size_t first, std::size_t count) {}
    virtual void lines_removed(std::size_t first, std::size_t count) {}
    virtual void sheet_modified() {}
    // The sheet wants the input focus in a cell (when its window is shown).
    virtual void focus_cell(std::size_t row, sheet_column column) {}
    virtual void refresh_buttons() {}
    // An undo or a redo moved the history; `clean` when the lines are now as
    // the document last saved or loaded them.
    virtual void history_moved(bool clean) {}
};

// The working copy of a sheet: its lines in order, the current cell, the
// observers that hear of every change and the undo history. Each change is
// announced as it is made and kept in the history (sheet_journal).
class sheet_lines {
public:
    sheet_lines() = default;
    sheet_lines(const sheet_lines&) = delete;
    sheet_lines& operator=(const sheet_lines&) = delete;

    const std::vector<line_record>& all() const { return lines_; }
    std::size_t size() const { return lines_.size(); }
    const line_record& operator[](std::size_t i) const { return lines_[i]; }

    // Replaces one line.
    void set(std::size_t i, line_record l);
    // Inserts lines before `at` (at the end when `at` is past it); the
    // place they went to.
    std::size_t insert(std::size_t at, line_record l);
    std::size_t insert(std::size_t at, std::vector<line_record> lines);
    // Removes `count` lines from `at` (fewer when the sheet ends first).
    void remove(std::size_t at, std::size_t count = 1);
    // Swaps the whole contents of two lines.
    void swap(std::size_t a, std::size_t b);
    // Replaces every line; the first becomes current.
    void assign(std::vector<line_record> lines);

    // For the recalculation, which writes in place and announces what it did
    // itself; its results are no undo steps, the names and conditions it
    // rewrites it hands to rewritten().
    std::vector<line_record>& records() { return lines_; }
    // Line i was rewritten in place (its indentation or its empty condition):
    // the undo history keeps what it was, in the step being made or, after
    // an undo or a redo, in the step before the state reached.
    void rewritten(std::size_t i, line_record before, bool after_history_move = false);

    // While it lives, changes are announced as one reset at its end (the
    // dish totals insert and move lines in the middle of a recalculation).
    class [[nodiscard]] reset_scope {
    public:
        explicit reset_scope(sheet_lines& lines);
        ~reset_scope();
        reset_scope(const reset_scope&) = delete;
        reset_scope& operator=(const reset_scope&) = delete;

    private:
        sheet_lines& lines_;
    };

    // --- undo ----------------------------------------------------------------------------
    // While it lives, every change joins one undo step; the cursor is put
    // back to `before` by an undo and to where it stands at the end by a redo.
    class [[nodiscard]] step {
    public:
        explicit step(sheet_lines& lines);
        step(sheet_lines& lines, sheet_cursor before);
        ~step();
        step(const step&) = delete;
        step& operator=(const step&) = delete;

    private:
        sheet_lines& lines_;
    };
    sheet_journal& journal() { return journal_; }
    const sheet_journal& journal() const { return journal_; }
    // Reverts the last step, or makes the last reverted one again; the cursor
    // of the step, nothing when there was none.
    std::optional<sheet_cursor> undo();
    std::optional<sheet_cursor> redo();
    sheet_cursor cursor() const { return {current_, active_column_}; }

    // The current line (0-based), as the grid's current row, and the
    // column of the current cell as the grid last reported it.
    std::size_t current() const { return current_; }
    void set_current(std::size_t i) { current_ = i; }
    bool has_current() const { return current_ < lines_.size(); }
    sheet_column active_column() const { return active_column_; }
    void set_active_column(sheet_column c) { active_column_ = c; }

    [[nodiscard]] subscription subscribe(sheet_observer& o) { return observers_.subscribe(o); }
    template <class F>
    void notify(F&& f) const {
        observers_.notify(std::forward<F>(f));
    }

private:
    class replay;
    void record(sheet_change change);
    void revert(sheet_change& change);
    template <class F>
    void announce(F&& f) const {
        if (resetting_ == 0) notify(std::forward<F>(f));
    }

    std::vector<line_record> lines_;
    std::size_t current_ = 0;
    sheet_column active_column_ = sheet_column::variable;
    observer_list<sheet_observer> observers_;
    sheet_journal journal_;
    bool replaying_ = false;
    int resetting_ = 0;
};

}  // namespace numora

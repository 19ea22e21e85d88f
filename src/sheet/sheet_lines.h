// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "platform/observer.h"
#include "sheet/line_record.h"

namespace numora {

// The nine columns of the sheet, in the order of the grid.
enum class sheet_column : int {
    variable = 0,
    expression,
    result,
    comments,
    value1,
    value2,
    value3,
    value4,
    value5,
};
inline constexpr int sheet_column_count = 9;

// Told of every change of a sheet; the grid's model and view and the
// document listen. Changes of the lines come in pairs: "about to" before
// the lines change, the other after.
class sheet_observer {
public:
    virtual ~sheet_observer() = default;
    virtual void sheet_about_to_reset() {}
    virtual void sheet_reset() {}
    virtual void lines_changed(std::size_t first, std::size_t last) {}
    virtual void lines_about_to_be_inserted(std::size_t first, std::size_t count) {}
    virtual void lines_inserted(std::size_t first, std::size_t count) {}
    virtual void lines_about_to_be_removed(std::size_t first, std::size_t count) {}
    virtual void lines_removed(std::size_t first, std::size_t count) {}
    virtual void sheet_modified() {}
    // The sheet wants the input focus in a cell (when its window is shown).
    virtual void focus_cell(std::size_t row, sheet_column column) {}
    virtual void refresh_buttons() {}
};

// The working copy of a sheet: its lines in order, the current cell, and
// the observers that hear of every change. Each change is announced as it
// is made.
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
    // Inserts a line before `at` (at the end when `at` is past it); the
    // place it went to.
    std::size_t insert(std::size_t at, line_record l);
    void remove(std::size_t at);
    // Swaps the whole contents of two lines.
    void swap(std::size_t a, std::size_t b);
    // Replaces every line; the first becomes current.
    void assign(std::vector<line_record> lines);

    // For the recalculation and the dish totals, which change the lines in
    // place and announce what they did themselves.
    std::vector<line_record>& records() { return lines_; }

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
    std::vector<line_record> lines_;
    std::size_t current_ = 0;
    sheet_column active_column_ = sheet_column::variable;
    observer_list<sheet_observer> observers_;
};

}  // namespace numora

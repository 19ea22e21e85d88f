// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Find" of a grid as core sees it: the text to look for and the
// search through every column of the grid from the current cell on. Its
// window is ui::es_find_in_grid_view.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace numora {

class es_grid;
class prompter;

struct es_grid_cell {
    std::size_t row = 0;
    std::size_t column = 0;  // in the grid's column collection
    friend bool operator==(const es_grid_cell&, const es_grid_cell&) = default;
};

// True when the value the grid shows in the cell matches the text looked
// for (trimmed, upper case): a text contains it, ignoring case; a number
// equals its value when it begins with a digit; a date or date-time equals
// it read as one (yyyy/mm/dd, also with "-" or "."); a logical value is
// true when it is a part of ".T.Y." and false when it is a part of ".F.N.".
bool es_find_matches(const es_grid& grid, std::size_t row, std::size_t column,
                     std::string_view wanted);

// The first matching cell from the grid's current record on (the first
// record when it stands on none), going forward through the records and,
// in each, through the columns in the order of the collection; in the
// starting record only the columns shown after Last_column count. Nothing
// when none matches or the text is empty.
std::optional<es_grid_cell> es_find_next(const es_grid& grid, std::string_view text);

class es_find_in_grid {
public:
    static constexpr std::string_view caption = "Find";
    static constexpr int text_width = 50;  // the text box takes at most 50 characters

    es_find_in_grid(es_grid& grid, prompter& messages) : grid_(grid), messages_(messages) {}

    // The text box "Look for".
    std::string Look_for;

    // "Find": at a match the matching record becomes current and the
    // matching column is where the next search starts; the dialog stays
    // open. Without a match the grid stays on its starting record after
    // "Value not found !".
    std::optional<es_grid_cell> Find();

    es_grid& grid() { return grid_; }

private:
    es_grid& grid_;
    prompter& messages_;
};

}  // namespace numora

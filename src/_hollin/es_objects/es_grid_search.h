// SPDX-License-Identifier: GPL-3.0-or-later
// The type-ahead window of a grid (the form es_grid_search) as core sees
// it: the list dialogs open it when a letter or digit is typed into a
// read-only list on a column whose field names the index tag the list is
// now ordered by. Every change of its search box moves the list to the
// first record, in the order of the field, that matches. Its window is
// ui::es_grid_search_view.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace numora {

class es_grid;
class program_registry;

class es_grid_search {
public:
    static constexpr std::string_view caption = "Seach by first simbols";
    // The search mode shared with the lookup control: 1 by the first
    // characters, 2 by a part anywhere; it exists once the user changed it.
    static constexpr std::string_view mode_variable = "Grid_Search_SFor";
    static constexpr std::string_view mode_captions[2] = {"by first symbols", "by substring"};
    static constexpr std::string_view number_mask = "9999999999999999.999999999";

    // The field to search (also the tag the list is ordered by), its type
    // ("C" or "N") and the key field of the list (none: the field itself).
    es_grid_search(es_grid& grid, program_registry& registry, std::string_view field, char type,
                   std::string_view key = {});

    const std::string& Field() const { return field_; }
    char Type() const { return type_; }
    const std::string& Key() const { return key_; }
    // The alias that was selected when the window opened: the list's.
    const std::string& Alias() const { return alias_; }

    // 1 or 2: Grid_Search_SFor when it holds one of them, else 1.
    int mode() const { return mode_; }
    // The user changed the mode: it is kept in Grid_Search_SFor, created
    // program-wide when missing.
    void set_mode(int mode);
    // Text fields offer the choice of the mode.
    bool shows_modes() const { return type_ == 'C'; }
    // As many "X" as the field is wide, or the mask of a number.
    std::string input_mask() const;
    int field_width() const;

    // The search box changed: the text left of the cursor, trimmed, in
    // capitals, without single quotes; nothing is done for an empty text.
    // True when a record was found and the list moved to it.
    bool search_text(std::string_view left_of_cursor);
    // The number box changed: the record with the greatest value not above
    // the number, else the one with the smallest value not below it.
    bool search_number(double n);

    // The row a search lands on, without moving the list.
    std::optional<std::size_t> find_text(std::string_view left_of_cursor) const;
    std::optional<std::size_t> find_number(double n) const;

private:
    // The first row of the list whose key field (or searched field) has
    // the value of the found row's.
    std::optional<std::size_t> landing_row(std::size_t found) const;
    bool move_to(std::optional<std::size_t> found);

    es_grid& grid_;
    program_registry& registry_;
    std::string field_;
    char type_;
    std::string key_;
    std::string alias_;
    int mode_ = 1;
};

}  // namespace numora

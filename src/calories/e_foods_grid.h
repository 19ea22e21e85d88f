// SPDX-License-Identifier: GPL-3.0-or-later
// A lower grid of the foods list: the measures or the nutrient rows of the
// current food only. It is browsed in its own colour and edited in black;
// while edited, either every column of a field or a single field (the
// amounts) takes what the user types, written to the table at once; with a
// single field edited, the other columns keep the browsing colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "_hollin/es_objects/es_grid.h"

namespace numora {

class e_foods_grid final : public es_grid {
public:
    e_foods_grid(es_form_data& form, rgb_colour browse_colour);

    // Shows the rows whose FOOD is that food's IDENT; none for an empty one.
    void show_food(std::string_view food);
    const std::string& food() const { return food_; }

    // Edit mode: every field column, or only the column of `only_field`.
    void set_edit_mode(bool on, std::string_view only_field = {});

    bool editing() const override { return editing_; }
    bool cell_editable(std::size_t column) const override;
    rgb_colour default_foreground() const override {
        return editing_ ? rgb_colour{0, 0, 0} : browse_colour_;
    }

    // Appends a record, shows it as the current row; its rowid, or none when
    // the table refused it (reported).
    std::optional<std::int64_t> append(const tablestore::record& fields);
    // Deletes the current row; false when there is none or the table
    // refused (reported).
    bool remove_current();

private:
    rgb_colour browse_colour_;
    std::string food_;
    bool editing_ = false;
    std::string only_field_;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/e_foods_grid.h"

#include "_hollin/es_objects/es_data_session.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

e_foods_grid::e_foods_grid(es_form_data& form, rgb_colour browse_colour)
    : es_grid(form), browse_colour_(browse_colour) {
    foreground_rule = [this](const row&, std::size_t column) -> std::optional<rgb_colour> {
        // Only the amounts edited: the names stay in the browsing colour.
        if (editing_ && !only_field_.empty() && !cell_editable(column)) return browse_colour_;
        return std::nullopt;
    };
}

void e_foods_grid::show_food(std::string_view food) {
    const std::string now(trim_trailing(food));
    // Another food's rows start from their first one.
    if (now != food_) set_current_row(std::nullopt);
    food_ = now;
    // Identifiers are upper-case letters and digits: without a food the
    // condition names a FOOD no row can hold, so rows without a food stay
    // out of sight as well.
    Filter = {condition{"FOOD", compare::equal, value::of_text(food_.empty() ? "<none>" : food_)}};
    refresh();
    if (!current_row() && row_count() > 0) set_current_row(0);
}

void e_foods_grid::set_edit_mode(bool on, std::string_view only_field) {
    const std::string only = on ? to_upper_ascii(trimmed(only_field)) : std::string();
    if (editing_ == on && only_field_ == only) return;
    editing_ = on;
    only_field_ = only;
    notify_edit_mode(on);
}

bool e_foods_grid::cell_editable(std::size_t column) const {
    if (!editing_ || column >= columns().size()) return false;
    const es_grid_column& c = columns()[column];
    // A linked column shows the record it names: it is renamed in its own list.
    if (!c.shows_field()) return false;
    return only_field_.empty() || c.field == only_field_;
}

std::optional<std::int64_t> e_foods_grid::append(const record& fields) {
    database* d = db();
    if (!d) return std::nullopt;
    auto added = d->insert(table_name(), fields);
    if (!added) {
        session().report(added.error(), "APPEND");
        return std::nullopt;
    }
    refresh();
    go_rowid(*added);
    return *added;
}

bool e_foods_grid::remove_current() {
    const auto row = current_row();
    database* d = db();
    if (!row || !d) return false;
    if (auto s = d->remove(table_name(), row_at(*row).rowid()); !s) {
        session().report(s.error(), "DELETE");
        return false;
    }
    refresh();
    return true;
}

}  // namespace numora

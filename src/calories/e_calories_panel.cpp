// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/e_calories_panel.h"

#include "calories/calorie_mode.h"
#include "documents/e_calculator_object.h"

namespace numora {

// Passes the panel's choices on: the group goes to the calorie mode, the date straight to the
// document's properties.
e_calories_panel::e_calories_panel(e_calculator_object& document, calorie_mode& calories)
    : document_(document), calories_(calories) {}

bool e_calories_panel::set_group(bool chosen_by_user) {
    if (!calories_.set_group(Group)) return false;
    // Reached only once the group was accepted; load sets Group alone, so showing a calculation
    // does not modify it.
    if (chosen_by_user) document_.Set_Modified();
    return true;
}

bool e_calories_panel::choose_group(int position) {
    // Positions count from 1; 0 or 8 is refused before Group changes.
    if (position < 1 || position > static_cast<int>(meal_groups.size())) return false;
    Group = position;
    return set_group(true);
}

void e_calories_panel::load() {
    Group = calories_.group_position();
}

std::optional<civil_date> e_calories_panel::Date() const {
    const e_calc_properties* p = document_.Properties_Object();
    return p ? p->Date : std::nullopt;
}

bool e_calories_panel::leave_date(std::optional<civil_date> date) {
    e_calc_properties* p = document_.Properties_Object();
    return p && p->leave_date(date);
}

}  // namespace numora

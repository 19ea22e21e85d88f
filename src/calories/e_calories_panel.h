// SPDX-License-Identifier: GPL-3.0-or-later
// The calories panel at the left of the sheet, as the document keeps it
// while the calorie layout is shown: the meal in the group box and the date
// of the calculation. Its actions ("Add food", "Add dish", "Food weight")
// are the document's operations.
#pragma once

#include <optional>

#include "platform/evaluator/civil_date.h"

namespace numora {

class calorie_mode;
class e_calculator_object;

class e_calories_panel {
public:
    e_calories_panel(e_calculator_object& document, calorie_mode& calories);

    // The group box's position, 1 ("Breakfast") to 7 ("Other").
    int Group = 1;

    // The box's meal becomes the calculation's group; a choice of the user
    // also changes the document. False when groups cannot be opened.
    bool set_group(bool chosen_by_user);
    // A choice in the group box.
    bool choose_group(int position);
    // The box shows the group of the calculation just loaded.
    void load();

    // The date box edits the calculation's date in place; an invalid date
    // is refused with a message and the old one stays.
    std::optional<civil_date> Date() const;
    bool leave_date(std::optional<civil_date> date);

private:
    e_calculator_object& document_;
    calorie_mode& calories_;
};

}  // namespace numora

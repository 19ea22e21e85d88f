// SPDX-License-Identifier: GPL-3.0-or-later
// The names button at the right end of the name box in the calorie layout:
// a document command button whose action is the pop-up of the names that
// earlier calorie calculations carry, so that meals are filed under the
// same names (the calorie reports group them by name).
#pragma once

namespace numora {

class calorie_mode;
class e_calculator_object;

class e_numora_cm_names {
public:
    e_numora_cm_names(e_calculator_object& document, calorie_mode& calories);

    // The pop-up; a chosen name goes into the name box and the document
    // registers the change. False when nothing was chosen.
    bool Click();

private:
    e_calculator_object& document_;
    calorie_mode& calories_;
};

}  // namespace numora

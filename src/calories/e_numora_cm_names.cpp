// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/e_numora_cm_names.h"

#include "calories/calorie_mode.h"
#include "documents/e_calculator_object.h"

namespace numora {

// Lets the user pick a name and reports it as a change of the name box; Changed_Object is set
// first because Change_Event takes no argument.
e_numora_cm_names::e_numora_cm_names(e_calculator_object& document, calorie_mode& calories)
    : document_(document), calories_(calories) {}

bool e_numora_cm_names::Click() {
    if (!calories_.choose_name()) return false;
    document_.Changed_Object = &document_.Name_;
    document_.Change_Event();
    return true;
}

}  // namespace numora

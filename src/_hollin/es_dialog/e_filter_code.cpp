// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_filter_code.h"

#include "_hollin/es_objects/es_control_rules.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"

namespace numora {

// Aligns a changed code to the field's width when its box is left; an empty upper bound copies the
// lower one, which from_left has aligned if it was changed.
void e_filter_code::from_left(bool changed) {
    if (changed) From_Value = right_aligned_code(From_Value, Lenght);
}

void e_filter_code::to_left(bool changed) {
    if (trimmed(To_Value).empty())
        To_Value = From_Value;
    else if (changed)
        To_Value = right_aligned_code(To_Value, Lenght);
}

}  // namespace numora

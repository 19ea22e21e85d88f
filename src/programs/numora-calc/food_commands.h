// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc's command on the food database of the data folder: --foods,
// so that a script can see which foods a data folder holds (the starter
// table a first setup brings, say).
#pragma once

#include "sheet/sheet_text.h"

namespace numora {

class es_form_data;

// Prints CODE, NAME and ENERGY (kilocalories per 100 g) of every food in
// the table's order. 0 when listed; 1, after the message, when the foods
// cannot be read.
int list_foods(es_form_data& form, sheet_text_format format);

}  // namespace numora

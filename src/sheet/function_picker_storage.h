// SPDX-License-Identifier: GPL-3.0-or-later
// The tables behind the function picker: the user-defined functions it
// lists, read from the functions' headers, and its rows written as the
// table allfunctions of the window's data session, which the list dialogs
// show.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "sheet/function_catalogue.h"

namespace numora {

class es_form_data;

inline constexpr std::string_view allfunctions_alias = "allfunctions";

// The user-defined functions ordered by name; nothing when the table
// cannot be read. The table is given back when it was opened here.
std::optional<std::vector<stored_function>> read_stored_functions(es_form_data& form);

// Writes the rows into a new allfunctions table of the form's session.
void write_allfunctions_table(es_form_data& form, const std::vector<function_row>& rows);

}  // namespace numora

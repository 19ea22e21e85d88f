// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_explorer/e_folder_grid.h"

namespace numora {

// Sets the grid's columns for an alias and goes to row 0 when rows exist but none is current.
bool e_folder_grid::show(std::string_view alias, std::string_view except, std::string_view table) {
    if (!set_columns(alias, except, table)) return false;
    if (!positioned() && row_count() > 0) set_current_row(0);
    return true;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The folder grid of an explorer: the records of the selected folder,
// read-only, without delete marks, record marks or grid lines.
#pragma once

#include <string_view>

#include "_hollin/es_objects/es_grid.h"

namespace numora {

class e_folder_grid : public es_grid {
public:
    using es_grid::es_grid;

    // Shows the alias with every field but those left out; captions and
    // linked fields as the table they come from has them. A list that was
    // just made stands on its first record.
    bool show(std::string_view alias, std::string_view except, std::string_view table);
};

}  // namespace numora

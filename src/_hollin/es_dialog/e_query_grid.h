// SPDX-License-Identifier: GPL-3.0-or-later
// The result grid of the query window: the framework's grid over the
// result table, read-only, its columns built with the searched table's
// captions and links.
#pragma once

#include "_hollin/es_objects/es_grid.h"

namespace numora {

class e_query;

class e_query_grid : public es_grid {
public:
    using es_grid::es_grid;
    // One column per field of the query's result but IDENT, with the
    // captions and links of the searched table; the result's current record
    // is the grid's current row. False when the result is not open.
    bool show_result(const e_query& query);
};

}  // namespace numora

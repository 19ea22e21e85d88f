// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_query_grid.h"

#include "_hollin/es_dialog/e_query.h"
#include "_hollin/es_objects/es_data_session.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"

namespace numora {

bool e_query_grid::show_result(const e_query& query) {
    if (!query.result_open()) return false;
    // The columns come from the result's alias, but the captions and links are looked up under the
    // searched table's name.
    return set_columns(query.Alias, "IDENT", to_upper_ascii(query.session().table_of(query.Table)));
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "food_commands.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "data_commands.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

// Fetches the whole food table in rowid order, then turns the rows into text and prints them
// through write_list. The status is 1 when the table cannot be used or fetched, or when standard
// output has failed.
int list_foods(es_form_data& form, sheet_text_format format) {
    if (!form.Use(tables::numora_foods)) return 1;
    es_data_session& session = form.session();
    database* db = session.database_of(tables::numora_foods);
    if (!db) return 1;
    auto foods = db->fetch(query(session.table_of(tables::numora_foods)).order_by_rowid());
    // Closed before the result is checked, so that a failed fetch leaves the table closed as well.
    form.Close(tables::numora_foods);
    if (!foods) {
        session.report(foods.error(), "LIST");
        return 1;
    }
    std::vector<std::vector<std::string>> rows;
    rows.reserve(foods->size());
    for (const row& f : *foods) {
        char energy[64];
        // Fixed notation: 52.5 becomes 52.5000000 and a tiny value gets no exponent before
        // E_TruncZero takes the text.
        std::snprintf(energy, sizeof energy, "%.7f", f.number("ENERGY"));
        rows.push_back({trimmed(f.text("CODE")), std::string(trim_trailing(f.text("NAME"))),
                        E_TruncZero(energy)});
    }
    std::ostringstream out;
    write_list(out, {"CODE", "NAME", "ENERGY"}, rows, format);
    std::cout << out.str();
    return std::cout.good() ? 0 : 1;
}

}  // namespace numora

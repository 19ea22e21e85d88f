// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/calculation_tables.h"

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"

namespace numora {

// Resolves the headers, items and groups tables for one joined SQL statement and reads typed
// columns from its rows. The database pointers are compared, and the caller gets either one shared
// database with quoted names or nothing.
std::optional<calculation_tables> calculation_tables_of(es_form_data& form) {
    es_data_session& session = form.session();
    tablestore::database* db = session.database_of(tables::numora_headers);
    // Without the null test, three tables that are all unopened would compare equal and pass as
    // one database.
    if (!db || session.database_of(tables::numora_items) != db ||
        session.database_of(tables::groups) != db)
        return std::nullopt;
    return calculation_tables{
        db, tablestore::quote_identifier(session.table_of(tables::numora_headers)),
        tablestore::quote_identifier(session.table_of(tables::numora_items)),
        tablestore::quote_identifier(session.table_of(tables::groups))};
}

std::string text_column(tablestore::statement& s, int i) {
    const auto v = s.column(i);
    return v.is_text() ? std::string(trim_trailing(v.text)) : std::string();
}

double number_column(tablestore::statement& s, int i) {
    const auto v = s.column(i);
    return v.is_number() ? v.number : 0.0;
}

}  // namespace numora

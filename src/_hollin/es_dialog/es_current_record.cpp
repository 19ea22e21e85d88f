// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/es_current_record.h"

#include <memory>
#include <string>
#include <vector>

#include "_hollin/es_objects/es_data_session.h"

namespace numora {

using namespace tablestore;

std::optional<row> record_by_rowid(database& db, std::string_view table, std::int64_t rowid) {
    // The table name becomes part of the SQL text, so it must be a plain name; the rowid is bound
    // as a parameter instead.
    if (!is_plain_name(table)) return std::nullopt;
    // The rowid is selected last so that the fields keep positions from 0: a table of 5 fields
    // gives 6 columns, of which 0 to 4 are copied.
    auto st = db.prepare("SELECT *, rowid FROM " + quote_identifier(table) + " WHERE rowid=?");
    if (!st) return std::nullopt;
    if (!st->bind_int(1, rowid)) return std::nullopt;
    auto has = st->step();
    // A rowid with no record gives the same empty answer as a failed step.
    if (!has || !*has) return std::nullopt;
    auto names = std::make_shared<std::vector<std::string>>();
    std::vector<value> values;
    const int fields = st->column_count() - 1;  // the last column is the rowid
    for (int i = 0; i < fields; ++i) {
        names->push_back(st->column_name(i));
        values.push_back(st->column(i));
    }
    return row(std::move(names), std::move(values), rowid);
}

std::optional<row> current_record(es_data_session& session, std::string_view alias) {
    const auto* t = session.find_alias(alias);
    if (!t || !t->current) return std::nullopt;
    database* db = session.database_of(alias);
    if (!db) return std::nullopt;
    // The record is read by the table name held for the alias, not by the alias itself.
    return record_by_rowid(*db, t->table, *t->current);
}

}  // namespace numora

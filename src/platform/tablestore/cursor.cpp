// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/cursor.h"

#include <sqlite3.h>

#include "platform/tablestore/field_values.h"

namespace numora::tablestore {

// Steps a prepared statement and turns each result into a row, using column names and declared
// types gathered once at construction. With a rowid, column 0 is kept out of the names, types and
// values and becomes the row's rowid.
cursor::cursor(statement st, bool with_rowid) : st_(std::move(st)), rowid_(with_rowid) {
    auto names = std::make_shared<std::vector<std::string>>();
    for (int i = rowid_ ? 1 : 0; i < st_.column_count(); ++i) {
        names->push_back(st_.column_name(i));
        types_.push_back(declared_kind(sqlite3_column_decltype(st_.handle(), i)));
    }
    names_ = std::move(names);
}

result<bool> cursor::next() {
    auto r = st_.step();
    if (!r) return r.error();
    // At the end, as on an error, current_ keeps the last row read.
    if (!*r) return false;
    std::vector<value> values;
    const int first = rowid_ ? 1 : 0;
    values.reserve(static_cast<std::size_t>(st_.column_count() - first));
    // types_ has no entry for the rowid: with one, column 1 uses types_[0].
    for (int i = first; i < st_.column_count(); ++i)
        values.push_back(read_column(st_.handle(), i, types_[static_cast<std::size_t>(i - first)]));
    current_ = row(names_, std::move(values), rowid_ ? st_.column_int(0) : 0);
    return true;
}

}  // namespace numora::tablestore

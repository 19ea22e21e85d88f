// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/record_writer.h"

#include <sqlite3.h>

#include "platform/tablestore/database.h"
#include "platform/tablestore/field_values.h"
#include "platform/tablestore/statement.h"

namespace numora::tablestore {

// Writes records through two SQL texts made beforehand, one for inserts and one for updates. Both
// paths check the number of values, take the statement from the database's cache, convert and bind
// the values in field order, and then step it once. The first value that fails stops the write
// before the step.
status record_writer::bind_fields(sqlite3_stmt* st, const std::vector<value>& values) {
    // SQLite numbers parameters from 1, so value 0 goes to parameter 1.
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto cv = to_field(table_, fields_[i], values[i], true);
        if (!cv) return in_file(cv.error(), db_->file_);
        if (const int rc = bind_one(st, static_cast<int>(i + 1), *cv); rc != SQLITE_OK)
            return db_->error_from(rc);
    }
    return {};
}

result<std::int64_t> record_writer::insert(const std::vector<value>& values) {
    // bind_fields indexes fields_ by the position of the value, so the counts must agree first.
    if (values.size() != fields_.size())
        return own_error(error_kind::bad_value, "The number of values does not match the fields.",
                         db_->file_);
    auto st = db_->cached(insert_sql_);
    if (!st) return st.error();
    in_use u{*st};
    if (auto bound = bind_fields(*st, values); !bound) return bound.error();
    const int rc = sqlite3_step(*st);
    if (rc != SQLITE_DONE) return db_->error_from(rc);
    return static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_->db_));
}

status record_writer::update(std::int64_t rowid, const std::vector<value>& values) {
    if (values.size() != fields_.size())
        return own_error(error_kind::bad_value, "The number of values does not match the fields.",
                         db_->file_);
    auto st = db_->cached(update_sql_);
    if (!st) return st.error();
    in_use u{*st};
    if (auto bound = bind_fields(*st, values); !bound) return bound.error();
    // The rowid's marker follows those of the SET list: with three fields it is parameter 4.
    int rc = sqlite3_bind_int64(*st, static_cast<int>(values.size() + 1), rowid);
    if (rc == SQLITE_OK) rc = sqlite3_step(*st);
    // A rowid without a record also ends in SQLITE_DONE and counts as success.
    if (rc != SQLITE_DONE) return db_->error_from(rc);
    return {};
}

}  // namespace numora::tablestore

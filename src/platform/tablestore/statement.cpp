// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/statement.h"

#include <sqlite3.h>

#include <cmath>

#include "platform/tablestore/database.h"
#include "platform/tablestore/field_values.h"
#include "platform/utf8_text.h"

namespace numora::tablestore {

// Hands values to SQLite as statement parameters and reads columns back as values, while the
// statement class owns the prepared handle and finalizes it. bind_and_step relies on bind_all,
// which relies on bind_one, and the class uses bind_one and read_column as well. The free binding
// functions return SQLite's raw code; the class turns a failed one into a store error through its
// database. Once stepped, a statement must be reset before new values are bound.
int bind_one(sqlite3_stmt* s, int i, const value& v) {
    switch (v.kind) {
        case value_kind::empty:
            return sqlite3_bind_null(s, i);
        case value_kind::logical:
            return sqlite3_bind_int(s, i, v.logical ? 1 : 0);
        case value_kind::number: {
            const double n = v.number;
            // Whole numbers below 9.0e15 in size, which a double holds exactly, go in as integers:
            // 3.0 is bound as 3, while 2.5 and 1e16 stay real. NaN fails the first comparison, so
            // it never reaches the cast.
            if (std::nearbyint(n) == n && std::fabs(n) < 9.0e15)
                return sqlite3_bind_int64(s, i, static_cast<sqlite3_int64>(n));
            return sqlite3_bind_double(s, i, n);
        }
        case value_kind::text:
            return sqlite3_bind_text(s, i, v.text.data(), static_cast<int>(v.text.size()),
                                     SQLITE_TRANSIENT);
        case value_kind::date: {
            const std::string d = iso_date(v.date);
            // The string d ends with this block, so SQLite must take its own copy, which
            // SQLITE_TRANSIENT asks for.
            return sqlite3_bind_text(s, i, d.data(), static_cast<int>(d.size()), SQLITE_TRANSIENT);
        }
    }
    return sqlite3_bind_null(s, i);
}

int bind_all(sqlite3_stmt* s, const std::vector<value>& params) {
    for (std::size_t i = 0; i < params.size(); ++i)
        if (const int rc = bind_one(s, static_cast<int>(i + 1), params[i]); rc != SQLITE_OK)
            return rc;
    return SQLITE_OK;
}

int bind_and_step(sqlite3_stmt* s, const std::vector<value>& params) {
    if (const int rc = bind_all(s, params); rc != SQLITE_OK) return rc;
    return sqlite3_step(s);
}

value read_column(sqlite3_stmt* s, int i, std::optional<field_type> type) {
    // Read before any text conversion, since SQLite leaves the storage class undefined after one.
    const int storage = sqlite3_column_type(s, i);
    // A file that another program wrote may hold bytes that are no UTF-8:
    // they come in as the replacement character, visibly, and never reach
    // a document or an export as they are.
    auto as_text = [&] {
        // The text is fetched before its length, so that sqlite3_column_bytes counts the converted
        // UTF-8 bytes. The pointer can be null, as for an empty blob.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return repaired_utf8(
            std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i))));
    };
    if (type) {
        switch (*type) {
            case field_type::character:
            case field_type::memo:
            case field_type::datetime:
                return storage == SQLITE_NULL ? value::of_text({}) : value::of_text(as_text());
            case field_type::numeric:
            case field_type::integer:
                return value::of_number(storage == SQLITE_NULL ? 0.0 : sqlite3_column_double(s, i));
            case field_type::logical:
                return value::of_logical(storage != SQLITE_NULL && sqlite3_column_int64(s, i) != 0);
            case field_type::date: {
                // NULL and text that does not parse as a date both become the empty value; the
                // other field types turn NULL into empty text, 0 or false.
                if (storage == SQLITE_NULL) return value{};
                const auto jdn = parse_iso_date(as_text());
                return jdn ? value::of_date(*jdn) : value{};
            }
        }
    }
    switch (storage) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return value::of_number(sqlite3_column_double(s, i));
        case SQLITE_TEXT:
            return value::of_text(as_text());
        case SQLITE_BLOB:
            return value::of_text(as_text());
        default:
            return value{};
    }
}

in_use::~in_use() {
    // A reset keeps the bindings, so they are cleared separately; otherwise the next use could run
    // with old values in parameters it did not bind.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

statement::statement(statement&& o) noexcept : db_(o.db_), s_(o.s_) {
    o.s_ = nullptr;
}

statement& statement::operator=(statement&& o) noexcept {
    // Moving a statement onto itself must not finalize the handle it is about to keep.
    if (this != &o) {
        if (s_) sqlite3_finalize(s_);
        db_ = o.db_;
        s_ = o.s_;
        o.s_ = nullptr;
    }
    return *this;
}

statement::~statement() {
    if (s_) sqlite3_finalize(s_);
}

status statement::bind(int index, const value& v) {
    const int rc = bind_one(s_, index, v);
    if (rc != SQLITE_OK) return db_->error_from(rc);
    return {};
}

status statement::bind_int(int index, std::int64_t n) {
    const int rc = sqlite3_bind_int64(s_, index, n);
    if (rc != SQLITE_OK) return db_->error_from(rc);
    return {};
}

result<bool> statement::step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return db_->error_from(rc);
}

status statement::reset() {
    // The code that sqlite3_reset returns repeats the failure of the last step, which step has
    // already reported, so it is dropped here.
    sqlite3_reset(s_);
    return {};
}

int statement::column_count() const {
    return sqlite3_column_count(s_);
}

std::string statement::column_name(int i) const {
    const char* n = sqlite3_column_name(s_, i);
    return n ? n : "";
}

value statement::column(int i) const {
    return read_column(s_, i, declared_kind(sqlite3_column_decltype(s_, i)));
}

std::int64_t statement::column_int(int i) const {
    return sqlite3_column_int64(s_, i);
}

}  // namespace numora::tablestore

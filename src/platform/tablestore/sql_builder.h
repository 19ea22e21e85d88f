// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL text of the table store's reads and writes, made from a query or a
// record and the table it runs against, together with the values to bind to
// its parameters. Table and field names are checked against the table and
// quoted; every value a person or a file gave becomes a parameter, never
// part of the text. Nothing here touches a database, so what the store asks
// of SQLite can be read, and tested, as text. Errors name no file: the
// connection that runs the text adds its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/value.h"
#include "platform/tablestore/field_types.h"
#include "platform/tablestore/field_values.h"
#include "platform/tablestore/query.h"
#include "platform/tablestore/store_error.h"
#include "platform/tablestore/table_info.h"

namespace numora::tablestore {

// SQL text and the values of its parameters, in order from the first.
struct sql_text {
    std::string sql;
    std::vector<value> params;
};

// A SELECT, with its result columns as fields: their names, declared types
// and widths, which a copy into a temporary table is made of.
struct select_text {
    std::string sql;
    std::vector<value> params;
    std::vector<field_def> columns;
};

// The two statements of a record_writer, for the fields named.
struct writer_text {
    std::vector<field_def> fields;
    std::string insert;  // a parameter for each field
    std::string update;  // a parameter for each field, then the rowid
};

// " WHERE ..." for groups of conditions: the conditions of a group joined
// with OR, the groups with AND; empty without conditions. Operands are
// converted to their fields as for a comparison.
result<sql_text> build_where(const std::vector<std::vector<condition>>& groups,
                             const table_info& t);
// Conditions that must all hold, as groups of one.
std::vector<std::vector<condition>> all_of(const std::vector<condition>& where);

result<select_text> build_select(const query& q, const table_info& t);
// Every field of one record, with its rowid first. The rowid is the one
// parameter; the caller binds it as an integer.
result<select_text> build_record_at(const table_info& t);
// The query's result into the temporary table `temp_name` (a plain name),
// made beforehand of the returned columns.
result<select_text> build_select_into_temp(const query& q, const table_info& t,
                                           std::string_view temp_name);
result<sql_text> build_count(const table_info& t, const std::vector<condition>& where);

// Writes convert each value to its field. An empty record is inserted with
// every field's default.
result<sql_text> build_insert(const table_info& t, const record& fields);
// The record's fields, then the rowid as the last parameter, which the caller
// binds as an integer. The record must name a field.
result<sql_text> build_update(const table_info& t, const record& fields);
// The record must name a field.
result<sql_text> build_update_where(const table_info& t, const record& fields,
                                    const std::vector<condition>& where);
// The rowid is the one parameter; the caller binds it as an integer.
std::string build_remove(const table_info& t);
result<sql_text> build_remove_where(const table_info& t, const std::vector<condition>& where);
result<writer_text> build_writer(const table_info& t, const std::vector<std::string>& fields);

}  // namespace numora::tablestore

// SPDX-License-Identifier: GPL-3.0-or-later
// The stored calculations as the calorie reports read them: the headers,
// the items and the groups, joined in one SQL statement, so all three must
// lie in one database of the form's session.
#pragma once

#include <optional>
#include <string>

namespace numora {

class es_form_data;
namespace tablestore {
class database;
class statement;
}  // namespace tablestore

struct calculation_tables {
    tablestore::database* db = nullptr;
    // Quoted for SQL text; they come from the schema, never from the user.
    std::string headers;
    std::string items;
    std::string groups;
};

// Nothing when a table is not open or they lie in different databases.
std::optional<calculation_tables> calculation_tables_of(es_form_data& form);

// A column of the row a statement stands on: a text without its trailing
// blanks (empty when it holds none), a number (0 when it holds none).
std::string text_column(tablestore::statement& s, int i);
double number_column(tablestore::statement& s, int i);

}  // namespace numora

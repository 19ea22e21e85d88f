// SPDX-License-Identifier: GPL-3.0-or-later
// Every table of the program's two databases, declared once: numora.db in
// the data folder holds the data tables, local.db in the working folder the
// local settings and the preference store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tablestore/database.h"

namespace numora {

// The names of the program's tables, spelled here and nowhere else.
namespace tables {
inline constexpr char numora_headers[] = "numora_headers";
inline constexpr char numora_items[] = "numora_items";
inline constexpr char numora_expressions[] = "numora_expressions";
inline constexpr char numora_pattern_headers[] = "numora_pattern_headers";
inline constexpr char numora_pattern_items[] = "numora_pattern_items";
inline constexpr char numora_pattern_expressions[] = "numora_pattern_expressions";
inline constexpr char numora_functions_headers[] = "numora_functions_headers";
inline constexpr char numora_functions_items[] = "numora_functions_items";
inline constexpr char numora_functions_expressions[] = "numora_functions_expressions";
inline constexpr char numora_styles[] = "numora_styles";
inline constexpr char themes[] = "themes";
inline constexpr char groups[] = "groups";
inline constexpr char numora_variables[] = "numora_variables";
inline constexpr char numora_public_variables[] = "numora_public_variables";
inline constexpr char numora_foods[] = "numora_foods";
inline constexpr char numora_foods_weight[] = "numora_foods_weight";
inline constexpr char numora_foods_nutrients[] = "numora_foods_nutrients";
inline constexpr char numora_nutrients[] = "numora_nutrients";
inline constexpr char numora_dishes[] = "numora_dishes";
inline constexpr char numora_dishes_foods[] = "numora_dishes_foods";
inline constexpr char numora_recipes[] = "numora_recipes";
inline constexpr char sys_dlinks[] = "sys_dlinks";
inline constexpr char es_local_settings[] = "es_local_settings";
inline constexpr char local_preferences[] = "ostrand_es_local_preferences";
inline constexpr char local_preferences_data[] = "ostrand_es_local_preferences_data";
}  // namespace tables

inline constexpr const char* data_database_file = "numora.db";
inline constexpr const char* local_database_file = "local.db";

enum class database_kind { data, local };

struct schema_table {
    tablestore::table_def def;
    database_kind where = database_kind::data;
    // Tables that exist only when somebody makes them (sys_dlinks) are
    // declared but not created by the setup.
    bool created_by_setup = true;
};

// Every table, in a fixed order.
const std::vector<schema_table>& schema_tables();
// The declaration of a table (any case); nullptr for a table not declared.
const schema_table* find_schema_table(std::string_view name);
// Where a table lives: the three local tables in local.db, every other one in
// numora.db.
database_kind database_of(std::string_view table);
// "numora.db" or "local.db".
const char* database_file_name(database_kind kind);

// Creates, in one transaction, every table of that database that the setup
// creates and that does not exist yet, with its index tags; never drops,
// empties or changes a table that exists. The names of the tables created.
tablestore::result<std::vector<std::string>> create_missing_tables(tablestore::database& db,
                                                                   database_kind kind);
// A data folder set up by an earlier version may hold fields that the
// program has widened since (the comments of the lines, from 50 to 60
// characters): those tables are rebuilt as declared, records kept. The
// names of the tables rebuilt.
tablestore::result<std::vector<std::string>> widen_narrow_fields(tablestore::database& db,
                                                                 database_kind kind);
// Creates one declared table when it does not exist yet.
tablestore::status ensure_table(tablestore::database& db, std::string_view name);

}  // namespace numora

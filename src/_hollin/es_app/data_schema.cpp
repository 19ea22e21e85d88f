// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_app/data_schema.h"

#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// Widths that the program chooses itself, and why they hold every value:
//  - Identifiers, codes and the keys of lookup tables: 10 characters.
//  - NAME of a calculation, pattern or function: 70, what the name boxes admit
//    ("UDF_" and at most 66 characters for a function).
//  - EXPRESSION of an items table: 100, of a continuation table: 50. A line's
//    expression (at most 200 characters) takes the first 100 and at most two
//    continuation rows; the program reads both widths from the tables and
//    assumes neither.
//  - COMMENTS of an items table: 60, the line record's, which holds the
//    longest comment the program writes itself (52 characters, a line of the
//    mortgage pattern).
//  - Names of foods and dishes: 50, no wider than the sheet's COMMENTS, into
//    which the calorie sheet copies them, so that no name is cut there.
//  - Energies, weights and nutrient amounts: numeric(20,7) like the line
//    values they pass into and come back from.
//  - Names of themes, groups, styles and nutrients: 60; captions of a style's
//    columns: 30; positions: 2 digits (1 to 9).
//  - VARIABLE of a public variable: 34, any line name (30) with "UDV_" put
//    in front.
//  - Recipe pieces: 100 characters.
//  - PARENT_ID, which the program neither writes nor reads: an Identifier.
constexpr int ident_width = 10;

field_def ident(std::string name) {
    return char_field(std::move(name), ident_width);
}

table_def headers(std::string name) {
    return {std::move(name),
            {ident("IDENT"), char_field("NAME", 70), ident("THEME"), ident("GROUP"),
             date_field("DATE"), char_field("CODE", 10), numeric_field("PLAN", 1),
             numeric_field("INCOME", 1), ident("STYLE"), ident("PARENT_ID")},
            {{"IDENT", "IDENT"}, {"NAME", "NAME"}, {"CODE", "CODE"}, {"DATE", "DATE"}}};
}

table_def items(std::string name) {
    return {std::move(name),
            {ident("IDENT"), ident("ITEM_IDENT"), char_field("VARIABLE", 30),
             char_field("EXPRESSION", 100), numeric_field("RESULT", 20, 7),
             char_field("COMMENTS", 60), numeric_field("VALUE1", 20, 7),
             numeric_field("VALUE2", 20, 7), numeric_field("VALUE3", 20, 7),
             numeric_field("VALUE4", 20, 7), numeric_field("VALUE5", 20, 7)},
            {{"IDENT", "IDENT"}, {"ITEM_IDENT", "ITEM_IDENT"}}};
}

table_def expressions(std::string name) {
    return {
        std::move(name),
        {ident("IDENT"), ident("ITEM_IDENT"), ident("EXPR_IDENT"), char_field("EXPRESSION", 50)},
        {{"IDENT", "IDENT"}, {"ITEM_IDENT", "ITEM_IDENT"}}};
}

table_def lookup(std::string name) {
    return {std::move(name),
            {ident("IDENT"), char_field("CODE", 10), char_field("NAME", 60)},
            {{"IDENT", "IDENT"}, {"CODE", "CODE"}, {"NAME", "NAME"}}};
}

table_def styles() {
    table_def t{tables::numora_styles,
                {ident("IDENT"), char_field("CODE", 10), char_field("NAME", 60)},
                {{"IDENT", "IDENT"}, {"CODE", "CODE"}}};
    struct column {
        const char* prefix;
        const char* visible;
    };
    static constexpr column columns[] = {
        {"VAR", "VAR_VISIBL"}, {"EXP", "EXP_VISIBL"}, {"RES", "RES_VISIBL"},
        {"COM", "COM_VISIBL"}, {"V1", "V1_VISIBLE"},  {"V2", "V2_VISIBLE"},
        {"V3", "V3_VISIBLE"},  {"V4", "V4_VISIBLE"},  {"V5", "V5_VISIBLE"},
    };
    for (const auto& c : columns) {
        t.fields.push_back(char_field(std::string(c.prefix) + "_NAME", 30));
        t.fields.push_back(numeric_field(std::string(c.prefix) + "_ORDER", 2));
        t.fields.push_back(logical_field(c.visible));
    }
    return t;
}

std::vector<schema_table> make_tables() {
    std::vector<schema_table> t;
    auto data = [&](table_def d) { t.push_back({std::move(d), database_kind::data, true}); };
    data(headers(tables::numora_headers));
    data(items(tables::numora_items));
    data(expressions(tables::numora_expressions));
    data(headers(tables::numora_pattern_headers));
    data(items(tables::numora_pattern_items));
    data(expressions(tables::numora_pattern_expressions));
    data({tables::numora_functions_headers,
          {ident("IDENT"), char_field("NAME", 70)},
          {{"IDENT", "IDENT"}, {"NAME", "NAME"}}});
    data(items(tables::numora_functions_items));
    data(expressions(tables::numora_functions_expressions));
    data(styles());
    data(lookup(tables::themes));
    data(lookup(tables::groups));
    data({tables::numora_variables,
          {char_field("VARIABLE", 30), datetime_field("ORDER")},
          {{"VARIABLE", "VARIABLE"}}});
    data({tables::numora_public_variables,
          {ident("IDENT"), char_field("VARIABLE", 34), numeric_field("VALUE", 20, 7)},
          {{"IDENT", "IDENT"}, {"VARIABLE", "VARIABLE"}}});
    data({tables::numora_foods,
          {ident("IDENT"), char_field("CODE", 10), char_field("NAME", 50),
           numeric_field("ENERGY", 20, 7)},
          {{"IDENT", "IDENT"}, {"CODE", "CODE"}, {"NAME", "NAME"}}});
    data({tables::numora_foods_weight,
          {ident("ITEM_IDENT"), ident("FOOD"), char_field("UNITS", 30),
           numeric_field("WEIGHT", 20, 7)},
          {{"FOOD", "FOOD"}, {"ITEM_IDENT", "ITEM_IDENT"}}});
    data({tables::numora_foods_nutrients,
          {ident("ITEM_IDENT"), ident("FOOD"), ident("NUTRIENT"), numeric_field("NUTR_VAL", 20, 7)},
          {{"FOOD", "FOOD"}, {"NUTRIENT", "NUTRIENT"}, {"ITEM_IDENT", "ITEM_IDENT"}}});
    data({tables::numora_nutrients,
          {ident("IDENT"), char_field("NAME", 60)},
          {{"IDENT", "IDENT"}, {"NAME", "NAME"}}});
    data({tables::numora_dishes,
          {ident("IDENT"), char_field("CODE", 10), char_field("NAME", 50)},
          {{"IDENT", "IDENT"}, {"CODE", "CODE"}, {"NAME", "NAME"}}});
    data({tables::numora_dishes_foods,
          {ident("IDENT"), ident("ITEM_IDENT"), ident("FOOD"), numeric_field("WEIGHT", 20, 7)},
          {{"IDENT", "IDENT"}, {"FOOD", "FOOD"}, {"ITEM_IDENT", "ITEM_IDENT"}}});
    data({tables::numora_recipes,
          {ident("IDENT"), ident("ITEM_IDENT"), char_field("TEXT", 100)},
          {{"IDENT", "IDENT"}}});
    // Further links of the user's own; consulted after the program's links
    // when it exists.
    t.push_back({{tables::sys_dlinks,
                  {char_field("TABLE", 30), char_field("FIELD", 30), char_field("CHILD_TAB", 30),
                   char_field("CHILD_FLD", 30), char_field("CHILD_NAME", 60)},
                  {}},
                 database_kind::data,
                 false});

    auto local = [&](table_def d) { t.push_back({std::move(d), database_kind::local, true}); };
    local({tables::es_local_settings,
           {char_field("APP", 30), char_field("OBJECT", 30), memo_field("PROPERTY")},
           {}});
    local({tables::local_preferences,
           {char_field("OBJECT", 50), char_field("GROUP", 30), ident("IDENT")},
           {{"code", "OBJECT"}, {"group", "GROUP"}, {"ident", "IDENT"}}});
    local({tables::local_preferences_data,
           {ident("IDENT"), char_field("DATA", 30)},
           {{"ident", "IDENT"}}});
    return t;
}

}  // namespace

const std::vector<schema_table>& schema_tables() {
    static const std::vector<schema_table> tables = make_tables();
    return tables;
}

const schema_table* find_schema_table(std::string_view name) {
    for (const auto& t : schema_tables())
        if (same_name(t.def.name, name)) return &t;
    return nullptr;
}

database_kind database_of(std::string_view table) {
    const schema_table* t = find_schema_table(table);
    return t ? t->where : database_kind::data;
}

const char* database_file_name(database_kind kind) {
    return kind == database_kind::local ? local_database_file : data_database_file;
}

result<std::vector<std::string>> create_missing_tables(database& db, database_kind kind) {
    auto tx = db.begin_immediate();
    if (!tx) return tx.error();
    std::vector<std::string> created;
    for (const auto& t : schema_tables()) {
        if (t.where != kind || !t.created_by_setup) continue;
        auto exists = db.has_table(t.def.name);
        if (!exists) return exists.error();
        if (*exists) continue;
        if (auto s = db.create_table(t.def); !s) return s.error();
        created.push_back(t.def.name);
    }
    if (auto s = tx->commit(); !s) return s.error();
    return created;
}

namespace {

// The fields that an earlier version of the program made narrower, with the
// width it gave them. Only a field of exactly that width is widened: other
// widths were chosen on purpose (the program reads them from the table).
struct earlier_width {
    const char* table;
    const char* field;
    int width;
};
constexpr earlier_width earlier_widths[] = {
    {tables::numora_items, "COMMENTS", 50},
    {tables::numora_pattern_items, "COMMENTS", 50},
    {tables::numora_functions_items, "COMMENTS", 50},
};

}  // namespace

result<std::vector<std::string>> widen_narrow_fields(database& db, database_kind kind) {
    std::vector<std::string> rebuilt;
    for (const earlier_width& e : earlier_widths) {
        const schema_table* t = find_schema_table(e.table);
        if (!t || t->where != kind) continue;
        auto exists = db.has_table(t->def.name);
        if (!exists) return exists.error();
        if (!*exists) continue;
        auto info = db.table(t->def.name);
        if (!info) return info.error();
        const field_def* stored = info->field(e.field);
        if (!stored || stored->type != field_type::character || stored->width != e.width) continue;
        if (auto s = db.rebuild_table(t->def); !s) return s.error();
        rebuilt.push_back(t->def.name);
    }
    return rebuilt;
}

status ensure_table(database& db, std::string_view name) {
    const schema_table* t = find_schema_table(name);
    if (!t)
        return store_error{
            error_kind::no_such_table, error_number(error_kind::no_such_table),
            "The table " + to_upper_ascii(name) + " is not one of the program's tables.",
            db.file().string()};
    auto exists = db.has_table(t->def.name);
    if (!exists) return exists.error();
    if (*exists) return {};
    return db.create_table(t->def);
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_app/data_schema.h"

#include <gtest/gtest.h>

#include <set>

#include "_hollin/HollinProc/table_links.h"
#include "platform/tablestore/query.h"
#include "platform/text.h"
#include "support/app_folders.h"

namespace numora {
namespace {

using namespace tablestore;
using numora::testing::temp_folder;

database open_new(const std::filesystem::path& file) {
    open_options o;
    // The temporary folder holds no database yet, so opening has to create the file.
    o.create = true;
    auto db = database::open(file, o);
    if (!db) ADD_FAILURE() << db.error().message;
    return std::move(*db);
}

// The tests below read the data files of the source tree, so an edit there is checked against the
// schema in the code.
std::filesystem::path program_data() {
    return std::filesystem::path(NUMORA_SOURCE_DIR) / "data";
}

TEST(DataSchema, EveryTableIsCreatedWithTheDeclaredFieldsWidthsAndTags) {
    temp_folder folder;
    for (database_kind kind : {database_kind::data, database_kind::local}) {
        database db = open_new(folder.path() / database_file_name(kind));
        auto created = create_missing_tables(db, kind);
        ASSERT_TRUE(created) << created.error().message;
        for (const auto& t : schema_tables()) {
            // A table belongs to one of the two databases, so each pass checks only the tables of
            // the database it has just set up.
            if (t.where != kind) continue;
            auto info = db.table(t.def.name);
            // Some tables are declared but not made by the setup; for these the test demands that
            // they are absent.
            if (!t.created_by_setup) {
                EXPECT_FALSE(info) << t.def.name;
                continue;
            }
            ASSERT_TRUE(info) << t.def.name << ": " << info.error().message;
            // The counts have to agree before the loop, which uses one index for both lists.
            // Comparing by position also fixes the order of the fields.
            ASSERT_EQ(info->fields.size(), t.def.fields.size()) << t.def.name;
            for (std::size_t i = 0; i < t.def.fields.size(); ++i) {
                const auto& want = t.def.fields[i];
                const auto& got = info->fields[i];
                EXPECT_EQ(got.name, want.name) << t.def.name;
                EXPECT_EQ(got.type, want.type) << t.def.name << "." << want.name;
                EXPECT_EQ(got.width, want.width) << t.def.name << "." << want.name;
                EXPECT_EQ(got.decimals, want.decimals) << t.def.name << "." << want.name;
            }
            ASSERT_EQ(info->indexes.size(), t.def.indexes.size()) << t.def.name;
            // With equal counts, finding each declared tag with its key also rules out an
            // additional index under another tag.
            for (const auto& idx : t.def.indexes) {
                const index_def* got = info->index(idx.tag);
                ASSERT_TRUE(got) << t.def.name << " tag " << idx.tag;
                EXPECT_EQ(got->key, idx.key);
            }
        }
    }
}

TEST(DataSchema, WidthsThatOtherPartsOfTheProgramRelyOn) {
    struct want {
        const char* table;
        const char* field;
        const char* declared;
    };
    // The types are written out here instead of being taken from the schema, so a change of width
    // there fails until this list is changed too.
    for (const want& w :
         {want{"numora_items", "VARIABLE", "CHAR(30)"},
          want{"numora_items", "RESULT", "NUMERIC(20,7)"},
          want{"numora_items", "COMMENTS", "CHAR(60)"}, want{"numora_headers", "NAME", "CHAR(70)"},
          want{"numora_headers", "CODE", "CHAR(10)"}, want{"numora_foods", "IDENT", "CHAR(10)"},
          want{"numora_variables", "ORDER", "DATETIME"},
          want{"ostrand_es_local_preferences", "OBJECT", "CHAR(50)"},
          want{"ostrand_es_local_preferences_data", "DATA", "CHAR(30)"},
          want{"es_local_settings", "PROPERTY", "TEXT"}}) {
        const schema_table* t = find_schema_table(w.table);
        ASSERT_TRUE(t) << w.table;
        const field_def* f = t->def.field(w.field);
        ASSERT_TRUE(f) << w.table << "." << w.field;
        EXPECT_EQ(declared_type(*f), w.declared) << w.table << "." << w.field;
    }
    // A continuation chunk is narrower than the first part, and three parts
    // hold the longest expression of a line.
    const int wi = find_schema_table("numora_items")->def.field("EXPRESSION")->width;
    // An expression of 200 characters is split into a first part of wi characters and up to two
    // continuation chunks of wc, hence the bound wi + 2 * wc.
    const int wc = find_schema_table("numora_expressions")->def.field("EXPRESSION")->width;
    EXPECT_LT(wi, 200);
    EXPECT_GE(wi + 2 * wc, 200);
    EXPECT_EQ(database_of("es_local_settings"), database_kind::local);
    // Table names are looked up without regard to case: here in capitals, above in small letters.
    EXPECT_EQ(database_of("NUMORA_HEADERS"), database_kind::data);
}

TEST(DataSchema, ASecondSetupChangesNothing) {
    temp_folder folder;
    database db = open_new(folder.path() / "numora.db");
    // One table exists with a record before the setup runs. It must be missing from the list of
    // created tables, and its record must survive both runs.
    ASSERT_TRUE(db.create_table(find_schema_table("themes")->def));
    ASSERT_TRUE(db.insert("themes", {{"IDENT", value::of_text("KEEP")}}));
    auto first = create_missing_tables(db, database_kind::data);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::count(first->begin(), first->end(), "themes"), 0);
    EXPECT_FALSE(first->empty());
    auto second = create_missing_tables(db, database_kind::data);
    ASSERT_TRUE(second);
    // The second run returns a successful but empty list: there was nothing left to create.
    EXPECT_TRUE(second->empty());
    EXPECT_EQ(*db.count("themes"), 1);
    // ensure_table takes care of a single table by name. A name the schema does not declare is a
    // failure, not a new table.
    ASSERT_TRUE(ensure_table(db, "sys_dlinks"));
    EXPECT_TRUE(*db.has_table("sys_dlinks"));
    EXPECT_FALSE(ensure_table(db, "no_such_table"));
}

// A data folder of an earlier version, whose line comments were 50
// characters: opening it widens them to what the program declares, with
// every record kept in its order and the index tags in place; a table whose
// fields are as wide as declared is left as it is.
TEST(DataSchema, NarrowFieldsOfAnEarlierVersionAreWidenedWithTheirRecordsKept) {
    temp_folder folder;
    database db = open_new(folder.path() / "numora.db");
    const table_def& items = find_schema_table(tables::numora_items)->def;
    // A copy of the declared table with only COMMENTS made narrower, so any other difference after
    // widening would come from the widening itself.
    table_def older = items;
    for (field_def& f : older.fields)
        if (f.name == "COMMENTS") f.width = 50;
    ASSERT_TRUE(db.create_table(older));
    // This table has its declared widths and must not appear in the list of widened tables.
    ASSERT_TRUE(db.create_table(find_schema_table("themes")->def));
    for (const char* comment : {"first", "second"})
        ASSERT_TRUE(db.insert(tables::numora_items, {{"IDENT", value::of_text("DOC")},
                                                     {"COMMENTS", value::of_text(comment)}}));
    // 55 characters are too many for the old width of 50 but fit the declared 60. The insert has
    // to fail first; otherwise its success after the widening would prove nothing.
    const std::string long_comment(55, 'c');
    EXPECT_FALSE(db.insert(tables::numora_items, {{"COMMENTS", value::of_text(long_comment)}}));

    auto widened = widen_narrow_fields(db, database_kind::data);
    ASSERT_TRUE(widened) << widened.error().message;
    EXPECT_EQ(*widened, std::vector<std::string>{tables::numora_items});
    auto info = db.table(tables::numora_items);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width("COMMENTS"), items.field("COMMENTS")->width);
    // The index tags are looked up again after the widening, since they must still be there when
    // the field has its new width.
    for (const auto& idx : items.indexes) EXPECT_TRUE(info->index(idx.tag)) << idx.tag;

    ASSERT_TRUE(db.insert(tables::numora_items, {{"COMMENTS", value::of_text(long_comment)}}));
    // Reading by row id shows that the two old records kept their order and that the new one
    // follows them. The texts are trimmed, so padding does not affect the comparison.
    auto rows = db.select(query(tables::numora_items).column("COMMENTS").order_by_rowid());
    ASSERT_TRUE(rows);
    std::vector<std::string> comments;
    while (*rows->next()) comments.push_back(trimmed(rows->current().get("COMMENTS").text));
    EXPECT_EQ(comments, (std::vector<std::string>{"first", "second", long_comment}));

    // A second pass finds no narrow field and reports no table, so it can be repeated at each
    // opening.
    auto again = widen_narrow_fields(db, database_kind::data);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->empty());
}

// The index list that the rebuild uses holds exactly the tags the schema
// declares for the data tables.
TEST(DataSchema, TheIndexListMatchesTheSchema) {
    auto rows = load_index_list(program_data() / index_list_file_name);
    ASSERT_TRUE(rows);
    // Sets make the order of the entries irrelevant, and upper case removes differences in
    // spelling. Comparing them for equality catches a tag that is only in the file as well as one
    // that is only in the schema.
    std::set<std::string> listed, declared;
    for (const auto& r : *rows)
        listed.insert(to_upper_ascii(r.TABLE) + " " + to_upper_ascii(r.TAG) + " " +
                      to_upper_ascii(r.TAG_KEY));
    for (const auto& t : schema_tables())
        if (t.where == database_kind::data)
            for (const auto& i : t.def.indexes)
                declared.insert(to_upper_ascii(t.def.name) + " " + to_upper_ascii(i.tag) + " " +
                                to_upper_ascii(i.key));
    EXPECT_EQ(listed, declared);
}

// Every link names a field of a declared table that holds an identifier,
// pointing to a declared table that has the key field.
TEST(DataSchema, EveryLinkJoinsDeclaredFields) {
    auto links = load_links(program_data() / links_file_name);
    ASSERT_TRUE(links);
    // With an empty list the loop would check nothing and the test would pass.
    ASSERT_FALSE(links->empty());
    for (const auto& l : *links) {
        const schema_table* from = find_schema_table(l.TABLE);
        ASSERT_TRUE(from) << l.TABLE;
        const field_def* f = from->def.field(l.FIELD);
        ASSERT_TRUE(f) << l.TABLE << "." << l.FIELD;
        // Identifiers are ten characters wide, so another width means that the link names a field
        // of another sort.
        EXPECT_EQ(f->width, 10) << l.TABLE << "." << l.FIELD;
        // A link may name no child table; then there is no target to check.
        if (l.CHILD_TAB.empty()) continue;
        const schema_table* to = find_schema_table(l.CHILD_TAB);
        ASSERT_TRUE(to) << l.CHILD_TAB;
        // An empty key field stands for IDENT.
        const std::string key = l.CHILD_FLD.empty() ? "IDENT" : l.CHILD_FLD;
        EXPECT_TRUE(to->def.field(key)) << l.CHILD_TAB << "." << key;
    }
    // Besides the general checks, a few particular links must be found by table and field; the one
    // for GROUP must also lead to the groups table.
    const auto group = find_link(*links, {}, "numora_headers", "GROUP");
    ASSERT_TRUE(group);
    EXPECT_EQ(to_upper_ascii(group->CHILD_TAB), "GROUPS");
    EXPECT_TRUE(find_link(*links, {}, "NUMORA_DISHES_FOODS", "FOOD"));
    EXPECT_TRUE(find_link(*links, {}, "NUMORA_FOODS_NUTRIENTS", "NUTRIENT"));
}

}  // namespace
}  // namespace numora

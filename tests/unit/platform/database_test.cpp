// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/evaluator/civil_date.h"
#include "support/app_folders.h"

namespace numora::tablestore {
namespace {

using numora::testing::temp_folder;

// Runs the table store against an SQLite file and checks what it writes, refuses and reads back.
// Tests on the TableStore fixture begin with an empty people table in a new file; records go in
// through add() or insert, and names() reduces a query to a list of names that compares in one
// line. Store calls give a result holding a value or an error, so the value is taken out with *.
// The declared types are tested without any database.
table_def people() {
    // The widths are part of the tests: the texts and numbers below are chosen to just fit, or
    // just miss, ten characters in NAME, 20 places with 7 decimals in AMOUNT and one digit in
    // PLAN.
    return {"people",
            {char_field("NAME", 10), numeric_field("AMOUNT", 20, 7), numeric_field("PLAN", 1),
             logical_field("DONE"), date_field("DAY"), memo_field("NOTE")},
            {{"NAME", "NAME"}}};
}

// Gives each test its own folder, file and connection, so no record passes from one test to the
// next.
class TableStore : public ::testing::Test {
protected:
    void SetUp() override {
        open_options o;
        o.create = true;
        auto opened = database::open(folder_.path() / "numora.db", o);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // to use an empty db_.
        ASSERT_TRUE(opened) << opened.error().message;
        db_.emplace(std::move(*opened));
        ASSERT_TRUE(db_->create_table(people()));
    }

    // Gives the rowid of the new record, or -1 after marking the test as failed. EXPECT is used
    // because ASSERT returns without a value, which a function with a result cannot do.
    std::int64_t add(std::string name, double amount = 0) {
        auto r = db_->insert("people", {{"NAME", value::of_text(std::move(name))},
                                        {"AMOUNT", value::of_number(amount)}});
        EXPECT_TRUE(r) << r.error().message;
        return r ? *r : -1;
    }

    // The query must yield a NAME column. A fetch that fails marks the test as failed and gives an
    // empty list, so the caller can still compare.
    std::vector<std::string> names(const query& q) {
        std::vector<std::string> out;
        auto rows = db_->fetch(q);
        EXPECT_TRUE(rows) << rows.error().message;
        if (rows)
            for (const auto& r : *rows) out.push_back(r.text("NAME"));
        return out;
    }

    // Declared before db_ and therefore destroyed after it: the connection closes while its folder
    // still exists.
    temp_folder folder_;
    // Optional because the database is opened in SetUp, not when the fixture is constructed.
    std::optional<database> db_;
};

// --- the schema as it is read back -------------------------------------------

struct type_case {
    field_def field;
    const char* declared;
};

class DeclaredTypes : public ::testing::TestWithParam<type_case> {};

// Goes both ways: the field must give the declared text, and that text must give back the same
// type, width and decimals. The width of a field is known from this text alone when a file is
// read, so a form that lost it would lose the limit too.
TEST_P(DeclaredTypes, AreWrittenAndReadBackWithTheirWidths) {
    const auto& c = GetParam();
    EXPECT_EQ(declared_type(c.field), c.declared);
    const auto back = parse_declared_type(c.field.name, c.declared);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type, c.field.type);
    EXPECT_EQ(back->width, c.field.width);
    EXPECT_EQ(back->decimals, c.field.decimals);
}

INSTANTIATE_TEST_SUITE_P(Fields, DeclaredTypes,
                         ::testing::Values(type_case{char_field("VARIABLE", 30), "CHAR(30)"},
                                           type_case{numeric_field("RESULT", 20, 7),
                                                     "NUMERIC(20,7)"},
                                           type_case{numeric_field("PLAN", 1), "NUMERIC(1)"},
                                           type_case{integer_field("N"), "INTEGER"},
                                           type_case{logical_field("IF_OUT"), "LOGICAL"},
                                           type_case{date_field("DATE"), "DATE"},
                                           type_case{datetime_field("ORDER"), "DATETIME"},
                                           type_case{memo_field("PROPERTY"), "TEXT"}));

TEST_F(TableStore, ReadsFieldsWidthsAndTagsFromTheFile) {
    // A second connection to the same file, so the schema comes from what was stored and not from
    // what db_ was handed at creation.
    database other = std::move(*database::open(folder_.path() / "numora.db"));
    // Tables and fields are found whatever the case of their letters: "PEOPLE" finds people, and
    // "name" below finds NAME.
    auto t = other.table("PEOPLE");
    ASSERT_TRUE(t) << t.error().message;
    EXPECT_EQ(t->name, "people");
    ASSERT_EQ(t->fields.size(), 6u);
    EXPECT_EQ(t->width("name"), 10);
    EXPECT_EQ(t->field("AMOUNT")->decimals, 7);
    EXPECT_EQ(t->field("NOTE")->type, field_type::memo);
    ASSERT_EQ(t->indexes.size(), 1u);
    EXPECT_EQ(t->indexes[0].tag, "NAME");
    EXPECT_EQ(t->indexes[0].key, "NAME");
    // An unknown table is an answer, not an error: the result holds false.
    EXPECT_EQ(*other.has_table("nobody"), false);
}

// --- texts compare exactly, trailing blanks aside -------------------------------

struct text_case {
    const char* stored;
    const char* searched;
    bool found;
};

class TextComparison : public TableStore, public ::testing::WithParamInterface<text_case> {};

// Stores one text and counts the records equal to another, so the answer is 1 or 0. Blanks at the
// end are ignored on either side, whereas leading and inner blanks and the case of letters count.
// An empty text therefore equals three blanks, but "AB" does not equal "  AB".
TEST_P(TextComparison, IgnoresTrailingBlanksOnly) {
    const auto& c = GetParam();
    add(c.stored);
    auto n = db_->count("people", {{"NAME", compare::equal, value::of_text(c.searched)}});
    ASSERT_TRUE(n) << n.error().message;
    EXPECT_EQ(*n, c.found ? 1 : 0) << '"' << c.stored << "\" = \"" << c.searched << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextComparison,
    ::testing::Values(text_case{"AB", "AB", true}, text_case{"AB", "AB   ", true},
                      text_case{"AB   ", "AB", true}, text_case{"AB", "ABC", false},
                      text_case{"ABC", "AB", false}, text_case{"  AB", "AB", false},
                      text_case{"AB", "  AB", false}, text_case{"  AB", "  AB ", true},
                      text_case{"ab", "AB", false}, text_case{"", "   ", true},
                      text_case{"A B", "A  B", false}));

// Grouping must follow the same rule as comparison: "X" and "X   " fall into one group with N = 2,
// while the eight blanks before "12" survive and sort it ahead of "X".
TEST_F(TableStore, KeepsLeadingBlanksAndGroupsTextsThatDifferInTrailingBlanks) {
    add("        12");
    add("X");
    add("X   ");
    auto rows =
        db_->fetch(query("people").column("NAME").count_as("N").group_by("NAME").order_by("NAME"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].text("NAME"), "        12");
    EXPECT_EQ((*rows)[1].text("NAME"), "X");
    EXPECT_EQ((*rows)[1].number("N"), 2);
    // Blanks up to the field width are put back on request: one letter and nine blanks make ten.
    EXPECT_EQ(pad_to_width((*rows)[1].text("NAME"), 10), "X         ");
}

// --- every value is a bound parameter ----------------------------------------------

class BoundValues : public TableStore, public ::testing::WithParamInterface<const char*> {};

// Each value holds characters with a meaning in SQL or in its patterns. It is stored beside
// "plain" and beside itself with an x added, so a value that is misread shows up as a broken
// statement or as a wrong list.
TEST_P(BoundValues, AreSearchedLikeAnyOtherText) {
    const std::string v = GetParam();
    add("plain");
    add(v);
    add(v + "x");
    EXPECT_EQ(names(query("people").where_equal("NAME", value::of_text(v))),
              std::vector<std::string>{v});
    // With "%" taken as a wildcard, "plain" would be found here as well.
    EXPECT_EQ(names(query("people")
                        .where("NAME", compare::begins_with, value::of_text(v))
                        .order_by_rowid()),
              (std::vector<std::string>{v, v + "x"}));
    EXPECT_EQ(
        names(query("people").where("NAME", compare::contains, value::of_text(v)).order_by_rowid()),
        (std::vector<std::string>{v, v + "x"}));
    // Exactly one record goes; "plain" and the longer text stay, which makes the 2 below.
    EXPECT_EQ(*db_->remove_where("people", {{"NAME", compare::equal, value::of_text(v)}}), 1);
    EXPECT_EQ(*db_->count("people"), 2);
}

INSTANTIATE_TEST_SUITE_P(Quotes, BoundValues,
                         ::testing::Values("O'Neil", "'", "\"", "a'--", "';DROP", "%", "_", "?1",
                                           "x\\"));

// Names of tables and fields cannot be bound as SQL parameters, so they have to be matched with
// the schema before they enter a statement. The refusal is bad_name, for reading and, with fields,
// for inserting too.
TEST_F(TableStore, RefusesNamesTheSchemaDoesNotHave) {
    for (const char* bad : {"NAME\"--", "NOPE", "NAME; DROP TABLE people", ""}) {
        auto r = db_->fetch(query("people").where_equal(bad, value::of_text("x")));
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().kind, error_kind::bad_name) << bad;
        EXPECT_FALSE(db_->insert("people", {{bad, value::of_text("x")}})) << bad;
    }
    auto t = db_->fetch(query("people\" --"));
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error().kind, error_kind::bad_name);
    EXPECT_TRUE(*db_->has_table("people"));
}

// --- values into fields ----------------------------------------------------------------

struct number_case {
    const char* field;
    double given;
    std::optional<double> stored;  // nothing: a numeric overflow
};

class NumericFields : public TableStore, public ::testing::WithParamInterface<number_case> {};

// A number is first rounded to the decimals of its field and then has to fit its width. One that
// does not fit is refused, not cut, and leaves no record behind.
TEST_P(NumericFields, RoundHalfAwayFromZeroOrOverflow) {
    const auto& c = GetParam();
    auto r = db_->insert("people", {{c.field, value::of_number(c.given)}});
    if (!c.stored) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, error_kind::numeric_overflow);
        EXPECT_EQ(r.error().number, store_overflow_number);
        EXPECT_EQ(*db_->count("people"), 0);
        return;
    }
    ASSERT_TRUE(r) << r.error().message;
    auto back = db_->first(query("people").column(c.field));
    // Two layers: the result of the call, then the optional that is empty when no record matches.
    // Only after both checks is **back a row.
    ASSERT_TRUE(back && *back);
    EXPECT_DOUBLE_EQ((**back)[0].number, *c.stored);
}

constexpr double inf = std::numeric_limits<double>::infinity();

// The sign and the decimal point take places too. AMOUNT has 20 - 7 - 1 = 12 places before the
// point: 999999999999 fills them and 1e12 needs 13. A minus leaves 11 digits, so -99999999999 fits
// and -1e11 does not. PLAN has one place: 9.4 rounds to 9, 9.5 rounds to 10 and overflows, and -1
// has no room for its sign.
INSTANTIATE_TEST_SUITE_P(Cases, NumericFields,
                         ::testing::Values(number_case{"AMOUNT", 1.23456785, 1.2345679},
                                           number_case{"AMOUNT", -1.23456785, -1.2345679},
                                           number_case{"AMOUNT", 0.00000004, 0.0},
                                           number_case{"AMOUNT", 2.5, 2.5},
                                           number_case{"AMOUNT", 999999999999.0, 999999999999.0},
                                           number_case{"AMOUNT", 1e12, std::nullopt},
                                           number_case{"AMOUNT", -99999999999.0, -99999999999.0},
                                           number_case{"AMOUNT", -1e11, std::nullopt},
                                           number_case{"AMOUNT", inf, std::nullopt},
                                           number_case{"AMOUNT", std::nan(""), std::nullopt},
                                           number_case{"PLAN", 3, 3.0},
                                           number_case{"PLAN", 9.4, 9.0},
                                           number_case{"PLAN", 9.5, std::nullopt},
                                           number_case{"PLAN", -1, std::nullopt}));

TEST_F(TableStore, RefusesTextsLongerThanTheirFieldAndValuesOfTheWrongKind) {
    // Eleven letters for a field of ten.
    auto too_long = db_->insert("people", {{"NAME", value::of_text("ABCDEFGHIJK")}});
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error().kind, error_kind::too_long);
    EXPECT_NE(too_long.error().message.find("PEOPLE.NAME"), std::string::npos);
    // Ten characters fit, trailing blanks beyond them are not part of the text,
    // and width counts characters, not bytes.
    EXPECT_TRUE(db_->insert("people", {{"NAME", value::of_text("ABCDEFGHIJ   ")}}));
    EXPECT_TRUE(db_->insert("people", {{"NAME", value::of_text("äöüäöüäöüä")}}));
    // Kinds are not converted: the text "12" is no number, and the number 1 is no logical.
    EXPECT_FALSE(db_->insert("people", {{"AMOUNT", value::of_text("12")}}));
    EXPECT_FALSE(db_->insert("people", {{"DONE", value::of_number(1)}}));
    EXPECT_EQ(*db_->count("people"), 2);
}

TEST_F(TableStore, GivesBackEachKindOfValue) {
    const civil_date day{2024, 2, 29};
    auto id = db_->insert("people", {{"NAME", value::of_text(" x")},
                                     {"DONE", value::of_logical(true)},
                                     {"DAY", value::of_date(julian_day(day))},
                                     {"NOTE", value::of_text(std::string(5000, 'n'))}});
    ASSERT_TRUE(id);
    // A record may be inserted without any field. Read back, its text is "", its number 0 and its
    // logical false, while its date is empty.
    auto empty = db_->insert("people", {});
    ASSERT_TRUE(empty);
    auto rows = db_->fetch(query("people").order_by_rowid().with_rowid());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    const row& r = (*rows)[0];
    EXPECT_EQ(r.rowid(), *id);
    EXPECT_EQ(r.text("NAME"), " x");
    EXPECT_TRUE(r.get("DONE").is_logical() && r.logical("DONE"));
    ASSERT_TRUE(r.get("DAY").is_date());
    // Dates travel as Julian day numbers, so the leap day has to survive the conversion in both
    // directions.
    EXPECT_EQ(from_julian_day(r.get("DAY").date), day);
    EXPECT_EQ(r.text("NOTE").size(), 5000u);
    auto again = db_->record_at("people", *id);
    ASSERT_TRUE(again && *again);
    EXPECT_EQ((*again)->text("NAME"), " x");
    EXPECT_EQ((*again)->rowid(), *id);
    // The first * opens the result, which is a success; the optional inside is empty because no
    // record has that rowid.
    EXPECT_FALSE(*db_->record_at("people", 999));
    const row& blank = (*rows)[1];
    EXPECT_EQ(blank.text("NAME"), "");
    EXPECT_EQ(blank.number("AMOUNT"), 0);
    EXPECT_FALSE(blank.logical("DONE"));
    EXPECT_TRUE(blank.get("DAY").is_empty());
    EXPECT_EQ(*db_->count("people", {{"DAY", compare::is_empty, {}}}), 1);
}

// --- order, deletion, packing, transactions, temporary tables ---------------------------------

TEST_F(TableStore, KeepsPhysicalOrderThroughDeletesAndPacking) {
    for (const char* n : {"C", "A", "D", "B", "E"}) add(n);
    ASSERT_TRUE(db_->remove_where("people", {{"NAME", compare::equal, value::of_text("D")}}));
    // F must come last, not in the gap that D left, and packing must not change that order.
    add("F");
    ASSERT_TRUE(db_->vacuum());
    EXPECT_EQ(names(query("people").order_by_rowid()),
              (std::vector<std::string>{"C", "A", "B", "E", "F"}));
    EXPECT_EQ(names(query("people").order_by("NAME", true).limit(2)),
              (std::vector<std::string>{"F", "E"}));
}

TEST_F(TableStore, ATransactionThatIsNotCommittedLeavesTheOldRecords) {
    add("OLD", 1);
    {
        // The transaction ends with this block. It is never committed, so leaving the block undoes
        // both the update and NEW.
        auto tx = db_->begin_immediate();
        ASSERT_TRUE(tx);
        ASSERT_TRUE(db_->update_where("people", {{"AMOUNT", value::of_number(2)}}, {}));
        add("NEW");
        {
            auto inner = db_->begin_immediate();  // a savepoint inside
            ASSERT_TRUE(inner);
            add("INNER");
            inner->rollback();
        }
        // OLD and NEW: the inner rollback took INNER away and left the outer transaction open with
        // its own changes.
        EXPECT_EQ(*db_->count("people"), 2);
    }
    EXPECT_EQ(names(query("people")), std::vector<std::string>{"OLD"});
    // A new transaction can begin after the abandoned one, and this time the commit keeps NEW.
    auto tx = db_->begin_immediate();
    add("NEW");
    ASSERT_TRUE(tx->commit());
    EXPECT_EQ(*db_->count("people"), 2);
}

TEST_F(TableStore, QueriesSelectGroupAndOrder) {
    add("B", 2);
    add("A", 5);
    add("B", 3);
    add("C", 0);
    // The condition works on records before they are grouped: C with 0 drops out, so two groups
    // remain, and the two B records add up to 2 + 3 = 5.
    auto rows = db_->fetch(query("people")
                               .column("NAME")
                               .aggregate_of(aggregate::sum, "AMOUNT", "TOTAL")
                               .where("AMOUNT", compare::greater, value::of_number(0))
                               .group_by("NAME")
                               .order_by("TOTAL", true));
    ASSERT_TRUE(rows) << rows.error().message;
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].text("NAME"), "A");
    EXPECT_EQ((*rows)[1].text("NAME"), "B");
    EXPECT_EQ((*rows)[1].number("TOTAL"), 5);
    // One condition is enough here: C matches by its name and A by its amount of 5, while the B
    // records with 2 and 3 match neither.
    EXPECT_EQ(names(query("people")
                        .where_any({{"NAME", compare::equal, value::of_text("C")},
                                    {"AMOUNT", compare::greater_equal, value::of_number(5)}})
                        .order_by_rowid()),
              (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(names(query("people").column("NAME").distinct().order_by("NAME")),
              (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(TableStore, TemporaryTablesKeepTheirWidthsAndStayWithTheirConnection) {
    add("A", 1);
    add("B", 2);
    // The copy takes its fields from the query: AMOUNT arrives under the name VALUE and keeps its
    // 7 decimals. Only B, with 2, is above 1.
    ASSERT_TRUE(db_->select_into_temp(query("people")
                                          .column("NAME")
                                          .column("AMOUNT", "VALUE")
                                          .where("AMOUNT", compare::greater, value::of_number(1)),
                                      "picked"));
    auto t = db_->table("picked");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->temporary);
    EXPECT_EQ(t->width("NAME"), 10);
    EXPECT_EQ(t->field("VALUE")->decimals, 7);
    EXPECT_EQ(*db_->count("picked"), 1);
    // Selecting again replaces the temporary table.
    ASSERT_TRUE(db_->select_into_temp(query("people"), "picked"));
    // Both records of the second query and nothing left over from the first.
    EXPECT_EQ(*db_->count("picked"), 2);

    // SQLite keeps a temporary table private to its connection, so another one on the same file
    // does not see it.
    database other = std::move(*database::open(folder_.path() / "numora.db"));
    EXPECT_FALSE(*other.has_table("picked"));
    // A stored table is never replaced by a copy.
    EXPECT_FALSE(db_->select_into_temp(query("people"), "people"));
    EXPECT_EQ(*db_->count("people"), 2);
}

TEST_F(TableStore, AWriterWritesTheSameFieldsAgainAndAgain) {
    // The fields are named once, and the values then follow by position in that order.
    auto w = db_->writer("people", {"name", "AMOUNT"});
    ASSERT_TRUE(w) << w.error().message;
    auto first = w->insert({value::of_text("A  "), value::of_number(1.00000005)});
    ASSERT_TRUE(first);
    ASSERT_TRUE(w->insert({value::of_text("B"), value::of_number(2)}));
    // Addresses the record by the rowid its insert gave, so A becomes C in its old place.
    ASSERT_TRUE(w->update(*first, {value::of_text("C"), value::of_number(3)}));
    // One value for two fields is refused.
    EXPECT_FALSE(w->insert({value::of_text("B")}));
    EXPECT_EQ(w->insert({value::of_text("B"), value::of_number(1e13)}).error().kind,
              error_kind::numeric_overflow);
    // Neither refused insert left a record, and the updated one still comes first.
    EXPECT_EQ(names(query("people").order_by_rowid()), (std::vector<std::string>{"C", "B"}));
    EXPECT_FALSE(db_->writer("people", {"NAME", "NOPE"}));
}

TEST_F(TableStore, RecreatesIndexTags) {
    ASSERT_TRUE(db_->drop_indexes("people"));
    EXPECT_TRUE(db_->table("people")->indexes.empty());
    ASSERT_TRUE(db_->create_index("people", {"BOTH", "NAME, AMOUNT"}));
    auto t = db_->table("people");
    ASSERT_EQ(t->indexes.size(), 1u);
    // The key is read back without the blank after its comma, so compare keys in this form.
    EXPECT_EQ(t->indexes[0].key, "NAME,AMOUNT");
    EXPECT_FALSE(db_->create_index("people", {"BAD", "NOPE"}));
}

}  // namespace
}  // namespace numora::tablestore

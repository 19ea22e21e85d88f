// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL text the table store sends to SQLite, pinned as text: a change to
// the builder that changes what a query or a write asks of SQLite shows up
// here as a changed row, with the values that are bound beside the text.
#include "platform/tablestore/sql_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/evaluator/civil_date.h"

namespace numora::tablestore {
namespace {

// Calls the builder functions on fixed table descriptions and compares the finished statement and
// its parameters with literals; no database is opened. Small helpers make values and conditions,
// and shown turns bound values back into strings so that they can be listed beside the SQL.
// Accepted input runs through the case tables of Where, Select and Write, refused input through
// Refused, with a few single tests for builders that return something else. The order of the
// parameters matters throughout, since each one belongs to the question mark at the same position.
const table_info& people() {
    // One table with a field of each kind the cases need. AMOUNT has 7 decimals, while PLAN has
    // one digit and no decimals, so the same number is rounded differently in each. The static is
    // built on the first call, so the returned reference stays valid between tests.
    static const table_info t{"people",
                              false,
                              {char_field("NAME", 10), numeric_field("AMOUNT", 20, 7),
                               numeric_field("PLAN", 1), logical_field("DONE"), date_field("DAY"),
                               datetime_field("STAMP"), memo_field("NOTE"), integer_field("N")},
                              {{"NAME", "NAME"}}};
    return t;
}

const table_info& tiny() {
    static const table_info t{"tiny", false, {char_field("A", 5), numeric_field("B", 10, 2)}, {}};
    return t;
}

const table_info& scratch() {
    // The second member marks a temporary table: a select from this one reads temp."scratch",
    // where the other two read main.
    static const table_info t{"scratch", true, {char_field("A", 5)}, {}};
    return t;
}

// A select case holds only its query, so the table description is found again by name. Any name
// other than tiny and scratch falls back to people; a case for a new table needs a line here.
const table_info& table_of(const query& q) {
    if (q.table() == "tiny") return tiny();
    if (q.table() == "scratch") return scratch();
    return people();
}

value text(std::string s) {
    return value::of_text(std::move(s));
}
value number(double n) {
    return value::of_number(n);
}
value logical(bool b) {
    return value::of_logical(b);
}
// A date value holds a day number, so the calendar date is converted here and turned back by
// iso_date when it is shown.
value date(int y, int m, int d) {
    return value::of_date(julian_day({y, m, d}));
}

// A plain condition with its flags left at their defaults. The helpers below take a condition by
// value and return the changed copy, so they can be nested, as in negated(any_case(where(...))).
condition where(std::string field, compare op, value operand) {
    return condition{std::move(field), op, std::move(operand)};
}
// Makes the builder search with LIKE instead of substr or instr. The wildcards of the text itself
// are then escaped with a backslash, so 5%_a\b is bound as %5\%\_a\\b% and matches only those
// characters.
condition any_case(condition c) {
    c.ignore_case = true;
    return c;
}
// The builder wraps the comparison as NOT COALESCE((...),0). In SQL a comparison with NULL is
// NULL, and NOT NULL is NULL too, so without the COALESCE a record with an empty field would
// satisfy neither the condition nor its negation.
condition negated(condition c) {
    c.negate = true;
    return c;
}
// For a date field the builder then compares COALESCE(field,''), and an empty operand is bound as
// '' rather than NULL. The empty string sorts before any date text, so empty dates come first. On
// a text field the flag changes nothing.
condition empty_lowest(condition c) {
    c.empty_lowest = true;
    return c;
}
// Compares the month or the day cut out of the stored date text instead of the whole date. The
// parts are at fixed places, month at 6 and day at 9, so 2024-03-15 gives 3 and 15; an empty date
// gives 0.
condition part_of(field_part part, condition c) {
    c.part = part;
    return c;
}

// A bound value as a test reads it: texts quoted, so that a text is never
// taken for a number, NULL for the empty value.
std::string shown(const value& v) {
    switch (v.kind) {
        case value_kind::empty:
            return "NULL";
        case value_kind::number: {
            char buf[32];
            // Fifteen significant digits print 3 as "3" and 1.2345679 without the binary noise
            // that more digits would show.
            std::snprintf(buf, sizeof buf, "%.15g", v.number);
            return buf;
        }
        case value_kind::logical:
            return v.logical ? ".T." : ".F.";
        case value_kind::text:
            return "'" + v.text + "'";
        case value_kind::date:
            // Braces set a real date value apart from a date held as text: a DAY operand shows as
            // {2024-03-01}, a STAMP operand as '2024-03-01 00:00:00'.
            return "{" + iso_date(v.date) + "}";
    }
    // Reached only if kind holds none of the values above; the cases have no default.
    return "?";
}

// Keeps the order of the parameters, since a swapped pair would bind values to the wrong question
// marks.
std::vector<std::string> shown(const std::vector<value>& params) {
    std::vector<std::string> out;
    for (const auto& p : params) out.push_back(shown(p));
    return out;
}

// --- conditions ------------------------------------------------------------------

struct where_case {
    const char* name;
    // The conditions inside a group are joined with OR, the groups with AND. A group of two or
    // more gets parentheses when joined, as in ("NAME"=? OR "NAME"=?) AND "DONE"=?, because AND
    // binds tighter than OR. An empty group is left out rather than making the clause false.
    std::vector<std::vector<condition>> groups;
    const char* sql;
    // The values in the order of the question marks. begins_with uses its text twice, once for the
    // length and once for the comparison, so 'An' is listed twice. The is_empty tests bind
    // nothing, even when an operand is given.
    std::vector<std::string> params;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by its name in a
// failure message.
void PrintTo(const where_case& c, std::ostream* os) {
    *os << c.name;
}

class Where : public ::testing::TestWithParam<where_case> {};

TEST_P(Where, IsTextWithTheOperandsBound) {
    const auto& c = GetParam();
    auto w = build_where(c.groups, people());
    // Stops the test on a refused condition, because the result is read through the pointer
    // operator from here on.
    ASSERT_TRUE(w) << w.error().message;
    // The clause brings its own leading blank and is an empty string when there are no conditions,
    // so it can be put straight after a table name.
    EXPECT_EQ(w->sql, c.sql);
    EXPECT_EQ(shown(w->params), c.params);
}

// An operand is converted to the kind of its field before it is bound. Text loses its trailing
// blanks but keeps the leading ones; contains keeps both. The text 2024-03-01 becomes a date for
// DAY, while a date becomes a text at midnight for STAMP. Nothing compared with a logical field is
// false, and a blank text compared with a date is NULL. A number for AMOUNT keeps all its digits,
// 1.23456789, though the field has 7 decimals; for the whole-number field N, 2.6 is bound as 3.
INSTANTIATE_TEST_SUITE_P(
    Conditions, Where,
    ::testing::Values(
        where_case{"None", {}, "", {}},
        where_case{"EqualTextWithoutTrailingBlanks",
                   {{where("NAME", compare::equal, text("  12  "))}},
                   R"( WHERE "NAME"=?)",
                   {"'  12'"}},
        where_case{"NotEqual",
                   {{where("AMOUNT", compare::not_equal, number(3))}},
                   R"( WHERE "AMOUNT"<>?)",
                   {"3"}},
        where_case{"LessUnrounded",
                   {{where("AMOUNT", compare::less, number(1.23456789))}},
                   R"( WHERE "AMOUNT"<?)",
                   {"1.23456789"}},
        where_case{"LessEqual",
                   {{where("PLAN", compare::less_equal, number(4))}},
                   R"( WHERE "PLAN"<=?)",
                   {"4"}},
        where_case{"GreaterOnAWholeNumber",
                   {{where("N", compare::greater, number(2.6))}},
                   R"( WHERE "N">?)",
                   {"3"}},
        where_case{"GreaterEqualDate",
                   {{where("DAY", compare::greater_equal, date(2024, 3, 1))}},
                   R"( WHERE "DAY">=?)",
                   {"{2024-03-01}"}},
        where_case{"DateGivenAsText",
                   {{where("DAY", compare::equal, text("2024-03-01"))}},
                   R"( WHERE "DAY"=?)",
                   {"{2024-03-01}"}},
        where_case{"BlankTextIsNoDate",
                   {{where("DAY", compare::equal, text("   "))}},
                   R"( WHERE "DAY"=?)",
                   {"NULL"}},
        where_case{"DateOfADatetime",
                   {{where("STAMP", compare::equal, date(2024, 3, 1))}},
                   R"( WHERE "STAMP"=?)",
                   {"'2024-03-01 00:00:00'"}},
        where_case{"Logical",
                   {{where("DONE", compare::equal, logical(true))}},
                   R"( WHERE "DONE"=?)",
                   {".T."}},
        where_case{"NothingIsFalse",
                   {{where("DONE", compare::equal, value{})}},
                   R"( WHERE "DONE"=?)",
                   {".F."}},
        where_case{"BeginsWith",
                   {{where("NAME", compare::begins_with, text("An"))}},
                   R"( WHERE substr("NAME",1,length(?))=?)",
                   {"'An'", "'An'"}},
        where_case{"ContainsKeepsTheBlanksSearchedFor",
                   {{where("NAME", compare::contains, text("n "))}},
                   R"( WHERE instr("NAME",?)>0)",
                   {"'n '"}},
        where_case{"BeginsWithInAnyCase",
                   {{any_case(where("NAME", compare::begins_with, text("an")))}},
                   R"( WHERE "NAME" LIKE ? ESCAPE '\')",
                   {"'an%'"}},
        where_case{"ContainsInAnyCaseEscapesTheTextsOwnWildcards",
                   {{any_case(where("NOTE", compare::contains, text(R"(5%_a\b)")))}},
                   R"( WHERE "NOTE" LIKE ? ESCAPE '\')",
                   {R"('%5\%\_a\\b%')"}},
        where_case{"EmptyText",
                   {{where("NAME", compare::is_empty, value{})}},
                   R"( WHERE ("NAME" IS NULL OR rtrim("NAME",' ')=''))",
                   {}},
        where_case{"EmptyMemo",
                   {{where("NOTE", compare::is_empty, text("ignored"))}},
                   R"( WHERE ("NOTE" IS NULL OR rtrim("NOTE",' ')=''))",
                   {}},
        where_case{"EmptyDate",
                   {{where("DAY", compare::is_empty, value{})}},
                   R"( WHERE ("DAY" IS NULL OR "DAY"=''))",
                   {}},
        where_case{"EmptyNumber",
                   {{where("AMOUNT", compare::is_empty, value{})}},
                   R"( WHERE COALESCE("AMOUNT",0)=0)",
                   {}},
        where_case{"EmptyLogical",
                   {{where("DONE", compare::is_empty, value{})}},
                   R"( WHERE COALESCE("DONE",0)=0)",
                   {}},
        where_case{"NegatedHoldsForNull",
                   {{negated(where("NAME", compare::equal, text("Ann")))}},
                   R"( WHERE NOT COALESCE(("NAME"=?),0))",
                   {"'Ann'"}},
        where_case{"NegatedSearch",
                   {{negated(any_case(where("NAME", compare::contains, text("x"))))}},
                   R"( WHERE NOT COALESCE(("NAME" LIKE ? ESCAPE '\'),0))",
                   {"'%x%'"}},
        where_case{"MonthOfADate",
                   {{part_of(field_part::month, where("DAY", compare::equal, number(3)))}},
                   R"( WHERE COALESCE(CAST(substr("DAY",6,2) AS INTEGER),0)=?)",
                   {"3"}},
        where_case{"DayOfADatetime",
                   {{part_of(field_part::day, where("STAMP", compare::greater_equal, number(15)))}},
                   R"( WHERE COALESCE(CAST(substr("STAMP",9,2) AS INTEGER),0)>=?)",
                   {"15"}},
        where_case{"EmptyDateBeforeEveryDate",
                   {{empty_lowest(where("DAY", compare::less, value{}))}},
                   R"( WHERE COALESCE("DAY",'')<?)",
                   {"''"}},
        where_case{"EmptyDateLowestAgainstADate",
                   {{empty_lowest(where("DAY", compare::greater_equal, text("2024-03-01")))}},
                   R"( WHERE COALESCE("DAY",'')>=?)",
                   {"{2024-03-01}"}},
        where_case{"EmptyLowestMeansNothingForTexts",
                   {{empty_lowest(where("NAME", compare::less, text("B")))}},
                   R"( WHERE "NAME"<?)",
                   {"'B'"}},
        where_case{"FieldNameInAnyCase",
                   {{where("name", compare::equal, text("Ann"))}},
                   R"( WHERE "NAME"=?)",
                   {"'Ann'"}},
        where_case{"ValuesNeverInTheText",
                   {{where("NAME", compare::equal, text("x'); DROP TABLE people; --"))}},
                   R"( WHERE "NAME"=?)",
                   {"'x'); DROP TABLE people; --'"}},
        where_case{"GroupsJoinedWithAnd",
                   {{where("NAME", compare::equal, text("Ann"))},
                    {where("AMOUNT", compare::greater, number(5))}},
                   R"( WHERE "NAME"=? AND "AMOUNT">?)",
                   {"'Ann'", "5"}},
        where_case{"ConditionsOfAGroupJoinedWithOr",
                   {{where("NAME", compare::equal, text("Ann")),
                     where("NAME", compare::equal, text("Bob"))},
                    {where("DONE", compare::equal, logical(true))}},
                   R"( WHERE ("NAME"=? OR "NAME"=?) AND "DONE"=?)",
                   {"'Ann'", "'Bob'", ".T."}},
        where_case{"EmptyGroupLeftOut",
                   {{}, {where("NAME", compare::equal, text("Ann"))}},
                   R"( WHERE "NAME"=?)",
                   {"'Ann'"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- queries ----------------------------------------------------------------------

struct select_case {
    const char* name;
    // Held by value, so the query chained together in the case table is still there when the test
    // runs.
    query q;
    const char* sql;
    // Operands of the conditions first, the limit last. In the limit case 'B' appears twice
    // because begins_with uses it twice, and 5 follows the logical value.
    std::vector<std::string> params;
};

// Names the case in failure messages, as for where_case.
void PrintTo(const select_case& c, std::ostream* os) {
    *os << c.name;
}

class Select : public ::testing::TestWithParam<select_case> {};

TEST_P(Select, IsTextWithTheOperandsBound) {
    const auto& c = GetParam();
    // The query names its table only by text; the fields it may use come from the description
    // passed beside it.
    auto s = build_select(c.q, table_of(c.q));
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_EQ(s->sql, c.sql);
    EXPECT_EQ(shown(s->params), c.params);
}

// Field names are found in any case and written as the table spells them, so column("name") gives
// "NAME". Grouping and ordering also accept the name of a result column: group_by("ym") uses "YM"
// and order_by("total") uses "TOTAL". Ordering by a field that is not selected is allowed, as
// AMOUNT shows. A year and month together are year*100+month, so a date in March 2024 gives
// 202403. A query that names no column selects every field of the table.
INSTANTIATE_TEST_SUITE_P(
    Queries, Select,
    ::testing::Values(
        select_case{"EveryFieldWhenNoneIsNamed",
                    query("tiny"),
                    R"(SELECT "A" AS "A", "B" AS "B" FROM main."tiny")",
                    {}},
        select_case{
            "TemporaryTable", query("scratch"), R"(SELECT "A" AS "A" FROM temp."scratch")", {}},
        select_case{"NamedColumnsAndAliases",
                    query("people").column("name").column("AMOUNT", "TOTAL"),
                    R"(SELECT "NAME" AS "NAME", "AMOUNT" AS "TOTAL" FROM main."people")",
                    {}},
        select_case{"Distinct",
                    query("people").columns({"NAME", "DONE"}).distinct(),
                    R"(SELECT DISTINCT "NAME" AS "NAME", "DONE" AS "DONE" FROM main."people")",
                    {}},
        select_case{"WithRowid",
                    query("people").column("NAME").with_rowid(),
                    R"(SELECT rowid, "NAME" AS "NAME" FROM main."people")",
                    {}},
        select_case{"Aggregates",
                    query("people")
                        .count_as("N_ALL")
                        .aggregate_of(aggregate::count, "NAME", "NAMED")
                        .aggregate_of(aggregate::sum, "AMOUNT", "TOTAL")
                        .aggregate_of(aggregate::min, "AMOUNT", "LOW")
                        .aggregate_of(aggregate::max, "DAY", "LAST")
                        .aggregate_of(aggregate::avg, "AMOUNT", "MEAN"),
                    R"(SELECT COUNT(*) AS "N_ALL", COUNT("NAME") AS "NAMED", )"
                    R"(SUM("AMOUNT") AS "TOTAL", MIN("AMOUNT") AS "LOW", MAX("DAY") AS "LAST", )"
                    R"(AVG("AMOUNT") AS "MEAN" FROM main."people")",
                    {}},
        select_case{
            "YearAndMonthColumns",
            query("people").year_of("DAY", "Y").month_of("DAY", "M").year_month_of("STAMP", "YM"),
            R"(SELECT CAST(substr("DAY",1,4) AS INTEGER) AS "Y", )"
            R"(CAST(substr("DAY",6,2) AS INTEGER) AS "M", )"
            R"(CAST(substr("STAMP",1,4) AS INTEGER)*100+CAST(substr("STAMP",6,2) AS INTEGER))"
            R"( AS "YM" FROM main."people")",
            {}},
        select_case{
            "GroupedByAColumnAndAField",
            query("people")
                .year_month_of("DAY", "YM")
                .aggregate_of(aggregate::sum, "AMOUNT", "TOTAL")
                .group_by("ym")
                .group_by("name"),
            R"(SELECT CAST(substr("DAY",1,4) AS INTEGER)*100+CAST(substr("DAY",6,2) AS INTEGER))"
            R"( AS "YM", SUM("AMOUNT") AS "TOTAL" FROM main."people" GROUP BY "YM", "NAME")",
            {}},
        select_case{"OrderedByFieldsAndRecordOrder",
                    query("people")
                        .column("NAME")
                        .order_by("amount", true)
                        .order_by("NAME")
                        .order_by_rowid(true),
                    R"(SELECT "NAME" AS "NAME" FROM main."people" ORDER BY "AMOUNT" DESC, "NAME", )"
                    R"(rowid DESC)",
                    {}},
        select_case{"OrderedByAColumnName",
                    query("people").column("AMOUNT", "TOTAL").order_by("total"),
                    R"(SELECT "AMOUNT" AS "TOTAL" FROM main."people" ORDER BY "TOTAL")",
                    {}},
        select_case{"LimitBoundAfterTheConditions",
                    query("people")
                        .column("NAME")
                        .where_any({where("NAME", compare::equal, text("Ann")),
                                    where("NAME", compare::begins_with, text("B"))})
                        .where_equal("DONE", logical(true))
                        .order_by("NAME")
                        .limit(5),
                    R"(SELECT "NAME" AS "NAME" FROM main."people" WHERE ("NAME"=? OR )"
                    R"(substr("NAME",1,length(?))=?) AND "DONE"=? ORDER BY "NAME" LIMIT ?)",
                    {"'Ann'", "'B'", "'B'", ".T.", "5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelectIntoTemp, InsertsTheSelectAndGivesTheColumnsTheirFields) {
    // Mixes plain columns, aggregates and date parts, since each of them gets its field
    // description in the new table by a different rule.
    auto s = build_select_into_temp(query("people")
                                        .column("NAME")
                                        .column("DAY", "WHEN")
                                        .count_as("N_ALL")
                                        .aggregate_of(aggregate::sum, "PLAN", "PLANS")
                                        .aggregate_of(aggregate::sum, "N", "NS")
                                        .aggregate_of(aggregate::avg, "PLAN", "MEAN")
                                        .aggregate_of(aggregate::max, "AMOUNT", "HIGH")
                                        .year_of("DAY", "Y")
                                        .month_of("DAY", "M")
                                        .year_month_of("DAY", "YM")
                                        .where_equal("DONE", logical(false))
                                        .group_by("NAME"),
                                    people(), "COPY");
    ASSERT_TRUE(s) << s.error().message;
    // The select is the same text build_select would give, put after the INSERT. The copy goes
    // into the temp schema while the source is read from main.
    EXPECT_EQ(
        s->sql,
        R"(INSERT INTO temp."COPY" SELECT "NAME" AS "NAME", "DAY" AS "WHEN", )"
        R"(COUNT(*) AS "N_ALL", SUM("PLAN") AS "PLANS", SUM("N") AS "NS", )"
        R"(AVG("PLAN") AS "MEAN", MAX("AMOUNT") AS "HIGH", )"
        R"(CAST(substr("DAY",1,4) AS INTEGER) AS "Y", CAST(substr("DAY",6,2) AS INTEGER) )"
        R"(AS "M", CAST(substr("DAY",1,4) AS INTEGER)*100+CAST(substr("DAY",6,2) AS INTEGER) )"
        R"(AS "YM" FROM main."people" WHERE "DONE"=? GROUP BY "NAME")");
    // Only the operand of the condition is bound; table and column names are quoted into the text.
    EXPECT_EQ(shown(s->params), std::vector<std::string>{".F."});
    std::vector<std::string> columns;
    // The columns describe the table the rows go into, so name and declared type are compared
    // together and in the order of the select list.
    for (const auto& f : s->columns) columns.push_back(f.name + " " + declared_type(f));
    // WHEN keeps the type of DAY under its new name, and MAX keeps the type of AMOUNT. COUNT gives
    // an integer. Sums are widened, so a sum of the one-digit PLAN gets 20 digits without
    // decimals, while a sum of N and an average get 7 decimals. Year, month and both together need
    // 4, 2 and 6 digits.
    EXPECT_EQ(columns, (std::vector<std::string>{"NAME CHAR(10)", "WHEN DATE", "N_ALL INTEGER",
                                                 "PLANS NUMERIC(20)", "NS NUMERIC(20,7)",
                                                 "MEAN NUMERIC(20,7)", "HIGH NUMERIC(20,7)",
                                                 "Y NUMERIC(4)", "M NUMERIC(2)", "YM NUMERIC(6)"}));
}

TEST(RecordAt, SelectsEveryFieldAfterTheRowidOfOneRecord) {
    auto s = build_record_at(tiny());
    ASSERT_TRUE(s) << s.error().message;
    // The rowid is the first result column, so the first field of the table is the second one.
    EXPECT_EQ(s->sql, R"(SELECT rowid, "A" AS "A", "B" AS "B" FROM main."tiny" WHERE rowid=?)");
    // The text has a question mark but no parameter comes with it: whoever runs the statement
    // binds the rowid.
    EXPECT_TRUE(s->params.empty());
}

// --- writes ------------------------------------------------------------------------

struct write_case {
    const char* name;
    // A function rather than a finished result, so each row can call a different builder, and the
    // call is made inside the test where a failure is reported under the name of the case.
    std::function<result<sql_text>()> build;
    const char* sql;
    // Holds the values the builder converted. The rowid of an update is not among them, so an
    // update by rowid has one question mark more than it has values here.
    std::vector<std::string> params;
};

// Without this GoogleTest has no readable form for the std::function in the case.
void PrintTo(const write_case& c, std::ostream* os) {
    *os << c.name;
}

class Write : public ::testing::TestWithParam<write_case> {};

TEST_P(Write, IsTextWithTheValuesConvertedAndBound) {
    const auto& c = GetParam();
    // Runs the builder of this row; its result is checked before the text and the values are read.
    auto w = c.build();
    ASSERT_TRUE(w) << w.error().message;
    EXPECT_EQ(w->sql, c.sql);
    EXPECT_EQ(shown(w->params), c.params);
}

// Writes name the table without a schema, unlike the selects above. Values to be stored come
// before the operands of conditions, as their question marks do in the text. An insert without
// fields becomes DEFAULT VALUES, because SQLite accepts no empty column list.
INSTANTIATE_TEST_SUITE_P(
    Writes, Write,
    ::testing::Values(
        write_case{
            "InsertConvertsEachValueToItsField",
            [] {
                // Each value is fitted to its field before it is stored. The name loses its
                // trailing blanks and keeps the two in front. 1.23456789 is rounded to 7 decimals,
                // 1.2345679, where a condition would keep every digit. PLAN and N have no
                // decimals, so 2.5 and 2.6 both become 3. An empty value is stored as false in
                // DONE and as an empty text in NOTE.
                return build_insert(people(), {{"name", text("  Ann   ")},
                                               {"AMOUNT", number(1.23456789)},
                                               {"PLAN", number(2.5)},
                                               {"N", number(2.6)},
                                               {"DONE", value{}},
                                               {"DAY", text("2024-03-01")},
                                               {"STAMP", date(2024, 3, 1)},
                                               {"NOTE", value{}}});
            },
            R"(INSERT INTO "people" ("NAME","AMOUNT","PLAN","N","DONE","DAY","STAMP","NOTE"))"
            R"( VALUES (?,?,?,?,?,?,?,?))",
            {"'  Ann'", "1.2345679", "3", "3", ".F.", "{2024-03-01}", "'2024-03-01 00:00:00'",
             "''"}},
        write_case{"InsertWithoutFieldsTakesTheDefaults",
                   [] { return build_insert(people(), {}); },
                   R"(INSERT INTO "people" DEFAULT VALUES)",
                   {}},
        write_case{
            "UpdateBindsTheRowidLast",
            [] {
                // The caller adds the rowid as the third parameter, after the two values.
                return build_update(people(), {{"NAME", text("Bob")}, {"DONE", logical(true)}});
            },
            R"(UPDATE "people" SET "NAME"=?,"DONE"=? WHERE rowid=?)",
            {"'Bob'", ".T."}},
        write_case{"UpdateWhereSetsBeforeConditions",
                   [] {
                       // The conditions are a flat list here, joined with AND; there are no groups
                       // for OR as in a query.
                       return build_update_where(people(), {{"AMOUNT", number(0.5)}},
                                                 {where("NAME", compare::equal, text("Ann")),
                                                  where("DONE", compare::equal, logical(false))});
                   },
                   R"(UPDATE "people" SET "AMOUNT"=? WHERE "NAME"=? AND "DONE"=?)",
                   {"0.5", "'Ann'", ".F."}},
        write_case{"UpdateWhereWithoutConditions",
                   [] {
                       // An empty list of conditions leaves out the WHERE, so the statement
                       // changes every record of the table.
                       return build_update_where(people(), {{"AMOUNT", number(0.5)}}, {});
                   },
                   R"(UPDATE "people" SET "AMOUNT"=?)",
                   {"0.5"}},
        write_case{"RemoveWhere",
                   [] {
                       // The same conversion and clause as in a query; an empty list would leave a
                       // DELETE without WHERE.
                       return build_remove_where(people(),
                                                 {where("N", compare::greater_equal, number(2))});
                   },
                   R"(DELETE FROM "people" WHERE "N">=?)",
                   {"2"}},
        write_case{"CountEveryRecord",
                   [] { return build_count(people(), {}); },
                   R"(SELECT COUNT(*) FROM "people")",
                   {}},
        write_case{
            "CountWhere",
            [] { return build_count(people(), {where("NAME", compare::begins_with, text("A"))}); },
            R"(SELECT COUNT(*) FROM "people" WHERE substr("NAME",1,length(?))=?)",
            {"'A'", "'A'"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Remove, DeletesOneRecordByItsRowid) {
    // Compared directly and not as a result: there is no field or value in it that could be
    // refused.
    EXPECT_EQ(build_remove(people()), R"(DELETE FROM "people" WHERE rowid=?)");
}

TEST(Writer, InsertsAndUpdatesTheFieldsNamed) {
    // The writer is built once for a list of fields and carries both statements; no values are
    // given yet.
    auto w = build_writer(people(), {"name", "AMOUNT"});
    ASSERT_TRUE(w) << w.error().message;
    // An ASSERT, because the next lines index into the vector.
    ASSERT_EQ(w->fields.size(), 2u);
    // Asked for as "name", returned in the table's own spelling.
    EXPECT_EQ(w->fields[0].name, "NAME");
    // The full field description comes along, with the decimals of AMOUNT.
    EXPECT_EQ(w->fields[1].decimals, 7);
    EXPECT_EQ(w->insert, R"(INSERT INTO "people" ("NAME","AMOUNT") VALUES (?,?))");
    // Both statements bind the fields in the same order, so the same values serve either one; the
    // update takes the rowid as one more parameter at the end.
    EXPECT_EQ(w->update, R"(UPDATE "people" SET "NAME"=?,"AMOUNT"=? WHERE rowid=?)");
}

// --- what the builder refuses ----------------------------------------------------------

template <class T>
std::optional<store_error> error_of(const result<T>& r) {
    // Success gives no error, so a builder that accepts what it should refuse fails the
    // ASSERT_TRUE in the test below.
    if (r) return std::nullopt;
    return r.error();
}

struct error_case {
    const char* name;
    // The builders return results of different types; error_of reduces each to its error, so that
    // one table can hold them all.
    std::function<std::optional<store_error>()> build;
    error_kind kind;
    // An SQLite result code, or store_overflow_number for a number that does not fit its field.
    int number;
    const char* message;
};

// As for the other case types, the name stands for the case in messages.
void PrintTo(const error_case& c, std::ostream* os) {
    *os << c.name;
}

class Refused : public ::testing::TestWithParam<error_case> {};

TEST_P(Refused, WithTheStoresErrorAndNoFile) {
    const auto& c = GetParam();
    const auto e = c.build();
    // Fails here when the builder accepted the input; the error is read only after this.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, c.kind);
    EXPECT_EQ(e->number, c.number);
    EXPECT_EQ(e->message, c.message);
    // The error comes from building the text, before any statement runs, and names no file.
    EXPECT_EQ(e->file, "");
}

// Uses the people table whatever the query names, so the messages speak of PEOPLE.
std::optional<store_error> select_error(const query& q) {
    return error_of(build_select(q, people()));
}

// Wraps one condition as the only member of the only group, the smallest input build_where takes.
std::optional<store_error> where_error(condition c) {
    return error_of(build_where({{std::move(c)}}, people()));
}

// These three have the values of SQLite's SQLITE_ERROR, SQLITE_TOOBIG and SQLITE_MISMATCH.
constexpr int sqlite_error = 1;
constexpr int sqlite_toobig = 18;
constexpr int sqlite_mismatch = 20;

// Messages give table and field in capitals, as PEOPLE.AGE. An unknown name carries the general
// error code and a value of the wrong kind the mismatch code. A text for a date field is converted
// only if it is a real date: 2024-02-30 is refused, while a blank text passes as an empty date in
// the conditions above. A column taken directly from a field may go without a name of its own, but
// an aggregate or a date part may not.
INSTANTIATE_TEST_SUITE_P(
    Errors, Refused,
    ::testing::Values(
        error_case{"UnknownColumn", [] { return select_error(query("people").column("AGE")); },
                   error_kind::bad_name, sqlite_error, R"(Unknown field "PEOPLE.AGE".)"},
        error_case{"UnknownConditionField",
                   [] { return where_error(where("AGE", compare::equal, number(1))); },
                   error_kind::bad_name, sqlite_error, R"(Unknown field "PEOPLE.AGE".)"},
        error_case{"UnknownGroupingField",
                   [] { return select_error(query("people").column("NAME").group_by("AGE")); },
                   error_kind::bad_name, sqlite_error, R"(Unknown field "PEOPLE.AGE".)"},
        error_case{"UnknownOrderingField",
                   [] { return select_error(query("people").order_by("AGE")); },
                   error_kind::bad_name, sqlite_error, R"(Unknown field "PEOPLE.AGE".)"},
        error_case{"ColumnNameNotAName",
                   [] { return select_error(query("people").column("NAME", "TWO WORDS")); },
                   error_kind::bad_name, sqlite_error, R"(Unknown column name "TWO WORDS".)"},
        error_case{
            "AggregateWithoutAName",
            [] { return select_error(query("people").aggregate_of(aggregate::sum, "AMOUNT", "")); },
            error_kind::bad_name, sqlite_error,
            R"(Unknown column name for an aggregate of "AMOUNT".)"},
        error_case{"AggregateOfNothing",
                   [] {
                       // aggregate::none is a value of the enumeration but no function to call, so
                       // it is refused even with a good field and column name.
                       return select_error(
                           query("people").aggregate_of(aggregate::none, "AMOUNT", "X"));
                   },
                   error_kind::bad_name, sqlite_error, R"(Unknown aggregate of "AMOUNT".)"},
        error_case{
            "DatePartWithoutAName", [] { return select_error(query("people").year_of("DAY", "")); },
            error_kind::bad_name, sqlite_error, R"(Unknown column name for a date part of "DAY".)"},
        error_case{"RowidOfAGroupedQuery",
                   [] { return select_error(query("people").count_as("N_ALL").with_rowid()); },
                   error_kind::bad_name, sqlite_error, "A grouped query has no record numbers."},
        error_case{
            "RowidOfADistinctQuery",
            [] { return select_error(query("people").column("NAME").distinct().with_rowid()); },
            error_kind::bad_name, sqlite_error, "A grouped query has no record numbers."},
        error_case{"RecordOrderOfAGroupedQuery",
                   [] {
                       // A group stands for several records, so there is no single rowid to sort
                       // it by; the same holds for selecting the rowid in the two cases before.
                       return select_error(
                           query("people").column("NAME").group_by("NAME").order_by_rowid());
                   },
                   error_kind::bad_name, sqlite_error, "A grouped query has no record order."},
        error_case{"MonthOfATextField",
                   [] {
                       // The month is cut out of a stored date text, so a character field is
                       // refused before its operand is looked at as a date.
                       return where_error(
                           part_of(field_part::month, where("NAME", compare::equal, number(3))));
                   },
                   error_kind::bad_value, sqlite_mismatch,
                   "The field PEOPLE.NAME is no date: it has no month and no day."},
        error_case{"MonthComparedWithAText",
                   [] {
                       // A text is not turned into a number here, although a whole date may be
                       // given as text.
                       return where_error(
                           part_of(field_part::month, where("DAY", compare::equal, text("3"))));
                   },
                   error_kind::bad_value, sqlite_mismatch,
                   "The month or the day of the field PEOPLE.DAY is compared with a number."},
        error_case{"DaySearched",
                   [] {
                       // Searching inside a month or a day is refused with the same message, even
                       // though the operand is a number.
                       return where_error(
                           part_of(field_part::day, where("DAY", compare::contains, number(3))));
                   },
                   error_kind::bad_value, sqlite_mismatch,
                   "The month or the day of the field PEOPLE.DAY is compared with a number."},
        error_case{"SearchForANumber",
                   [] { return where_error(where("NAME", compare::contains, number(3))); },
                   error_kind::bad_value, sqlite_mismatch,
                   "A text is needed to search the field PEOPLE.NAME."},
        error_case{"TextComparedWithANumber",
                   [] { return where_error(where("NAME", compare::equal, number(3))); },
                   error_kind::bad_value, sqlite_mismatch,
                   "Data type mismatch: the field PEOPLE.NAME does not take a number."},
        error_case{"BrokenDate",
                   [] { return where_error(where("DAY", compare::equal, text("2024-02-30"))); },
                   error_kind::bad_value, sqlite_mismatch,
                   "Data type mismatch: the field PEOPLE.DAY does not take a text."},
        error_case{"CopyWithRowids",
                   [] {
                       // The rowid is allowed in a plain select of this table; only the copy
                       // refuses it.
                       return error_of(
                           build_select_into_temp(query("people").with_rowid(), people(), "COPY"));
                   },
                   error_kind::bad_name, sqlite_error, "A copy has no record numbers."},
        error_case{"InsertOfAnUnknownField",
                   [] {
                       return error_of(build_insert(people(), {{"AGE", number(1)}}));
                   },
                   error_kind::bad_name, sqlite_error, R"(Unknown field "PEOPLE.AGE".)"},
        error_case{"TextTooLongForItsField",
                   [] {
                       // The trailing blanks are cut before the length is checked: the text has 15
                       // characters, 13 remain, and the field takes 10.
                       return error_of(build_insert(people(), {{"NAME", text("Annabelle Lee  ")}}));
                   },
                   error_kind::too_long, sqlite_toobig,
                   "The text is too long for the field PEOPLE.NAME (13 characters, at most 10)."},
        error_case{"NumberTooLargeForItsField",
                   [] {
                       // 1e12 has 13 digits before the point; with the point and 7 decimals that
                       // makes 21 places, one more than the 20 of the field.
                       return error_of(build_insert(people(), {{"AMOUNT", number(1e12)}}));
                   },
                   error_kind::numeric_overflow, store_overflow_number,
                   "Numeric overflow: the number does not fit the field PEOPLE.AMOUNT."},
        error_case{"NumberTooLargeForAWholeNumber",
                   [] {
                       // An integer field has no declared width to exceed, yet 1e16 is refused as
                       // well, with the same kind and number but a shorter message.
                       return error_of(build_update(people(), {{"N", number(1e16)}}));
                   },
                   error_kind::numeric_overflow, store_overflow_number,
                   "Numeric overflow: PEOPLE.N"},
        error_case{"LogicalGivenAText",
                   [] {
                       // Unlike a date field, a logical field accepts no text at all in this form;
                       // "yes" is not read as true.
                       return error_of(build_update(people(), {{"DONE", text("yes")}}));
                   },
                   error_kind::bad_value, sqlite_mismatch,
                   "Data type mismatch: the field PEOPLE.DONE does not take a text."},
        error_case{"UpdateOfNoField", [] { return error_of(build_update(people(), {})); },
                   error_kind::bad_name, sqlite_error, "Unknown field list \"(none)\"."},
        error_case{"UpdateWhereOfAnUnknownField",
                   [] {
                       // The assignment is valid, so the error comes from the condition: both
                       // lists are checked against the table.
                       return error_of(
                           build_update_where(people(), {{"AMOUNT", number(1)}},
                                              {where("AGE", compare::equal, number(1))}));
                   },
                   error_kind::bad_name, sqlite_error, R"(Unknown field "PEOPLE.AGE".)"},
        error_case{"WriterOfNoField", [] { return error_of(build_writer(people(), {})); },
                   error_kind::bad_name, sqlite_error, "Unknown field list \"(none)\"."},
        error_case{"WriterOfAnUnknownField",
                   [] {
                       // One unknown name refuses the whole writer, although NAME before it is a
                       // field of the table.
                       return error_of(build_writer(people(), {"NAME", "AGE"}));
                   },
                   error_kind::bad_name, sqlite_error, R"(Unknown field "PEOPLE.AGE".)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numora::tablestore

// SPDX-License-Identifier: GPL-3.0-or-later
// Selections of the query over a table of its own: what each kind of
// condition keeps and leaves, conditions combined, and input that tries to
// change the query.
#include <gtest/gtest.h>

#include "_hollin/es_dialog/e_filter_char.h"
#include "_hollin/es_dialog/e_filter_code.h"
#include "_hollin/es_dialog/e_filter_date.h"
#include "_hollin/es_dialog/e_filter_link.h"
#include "_hollin/es_dialog/e_filter_logical.h"
#include "_hollin/es_dialog/e_filter_numeric.h"
#include "_hollin/es_dialog/e_filter_substr.h"
#include "_hollin/es_dialog/e_query.h"
#include "_hollin/es_objects/es_form_data.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

using namespace tablestore;
using op = e_filter_condition::operation;

// A date value holds a day number, so the calendar date goes through julian_day first. Tests can
// then write dates as year, month and day.
value date(int y, int m, int d) {
    return value::of_date(julian_day({y, m, d}));
}

// Each test starts with an empty samples table, adds its records, calls init() and then ticks
// conditions. selected() runs the query anew at each call, so a test can change a condition and
// select again without another init().
class QuerySelection : public ::testing::Test {
protected:
    // The table has a field for each kind of condition tried on it. A failed ASSERT here keeps the
    // test body from running, so no test goes on without its table.
    void SetUp() override {
        ASSERT_TRUE(t_.db().create_table(
            {"samples",
             {char_field("IDENT", 10), char_field("NAME", 40), char_field("CODE", 3),
              char_field("WORD", 10), numeric_field("AMOUNT", 10, 2), logical_field("DONE"),
              date_field("DAY"), memo_field("NOTE")},
             {{"IDENT", "IDENT"}}}));
    }

    // Adds a record; the fields not given stay empty.
    void add(const std::string& ident, record r) {
        // r is the helper's own copy, so putting IDENT in front leaves the caller's record alone.
        r.insert(r.begin(), {"IDENT", value::of_text(ident)});
        t_.add("samples", r);
    }

    // The IDENTs the selection found, in record order.
    std::vector<std::string> selected() {
        // EXPECT and not ASSERT, since ASSERT can stand only in a function that returns void. The
        // records found are then read from the table that q_.Alias names, not from the table
        // queried.
        EXPECT_TRUE(q_.select());
        std::vector<std::string> out;
        database* db = t_.session->database_of(q_.Alias);
        if (!db) return out;
        // Without a fixed order the comparison with a list of names would depend on how the rows
        // happen to come back.
        auto rows = db->fetch(query(q_.Alias).order_by_rowid());
        if (!rows) return out;
        for (const auto& r : *rows) out.push_back(r.text("IDENT"));
        return out;
    }

    // Finds the condition of a field, ticks it and hands it back for its bounds to be set. It
    // needs the query to be set up first, since it looks among the conditions of q_.
    template <class Kind>
    Kind& condition(const char* field, op o = op::equal) {
        // The cast gives null both when the field has no condition and when its condition is of
        // another kind, so a test also checks which kind the field got.
        auto* c = dynamic_cast<Kind*>(q_.Where().condition(field));
        EXPECT_NE(c, nullptr) << field;
        // A reference cannot be null, so the helper throws; the test framework reports the
        // exception as a failure of this test and goes on with the next.
        if (!c) throw std::runtime_error("no condition");
        c->On = true;
        c->CMP_Operation = o;
        return *c;
    }

    void init() { ASSERT_TRUE(q_.initquery("samples")); }

    // The order of these three matters: form_ takes the session of t_, and q_ takes form_. Members
    // are built from top to bottom and destroyed in reverse, so neither outlives what it was built
    // on.
    testing::framework_tables t_;
    es_form_data form_{t_.session, true};
    e_query q_{form_};
};

using names = std::vector<std::string>;

// 10 and 20 lie on the bounds and are kept; 9 and 21 lie one step outside. Under not_equal the two
// groups change places, so no amount is in both or in neither.
TEST_F(QuerySelection, ANumericRangeKeepsItsBoundsAndItsOutsideTheRest) {
    // The cast to int gives names such as "A9"; to_string of a double would give "A9.000000".
    for (double a : {9.0, 10.0, 15.0, 20.0, 21.0})
        add("A" + std::to_string(static_cast<int>(a)), {{"AMOUNT", value::of_number(a)}});
    init();
    auto& amount = condition<e_filter_numeric>("AMOUNT");
    amount.From_Value = 10;
    amount.To_Value = 20;
    EXPECT_EQ(selected(), (names{"A10", "A15", "A20"}));
    amount.CMP_Operation = op::not_equal;
    EXPECT_EQ(selected(), (names{"A9", "A21"}));
}

TEST_F(QuerySelection, ATextWithOnlyFromAsksForEquality) {
    add("T1", {{"WORD", value::of_text("apple")}});
    add("T2", {{"WORD", value::of_text("apples")}});
    add("T3", {{"WORD", value::of_text("apple   ")}});
    add("T4", {{"WORD", value::of_text(" apple")}});
    init();
    auto& word = condition<e_filter_char>("WORD");
    word.From_Value = "apple";
    // The test sets no To_Value. After this call the condition must ask for equality, not for
    // everything from "apple" on, which would also keep "apples".
    word.to_left(false);
    // No prefix match, trailing blanks never count, leading ones do.
    EXPECT_EQ(selected(), (names{"T1", "T3"}));
}

// CODE is three characters wide and holds its codes right-aligned, so a typed "7" equals a stored
// code only after it is padded to "  7".
TEST_F(QuerySelection, ACodeTypedAs7ComparesWithTheRightAlignedCode) {
    add("C7", {{"CODE", value::of_text("  7")}});
    add("C17", {{"CODE", value::of_text(" 17")}});
    add("C8", {{"CODE", value::of_text("  8")}});
    init();
    auto& code = condition<e_filter_code>("CODE");
    code.From_Value = "7";
    code.from_left(true);
    code.to_left(false);
    EXPECT_EQ(code.From_Value, "  7");
    EXPECT_EQ(selected(), (names{"C7"}));
    // The range is now "  7" to "  8". " 17" stays out because its second character, a 1, sorts
    // after the blank there; with right-aligned codes the order of the texts agrees with that of
    // the numbers.
    code.To_Value = "8";
    code.to_left(true);
    EXPECT_EQ(selected(), (names{"C7", "C8"}));
}

TEST_F(QuerySelection, ALogicalConditionKeepsTheTickedOrTheOthers) {
    add("YES", {{"DONE", value::of_logical(true)}});
    add("NO", {{"DONE", value::of_logical(false)}});
    init();
    auto& done = condition<e_filter_logical>("DONE");
    done.Value = true;
    EXPECT_EQ(selected(), (names{"YES"}));
    // Value stays true, so this asks for records that are not ticked.
    done.CMP_Operation = op::not_equal;
    EXPECT_EQ(selected(), (names{"NO"}));
}

// One choice of months and the records it must keep. kept follows the order in which the records
// are added, so M10 comes after M9 and not after M1.
struct months_case {
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters and digits.
    const char* name;
    int first, last;
    bool negated;
    std::vector<std::string> kept;
};

class QueryMonths : public QuerySelection, public ::testing::WithParamInterface<months_case> {};

// Dates of 2025 in every month, one in 2024 outside the range, and the
// empty date.
TEST_P(QueryMonths, KeepTheMonthsWithinTheDateRange) {
    const months_case& c = GetParam();
    // The 15th is well inside each month, so the date range takes in all twelve and the months
    // alone decide between them.
    for (int m = 1; m <= 12; ++m) add("M" + std::to_string(m), {{"DAY", date(2025, m, 15)}});
    // April is within March to May, so only the date range can leave this record out.
    add("OLD", {{"DAY", date(2024, 4, 1)}});
    add("NONE", {});
    init();
    auto& day = condition<e_filter_date>("DAY");
    day.From_Value = date(2025, 1, 1);
    day.To_Value = date(2025, 12, 31);
    day.Months_On = true;
    day.Month_From = c.first;
    day.Month_To = c.last;
    day.Months_Not = c.negated;
    EXPECT_EQ(selected(), c.kept);
}

// Months 5 to 3 do not wrap round the end of the year: no month is both at least 5 and at most 3.
// Negated, every month passes, being below 5 or above 3. The negation covers the months alone, so
// OLD and NONE stay outside the date range in all four cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryMonths,
    ::testing::Values(
        months_case{"MarchToMay", 3, 5, false, {"M3", "M4", "M5"}},
        months_case{"FirstAfterLastKeepsNothing", 5, 3, false, {}},
        months_case{
            "NotMarchToMay", 3, 5, true, {"M1", "M2", "M6", "M7", "M8", "M9", "M10", "M11", "M12"}},
        months_case{"NotFirstAfterLastKeepsTheWholeRange",
                    5,
                    3,
                    true,
                    {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "M10", "M11", "M12"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuerySelection, TheEmptyDateSortsBeforeEveryDate) {
    add("EMPTY", {});
    add("EARLY", {{"DAY", date(1, 1, 1)}});
    // Lies exactly on the upper bound the condition starts with, while LATER is the next day.
    add("LATE", {{"DAY", date(7777, 12, 31)}});
    add("LATER", {{"DAY", date(8000, 1, 1)}});
    init();
    auto& day = condition<e_filter_date>("DAY");
    // From the empty date to 31 December 7777: no lower bound.
    EXPECT_EQ(selected(), (names{"EMPTY", "EARLY", "LATE"}));
    day.CMP_Operation = op::not_equal;
    EXPECT_EQ(selected(), (names{"LATER"}));
    // With a real date as lower bound the empty date falls below it, so it is now outside the
    // range and not_equal keeps it.
    day.From_Value = date(1, 1, 1);
    EXPECT_EQ(selected(), (names{"EMPTY", "LATER"}));
    day.CMP_Operation = op::equal;
    // Both bounds must be emptied: the range then runs from the empty date to itself and holds
    // nothing else.
    day.To_Value = value{};
    day.From_Value = value{};
    EXPECT_EQ(selected(), (names{"EMPTY"}));
    // Days of the month: the empty date has none.
    day.To_Value = date(9999, 12, 31);
    // From_Value is still empty, so all four records are within the dates and the day decides.
    // EARLY and LATER fall on the 1st, LATE on the 31st.
    day.Days_On = true;
    day.Day_From = 1;
    day.Day_To = 1;
    EXPECT_EQ(selected(), (names{"EARLY", "LATER"}));
    // A record without a day counts as not being on the 1st, so EMPTY is kept here together with
    // LATE.
    day.Days_Not = true;
    EXPECT_EQ(selected(), (names{"EMPTY", "LATE"}));
}

TEST_F(QuerySelection, ASubstringIgnoresCaseAndNotEmptyLooksAtTheMemo) {
    add("RENT", {{"NAME", value::of_text("Flat rent March")}, {"NOTE", value::of_text("paid")}});
    add("CAR", {{"NAME", value::of_text("Car repair")}, {"NOTE", value::of_text("   ")}});
    add("RENTAL", {{"NAME", value::of_text("RENTAL of a bike")}});
    init();
    auto& name = condition<e_filter_substr>("NAME");
    // Matches "rent" inside "Flat rent March" and the start of "RENTAL of a bike".
    name.Editor.Text = "Rent";
    EXPECT_EQ(selected(), (names{"RENT", "RENTAL"}));
    name.CMP_Operation = op::not_equal;
    EXPECT_EQ(selected(), (names{"CAR"}));
    // An unticked condition takes no part, though its text and operation stay set. Left on, it
    // would still refuse RENT, and the next selection would find nothing.
    name.On = false;
    auto& note = condition<e_filter_substr>("NOTE");
    // A memo of three blanks counts as empty, just like the missing one of RENTAL.
    note.Choice = e_filter_substr::choice::not_empty;
    EXPECT_EQ(selected(), (names{"RENT"}));
    note.CMP_Operation = op::not_equal;
    EXPECT_EQ(selected(), (names{"CAR", "RENTAL"}));
}

// B meets only the amount and C only the tick, since 50 is above 10, so each condition is seen to
// leave out a record the other would keep.
TEST_F(QuerySelection, TwoTickedConditionsKeepWhatMeetsBothAndJoinTheirWords) {
    add("A", {{"AMOUNT", value::of_number(5)}, {"DONE", value::of_logical(true)}});
    add("B", {{"AMOUNT", value::of_number(5)}, {"DONE", value::of_logical(false)}});
    add("C", {{"AMOUNT", value::of_number(50)}, {"DONE", value::of_logical(true)}});
    init();
    auto& amount = condition<e_filter_numeric>("AMOUNT");
    amount.From_Value = 1;
    amount.To_Value = 10;
    condition<e_filter_logical>("DONE").Value = true;
    EXPECT_EQ(selected(), (names{"A"}));
    // The bounds set as 1 and 10 are written with the two decimals of AMOUNT.
    EXPECT_EQ(q_.Where().Filter_Name, "AMOUNT between 1.00 and 10.00***and***DONE=Yes");
}

// Whatever a person types is a value to compare with: quotes, the
// wildcards of LIKE and pieces of SQL are searched for as the characters
// they are, and the table is left as it was.
struct hostile_case {
    const char* name;
    const char* typed;
    std::vector<std::string> found;       // by NAME containing it
    std::vector<std::string> word_found;  // by WORD equal to it
};

class QueryHostileInput : public QuerySelection,
                          public ::testing::WithParamInterface<hostile_case> {
protected:
    // The override replaces the base SetUp, so it must call it first for the table to exist.
    // init() is called here too, so the test starts with its conditions ready.
    void SetUp() override {
        QuerySelection::SetUp();
        add("QUOTE",
            {{"NAME", value::of_text("O'Brien's bill")}, {"WORD", value::of_text("O'Brien")}});
        add("DQUOTE",
            {{"NAME", value::of_text("the \"x\" offer")}, {"WORD", value::of_text("\"x\"")}});
        add("PERCENT", {{"NAME", value::of_text("100% paid")}, {"WORD", value::of_text("100%")}});
        add("UNDER", {{"NAME", value::of_text("a_b")}, {"WORD", value::of_text("a_b")}});
        add("SQL", {{"NAME", value::of_text("x'); DROP TABLE samples; --")},
                    {"WORD", value::of_text("' OR 1=1")}});
        // Has none of the special characters, so no case may find it; a % or _ taken as a wildcard
        // would bring it in.
        add("PLAIN", {{"NAME", value::of_text("ab plain")}, {"WORD", value::of_text("ab")}});
        add("BSLASH", {{"NAME", value::of_text("C:\\temp\\x")}, {"WORD", value::of_text("a\\b")}});
        init();
    }
};

TEST_P(QueryHostileInput, IsSearchedForAsItIs) {
    const hostile_case& c = GetParam();
    auto& name = condition<e_filter_substr>("NAME");
    name.Editor.Text = c.typed;
    EXPECT_EQ(selected(), c.found);
    // Conditions are combined, so NAME must be off before WORD is tried alone. "' OR 1=1", for
    // example, is in no NAME, and would hide the record whose WORD it is.
    name.On = false;

    // The same text as both bounds of a text condition finds the records
    // whose WORD is exactly it.
    auto& word = condition<e_filter_char>("WORD");
    word.From_Value = c.typed;
    word.to_left(false);
    EXPECT_EQ(selected(), c.word_found);

    // Both selections have run by now; the table must still exist with the seven records of SetUp.
    auto count = t_.db().count("samples");
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 7);
}

// Cases with an empty second list are in no WORD as a whole: "%" is part of "100%" but not equal
// to it. "%_%" as a pattern would match every NAME, and "\%" as an escaped percent would find
// PERCENT; as plain characters they are in no record.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryHostileInput,
    ::testing::Values(hostile_case{"Quote", "'", {"QUOTE", "SQL"}, {}},
                      hostile_case{"QuoteInAWord", "O'Brien", {"QUOTE"}, {"QUOTE"}},
                      hostile_case{"DoubleQuotes", "\"x\"", {"DQUOTE"}, {"DQUOTE"}},
                      hostile_case{"Percent", "%", {"PERCENT"}, {}},
                      hostile_case{"PercentInAWord", "100%", {"PERCENT"}, {"PERCENT"}},
                      hostile_case{"Underscore", "_", {"UNDER"}, {}},
                      hostile_case{"SqlFragment", "'); DROP TABLE samples; --", {"SQL"}, {}},
                      hostile_case{"OrTrue", "' OR 1=1", {}, {"SQL"}},
                      hostile_case{"Wildcards", "%_%", {}, {}},
                      hostile_case{"Backslash", "\\", {"BSLASH"}, {}},
                      hostile_case{"BackslashInAWord", "a\\b", {}, {"BSLASH"}},
                      hostile_case{"EscapedPercent", "\\%", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A link condition compares the field with the key chosen in its lookup
// control, as a value: a key with a quote in it is only a key.
TEST_F(QuerySelection, ALinkKeepsTheRecordsOfTheChosenKey) {
    const std::string household = t_.add_lookup("themes", "         7", "Household");
    const std::string car = t_.add_lookup("themes", "         8", "Car");
    // Q1 has a key that no lookup record has. Pasted between quotes into a statement, it would
    // make the comparison true for every record.
    for (const auto& [ident, theme] : std::vector<std::pair<std::string, std::string>>{
             {"H1", household}, {"C1", car}, {"H2", household}, {"Q1", "x'OR'1'='1"}})
        t_.add("numora_headers",
               {{"IDENT", value::of_text(ident)}, {"THEME", value::of_text(theme)}});
    // This test queries a table other than samples, so it does not use init().
    ASSERT_TRUE(q_.initquery("numora_headers"));
    auto& theme = condition<e_filter_link>("THEME");
    EXPECT_EQ(theme.Child_Table, "THEMES");
    theme.Value = household;
    theme.Code = "         7";
    theme.Name = "Household";
    EXPECT_EQ(selected(), (names{"H1", "H2"}));
    theme.CMP_Operation = op::not_equal;
    EXPECT_EQ(selected(), (names{"C1", "Q1"}));
    theme.CMP_Operation = op::equal;
    // Code and Name still say Household, yet only Q1 is found: Value alone is compared.
    theme.Value = "x'OR'1'='1";
    EXPECT_EQ(selected(), (names{"Q1"}));
}

}  // namespace
}  // namespace numora

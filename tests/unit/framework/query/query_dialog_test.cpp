// SPDX-License-Identifier: GPL-3.0-or-later
// The query window's rules: the kinds chosen for the fields, Select, Ok and
// Close with the caller's PForm, the condition in words and its clearing,
// and the conditions remembered from one use to the next.
#include <gtest/gtest.h>

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_dialog/e_filter_char.h"
#include "_hollin/es_dialog/e_filter_date.h"
#include "_hollin/es_dialog/e_filter_link.h"
#include "_hollin/es_dialog/e_filter_numeric.h"
#include "_hollin/es_dialog/e_filter_substr.h"
#include "_hollin/es_dialog/e_query_form.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_dialog/es_pform.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/text.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

using namespace tablestore;
using op = e_filter_condition::operation;

// A PForm that records every call and the NAME of the record the alias
// stood on.
struct recording_pform : es_pform {
    // Looks the record up during the call, so names holds what was current at that moment even if
    // the result moves on later. An alias without a current record is added to aliases but not to
    // names, and the lists then differ in length.
    void set_found(std::string_view alias) override {
        aliases.emplace_back(alias);
        if (auto r = current_record(*session, alias))
            names.push_back(std::string(trim_trailing(r->text("NAME"))));
    }
    // Not owned. It must be set before the first set_found, which uses it without a test; SetUp
    // does so.
    es_data_session* session = nullptr;
    std::vector<std::string> aliases;
    std::vector<std::string> names;
};

class QueryDialog : public ::testing::Test {
protected:
    void SetUp() override {
        pform_.session = t_.session.get();
        household_ = t_.add_lookup("themes", "         7", "Household");
        // The counts further down depend on these names: two of the three begin with "Rent" and
        // one contains "garage". Their order matters too, as "Rent of a garage" is expected as the
        // second row of a result.
        for (const char* name : {"Rent", "Car", "Rent of a garage"})
            t_.add("numora_headers", {{"IDENT", value::of_text(new_identifier())},
                                      {"NAME", value::of_text(name)},
                                      {"THEME", value::of_text(household_)},
                                      {"PLAN", value::of_number(1)}});
    }

    e_filter_substr& name(e_query& q) {
        auto* c = dynamic_cast<e_filter_substr*>(q.Where().condition("NAME"));
        // Throws because ASSERT macros return without a value and so cannot be used in a function
        // that returns a reference. Google Test reports the exception as a failure of the running
        // test.
        if (!c) throw std::runtime_error("no NAME condition");
        return *c;
    }

    // Declared before pform_, so it is destroyed after it and the plain session pointer held there
    // does not outlive the session.
    testing::framework_tables t_;
    recording_pform pform_;
    std::string household_;
};

// One condition per field but IDENT, in field order, of the kind its type,
// width and link call for.
TEST_F(QueryDialog, EveryFieldButIdentGetsTheConditionOfItsKind) {
    es_form_data form(t_.session, true);
    e_query q(form);
    ASSERT_TRUE(q.initquery("numora_headers"));
    std::vector<std::pair<std::string, filter_kind>> kinds;
    for (const auto& c : q.Where().conditions()) kinds.emplace_back(c->Field, c->kind());
    const std::vector<std::pair<std::string, filter_kind>> expected{
        {"NAME", filter_kind::substring}, {"THEME", filter_kind::link},
        {"GROUP", filter_kind::link},     {"DATE", filter_kind::date},
        {"CODE", filter_kind::code},      {"PLAN", filter_kind::numeric},
        {"INCOME", filter_kind::numeric}, {"STYLE", filter_kind::text},
        {"PARENT_ID", filter_kind::text}};
    EXPECT_EQ(kinds, expected);
    for (const auto& c : q.Where().conditions()) {
        EXPECT_FALSE(c->On) << c->Field;
        EXPECT_EQ(c->CMP_Operation, op::equal) << c->Field;
        EXPECT_EQ(c->Caption, c->Field);
    }
    auto* group = dynamic_cast<e_filter_link*>(q.Where().condition("GROUP"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Child_Table, "GROUPS");
    EXPECT_EQ(group->Child_Key_Field, "IDENT");
    EXPECT_EQ(group->Select_Caption, "Select a group");
    // The mask has one X for each character of a text field and one 9 for each digit of a number.
    EXPECT_EQ(q.Where().condition("CODE")->InputMask, "XXXXXXXXXX");
    EXPECT_EQ(q.Where().condition("PLAN")->InputMask, "9");
}

// The kinds by type and width, with the link test made first: a linked
// text field narrower than 16 is a link, one of 50 or more never.
TEST_F(QueryDialog, TheKindFollowsTypeWidthAndLink) {
    ASSERT_TRUE(t_.db().create_table(
        {"kinds",
         {char_field("IDENT", 10), char_field("SHORT", 15), char_field("LONGER", 16),
          char_field("CODE", 15), char_field("WIDE", 50), logical_field("DONE"), memo_field("NOTE"),
          numeric_field("SUM", 9, 2), integer_field("COUNT"), date_field("DAY"),
          datetime_field("STAMP")},
         {}}));
    ASSERT_TRUE(t_.db().create_table(
        {"sys_dlinks",
         {char_field("TABLE", 30), char_field("FIELD", 30), char_field("CHILD_TAB", 30),
          char_field("CHILD_FLD", 30), char_field("CHILD_NAME", 60)},
         {}}));
    // TABLE is stored in capitals while the query is asked for "kinds", so the links are found
    // whatever the case. WIDE and DONE get a link too, to show that the width of 50 and the
    // logical type outweigh it.
    for (const char* field : {"SHORT", "WIDE", "DONE"})
        t_.add("sys_dlinks", {{"TABLE", value::of_text("KINDS")},
                              {"FIELD", value::of_text(field)},
                              {"CHILD_TAB", value::of_text("GROUPS")},
                              {"CHILD_NAME", value::of_text("Pick")}});
    es_form_data form(t_.session, true);
    e_query q(form);
    ASSERT_TRUE(q.initquery("kinds"));
    std::vector<std::pair<std::string, filter_kind>> kinds;
    for (const auto& c : q.Where().conditions()) kinds.emplace_back(c->Field, c->kind());
    // STAMP is missing from the list because a datetime field gets no condition, just as IDENT
    // gets none. CODE is as wide as SHORT but has no link, and gets the code kind.
    const std::vector<std::pair<std::string, filter_kind>> expected{
        {"SHORT", filter_kind::link},   {"LONGER", filter_kind::substring},
        {"CODE", filter_kind::code},    {"WIDE", filter_kind::substring},
        {"DONE", filter_kind::logical}, {"NOTE", filter_kind::substring},
        {"SUM", filter_kind::numeric},  {"COUNT", filter_kind::numeric},
        {"DAY", filter_kind::date}};
    EXPECT_EQ(kinds, expected);
    // The width of 9 counts the point: 6 digits, the point and 2 decimals.
    EXPECT_EQ(q.Where().condition("SUM")->InputMask, "999999.99");
}

TEST_F(QueryDialog, ATableThatCannotBeOpenedBuildsNoQuery) {
    es_form_data form(t_.session, true);
    e_query_form f(form);
    // The answer is queued before Init, which asks its question while it runs.
    t_.prompter.answer_no();  // the error handler: go on
    EXPECT_FALSE(f.Init("no_such_table"));
    ASSERT_EQ(t_.prompter.messages().size(), 1u);  // Use has said why
    EXPECT_EQ(t_.prompter.messages()[0].title, "Error !");
}

TEST_F(QueryDialog, SelectWithoutAConditionDoesNothingUnlessAllowed) {
    es_form_data form(t_.session, true);
    e_query q(form);
    ASSERT_TRUE(q.initquery("numora_headers"));
    // With nothing ticked, select returns false, opens no result and tells the user nothing.
    EXPECT_FALSE(q.select());
    EXPECT_FALSE(q.result_open());
    EXPECT_TRUE(t_.prompter.messages().empty());

    q.Full_Selection = true;
    EXPECT_TRUE(q.select());
    EXPECT_TRUE(q.result_positioned());
    EXPECT_EQ(t_.prompter.lines(), std::vector<std::string>{"\tData selection"});
    auto n = t_.db().count("numora_headers");
    ASSERT_TRUE(n);
    // Without any condition the result must hold as many records as the table itself.
    EXPECT_EQ(*t_.session->database_of(q.Alias)->count(q.Alias), *n);

    // An extra condition of the caller allows an empty combination too, and
    // is added to every selection.
    e_query extra(form);
    condition rent{"NAME", compare::begins_with, value::of_text("Rent")};
    // The third argument takes groups of conditions, here one group with one condition. It matches
    // "Rent" and "Rent of a garage", hence the 2.
    ASSERT_TRUE(extra.initquery("numora_headers", {}, {{rent}}));
    EXPECT_TRUE(extra.select());
    EXPECT_EQ(*t_.session->database_of(extra.Alias)->count(extra.Alias), 2);
    name(extra).On = true;
    name(extra).Editor.Text = "garage";
    // The ticked condition is joined to the caller's with AND, leaving only "Rent of a garage".
    // The second selection replaces the first under the same alias, otherwise the count would be
    // more than 1.
    EXPECT_TRUE(extra.select());
    EXPECT_EQ(*t_.session->database_of(extra.Alias)->count(extra.Alias), 1);
}

TEST_F(QueryDialog, OkHandsTheCurrentResultRecordToThePFormOnce) {
    es_form_data form(t_.session, true);
    e_query q(form);
    ASSERT_TRUE(q.initquery("numora_headers", "FOUND"));
    q.PForm = &pform_;
    // Without a result choice returns stay, so the window remains open and pform_ is not called.
    EXPECT_EQ(q.choice(), e_query::finish::stay);  // no result yet
    name(q).On = true;
    name(q).Editor.Text = "rent";
    ASSERT_TRUE(q.select());
    // The second record of the result is the one chosen.
    auto rows =
        t_.session->database_of("FOUND")->fetch(query("FOUND").with_rowid().order_by_rowid());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    // Choosing a row other than the first shows that choice hands over the current record and not
    // simply the start of the result.
    q.set_result_current((*rows)[1].rowid());
    EXPECT_EQ(q.choice(), e_query::finish::close);
    EXPECT_TRUE(q.RetValue);
    EXPECT_EQ(pform_.aliases, std::vector<std::string>{"FOUND"});
    EXPECT_EQ(pform_.names, std::vector<std::string>{"Rent of a garage"});

    // A result without a current record: nothing.
    q.set_result_current(std::nullopt);
    EXPECT_EQ(q.choice(), e_query::finish::stay);
    // The count is still 1, left from the successful choice above, so the refused one did not
    // reach pform_.
    EXPECT_EQ(pform_.aliases.size(), 1u);
}

TEST_F(QueryDialog, CloseNeverChoosesAndSaveOnlyHides) {
    es_form_data form(t_.session, true);
    e_query q(form);
    ASSERT_TRUE(q.initquery("numora_headers"));
    q.PForm = &pform_;
    q.Full_Selection = true;
    ASSERT_TRUE(q.select());
    EXPECT_EQ(q.cancel(), e_query::finish::close);
    EXPECT_FALSE(q.RetValue);
    EXPECT_EQ(q.close_box(), e_query::finish::close);
    q.Save = true;
    EXPECT_EQ(q.cancel(), e_query::finish::hide);
    EXPECT_EQ(q.close_box(), e_query::finish::hide);
    // With Save set, a choice hides the window instead of closing it but still hands over the
    // record. That call accounts for the one alias counted below; the four calls of cancel and
    // close_box added none. No row was set by hand, as select leaves the result on a record.
    EXPECT_EQ(q.choice(), e_query::finish::hide);
    EXPECT_TRUE(pform_.aliases.size() == 1u);
}

// The result goes with the query, unless the caller named it: then it is
// the caller's.
TEST_F(QueryDialog, AResultTheCallerNamedOutlivesTheQuery) {
    es_form_data form(t_.session, true);
    std::string unnamed;
    {
        e_query q(form);
        ASSERT_TRUE(q.initquery("numora_headers"));
        EXPECT_FALSE(q.Used);
        // The alias is copied because the query that holds it is gone when the check after the
        // block needs it.
        unnamed = q.Alias;
        q.Full_Selection = true;
        ASSERT_TRUE(q.select());
        EXPECT_TRUE(t_.session->is_open(unnamed));
    }
    // The query was destroyed at the end of the block and took its result with it, because Used
    // was false.
    EXPECT_FALSE(t_.session->is_open(unnamed));
    {
        e_query q(form);
        ASSERT_TRUE(q.initquery("numora_headers", "VIEW1"));
        EXPECT_TRUE(q.Used);
        q.Full_Selection = true;
        ASSERT_TRUE(q.select());
    }
    EXPECT_TRUE(t_.session->is_open("VIEW1"));
}

TEST_F(QueryDialog, TheConditionInWordsAndItsClearing) {
    es_form_data form(t_.session, true);
    e_query q(form);
    ASSERT_TRUE(q.initquery("numora_headers"));
    q.show_condition_words();
    auto& plan = *dynamic_cast<e_filter_numeric*>(q.Where().condition("PLAN"));
    plan.On = true;
    plan.From_Value = 1;
    plan.To_Value = 2;
    name(q).On = true;
    name(q).Editor.Text = "rent";
    q.show_condition_words();
    // The first line has no text, as nothing was ticked yet. In the second NAME comes before PLAN
    // although PLAN was ticked first: the words follow the order of the fields.
    EXPECT_EQ(
        t_.prompter.lines(),
        (std::vector<std::string>{
            "Condition\t", "Condition\tSubstring \"RENT\" in NAME***and***PLAN between 1 and 2"}));
    // Drops the two "Condition" messages, so that the later comparison sees only the
    // confirmations.
    t_.prompter.clear();

    t_.prompter.answer_no();
    // The answer No returns false and leaves every tick as it was.
    EXPECT_FALSE(q.clear_conditions());
    EXPECT_TRUE(plan.On);
    t_.prompter.answer_yes();
    EXPECT_TRUE(q.clear_conditions());
    for (const auto& c : q.Where().conditions()) EXPECT_FALSE(c->On) << c->Field;
    EXPECT_EQ(t_.prompter.lines(), (std::vector<std::string>{"Confirm !\tClear conditions ?",
                                                             "Confirm !\tClear conditions ?"}));
    // What was typed stays for the next time a condition is ticked.
    EXPECT_EQ(plan.To_Value, 2);
}

// The window keeps the conditions of each searched table: ticked or not,
// the operation and the bounds come back when it is opened again.
TEST_F(QueryDialog, TheConditionsAreRememberedPerTable) {
    // Must come before the windows are used, so that the preferences they save and read have their
    // place.
    ASSERT_TRUE(ES_Prefs_Init(*t_.session));
    {
        es_form_data form(t_.session, true);
        e_query_form f(form);
        ASSERT_TRUE(f.Init("numora_headers"));
        EXPECT_EQ(f.Get_prefs_object(), "ES_Query_NUMORA_HEADERS");
        auto& date = *dynamic_cast<e_filter_date*>(f.Query().Where().condition("DATE"));
        date.On = true;
        date.CMP_Operation = op::not_equal;
        date.From_Value = value::of_date(julian_day({2026, 3, 1}));
        date.Months_On = true;
        date.Month_From = 3;
        date.Month_To = 5;
        // Days_On stays off on purpose: the tick and the negation are remembered separately, and
        // both are checked after loading.
        date.Days_Not = true;
        auto& style = *dynamic_cast<e_filter_char*>(f.Query().Where().condition("STYLE"));
        // The text contains the "|" that parts the pieces of the settings text, and also "%7C",
        // which looks like an escaped character. It must come back letter for letter, neither
        // split nor decoded once too often.
        style.From_Value = "a|b%7C 'x'";
        style.To_Value = " z ";
        name(f.Query()).Editor.Text = "garage";
        name(f.Query()).Choice = e_filter_substr::choice::not_empty;
        ASSERT_TRUE(f.Preferences_Save(form.session()));
    }
    // With the preferences initialised, nothing may be written to the registry under ESPREFS.
    EXPECT_TRUE(t_.registry.with_prefix("ESPREFS").empty());
    {
        // Another table's query keeps its own.
        es_form_data form(t_.session, true);
        e_query_form f(form);
        ASSERT_TRUE(f.Init("themes"));
        f.Query().Where().condition("NAME")->On = true;
        ASSERT_TRUE(f.Preferences_Save(form.session()));
    }
    {
        // A new form and a new query, so the values checked below can come only from what was
        // saved.
        es_form_data form(t_.session, true);
        e_query_form f(form);
        ASSERT_TRUE(f.Init("numora_headers"));
        auto& date = *dynamic_cast<e_filter_date*>(f.Query().Where().condition("DATE"));
        EXPECT_TRUE(date.On);
        EXPECT_EQ(date.CMP_Operation, op::not_equal);
        ASSERT_TRUE(date.From_Value.is_date());
        EXPECT_EQ(date.From_Value.date, julian_day({2026, 3, 1}));
        // This bound was not set before saving, so the default end date has to survive the round
        // trip as well.
        EXPECT_EQ(date.To_Value.date, julian_day({7777, 12, 31}));
        EXPECT_TRUE(date.Months_On);
        EXPECT_EQ(date.Month_From, 3);
        EXPECT_EQ(date.Month_To, 5);
        EXPECT_FALSE(date.Days_On);
        EXPECT_TRUE(date.Days_Not);
        auto& style = *dynamic_cast<e_filter_char*>(f.Query().Where().condition("STYLE"));
        EXPECT_FALSE(style.On);
        EXPECT_EQ(style.From_Value, "a|b%7C 'x'");
        EXPECT_EQ(style.To_Value, " z ");
        EXPECT_EQ(name(f.Query()).Editor.Text, "garage");
        EXPECT_EQ(name(f.Query()).Choice, e_filter_substr::choice::not_empty);
        // The query on themes saved its own NAME as ticked in between; off here shows that the two
        // tables do not share their settings, although the field has the same name.
        EXPECT_FALSE(name(f.Query()).On);
    }
}

// A remembered value that is not one of the condition's kind is passed
// over, and the condition keeps what it had.
TEST_F(QueryDialog, ADamagedRememberedConditionIsPassedOver) {
    e_filter_date d;
    d.Field = "DATE";
    d.Table = "numora_headers";
    // Pieces are parted by "|". The texts fail in different ways, from too few pieces to a piece
    // that cannot be read as the value its place calls for.
    for (const char* text : {"", "1", "2|=", "1|=|x|||||||||", "1|<|||F|1|12|F|F|1|31|F",
                             "1|=||2|T|0|12|F|F|1|31|F", "1|=||%zz|T|1|12|F|F|1|31|F"})
        EXPECT_FALSE(d.take_settings_text(text)) << text;
    // One bad piece refuses the whole text. Several of these begin with "1", yet the condition is
    // still off, so nothing was taken over before the mistake was found.
    EXPECT_FALSE(d.On);
    // What the condition writes itself must be readable again, which guards against changing only
    // one side of the format.
    EXPECT_TRUE(d.take_settings_text(d.settings_text()));
}

}  // namespace
}  // namespace numora

namespace numora {
namespace {

// The lower limit of 50 has the last word. For a height of 120 the position 120 is first cut to
// 120 - 100 = 20 and then raised to 50; with the limits applied the other way round the result
// would be 20.
TEST(QueryLayout, TheSeparatorStaysBetween50AndTheHeightLess100) {
    EXPECT_EQ(e_query::separator_top(10, 600), 50);
    EXPECT_EQ(e_query::separator_top(300, 600), 300);
    EXPECT_EQ(e_query::separator_top(550, 600), 500);
    EXPECT_EQ(e_query::separator_top(120, 120), 50);  // a window too low for both: the top wins
}

// The arguments are the old position, the new one and the height, and nullopt means the drag is
// refused. At a height of 600 the lowest place when moving down is 600 - 150 = 450, so 451 is
// refused. Moving up from 500 to 480 leaves only 120 below and is still accepted.
TEST(QueryLayout, ADragIsRefusedAbove50AndWhenItLeavesLessThan150Below) {
    EXPECT_EQ(e_query::separator_drag(200, 49, 600), std::nullopt);
    EXPECT_EQ(e_query::separator_drag(200, 50, 600), 50);
    EXPECT_EQ(e_query::separator_drag(200, 450, 600), 450);
    EXPECT_EQ(e_query::separator_drag(200, 451, 600), std::nullopt);
    // Moving up is never refused for the room below.
    EXPECT_EQ(e_query::separator_drag(500, 480, 600), 480);
}

}  // namespace
}  // namespace numora

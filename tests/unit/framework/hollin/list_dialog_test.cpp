// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_dialog/e_dialog_list.h"
#include "_hollin/es_dialog/e_dialog_list_form.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_dialog/es_pform.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/text.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

using namespace tablestore;
using testing::framework_tables;

// A PForm that records every call and what the alias stood on.
struct recording_pform : es_pform {
    // Reads the record through the session at the moment of the call, so the name shows where the
    // alias stood then, not where it ends up later. If the alias has no current record, the alias
    // is still noted but no name is added, so the two vectors can differ in length.
    void set_found(std::string_view alias) override {
        aliases.emplace_back(alias);
        if (auto r = current_record(*session, alias))
            names.push_back(std::string(trim_trailing(r->text("NAME"))));
    }
    // Borrowed, not owned. It is null until the fixture's SetUp fills it in, and set_found
    // dereferences it without a check.
    es_data_session* session = nullptr;
    std::vector<std::string> aliases;
    std::vector<std::string> names;
};

// Starts each test with three groups whose codes sort in the order they are added, so rows 0, 1
// and 2 are Apples, Pears and Plums. The row numbers in the tests below rely on that order.
class ListDialog : public ::testing::Test {
protected:
    void SetUp() override {
        apple_ = t_.add_lookup("groups", "         1", "Apples");
        pear_ = t_.add_lookup("groups", "         2", "Pears");
        plum_ = t_.add_lookup("groups", "         3", "Plums");
        // The recorder looks records up through the same session the list works on; another
        // session would have its own aliases and positions.
        pform_.session = t_.session.get();
    }

    std::vector<std::string> fields(const e_dialog_list_readonly& l) {
        std::vector<std::string> out;
        for (const auto& c : l.columns()) out.push_back(c.field);
        return out;
    }

    framework_tables t_;
    recording_pform pform_;
    // Identifiers of the three groups. Tests use them as link values in other tables and to find a
    // record again after rows have moved or gone.
    std::string apple_, pear_, plum_;
};

struct except_case {
    const char* name;
    // Handed to init_list as the field that identifies a record; it decides which column is hidden
    // in addition to the excluded ones.
    const char* key;
    const char* except;
    std::vector<std::string> fields;
    // The text expected in Except after init_list: the exclusions in upper case with the key
    // appended.
    const char* stored_except;
};

class ExcludedFields : public ListDialog, public ::testing::WithParamInterface<except_case> {};

// With the exclusion "name" the list stores "NAME,IDENT" and shows only CODE. With the key "code"
// it is CODE that disappears, while IDENT becomes an ordinary column. For "code , name" the stored
// text keeps its inner blanks, yet both fields are still matched and no column remains.
TEST_P(ExcludedFields, TheKeyIsAlwaysLeftOut) {
    const except_case& c = GetParam();
    es_form_data form(t_.session, true);
    e_dialog_list_readonly list(form);
    ASSERT_TRUE(list.init_list("groups", c.key, c.except));
    EXPECT_EQ(fields(list), c.fields);
    EXPECT_EQ(list.Except, c.stored_except);
}

// The lambda turns the case name into the test's suffix, so each name must be unique and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, ExcludedFields,
    ::testing::Values(except_case{"none", "", "", {"CODE", "NAME"}, "IDENT"},
                      except_case{"name", "", "name", {"CODE"}, "NAME,IDENT"},
                      except_case{
                          "blanks_after_commas", "", "code , name", {}, "CODE , NAME,IDENT"},
                      except_case{"other_key", "code", "", {"IDENT", "NAME"}, "CODE"}),
    [](const auto& info) { return std::string(info.param.name); });

// NAME is 70 characters wide and gets 70 * 8 = 560. GROUP is a link, so it gets a fixed width of
// 200, and its cell shows the code and name of the record referred to: the stored identifier of
// Pears becomes "2 Pears", with the leading blanks of the code dropped. For that lookup the list
// opens the linked table under the alias GROUP_GROUPS, made of the field and the table.
TEST_F(ListDialog, ColumnsTakeTheFieldWidthsAndLinkedFieldsShowCodeAndName) {
    const std::string header = new_identifier();
    t_.add("numora_headers", {{"IDENT", value::of_text(header)},
                              {"NAME", value::of_text("Budget")},
                              {"GROUP", value::of_text(pear_)}});
    es_form_data form(t_.session, true);
    e_dialog_list_readonly list(form);
    ASSERT_TRUE(list.init_list("numora_headers", "", "THEME"));
    const auto name = list.column_of("NAME");
    const auto group = list.column_of("GROUP");
    ASSERT_TRUE(name && group);
    EXPECT_EQ(list.columns()[*name].width, 70 * 8);
    EXPECT_FALSE(list.columns()[*name].linked);
    EXPECT_TRUE(list.columns()[*group].linked);
    EXPECT_EQ(list.columns()[*group].width, 200);
    EXPECT_EQ(list.cell_text(0, *group), "2 Pears");
    EXPECT_TRUE(t_.session->is_open("GROUP_GROUPS"));
}

TEST_F(ListDialog, AnAliasThatCannotBeOpenedFailsTheList) {
    es_form_data form(t_.session, true);
    e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
    // Swallows the store error that opening the missing table raises, so that only the return
    // value and the form's aliases are examined.
    t_.session->set_error_handler([](const store_error&, std::string_view) {});
    EXPECT_FALSE(f.Init("Pick", "no_such_table"));
    // A failed Init must not leave an alias registered with the form.
    EXPECT_TRUE(form.AliasList().empty());
}

// The choice call-back: set_found exactly once with the alias standing on
// the chosen record, never without a record, and RetValue follows.
TEST_F(ListDialog, OkCallsSetFoundOnceWithTheChosenRecordCurrent) {
    es_form_data form(t_.session, true);
    e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
    ASSERT_TRUE(f.Init("", "groups"));
    EXPECT_EQ(f.Caption, "Select");
    f.PForm = &pform_;
    ASSERT_EQ(f.List().row_count(), 3u);
    EXPECT_EQ(f.List().current_row(), 0u);  // a table just opened stands on its first record
    // Moving the list's row also moves the record pointer of the alias. That is why the recorder,
    // which asks the session and not the list, sees Pears.
    f.List().set_current_row(1);
    EXPECT_TRUE(f.select());
    EXPECT_TRUE(f.RetValue);
    EXPECT_EQ(pform_.aliases, std::vector<std::string>{"groups"});
    EXPECT_EQ(pform_.names, std::vector<std::string>{"Pears"});
}

TEST_F(ListDialog, OkWithoutARecordDoesNothing) {
    // An empty condition list matches every record, so the table is still there and can be opened,
    // but holds nothing to stand on.
    ASSERT_TRUE(t_.db().remove_where("groups", {}));
    es_form_data form(t_.session, true);
    e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
    ASSERT_TRUE(f.Init("Pick", "groups"));
    f.PForm = &pform_;
    EXPECT_FALSE(f.List().positioned());
    // Without a record, select() refuses: RetValue stays false and PForm is not told, so a PForm
    // never gets an alias without a current record from here.
    EXPECT_FALSE(f.select());
    EXPECT_FALSE(f.RetValue);
    EXPECT_TRUE(pform_.aliases.empty());
}

// PForm is left unset here. select() has nobody to notify, but still counts as a successful choice
// and sets RetValue.
TEST_F(ListDialog, WithoutPFormTheChoiceOnlyCloses) {
    es_form_data form(t_.session, true);
    e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
    ASSERT_TRUE(f.Init("Pick", "groups"));
    EXPECT_TRUE(f.select());
    EXPECT_TRUE(f.RetValue);
}

TEST_F(ListDialog, AnOverriddenChoiceReplacesSetFound) {
    es_form_data form(t_.session, true);
    e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
    ASSERT_TRUE(f.Init("Pick", "groups"));
    f.PForm = &pform_;
    std::string chosen;
    // A function in choose takes the place of the call to PForm, even though PForm is set. It
    // reads the list directly, and both dereferences hold because row 2 is made current before
    // select() and the groups table has a NAME column.
    f.List().choose = [&](e_dialog_list_readonly& l) {
        chosen = l.cell_text(*l.current_row(), *l.column_of("NAME"));
        return true;
    };
    f.List().set_current_row(2);
    EXPECT_TRUE(f.select());
    EXPECT_EQ(chosen, "Plums");
    EXPECT_TRUE(pform_.aliases.empty());
    EXPECT_TRUE(f.RetValue);
}

// A list over the caller's open alias moves the caller's record pointer and
// leaves the alias open; a list that opened the alias itself closes it.
TEST_F(ListDialog, TheCallersAliasStaysOpenOnTheChosenRecord) {
    es_form_data caller(t_.session);
    ASSERT_TRUE(caller.Use("groups"));
    {
        // The inner scope matters: the aliases a form opened are released when it is destroyed, so
        // the checks that follow must run after its end.
        es_form_data form(t_.session, true);
        e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
        ASSERT_TRUE(f.Init("Pick", "groups"));
        f.List().set_current_row(2);
        ASSERT_TRUE(f.select());
    }
    ASSERT_TRUE(t_.session->is_open("groups"));
    EXPECT_EQ(current_record(*t_.session, "groups")->text("IDENT"), plum_);

    {
        es_form_data form(t_.session, true);
        e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
        // Nobody else has themes open, so the list opens it itself and the alias is gone after the
        // scope.
        ASSERT_TRUE(f.Init("Pick", "themes"));
    }
    EXPECT_FALSE(t_.session->is_open("themes"));
}

TEST_F(ListDialog, ListsATemporaryTableOfTheCaller) {
    ASSERT_TRUE(t_.session->open_temp(
        "allfunctions",
        {char_field("IDENT", 10), char_field("NAME", 30), char_field("COMMENTS", 50)},
        {{"NAME", "NAME"}}));
    auto* db = t_.session->database_of("allfunctions");
    // The first record gets no COMMENTS and the second no NAME. The blank NAME is what the colour
    // rule below tests for.
    ASSERT_TRUE(db->insert("allfunctions", {{"NAME", value::of_text("PMT(rate, n, pv)")}}));
    ASSERT_TRUE(db->insert("allfunctions", {{"COMMENTS", value::of_text("Create or edit ...")}}));
    es_form_data form(t_.session, true);
    e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
    ASSERT_TRUE(f.Init("Select a function", "allfunctions"));
    EXPECT_EQ(f.Get_prefs_object(), "ESDL_ALLFUNCTIONS");
    // IDENT is hidden as the key, so column 0 of the list is NAME and column 1 is COMMENTS. The
    // colour rule receives these list columns, not field positions of the table.
    EXPECT_EQ(fields(f.List()), (std::vector<std::string>{"NAME", "COMMENTS"}));
    f.List().background_rule = [](const row& r, std::size_t column) -> std::optional<rgb_colour> {
        if (trim_trailing(r.text("NAME")).empty()) return rgb_colour{233, 255, 233};
        return column == 0 ? rgb_colour{233, 255, 255} : rgb_colour{255, 255, 233};
    };
    // Row 0 has a name, so the column decides: column 1 gives 255, 255, 233. Row 1 has a blank
    // name, which the rule tests first, so even column 0 gets 233, 255, 233. A blank name would
    // sort first under the NAME tag, so these rows stand in the order they were added.
    EXPECT_EQ(f.List().background(0, 1), (rgb_colour{255, 255, 233}));
    EXPECT_EQ(f.List().background(1, 0), (rgb_colour{233, 255, 233}));
    EXPECT_EQ(f.List().foreground(0, 0), browse_colour);
}

// New() asks before it touches the table. After a no, the row count and the edit state are
// unchanged. After a yes, the record is added with the name "New" and a fresh identifier of ten
// characters, becomes the current row and can be typed into at once.
TEST_F(ListDialog, NewAsksAddsANamedRecordAndEntersEditMode) {
    es_form_data form(t_.session, true);
    e_dialog_list list(form);
    ASSERT_TRUE(list.init_list("groups"));
    t_.prompter.answer_no();
    EXPECT_FALSE(list.New());
    EXPECT_EQ(list.row_count(), 3u);
    EXPECT_FALSE(list.editing());

    t_.prompter.answer_yes();
    ASSERT_TRUE(list.New());
    ASSERT_EQ(list.row_count(), 4u);
    EXPECT_TRUE(list.editing());
    // The position of the new record is taken from the list instead of being assumed to be the
    // last row.
    const auto row = list.current_row();
    ASSERT_TRUE(row);
    EXPECT_EQ(list.row_at(*row).text("NAME"), "New");
    EXPECT_EQ(list.row_at(*row).text("IDENT").size(), 10u);
    EXPECT_EQ(list.foreground(*row, 0), edit_colour);
    EXPECT_EQ(t_.prompter.lines(), (std::vector<std::string>{"Confirm ?\tAdd a new record ?",
                                                             "Confirm ?\tAdd a new record ?"}));
}

TEST_F(ListDialog, ACallersNewRecordActionReplacesTheDefault) {
    es_form_data form(t_.session, true);
    e_dialog_list list(form);
    ASSERT_TRUE(list.init_list(
        "numora_public_variables", "", "", [](database& db, const std::string& table) {
            // The caller's function only inserts; reading the table again is left to New(), which
            // is why the list counts one row afterwards.
            return db.insert(table, {{"IDENT", value::of_text(new_identifier())}});
        }));
    t_.prompter.answer_yes();
    ASSERT_TRUE(list.New());
    EXPECT_EQ(list.row_count(), 1u);
}

// Codes are right-aligned in their width when the cursor moves to another
// column of the same row or the focus leaves the grid; moving to another
// row checks the row moved to.
TEST_F(ListDialog, CodesAreRightAlignedInTheirWidthWhileEditing) {
    // CODE is five characters wide here, so aligned values are easy to tell: "12" becomes three
    // blanks and "12".
    ASSERT_TRUE(t_.db().create_table(
        {"codes5",
         {char_field("IDENT", 10), char_field("CODE", 5), char_field("NAME", 20)},
         {{"IDENT", "IDENT"}}}));
    t_.add("codes5", {{"IDENT", value::of_text("A")}, {"CODE", value::of_text("1")}});
    t_.add("codes5", {{"IDENT", value::of_text("B")}, {"CODE", value::of_text("2")}});
    es_form_data form(t_.session, true);
    e_dialog_list list(form);
    ASSERT_TRUE(list.init_list("codes5"));
    const std::size_t code = *list.column_of("CODE");
    const std::size_t name = *list.column_of("NAME");
    ASSERT_FALSE(list.set_cell(0, code, value::of_text("12")));  // not editing yet
    ASSERT_TRUE(list.edit());

    ASSERT_TRUE(list.set_cell(0, code, value::of_text("12")));
    EXPECT_EQ(list.row_at(0).text("CODE"), "12");
    // The argument is the row the cursor moved to. set_cell alone stores the text as typed;
    // alignment comes only with this call or with focus_left.
    list.cell_moved(0);  // another column of the same row
    EXPECT_EQ(list.row_at(0).text("CODE"), "   12");
    // The aligned value has reached the table as well, not just the rows held by the list.
    EXPECT_EQ(t_.text_of("codes5", "A", "CODE"), "   12");

    ASSERT_TRUE(list.set_cell(0, code, value::of_text("7 ")));
    list.cell_moved(1);  // straight down: the row left keeps what was typed ...
    EXPECT_EQ(list.row_at(0).text("CODE"), "7");
    // Row 1 was never typed into, but its stored "2" is padded to "    2" simply because the
    // cursor arrived there.
    EXPECT_EQ(list.row_at(1).text("CODE"), "    2");  // ... and the row moved to is checked
    list.cell_moved(0);
    EXPECT_EQ(list.row_at(0).text("CODE"), "    7");

    ASSERT_TRUE(list.set_cell(0, name, value::of_text("x")));
    ASSERT_TRUE(list.set_cell(0, code, value::of_text("33")));
    // Leaving the grid aligns the current row's code and also ends edit mode, so the cells return
    // to the browse colour.
    list.focus_left();
    EXPECT_EQ(t_.text_of("codes5", "A", "CODE"), "   33");
    EXPECT_FALSE(list.editing());
    EXPECT_EQ(list.foreground(0, 0), browse_colour);
}

// Delete() asks first, then looks for records in other tables that link to this one. The header's
// GROUP holds the identifier of Pears, so even after a yes the record stays, the row stays current
// and a warning names the referring table.
TEST_F(ListDialog, DeleteIsRefusedWhileAnotherTableRefersToTheRecord) {
    t_.add("numora_headers", {{"IDENT", value::of_text(new_identifier())},
                              {"NAME", value::of_text("Budget")},
                              {"GROUP", value::of_text(pear_)}});
    es_form_data form(t_.session, true);
    e_dialog_list list(form);
    ASSERT_TRUE(list.init_list("groups"));
    list.set_current_row(1);

    t_.prompter.answer_no();
    EXPECT_FALSE(list.Delete());

    t_.prompter.answer_yes();
    EXPECT_FALSE(list.Delete());
    EXPECT_EQ(list.row_count(), 3u);
    EXPECT_EQ(list.current_row(), 1u);
    EXPECT_EQ(t_.text_of("groups", pear_, "NAME"), "Pears");
    ASSERT_FALSE(t_.prompter.messages().empty());
    // The confirmation is recorded before the warning, so the refusal is the last message.
    const auto& refusal = t_.prompter.messages().back();
    EXPECT_EQ(refusal.kind, "warning");
    EXPECT_EQ(refusal.title, "Can not delete a row !");
    EXPECT_EQ(refusal.text, "There are a references to this row from a table NUMORA_HEADERS !");

    // Drops the messages of the refused attempts, so that front() below is the confirmation of
    // this deletion.
    t_.prompter.clear();
    // Plums is the last of three rows and nothing refers to it. Once it is gone, index 2 no longer
    // exists and the list stands on index 1.
    list.set_current_row(2);
    t_.prompter.answer_yes();
    EXPECT_TRUE(list.Delete());
    EXPECT_EQ(list.row_count(), 2u);
    EXPECT_EQ(t_.text_of("groups", plum_, "NAME"), "<none>");
    EXPECT_EQ(list.current_row(), 1u);  // the row that took its place
    EXPECT_EQ(t_.prompter.messages().front().text, "Delete current row ?");
    EXPECT_EQ(t_.prompter.messages().front().title, "Confirm !");
}

// The list form keeps the record number of its current row under ESDL_ and
// the table's name, and comes back to it when that record still exists.
TEST_F(ListDialog, ReopenedOnTheSameTableItComesBackToTheRememberedRow) {
    // The preference store must be open in this session before a form can save or restore its row.
    ASSERT_TRUE(ES_Prefs_Init(*t_.session));
    {
        es_form_data form(t_.session, true);
        e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
        ASSERT_TRUE(f.Init("Pick", "groups"));
        EXPECT_EQ(f.Get_prefs_object(), "ESDL_GROUPS");
        f.List().set_current_row(2);
        ASSERT_TRUE(f.Preferences_Save(form.session()));
    }
    // Saving leaves none of its ESPREFS entries in the registry, so the reopened form can only get
    // the row from the store.
    EXPECT_TRUE(t_.registry.with_prefix("ESPREFS").empty());
    {
        es_form_data form(t_.session, true);
        e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
        // Closing the alias makes Init open it anew on its first record, so landing on row 2 is
        // due to the remembered number and not to a position left over.
        t_.session->close("groups");
        ASSERT_TRUE(f.Init("Pick", "groups"));
        // Record numbers count from 1 and rows from 0, so record 3 is row 2 while the list has no
        // other order.
        EXPECT_EQ(f.List().recno(), 3);
        EXPECT_EQ(f.List().current_row(), 2u);
    }
    // A remembered row beyond the records leaves the first record current.
    ASSERT_TRUE(t_.db().remove_where("groups", {{"IDENT", compare::equal, value::of_text(plum_)}}));
    {
        es_form_data form(t_.session, true);
        e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
        t_.session->close("groups");
        ASSERT_TRUE(f.Init("Pick", "groups"));
        EXPECT_EQ(f.List().current_row(), 0u);
    }
}

// A search starts only for a letter or digit without Ctrl or Alt, in an unlinked text column that
// has a tag of its own name, while the list is not being edited. In other cases type_to_search
// returns nothing.
TEST_F(ListDialog, ATypedLetterSearchesOnlyATextColumnWithATagOfItsName) {
    es_form_data form(t_.session, true);
    e_dialog_list_form f(form, std::make_unique<e_dialog_list>(form));
    ASSERT_TRUE(f.Init("Pick", "numora_headers"));
    const auto name = f.List().column_of("NAME");
    const auto plan = f.List().column_of("PLAN");
    const auto theme = f.List().column_of("THEME");
    ASSERT_TRUE(name && plan && theme);

    EXPECT_FALSE(f.type_to_search(plan, false, '1'));   // a number
    EXPECT_FALSE(f.type_to_search(theme, false, 'a'));  // linked: shows code and name
    EXPECT_FALSE(f.type_to_search(name, true, 'a'));    // Ctrl or Alt held
    EXPECT_FALSE(f.type_to_search(name, false, '-'));   // neither letter nor digit
    EXPECT_FALSE(f.type_to_search(std::nullopt, false, 'a'));
    // The refused attempts must not have changed the order of the list.
    EXPECT_EQ(f.List().order(), "");

    auto r = f.type_to_search(name, false, 'b');
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, "NAME");
    EXPECT_EQ(r->typed, 'b');
    EXPECT_EQ(r->key, "IDENT");
    // Starting a search also orders the list by the column's tag. The result carries the field,
    // the letter already typed and the key field.
    EXPECT_EQ(f.List().order(), "NAME");

    // Editing exists only in e_dialog_list, which is why this form was built with one. The cast to
    // a reference throws if the list is of another type.
    ASSERT_TRUE(dynamic_cast<e_dialog_list&>(f.List()).edit());
    EXPECT_FALSE(f.type_to_search(name, false, 'b'));  // the letter goes into the cell

    // A table whose text field has no tag of its name.
    es_form_data other(t_.session, true);
    e_dialog_list_form g(other, std::make_unique<e_dialog_list_readonly>(other));
    ASSERT_TRUE(g.Init("Pick", "numora_recipes", "", "ITEM_IDENT"));
    EXPECT_FALSE(g.type_to_search(g.List().column_of("TEXT"), false, 'a'));
}

TEST_F(ListDialog, OrderingByATagAndLocatingAPrefixKeepTheListOnARecord) {
    es_form_data form(t_.session, true);
    e_dialog_list_readonly list(form);
    ASSERT_TRUE(list.init_list("groups"));
    EXPECT_FALSE(list.order_by_tag("NOPE"));
    list.set_current_row(2);  // Plums
    // Changes the code behind the list's back, so that Plums sorts before Apples, whose code is 1.
    ASSERT_TRUE(t_.db().update_where("groups", {{"CODE", value::of_text("         0")}},
                                     {{"IDENT", compare::equal, value::of_text(plum_)}}));
    // Tag names are matched without regard to case. Reordering follows the record, not the row
    // number: Plums moves from row 2 to row 0 and stays current.
    ASSERT_TRUE(list.order_by_tag("code"));
    EXPECT_EQ(list.current_row(), 0u);  // still on Plums, now first
    // The prefix is compared without regard to case, so "pe" finds Pears.
    EXPECT_TRUE(list.locate_prefix("NAME", "pe"));
    EXPECT_EQ(list.row_at(*list.current_row()).text("IDENT"), pear_);
    EXPECT_FALSE(list.locate_prefix("NAME", "x"));
}

// The flag lives in the registry, so the form sees guards it knows nothing about. The end of the
// inner guard must not clear the flag while the outer one lives; after the outer one ends the
// entry is removed entirely, not merely set to false.
TEST(ChildWindowFlag, KeepsAListOpenWhileANestedDialogIs) {
    program_registry registry;
    testing::scripted_prompter p;
    auto session = std::make_shared<es_data_session>(registry, p);
    es_form_data form(session, true);
    e_dialog_list_form f(form, std::make_unique<e_dialog_list_readonly>(form));
    EXPECT_TRUE(f.closes_on_deactivation());
    {
        es_child_window_guard outer(registry);
        EXPECT_FALSE(f.closes_on_deactivation());
        { es_child_window_guard inner(registry); }
        EXPECT_FALSE(f.closes_on_deactivation());
    }
    EXPECT_TRUE(f.closes_on_deactivation());
    EXPECT_FALSE(registry.contains(e_dialog_list_form::child_window_flag));
}

}  // namespace
}  // namespace numora

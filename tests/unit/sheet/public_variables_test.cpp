// SPDX-License-Identifier: GPL-3.0-or-later
// Public variables: the names the list gives them, the rule of the list
// when its current cell moves, their declaration at a sheet's start and the
// choice of one for an expression.
#include <gtest/gtest.h>

#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/clock.h"
#include "sheet/e_calc_pubvars_list.h"
#include "sheet/e_calculator_items.h"
#include "sheet/numora_public_variables.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

// Checks the way of a public variable from a typed name in a table row to a number an expression
// can use. A table of cases tries public_variable_name_of by itself. The fixture then gives one
// session and one registry to the list and the sheet, so what one of them defines can be looked up
// or computed through the other. Tests add their rows first and open the list or start the sheet
// afterwards. Names are read back from the table and values from the registry, because a row may
// be stored without being defined.
struct name_case {
    const char* label;
    const char* typed;
    const char* name;     // "" when there is none
    const char* problem;  // the start of the message, "" for none
};

class PublicVariableNames : public ::testing::TestWithParam<name_case> {};

TEST_P(PublicVariableNames, AreCapitalsWithUdvInFrontAndNeverCut) {
    const name_case& c = GetParam();
    // The limit of 34 counts the prefix: 4 characters of "UDV_" and 30 typed letters just fit,
    // while 31 letters make 35 and give no name at all instead of a shortened one.
    const public_variable_name n = public_variable_name_of(c.typed, 34);
    EXPECT_EQ(n.name, c.name);
    // Only the start is compared, and an empty expected text would match every message. The check
    // after it closes that gap: the message must be empty exactly when none is expected.
    EXPECT_EQ(n.problem.substr(0, std::string_view(c.problem).size()), c.problem) << n.problem;
    EXPECT_EQ(n.problem.empty(), std::string_view(c.problem).empty()) << n.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PublicVariableNames,
    ::testing::Values(
        name_case{"plain", "rate", "UDV_RATE", ""},
        name_case{"blanks_and_small_prefix", "  udv_tax ", "UDV_TAX", ""},
        name_case{"already_public", "UDV_X1", "UDV_X1", ""}, name_case{"blank", "   ", "", ""},
        name_case{"thirty_letters_fit", "ABCDEFGHIJABCDEFGHIJABCDEFGHIJ",
                  "UDV_ABCDEFGHIJABCDEFGHIJABCDEFGHIJ", ""},
        name_case{"too_long_with_prefix", "ABCDEFGHIJABCDEFGHIJABCDEFGHIJK", "",
                  "The name UDV_ABCDEFGHIJABCDEFGHIJABCDEFGHIJK is too long: a public "
                  "variable's name has at most 34 characters, \"UDV_\" included !"},
        name_case{"blank_inside", "my rate", "",
                  "The name UDV_MY RATE can not be used in an expression"},
        name_case{"sign", "rate%", "", "The name UDV_RATE% can not be used"},
        name_case{"prefix_alone", "udv_", "", "A public variable needs a name after \"UDV_\" !"}),
    [](const auto& info) { return std::string(info.param.label); });

// A data folder with every table, a calculation's sheet and the public
// variables list over the same session.
class PublicVariables : public ::testing::Test {
protected:
    PublicVariables()
        : clock_(civil_date{2026, 12, 22}),
          form_(t_.session),
          sheet_(t_.prompter, t_.registry, clock_) {
        // The sheet works with the form at this address during Init and set_found, so form_ has to
        // live as long as the sheet.
        sheet_.set_table_access(&form_);
    }

    // The name is stored as given, without prefix, trimming or capitals, so a test can start from
    // a row nobody has tidied yet. The returned id finds the row again in row_of and stored_name.
    std::int64_t add_row(const char* variable, double v) {
        return t_.add(tables::numora_public_variables, {{"IDENT", value::of_text(new_identifier())},
                                                        {"VARIABLE", value::of_text(variable)},
                                                        {"VALUE", value::of_number(v)}});
    }
    std::string stored_name(std::int64_t rowid) {
        auto r = t_.db().record_at(tables::numora_public_variables, rowid);
        return r && *r ? trimmed((*r)->text("VARIABLE")) : "<none>";
    }
    // Null when the name is not defined; tests that go on to read the number assert the pointer
    // first.
    const value* defined(std::string_view name) const { return t_.registry.find(name); }

    // The list as the dialog holds it, editing.
    e_calc_pubvars_list& open_list() {
        // A second call destroys the list made before it, and references to that one end with it.
        list_.emplace(form_, t_.registry);
        EXPECT_TRUE(list_->init_list(tables::numora_public_variables, "", "",
                                     &e_calc_pubvars_list::append_new));
        // The rule of the list works only while editing: a browsed list leaves its rows alone when
        // the cell moves.
        list_->set_edit_mode(true);
        return *list_;
    }
    // An id that is not in the list gives row_count(), one past the last row, so ask only for rows
    // added before the list was opened.
    std::size_t row_of(std::int64_t rowid) const {
        for (std::size_t i = 0; i < list_->row_count(); ++i)
            if (list_->row_at(i).rowid() == rowid) return i;
        return list_->row_count();
    }
    std::size_t column(const char* field) const { return *list_->column_of(field); }

    // Replaces all lines of sheet_ with one line X. Init is not called here, so a public variable
    // in the expression has to be in the registry already.
    double computed(const char* expression) {
        line_record l;
        l.VARIABLE = "X";
        l.EXPRESSION = expression;
        sheet_.assign_lines({l});
        sheet_.calc_line();
        return sheet_.line(0).RESULT;
    }

    // The order of these members matters: the session, prompter and registry inside t_ must exist
    // before the form and the sheet are built on them, and the list, declared last, is destroyed
    // first.
    testing::framework_tables t_;
    fixed_clock clock_;
    es_form_data form_;
    e_calculator_items sheet_;
    std::optional<e_calc_pubvars_list> list_;
};

TEST_F(PublicVariables, RateBecomesUdvRateWhenTheCurrentCellMovesAndEverySheetSeesIt) {
    const std::int64_t rate = add_row("rate", 5);
    e_calc_pubvars_list& list = open_list();
    const std::size_t row = row_of(rate);
    list.set_current_row(row);
    list.cell_moved(row);  // to the VALUE column of the same row
    EXPECT_EQ(stored_name(rate), "UDV_RATE");
    ASSERT_TRUE(defined("UDV_RATE"));
    EXPECT_EQ(defined("UDV_RATE")->number, 5);
    EXPECT_DOUBLE_EQ(computed("UDV_RATE*2"), 10);

    // A calculation started later in the same run sees it as well.
    e_calculator_items other(t_.prompter, t_.registry, clock_);
    // This sheet never held the first one's lines. It shares the registry with it, and that is
    // where 5 comes from: 5+1 is 6.
    other.set_table_access(&form_);
    line_record l;
    l.VARIABLE = "Y";
    l.EXPRESSION = "UDV_RATE+1";
    other.assign_lines({l});
    other.calc_line();
    EXPECT_DOUBLE_EQ(other.line(0).RESULT, 6);
    EXPECT_TRUE(t_.prompter.messages().empty());
}

TEST_F(PublicVariables, ARenamedVariableStaysDefinedAndAChangedValueTakesEffect) {
    const std::int64_t rate = add_row("UDV_RATE", 5);
    e_calc_pubvars_list& list = open_list();
    const std::size_t row = row_of(rate);
    list.set_current_row(row);
    // This move defines UDV_RATE as 5 before the renaming. Without it the old name would never
    // have been in the registry.
    list.cell_moved(row);
    ASSERT_TRUE(list.set_cell(row, column("VARIABLE"), value::of_text("udv_taxrate")));
    ASSERT_TRUE(list.set_cell(row, column("VALUE"), value::of_number(7)));
    list.cell_moved(row);
    EXPECT_EQ(stored_name(rate), "UDV_TAXRATE");
    // Renaming adds a definition and removes none: the old name keeps 5, so expressions that use
    // it still compute, and the new name gets 7.
    ASSERT_TRUE(defined("UDV_RATE"));
    ASSERT_TRUE(defined("UDV_TAXRATE"));
    EXPECT_EQ(defined("UDV_RATE")->number, 5);
    EXPECT_EQ(defined("UDV_TAXRATE")->number, 7);
}

TEST_F(PublicVariables, TheRowLeftIsWrittenWhenTheCursorGoesToAnotherRow) {
    const std::int64_t first = add_row("alpha", 1);
    const std::int64_t second = add_row("", 0);
    e_calc_pubvars_list& list = open_list();
    // The current row is the one being left, and the argument of cell_moved is the one being
    // entered; it is the first that must be written.
    list.set_current_row(row_of(first));
    list.cell_moved(row_of(second));
    EXPECT_EQ(stored_name(first), "UDV_ALPHA");
    EXPECT_EQ(stored_name(second), "");  // an empty name stays empty
    EXPECT_TRUE(defined("UDV_ALPHA"));

    // Leaving the grid does it for the row being edited.
    ASSERT_TRUE(list.set_cell(row_of(second), column("VARIABLE"), value::of_text("beta")));
    // No row is given here: the edited one is written as a move would write it, and editing ends
    // as well.
    list.focus_left();
    EXPECT_EQ(stored_name(second), "UDV_BETA");
    EXPECT_FALSE(list.editing());
}

TEST_F(PublicVariables, NothingChangesWhileTheListIsBrowsed) {
    const std::int64_t rate = add_row("rate", 5);
    e_calc_pubvars_list& list = open_list();
    list.set_edit_mode(false);
    list.cell_moved(row_of(rate));
    EXPECT_EQ(stored_name(rate), "rate");
    EXPECT_FALSE(defined("UDV_RATE"));
}

TEST_F(PublicVariables, ANameTooLongWithUdvIsKeptAsTypedAndTheUserToldOnce) {
    const std::int64_t row_id = add_row("ABCDEFGHIJABCDEFGHIJABCDEFGHIJK", 1);
    e_calc_pubvars_list& list = open_list();
    const std::size_t row = row_of(row_id);
    list.set_current_row(row);
    list.cell_moved(row);
    // Moving again over the unchanged row must not repeat the message, hence one message after two
    // moves.
    list.cell_moved(row);
    EXPECT_EQ(stored_name(row_id), "ABCDEFGHIJABCDEFGHIJABCDEFGHIJK");
    EXPECT_FALSE(defined("UDV_ABCDEFGHIJABCDEFGHIJABCDEFGHIJK"));
    ASSERT_EQ(t_.prompter.messages().size(), 1u);
    EXPECT_EQ(t_.prompter.messages()[0].title, "!");
    EXPECT_EQ(t_.prompter.messages()[0].text,
              "The name UDV_ABCDEFGHIJABCDEFGHIJABCDEFGHIJK is too long: a public variable's "
              "name has at most 34 characters, \"UDV_\" included !");
}

TEST_F(PublicVariables, ANewRowHasANewIdentifierAndNothingElse) {
    e_calc_pubvars_list& list = open_list();
    // New starts from browsing, so the last check shows that it turns editing on by itself.
    list.set_edit_mode(false);
    t_.prompter.answer_yes();
    ASSERT_TRUE(list.New());
    ASSERT_EQ(list.row_count(), 1u);
    EXPECT_EQ(trimmed(list.row_at(0).text("IDENT")).size(), 10u);
    EXPECT_TRUE(list.row_at(0).get("VARIABLE").is_empty() ||
                trimmed(list.row_at(0).text("VARIABLE")).empty());
    EXPECT_TRUE(list.editing());
}

TEST_F(PublicVariables, ACalculationsSheetDeclaresTheTableAtItsStart) {
    add_row("UDV_A", 1);
    add_row("  udv_b ", 2);
    add_row("RATE", 3);                  // not a public variable's name
    add_row("__Recreate_Indexes", 1);    // a setting of the program: left alone
    // Set before Init, so that Init meets a name already defined. The 9 must outlast the 1 in the
    // table, or starting another sheet would undo a value computed earlier in the run.
    t_.registry.set_number("UDV_A", 9);  // defined already this run
    ASSERT_TRUE(sheet_.Init());
    EXPECT_EQ(defined("UDV_A")->number, 9);
    // Blanks and small letters are mended here, but a missing prefix is not added: RATE stays
    // undefined, unlike in the list.
    ASSERT_TRUE(defined("UDV_B"));
    EXPECT_EQ(defined("UDV_B")->number, 2);
    EXPECT_FALSE(defined("RATE"));
    EXPECT_FALSE(defined("__Recreate_Indexes"));
    EXPECT_TRUE(t_.session->is_open(tables::numora_public_variables));
    EXPECT_TRUE(t_.session->is_open(tables::numora_variables));
}

TEST_F(PublicVariables, AFunctionsSheetDeclaresNothing) {
    add_row("UDV_A", 1);
    // The flag has to be set before Init, which is the call that would declare the table's rows.
    sheet_.set_Function(true);
    ASSERT_TRUE(sheet_.Init());
    EXPECT_FALSE(defined("UDV_A"));
}

TEST_F(PublicVariables, TheStartMakesAMissingTableAndFailsWhenItCannotBeOpened) {
    ASSERT_TRUE(t_.db().drop_table(tables::numora_public_variables));
    ASSERT_TRUE(sheet_.Init());
    EXPECT_TRUE(*t_.db().has_table(tables::numora_public_variables));

    es_form_data elsewhere(std::make_shared<es_data_session>(t_.registry, t_.prompter));
    // Joining an empty part at the end leaves the path with a closing separator.
    t_.registry.set_text("HOLLINSET_Path", (t_.data_folder() / "missing" / "").string());
    e_calculator_items sheet(t_.prompter, t_.registry, clock_);
    sheet.set_table_access(&elsewhere);
    t_.prompter.answer_no();  // the error handler's "Cancel a program ?"
    EXPECT_FALSE(sheet.Init());
    ASSERT_FALSE(t_.prompter.messages().empty());
    EXPECT_NE(t_.prompter.messages().back().text.find("does not exist"), std::string::npos);
}

TEST_F(PublicVariables, AChosenRowPutsItsNameAtTheCaretAndModifies) {
    const std::int64_t rate = add_row("UDV_RATE", 5);
    const std::int64_t blank = add_row("  ", 0);
    ASSERT_TRUE(sheet_.Init());
    line_record l;
    l.VARIABLE = "A";
    sheet_.assign_lines({l});
    sheet_.set_current_cell(0, sheet_column::expression);
    struct counter : sheet_observer {
        int modified = 0;
        void sheet_modified() override { ++modified; }
    } seen;
    // Declared after the observer, so the subscription ends before the observer is destroyed.
    auto listening = sheet_.subscribe(seen);

    // set_found receives only the table's name; which row was chosen is read from the current row
    // of its alias.
    t_.session->find_alias(tables::numora_public_variables)->current = rate;
    // The caret counts from 0. The 8 characters of UDV_RATE go in at 4 and the caret ends behind
    // them, at 4+8 = 12; in the next call it is 1+8 = 9.
    const auto edit = sheet_.set_found(tables::numora_public_variables, "100*", 4);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text, "100*UDV_RATE");
    EXPECT_EQ(edit->caret, 12u);
    EXPECT_EQ(seen.modified, 1);
    const auto middle = sheet_.set_found(tables::numora_public_variables, "(+1)", 1);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->text, "(UDV_RATE+1)");
    EXPECT_EQ(middle->caret, 9u);

    t_.session->find_alias(tables::numora_public_variables)->current = blank;
    // A blank name gives no edit and no notice, so the count of modifications stays at 2.
    EXPECT_FALSE(sheet_.set_found(tables::numora_public_variables, "100*", 4));
    EXPECT_EQ(seen.modified, 2);
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/e_dialog_list_form.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "calories/e_foods.h"
#include "platform/text.h"
#include "support/app_folders.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

using namespace tablestore;
using testing::framework_tables;

// Two foods: an apple with one measure and one nutrient, and bread with
// nothing; a catalogue of two nutrients.
class FoodsList : public ::testing::Test {
protected:
    // The order matters: the measure row stores apple_ and the nutrient row stores apple_ and
    // protein_, so both inserts must come after the calls that make these identifiers. Iron stays
    // in the catalogue without a row, free for the tests that add a nutrient to a food.
    void SetUp() override {
        apple_ = add_food("Apple", 52);
        bread_ = add_food("Bread", 265);
        protein_ = add_nutrient("Protein");
        iron_ = add_nutrient("Iron");
        t_.add(tables::numora_foods_weight, {{"ITEM_IDENT", value::of_text("M1")},
                                             {"FOOD", value::of_text(apple_)},
                                             {"UNITS", value::of_text("1 medium")},
                                             {"WEIGHT", value::of_number(182)}});
        t_.add(tables::numora_foods_nutrients, {{"ITEM_IDENT", value::of_text("N1")},
                                                {"FOOD", value::of_text(apple_)},
                                                {"NUTRIENT", value::of_text(protein_)},
                                                {"NUTR_VAL", value::of_number(0.3)}});
    }

    // The identifier is made afresh on each run, so tests compare with the returned value and
    // never with a literal. CODE is left out, because no test here depends on it.
    std::string add_food(const char* name, double energy) {
        const std::string ident = new_identifier();
        t_.add(tables::numora_foods, {{"IDENT", value::of_text(ident)},
                                      {"NAME", value::of_text(name)},
                                      {"ENERGY", value::of_number(energy)}});
        return ident;
    }

    // The list set up on the foods, standing on the first one (the apple).
    e_foods& open() {
        // The list is made here and not in SetUp, so that a test can change the tables first. A
        // second call would replace the list and leave the earlier reference dangling.
        list_ = std::make_unique<e_foods>(form_);
        // This is an EXPECT because the fatal ASSERT macros return void and do not compile in a
        // function that returns a reference.
        EXPECT_TRUE(list_->init_list(tables::numora_foods));
        return *list_;
    }

    // Blanks at the end of the stored IDENT are cut before the comparison, so padding does not
    // matter. An identifier that is not in the list leaves the current row where it was.
    void go_food(e_foods& l, const std::string& ident) {
        for (std::size_t i = 0; i < l.row_count(); ++i)
            if (trim_trailing(l.row_at(i).text("IDENT")) == ident) l.set_current_row(i);
    }

    // Takes the text as the grid shows it, from the top row down, so a comparison checks the order
    // of the rows as well as their contents.
    static std::vector<std::string> texts(const es_grid& g, std::size_t column) {
        std::vector<std::string> out;
        for (std::size_t r = 0; r < g.row_count(); ++r) out.push_back(g.cell_text(r, column));
        return out;
    }

    // Counts the whole table, whatever food is current, where row_count() of a lower grid covers
    // the current food only.
    long count(const char* table) { return static_cast<long>(*t_.db().count(table)); }

    std::string add_nutrient(const char* name) {
        const std::string ident = new_identifier();
        t_.add(tables::numora_nutrients,
               {{"IDENT", value::of_text(ident)}, {"NAME", value::of_text(name)}});
        return ident;
    }

    // The order of these members is a rule: form_ takes its session from t_, and list_ is built on
    // form_. Members are destroyed in reverse, so the list goes before the form and the form
    // before the tables.
    framework_tables t_;
    es_form_data form_{t_.session, true};
    std::unique_ptr<e_foods> list_;
    std::string apple_, bread_, protein_, iron_;
};

TEST_F(FoodsList, LowerGridsShowTheRowsOfTheCurrentFoodOnly) {
    e_foods& l = open();
    // Fatal on purpose, since the expected texts below are all those of the apple.
    ASSERT_EQ(l.current_food(), apple_);
    // Columns: every food field but IDENT; the lower grids their two.
    std::vector<std::string> fields;
    for (const auto& c : l.columns()) fields.push_back(c.field);
    EXPECT_EQ(fields, (std::vector<std::string>{"CODE", "NAME", "ENERGY"}));
    ASSERT_EQ(l.measures().columns().size(), 2u);
    EXPECT_EQ(l.measures().columns()[0].caption, "Measure");
    EXPECT_EQ(l.measures().columns()[1].caption, "Weight");
    ASSERT_EQ(l.nutrients().columns().size(), 2u);
    EXPECT_EQ(l.nutrients().columns()[0].caption, "Nutrient");
    EXPECT_EQ(l.nutrients().columns()[1].caption, "In 100g food");

    EXPECT_EQ(texts(l.measures(), 0), std::vector<std::string>{"1 medium"});
    EXPECT_EQ(texts(l.measures(), 1), std::vector<std::string>{"182"});
    // The nutrient row shows the catalogue's name, without a code before it.
    EXPECT_EQ(texts(l.nutrients(), 0), std::vector<std::string>{"Protein"});
    EXPECT_EQ(texts(l.nutrients(), 1), std::vector<std::string>{"0.3"});

    // Going to the bread and back checks both directions: the grids must empty for a food without
    // rows and fill again for the apple.
    go_food(l, bread_);
    EXPECT_EQ(l.measures().row_count(), 0u);
    EXPECT_EQ(l.nutrients().row_count(), 0u);
    go_food(l, apple_);
    EXPECT_EQ(l.measures().row_count(), 1u);
    EXPECT_EQ(l.nutrients().row_count(), 1u);

    // Another food's rows start from the first, wherever the last food's
    // grid stood.
    for (const auto& [item, food] : {std::pair{"N2", apple_}, std::pair{"N3", apple_},
                                     std::pair{"N4", bread_}, std::pair{"N5", bread_}})
        t_.add(tables::numora_foods_nutrients, {{"ITEM_IDENT", value::of_text(item)},
                                                {"FOOD", value::of_text(food)},
                                                {"NUTRIENT", value::of_text(iron_)}});
    // The four rows went straight into the table, so the grid has to read again. It then holds N1,
    // N2 and N3 for the apple, while N4 and N5 wait for the bread.
    l.nutrients().refresh();
    ASSERT_EQ(l.nutrients().row_count(), 3u);
    // Index 2 is the last of the apple's three rows and does not exist among the bread's two, so a
    // position carried over to the next food would be out of range.
    l.nutrients().set_current_row(2);
    go_food(l, bread_);
    ASSERT_EQ(l.nutrients().row_count(), 2u);
    EXPECT_EQ(l.nutrients().current_row(), std::optional<std::size_t>(0));

    // A new food starts with empty lower grids; rows of no food never show.
    t_.add(tables::numora_foods_weight, {{"ITEM_IDENT", value::of_text("M9")},
                                         {"FOOD", value::of_text("")},
                                         {"UNITS", value::of_text("orphan")}});
    // The answer has to be queued before the call that asks for it.
    t_.prompter.answer_yes();
    ASSERT_TRUE(l.New());
    EXPECT_NE(l.current_food(), apple_);
    EXPECT_EQ(l.measures().row_count(), 0u);
    EXPECT_EQ(l.nutrients().row_count(), 0u);
}

TEST_F(FoodsList, AFoodListWithoutFoodsShowsNothingBelowAndItsButtonsDoNothing) {
    // Only the foods are removed. The call leaves the measure and nutrient rows of SetUp in their
    // tables, so the grids below must be empty because no food is current.
    ASSERT_TRUE(t_.db().remove_where(tables::numora_foods, {}));
    e_foods& l = open();
    EXPECT_EQ(l.current_food(), "");
    EXPECT_EQ(l.measures().row_count(), 0u);
    EXPECT_EQ(l.nutrients().row_count(), 0u);
    bool nested = false;
    // Records whether the nested list would have been opened. Without a current food add_nutrient
    // has to give up before it calls this.
    l.choose_nutrient = [&](e_foods&) { nested = true; };
    // No question is asked (the prompter would fail the test).
    EXPECT_FALSE(l.add_measure());
    EXPECT_FALSE(l.edit_measures());
    EXPECT_FALSE(l.delete_measure());
    EXPECT_FALSE(l.add_nutrient());
    EXPECT_FALSE(l.edit_units());
    EXPECT_FALSE(l.delete_unit());
    EXPECT_FALSE(nested);
    // A refused edit call must not leave its grid in edit mode either.
    EXPECT_FALSE(l.measures().editing());
    EXPECT_FALSE(l.nutrients().editing());
}

// The parameter is the name of the table to drop. SetUp still runs first, so the other three
// tables are there and filled.
class FoodsListTables : public FoodsList, public ::testing::WithParamInterface<const char*> {};

TEST_P(FoodsListTables, DoesNotOpenWithoutOneOfItsTables) {
    ASSERT_TRUE(t_.db().drop_table(GetParam()));
    t_.prompter.answer_no();  // "Cancel a program ?" after Use said why
    // open() is of no use here, since it expects init_list to succeed.
    list_ = std::make_unique<e_foods>(form_);
    EXPECT_FALSE(list_->init_list(tables::numora_foods));
    ASSERT_EQ(t_.prompter.messages().size(), 1u);
    // The message names the table in capitals, so the parameter is raised to capitals before the
    // search.
    EXPECT_NE(t_.prompter.messages()[0].text.find(to_upper_ascii(GetParam())), std::string::npos);
}

// The table name also becomes the end of the test name, so the names must differ and hold only
// characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Lists, FoodsListTables,
                         ::testing::Values(tables::numora_foods, tables::numora_foods_weight,
                                           tables::numora_foods_nutrients,
                                           tables::numora_nutrients),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(FoodsList, AddMeasureAsksAndAddsAMeasureOfTheCurrentFoodOnYesOnly) {
    e_foods& l = open();
    // Each call of add_measure asks once, so one answer is queued before each. After this no, the
    // count of 1 is the M1 row of SetUp.
    t_.prompter.answer_no();
    EXPECT_FALSE(l.add_measure());
    EXPECT_EQ(count(tables::numora_foods_weight), 1);
    EXPECT_FALSE(l.measures().editing());

    t_.prompter.answer_yes();
    ASSERT_TRUE(l.add_measure());
    // The prompter keeps its lines for the whole test, so the declined question still stands
    // before the accepted one.
    EXPECT_EQ(t_.prompter.lines(),
              (std::vector<std::string>{"Confirm !\tAdd a new measure for current food ?",
                                        "Confirm !\tAdd a new measure for current food ?"}));
    EXPECT_EQ(count(tables::numora_foods_weight), 2);
    ASSERT_EQ(l.measures().row_count(), 2u);
    // The new row has to become the current one. Its index is taken from the grid, because the
    // test does not fix where the row is put.
    const auto row = l.measures().current_row();
    ASSERT_TRUE(row);
    const tablestore::row& added = l.measures().row_at(*row);
    EXPECT_EQ(added.text("FOOD"), apple_);
    // The new measure gets a generated key of ten characters, unlike the short M1 written by hand.
    EXPECT_EQ(trim_trailing(added.text("ITEM_IDENT")).size(), 10u);
    EXPECT_NE(added.text("ITEM_IDENT"), "M1");
    EXPECT_EQ(trim_trailing(added.text("UNITS")), "");
    // Edited at once: both columns take what is typed.
    EXPECT_TRUE(l.measures().editing());
    EXPECT_TRUE(l.measures().cell_editable(0));
    EXPECT_TRUE(l.measures().cell_editable(1));
    ASSERT_TRUE(l.measures().set_cell(*row, 0, value::of_text("1 cup")));
    ASSERT_TRUE(l.measures().set_cell(*row, 1, value::of_number(125)));
    // The row is read back from the table by its key, which shows that set_cell stores each value
    // at once, with no separate save.
    auto stored = t_.db().first(
        query(tables::numora_foods_weight).where_equal("ITEM_IDENT", added.get("ITEM_IDENT")));
    // Both levels are checked before the row is read: the outer one for the query, the inner one
    // for a row being found.
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ(trim_trailing((*stored)->text("UNITS")), "1 cup");
    EXPECT_EQ((*stored)->number("WEIGHT"), 125);
}

TEST_F(FoodsList, BrowsedMeasuresTakeNoTypingAndEditMeasuresOpensThem) {
    e_foods& l = open();
    EXPECT_FALSE(l.measures().cell_editable(0));
    // set_cell keeps to the mode by itself: it returns false and leaves the text alone, even if
    // the caller did not ask cell_editable first.
    EXPECT_FALSE(l.measures().set_cell(0, 0, value::of_text("changed")));
    EXPECT_EQ(l.measures().cell_text(0, 0), "1 medium");
    // The colour tells the mode: the grid's own colour while browsed, black while edited.
    EXPECT_EQ(l.measures().default_foreground(), e_foods::measures_colour);
    ASSERT_TRUE(l.edit_measures());
    EXPECT_TRUE(l.measures().cell_editable(0));
    EXPECT_EQ(l.measures().default_foreground(), (rgb_colour{0, 0, 0}));
    // Another food: the grid is browsed again.
    go_food(l, bread_);
    EXPECT_FALSE(l.measures().editing());
}

// The two counts hold for the table and for the grid alike, because SetUp gives one measure and
// one nutrient row, both of the apple. So a yes leaves 0 and a no leaves 1.
struct delete_case {
    const char* name;
    bool yes;
    long measures_left;
    long nutrients_left;
};

class FoodsListDeletes : public FoodsList, public ::testing::WithParamInterface<delete_case> {};

TEST_P(FoodsListDeletes, DeleteButtonsAskAndDeleteTheCurrentRowOnYes) {
    const delete_case& c = GetParam();
    e_foods& l = open();
    // The two deletes ask separately, so the answer is queued again before the second one.
    if (c.yes)
        t_.prompter.answer_yes();
    else
        t_.prompter.answer_no();
    EXPECT_EQ(l.delete_measure(), c.yes);
    if (c.yes)
        t_.prompter.answer_yes();
    else
        t_.prompter.answer_no();
    EXPECT_EQ(l.delete_unit(), c.yes);
    EXPECT_EQ(t_.prompter.lines(),
              (std::vector<std::string>{"Confirm !\tDelete current measure ?",
                                        "Confirm !\tDelete current nutrient ?"}));
    EXPECT_EQ(count(tables::numora_foods_weight), c.measures_left);
    EXPECT_EQ(count(tables::numora_foods_nutrients), c.nutrients_left);
    // No refresh is called here, so the delete itself has to bring the grids up to date.
    EXPECT_EQ(static_cast<long>(l.measures().row_count()), c.measures_left);
    EXPECT_EQ(static_cast<long>(l.nutrients().row_count()), c.nutrients_left);
    // With no row left nothing more is asked.
    if (c.yes) {
        // No answer is queued for these calls, so they must return before asking.
        EXPECT_FALSE(l.delete_measure());
        EXPECT_FALSE(l.delete_unit());
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, FoodsListDeletes,
                         ::testing::Values(delete_case{"yes", true, 0, 0},
                                           delete_case{"no", false, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FoodsList, TheNutrientChosenInTheNestedListAddsOneRowEditedAtOnce) {
    e_foods& l = open();
    bool flag_while_open = false;
    int opened = 0;
    // Plays the part of the nested list: it puts the nutrients alias on the iron row, then calls
    // set_found to report a choice. add_nutrient takes the nutrient from that alias.
    l.choose_nutrient = [&](e_foods& foods) {
        ++opened;
        // The flag is read in here because it is set only while the nested list is open. After
        // add_nutrient it must be off again.
        flag_while_open = t_.registry.logical_or(e_dialog_list_form::child_window_flag, false);
        // The nested list stands on the iron and hands it over.
        auto* names = t_.session->find_alias(tables::numora_nutrients);
        // A fatal check inside a lambda leaves only the lambda, so on failure add_nutrient goes on
        // as if nothing had been chosen.
        ASSERT_TRUE(names);
        // The alias is positioned by row id, so the query has to ask for it.
        auto iron = t_.db().first(query(tables::numora_nutrients)
                                      .with_rowid()
                                      .where_equal("IDENT", value::of_text(iron_)));
        ASSERT_TRUE(iron && *iron);
        names->current = (*iron)->rowid();
        foods.set_found(tables::numora_nutrients);
    };
    ASSERT_TRUE(l.add_nutrient());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(flag_while_open);
    EXPECT_FALSE(t_.registry.logical_or(e_dialog_list_form::child_window_flag, false));

    ASSERT_EQ(l.nutrients().row_count(), 2u);
    EXPECT_EQ(texts(l.nutrients(), 0), (std::vector<std::string>{"Protein", "Iron"}));
    const auto row = l.nutrients().current_row();
    // The new row stands after the Protein row, at index 1, and is current, ready for its amount.
    ASSERT_EQ(row, std::optional<std::size_t>(1));
    EXPECT_EQ(l.nutrients().row_at(1).text("FOOD"), apple_);
    EXPECT_EQ(l.nutrients().row_at(1).text("NUTRIENT"), iron_);
    // An empty amount: a numeric field holds it as zero.
    EXPECT_EQ(l.nutrients().cell_text(1, 1), "0");
    EXPECT_TRUE(l.nutrients().editing());
    EXPECT_EQ(l.nutrients().default_foreground(), (rgb_colour{0, 0, 0}));
    EXPECT_TRUE(l.nutrients().cell_editable(1));
    ASSERT_TRUE(l.nutrients().set_cell(1, 1, value::of_number(1.2)));
    EXPECT_EQ(l.nutrients().cell_text(1, 1), "1.2");

    // The same nutrient again gives a second row of it.
    ASSERT_TRUE(l.add_nutrient());
    EXPECT_EQ(texts(l.nutrients(), 0), (std::vector<std::string>{"Protein", "Iron", "Iron"}));
    // N1 and the two iron rows make three: a nutrient the food already has is not refused.
    EXPECT_EQ(count(tables::numora_foods_nutrients), 3);
}

TEST_F(FoodsList, CancellingTheNestedListAddsNothing) {
    e_foods& l = open();
    // Returning without set_found is how the nested list reports that nothing was chosen.
    l.choose_nutrient = [](e_foods&) {};
    // True means here that the nested list was shown, not that a row was added. Only the row count
    // tells the two apart.
    ASSERT_TRUE(l.add_nutrient());
    EXPECT_EQ(l.nutrients().row_count(), 1u);
    EXPECT_FALSE(l.nutrients().editing());
    EXPECT_EQ(l.nutrients().default_foreground(), e_foods::nutrients_colour);
}

TEST_F(FoodsList, EditUnitsOpensOnlyTheAmounts) {
    e_foods& l = open();
    ASSERT_TRUE(l.edit_units());
    EXPECT_TRUE(l.nutrients().editing());
    // The first column shows a name from the catalogue, while the row itself stores the nutrient's
    // identifier. It therefore stays closed in edit mode, unlike the first column of the measures.
    EXPECT_FALSE(l.nutrients().cell_editable(0));
    EXPECT_TRUE(l.nutrients().cell_editable(1));
    // The names keep their colour, the amounts are black.
    EXPECT_EQ(l.nutrients().foreground(0, 0), e_foods::nutrients_colour);
    EXPECT_EQ(l.nutrients().foreground(0, 1), (rgb_colour{0, 0, 0}));
    EXPECT_FALSE(l.nutrients().set_cell(0, 0, value::of_text("X")));
    ASSERT_TRUE(l.nutrients().set_cell(0, 1, value::of_number(0.26)));
    EXPECT_EQ(l.nutrients().cell_text(0, 1), "0.26");
    l.nutrients().set_edit_mode(false);
    EXPECT_FALSE(l.nutrients().cell_editable(1));
}

TEST_F(FoodsList, AFoodADishNamesIsNotDeletedItsRowsStayWithAnother) {
    // One link: FOOD of the dishes' rows refers to IDENT of the foods. It is written before the
    // list opens, so it is in place when Delete looks for references.
    testing::write_text_file(t_.working_folder() / "links.tsv",
                             "TABLE\tFIELD\tCHILD_TAB\tCHILD_FLD\tCHILD_NAME\n"
                             "NUMORA_DISHES_FOODS\tFOOD\tNUMORA_FOODS\tIDENT\tSelect a food\n");
    t_.add(tables::numora_dishes_foods, {{"IDENT", value::of_text("D1")},
                                         {"ITEM_IDENT", value::of_text("DF1")},
                                         {"FOOD", value::of_text(apple_)},
                                         {"WEIGHT", value::of_number(100)}});
    e_foods& l = open();
    // The yes does not override the check: the food stays, and the last line shown names the table
    // that refers to it.
    t_.prompter.answer_yes();
    EXPECT_FALSE(l.Delete());
    EXPECT_EQ(t_.prompter.lines().back(),
              "Can not delete a row !\tThere are a references to this row from a table "
              "NUMORA_DISHES_FOODS !");
    EXPECT_EQ(count(tables::numora_foods), 2);
    EXPECT_EQ(l.current_food(), apple_);

    // A food no dish names goes; its measures and nutrient rows stay.
    ASSERT_TRUE(t_.db().remove_where(tables::numora_dishes_foods, {}));
    t_.prompter.answer_yes();
    EXPECT_TRUE(l.Delete());
    EXPECT_EQ(count(tables::numora_foods), 1);
    // M1 and N1 still carry the apple's identifier, but no food in the list has it now, so the
    // grids do not show them.
    EXPECT_EQ(count(tables::numora_foods_weight), 1);
    EXPECT_EQ(count(tables::numora_foods_nutrients), 1);
    EXPECT_EQ(l.current_food(), bread_);
    EXPECT_EQ(l.measures().row_count(), 0u);
}

TEST_F(FoodsList, TheListFormRemembersItselfUnderTheFoodsTable) {
    // The form owns the list handed to it and opens it in Init, so open() is not used.
    e_dialog_list_form form(form_, std::make_unique<e_foods>(form_));
    ASSERT_TRUE(form.Init("Foods", tables::numora_foods));
    EXPECT_EQ(form.Caption, "Foods");
    // The key comes from the table name and not from the caption, so a changed caption keeps the
    // stored settings.
    EXPECT_EQ(form.Get_prefs_object(), "ESDL_NUMORA_FOODS");
}

TEST(FoodsLayout, LowerGridsShareTheWidthWithTheirButtonsOnTheirRight) {
    // The area runs from 6 to 606 across and from 6 to 406 down. Buttons are 30 wide and 26 high
    // with gaps of 6, which makes the step of 32 between stacked buttons.
    const foods_layout l = e_foods::check_sizes({6, 6, 600, 400}, 30, 26, 6);
    EXPECT_EQ(l.foods.x, 6);
    EXPECT_EQ(l.foods.width, 600);
    EXPECT_GT(l.foods.height, l.measures.height);
    EXPECT_EQ(l.measures.y, l.foods.y + l.foods.height + 6);
    EXPECT_EQ(l.measures.y + l.measures.height, 406);
    // Left half less one button width, its buttons stacked beside it.
    EXPECT_EQ(l.measures.width, 300 - 30 - 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l.measure_buttons[i].x, l.measures.x + l.measures.width + 6);
        EXPECT_EQ(l.measure_buttons[i].y, l.measures.y + i * 32);
        EXPECT_EQ(l.nutrient_buttons[i].x, l.nutrients.x + l.nutrients.width + 6);
        EXPECT_EQ(l.nutrient_buttons[i].y, l.nutrients.y + i * 32);
    }
    // The nutrients take the rest, their buttons end at the right edge.
    EXPECT_GT(l.nutrients.x, l.measure_buttons[0].x + 30);
    // The buttons start at 576, which is 606 less their width of 30.
    EXPECT_EQ(l.nutrient_buttons[0].x + 30, 606);

    // A low window keeps room for the three buttons.
    const foods_layout low = e_foods::check_sizes({0, 0, 600, 120}, 30, 26, 6);
    // Three buttons of 26 and two gaps of 6 need 90 of the 120 available, whatever share the foods
    // would otherwise take.
    EXPECT_GE(low.measures.height, 3 * 26 + 12);
}

TEST(FoodsLayout, FirstColumnTakesWhatIsLeftWhenThatIsMoreThanFifty) {
    struct row {
        int grid, second;
        std::optional<int> first;
    };
    // The first column gets the grid width less the second column less 27: 300 - 80 - 27 = 193. At
    // 158 this gives 51, still accepted. At 157 it gives exactly 50, so there is no width, and at
    // 60 it would be negative.
    for (const row& r : {row{300, 80, 193}, row{158, 80, 51}, row{157, 80, std::nullopt},
                         row{60, 80, std::nullopt}})
        EXPECT_EQ(e_foods::first_column_width(r.grid, r.second), r.first) << r.grid;
}

}  // namespace
}  // namespace numora

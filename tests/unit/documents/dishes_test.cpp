// SPDX-License-Identifier: GPL-3.0-or-later
// The dishes manager against the calorie tables: the energy of a dish, the
// foods added to it, the weight calculator it offers, the recipe kept in
// pieces, deleting dishes and food rows, and what "Ok" and "Empty" hand to
// the calculation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "calories/e_numora_dishes.h"
#include "platform/text.h"
#include "support/document_fixture.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using namespace tablestore;
using testing::document_fixture;

// The dialogs of the manager's window, scripted.
struct scripted_window final : dishes_window {
    // Plays the user's choice: finds the food by IDENT, makes its row current under the foods
    // alias, then reports it. The row must be current first, because set_found passes only the
    // table's name. The alias must be open and choose_food must be the IDENT of a stored food.
    void show_foods(es_pform& receiver) override {
        ++foods_shown;
        if (!choose_food.empty()) {
            auto* t = session->find_alias(tables::numora_foods);
            auto r = session->database_of(tables::numora_foods)
                         ->first(query(tables::numora_foods)
                                     .with_rowid()
                                     .where_equal("IDENT", value::of_text(choose_food)));
            t->current = (*r)->rowid();
            receiver.set_found(tables::numora_foods);
        }
    }
    // Only notes the name; a test that wants a result opens the query itself and calls set_found.
    void show_dish_query(std::string_view result_name, es_pform& receiver) override {
        queried.emplace_back(result_name);
    }
    // Keeps a copy of the request, so a test can check what the manager passed after the call has
    // ended.
    weight_calc_result show_weight_calculator(const weight_calc_request& request) override {
        requests.push_back(request);
        return {calculated, std::nullopt};
    }
    // Records the caption and the text the editor was opened with, then returns the scripted
    // result: no value means cancelled, while an empty string is a text that was saved empty.
    std::optional<std::string> edit_recipe(std::string_view dish_name,
                                           std::string_view text) override {
        recipe_captions.emplace_back(dish_name);
        recipe_texts.emplace_back(text);
        return saved_recipe;
    }

    // Must be set before show_foods runs with a food to choose; the fixture's constructor does it.
    es_data_session* session = nullptr;
    std::string choose_food;  // empty: the foods list is cancelled
    // Goes up even when the list is cancelled, so 0 means that the list was not opened at all.
    int foods_shown = 0;
    std::vector<std::string> queried;
    double calculated = 0;  // the calculator's answer; 0 is "Cancel"
    std::vector<weight_calc_request> requests;
    std::optional<std::string> saved_recipe;
    std::vector<std::string> recipe_captions;
    std::vector<std::string> recipe_texts;
};

// Logs the alias handed over and then the name of the record current under it at that moment,
// which shows that the manager had positioned the table before calling. One selection therefore
// leaves two entries.
struct recording_receiver final : dish_receiver {
    void Dish_Selected(std::string_view alias) override {
        calls.push_back("Dish_Selected " + std::string(alias));
        if (auto r = current_record(*session, alias))
            calls.push_back(std::string(trim_trailing(r->text("NAME"))));
    }
    void Empty_Dish() override { calls.emplace_back("Empty_Dish"); }
    es_data_session* session = nullptr;
    std::vector<std::string> calls;
};

// Each test fills the tables first and then calls open(), since the manager is not created by the
// constructor. Rows added after open() bypass the manager, so its dish grid needs a refresh to
// show them.
class Dishes : public ::testing::Test {
protected:
    Dishes() {
        window.session = &f.session();
        receiver.session = &f.session();
        db.emplace(f.open_data());
    }

    // Returns the new IDENT, by which dishes and measures refer to the food. `energy` is per
    // hundred grams.
    std::string add_food(const std::string& name, double energy, const std::string& code = {}) {
        const std::string ident = new_identifier();
        insert(tables::numora_foods, {{"IDENT", value::of_text(ident)},
                                      {"CODE", value::of_text(code)},
                                      {"NAME", value::of_text(name)},
                                      {"ENERGY", value::of_number(energy)}});
        return ident;
    }
    // Ties a named unit such as "cup" and its weight to a food through FOOD; ITEM_IDENT is the
    // row's own identifier.
    void add_measure(const std::string& food, const std::string& units, double weight) {
        insert(tables::numora_foods_weight, {{"ITEM_IDENT", value::of_text(new_identifier())},
                                             {"FOOD", value::of_text(food)},
                                             {"UNITS", value::of_text(units)},
                                             {"WEIGHT", value::of_number(weight)}});
    }
    std::string add_dish(const std::string& name) {
        const std::string ident = new_identifier();
        insert(tables::numora_dishes,
               {{"IDENT", value::of_text(ident)}, {"NAME", value::of_text(name)}});
        return ident;
    }
    // In this table IDENT is the dish and ITEM_IDENT the row itself, so one food can stand in
    // several dishes. The weight counts per hundred grams of dish: 20 of a food with energy 350
    // adds 20*350/100 = 70.
    void put(const std::string& dish, const std::string& food, double weight) {
        insert(tables::numora_dishes_foods, {{"IDENT", value::of_text(dish)},
                                             {"ITEM_IDENT", value::of_text(new_identifier())},
                                             {"FOOD", value::of_text(food)},
                                             {"WEIGHT", value::of_number(weight)}});
    }
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void; after a failed
    // insert the test goes on with 0.
    std::int64_t insert(const std::string& table, const record& r) {
        auto id = db->insert(table, r);
        EXPECT_TRUE(id) << id.error().message;
        return id ? *id : 0;
    }
    // Works for a dish's foods and for its recipe pieces alike, since both tables keep the dish in
    // IDENT.
    std::int64_t count(const std::string& table, const std::string& dish) {
        return f.count(table, {{"IDENT", compare::equal, value::of_text(dish)}});
    }

    // The manager over the tables as they are now.
    e_numora_dishes& open() {
        // Replaces any earlier manager. The window goes in at construction, and the observer
        // subscribes after Init, so `seen` holds nothing from the opening itself.
        dishes.emplace(f.form(), &window);
        EXPECT_TRUE(dishes->Init());
        dishes->PForm = &receiver;
        watching = dishes->subscribe(seen);
        return *dishes;
    }
    // Names are compared without their trailing blanks. An unknown name leaves the current row as
    // it was, and of several equal names the last one ends up current.
    void go_to_dish(const std::string& name) {
        auto& grid = dishes->dishes();
        for (std::size_t i = 0; i < grid.row_count(); ++i)
            if (trim_trailing(grid.row_at(i).text("NAME")) == name) grid.set_current_row(i);
    }
    std::vector<std::string> food_names() const {
        std::vector<std::string> out;
        for (const dish_food& d : dishes->foods()) out.push_back(d.NAME);
        return out;
    }
    // What the user was told, without the passing messages.
    std::vector<std::string> told() {
        std::vector<std::string> out;
        for (const auto& m : f.prompter().messages())
            if (m.kind != "passing") out.push_back(m.title + "\t" + m.text);
        return out;
    }

    // Keeps the notifications in order of arrival, so a test can check both the latest energy and
    // the exact list of focus requests.
    struct focus_log final : dishes_observer {
        void focus_requested(dishes_focus where) override { focus.push_back(where); }
        void energy_changed(const std::string& text) override { energies.push_back(text); }
        std::vector<dishes_focus> focus;
        std::vector<std::string> energies;
    };

    // Members are destroyed in reverse order: the subscription, the manager, then the observer,
    // receiver and window it was given, the database and at last this fixture. Moving a
    // declaration can leave the manager with pointers to objects already gone.
    document_fixture f;
    std::optional<database> db;
    scripted_window window;
    recording_receiver receiver;
    focus_log seen;
    std::optional<e_numora_dishes> dishes;
    subscription watching;
};

TEST_F(Dishes, ATableThatCannotBeOpenedKeepsTheManagerClosed) {
    ASSERT_TRUE(db->exec("DROP TABLE numora_dishes_foods"));
    // Built here and not through open(), which expects Init to succeed.
    e_numora_dishes manager(f.form(), &window);
    // The answer has to be queued before Init, which raises the question while it runs.
    f.prompter().answer_no();  // the error handler's "Cancel a program ?"
    EXPECT_FALSE(manager.Init());
    ASSERT_FALSE(told().empty());
    EXPECT_THAT(told()[0], ::testing::HasSubstr("NUMORA_DISHES_FOODS"));
}

// --- energy ------------------------------------------------------------------------------

TEST_F(Dishes, EnergyOfHundredGramsIsTheWeightedSumOfItsFoods) {
    const std::string dish = add_dish("Porridge");
    put(dish, add_food("Oats", 350), 20);
    put(dish, add_food("Milk", 40), 50);
    open();
    // Oats bring 20*350/100 = 70 and milk 50*40/100 = 20, which makes 90.
    EXPECT_DOUBLE_EQ(dishes->energy(), 90);
    EXPECT_EQ(dishes->energy_text(), "90");
    EXPECT_THAT(food_names(), ElementsAre("Oats", "Milk"));
    EXPECT_EQ(dishes->current_food(), 0u);
}

TEST_F(Dishes, EnergyIsShownWithThreeDecimalsAtMost) {
    struct energy_case {
        double weight;
        double energy;
        const char* text;
    };
    // 12.3456 and 1.2345678 are rounded to three decimals, 12.5 gets no zeros added, 0.0004 is
    // shown as "0" without a sign or decimals, and 33.3333333*3/100 = 0.999999999 rounds up to
    // "1".
    for (const energy_case& c : {energy_case{100, 12.3456, "12.346"}, energy_case{50, 25, "12.5"},
                                 energy_case{10, 0.004, "0"}, energy_case{100, 1.2345678, "1.235"},
                                 energy_case{33.3333333, 3, "1"}}) {
        const std::string dish = add_dish("Dish");
        put(dish, add_food("Food", c.energy), c.weight);
        open();
        EXPECT_EQ(dishes->energy_text(), c.text) << c.weight << " g of " << c.energy;
        // Each round needs its own dish to be the only one, as opening selects the first. The
        // foods may stay, because a dish's rows name theirs by IDENT. The manager goes before the
        // session's tables are closed.
        ASSERT_TRUE(db->exec("DELETE FROM numora_dishes"));
        ASSERT_TRUE(db->exec("DELETE FROM numora_dishes_foods"));
        dishes.reset();
        f.session().close_all();
    }
}

TEST_F(Dishes, MovingToAnotherDishShowsItsFoodsAndEnergy) {
    const std::string oats = add_food("Oats", 350);
    const std::string soup = add_dish("Soup");
    const std::string cake = add_dish("Cake");
    put(soup, add_food("Water", 0), 80);
    put(cake, oats, 10);
    put(cake, add_food("Sugar", 400), 10);
    open();
    // The dish added first is current after opening, so the soup's foods are shown without a move.
    EXPECT_THAT(food_names(), ElementsAre("Water"));
    go_to_dish("Cake");
    EXPECT_THAT(food_names(), ElementsAre("Oats", "Sugar"));
    // 10*350/100 + 10*400/100 = 35 + 40 = 75, and the observer must get the same text.
    EXPECT_EQ(dishes->energy_text(), "75");
    EXPECT_EQ(seen.energies.back(), "75");
}

// --- foods of a dish ---------------------------------------------------------------------

TEST_F(Dishes, AddingAFoodTheDishHoldsSelectsItsRowInsteadOfAddingOne) {
    const std::string dish = add_dish("Porridge");
    const std::string oats = add_food("Oats", 350);
    put(dish, oats, 20);
    put(dish, add_food("Milk", 40), 50);
    open();
    // Starts from the milk, so that finding row 0 current afterwards proves the selection moved to
    // the oats.
    dishes->set_current_food(1);
    window.choose_food = oats;
    dishes->add_food();
    EXPECT_EQ(count(tables::numora_dishes_foods, dish), 2);
    EXPECT_EQ(dishes->current_food(), 0u);
    // The row found is opened for its weight just as if the user had asked to edit it, which is
    // why set_weight works below without edit_food.
    EXPECT_TRUE(dishes->weight_editable());
    EXPECT_THAT(seen.focus, ElementsAre(dishes_focus::weight_column));
    ASSERT_TRUE(dishes->set_weight(0, 30));
    // Oats at their new weight give 30*350/100 = 105, and the milk's 20 makes 125.
    EXPECT_EQ(dishes->energy_text(), "125");
}

TEST_F(Dishes, AddingANewFoodAppendsARowOfNoWeightAndOffersTheCalculatorSilently) {
    const std::string dish = add_dish("Porridge");
    put(dish, add_food("Oats", 350), 20);
    const std::string salt = add_food("Salt", 0);
    open();
    window.choose_food = salt;
    dishes->add_food();
    EXPECT_THAT(food_names(), ElementsAre("Oats", "Salt"));
    EXPECT_EQ(dishes->current_food(), 1u);
    // The row is stored with weight 0 before any calculator opens, so it stays in the dish even if
    // no weight follows.
    EXPECT_EQ(dishes->foods()[1].WEIGHT, 0);
    EXPECT_TRUE(told().empty()) << "no measures: silence when a food is added";
    EXPECT_TRUE(window.requests.empty());

    // A food with measures opens the calculator, whose answer is the weight.
    const std::string egg = add_food("Egg", 150);
    add_measure(egg, "piece", 60);
    window.choose_food = egg;
    window.calculated = 40;
    dishes->add_food();
    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_EQ(window.requests[0].food_name, "Egg");
    // The calculator starts from the new row's own weight, not from that of the row that was
    // current before.
    EXPECT_EQ(window.requests[0].weight, 0);
    EXPECT_FALSE(window.requests[0].dish_weight) << "the manager offers no dish weight";
    EXPECT_EQ(dishes->foods()[2].WEIGHT, 40);
    // 20*350/100 + 0 + 40*150/100 = 70 + 0 + 60 = 130.
    EXPECT_EQ(dishes->energy_text(), "130");
}

TEST_F(Dishes, FoodsListCancelledOrNoDishAddsNothing) {
    open();
    // A food is ready to be chosen, so the missing dish is the sole reason that nothing is added.
    window.choose_food = add_food("Oats", 350);
    dishes->add_food();
    EXPECT_EQ(window.foods_shown, 0) << "without a dish the list does not open";
    const std::string dish = add_dish("Porridge");
    // The dish was inserted straight into the table; the grid has to reread it and be given a
    // current row before a food can be added.
    dishes->dishes().refresh();
    dishes->dishes().set_current_row(0);
    window.choose_food.clear();
    dishes->add_food();
    // This time the list did open, and cancelling it must leave the dish without rows.
    EXPECT_EQ(window.foods_shown, 1);
    EXPECT_EQ(count(tables::numora_dishes_foods, dish), 0);
}

TEST_F(Dishes, WeightTypedIntoTheColumnIsStoredAndRecomputesTheEnergy) {
    const std::string dish = add_dish("Porridge");
    put(dish, add_food("Oats", 350), 20);
    open();
    // Without edit_food the column refuses a valid weight too; the same 30 is accepted once it is
    // unlocked.
    EXPECT_FALSE(dishes->set_weight(0, 30)) << "read-only until Edit food";
    ASSERT_TRUE(dishes->edit_food());
    dishes->weight_entered(0);
    ASSERT_TRUE(dishes->set_weight(0, 30));
    EXPECT_EQ(dishes->energy_text(), "105");
    // Looks in the table itself, as the energy alone would not show that the weight was stored.
    EXPECT_EQ(
        f.count(tables::numora_dishes_foods, {{"WEIGHT", compare::equal, value::of_number(30)}}),
        1);
    // A negative weight is refused even while the column is editable, and the earlier 30 stays.
    EXPECT_FALSE(dishes->set_weight(0, -5));
    EXPECT_EQ(dishes->foods()[0].WEIGHT, 30);
    // Leaving the grid locks the column again, so the next change needs edit_food once more.
    dishes->food_grid_left();
    EXPECT_FALSE(dishes->weight_editable());
}

TEST_F(Dishes, OnlyYesDeletesTheCurrentFoodRow) {
    const std::string dish = add_dish("Porridge");
    put(dish, add_food("Oats", 350), 20);
    put(dish, add_food("Milk", 40), 50);
    open();
    // The question has three answers, and both of those that are not "Yes" must keep the row.
    for (answer a : {answer::no, answer::cancel}) {
        f.prompter().answer_next(a);
        EXPECT_FALSE(dishes->delete_food());
    }
    EXPECT_EQ(count(tables::numora_dishes_foods, dish), 2);
    f.prompter().answer_yes();
    ASSERT_TRUE(dishes->delete_food());
    EXPECT_THAT(food_names(), ElementsAre("Milk"));
    // With the oats gone only the milk counts: 50*40/100 = 20.
    EXPECT_EQ(dishes->energy_text(), "20");
    EXPECT_THAT(told(), ElementsAre("Confirm !\tDelete current food from dish ?",
                                    "Confirm !\tDelete current food from dish ?",
                                    "Confirm !\tDelete current food from dish ?"));
    EXPECT_EQ(f.prompter().messages()[0].kind, "yes_no_cancel");
}

// --- the weight calculator from the manager --------------------------------------------

TEST_F(Dishes, CalculatorWithoutMeasuresSaysSoUnlessSilent) {
    const std::string dish = add_dish("Porridge");
    put(dish, add_food("Oats", 350), 20);
    open();
    // The argument is `silent`: both calls return false for a food without measures, but only the
    // second tells the user why.
    EXPECT_FALSE(dishes->calc_weight(true));
    EXPECT_TRUE(told().empty());
    EXPECT_FALSE(dishes->calc_weight(false));
    EXPECT_THAT(told(), ElementsAre("!\tAlternative units was not defined for a food !"));
    EXPECT_TRUE(window.requests.empty());
    // The temporary alias for the measures must be closed on this early way out as well, not just
    // after the calculator has been shown.
    EXPECT_FALSE(f.session().is_open("_food_units"));
}

TEST_F(Dishes, CalculatorGetsTheFoodsMeasuresAndItsAnswerBecomesTheWeight) {
    const std::string dish = add_dish("Porridge");
    const std::string oats = add_food("Oats", 350);
    const std::string other = add_food("Rice", 300);
    // The rice's measure is stored between the two of the oats, so the request has to pick by food
    // and still keep the order of the rows.
    add_measure(oats, "cup", 90);
    add_measure(other, "cup", 180);
    add_measure(oats, "spoon", 12.5);
    put(dish, oats, 20);
    open();

    // An answer of 0 counts as cancelled and is not stored as a weight; the row keeps its 20.
    window.calculated = 0;  // "Cancel"
    EXPECT_FALSE(dishes->calc_weight(false));
    EXPECT_EQ(dishes->foods()[0].WEIGHT, 20);

    window.calculated = 25;
    ASSERT_TRUE(dishes->calc_weight(false));
    // The cancelled call also reached the calculator, so the request checked below is the second
    // one, at index 1.
    ASSERT_EQ(window.requests.size(), 2u);
    const weight_calc_request& r = window.requests[1];
    EXPECT_EQ(r.food_name, "Oats");
    EXPECT_EQ(r.weight, 20);
    ASSERT_EQ(r.units.size(), 2u);
    EXPECT_EQ(r.units[0].UNITS, "cup");
    EXPECT_EQ(r.units[0].WEIGHT, 90);
    EXPECT_EQ(r.units[1].UNITS, "spoon");
    EXPECT_EQ(r.units[1].WEIGHT, 12.5);
    EXPECT_EQ(dishes->foods()[0].WEIGHT, 25);
    // 25*350/100 = 87.5: the calculator's answer takes the same way into the energy as a typed
    // weight.
    EXPECT_EQ(dishes->energy_text(), "87.5");
    EXPECT_FALSE(f.session().is_open("_food_units"));
}

// --- the recipe ----------------------------------------------------------------------------

TEST(RecipePieces, CutByCharactersEveryPieceButTheLastFull) {
    // An empty text gives no pieces at all, not one empty piece; saving an empty recipe therefore
    // leaves no rows.
    EXPECT_TRUE(e_numora_dishes::recipe_pieces("", 4).empty());
    EXPECT_THAT(e_numora_dishes::recipe_pieces("abcd", 4), ElementsAre("abcd"));
    // A length that is an exact multiple of the width ends with a full piece and adds no empty
    // one.
    EXPECT_THAT(e_numora_dishes::recipe_pieces("abcdefgh", 4), ElementsAre("abcd", "efgh"));
    EXPECT_THAT(e_numora_dishes::recipe_pieces("abcdefghi", 4), ElementsAre("abcd", "efgh", "i"));
    // Letters of several bytes stay whole and count once.
    EXPECT_THAT(e_numora_dishes::recipe_pieces("äöüßxé", 4), ElementsAre("äöüß", "xé"));
}

// Opens the manager with "Pancakes" as its single dish, so show_recipe works on that one. Dishes
// that a test adds later do not change the current dish.
class Recipes : public Dishes {
protected:
    Recipes() {
        dish = add_dish("Pancakes");
        open();
    }
    // Reads the rows straight from the table in rowid order, so a test sees how the text was cut
    // and not the joined text that recipe_of returns.
    std::vector<std::string> pieces() {
        std::vector<std::string> out;
        auto rows = db->fetch(query(tables::numora_recipes)
                                  .where_equal("IDENT", value::of_text(dish))
                                  .order_by_rowid());
        for (const row& r : *rows) out.push_back(r.text("TEXT"));
        return out;
    }
    std::string dish;
};

TEST_F(Recipes, TwiceTheWidthIsTwoPiecesAndAShorterTextLeavesOne) {
    // One hundred characters fill the TEXT column, so the two strings together are cut exactly
    // where they meet.
    const std::string first(100, 'a');
    const std::string second(100, 'b');
    window.saved_recipe = first + second;
    ASSERT_TRUE(dishes->show_recipe());
    EXPECT_THAT(pieces(), ElementsAre(first, second));
    EXPECT_THAT(window.recipe_captions, ElementsAre("Pancakes"));
    // A dish without a stored recipe opens the editor on an empty text.
    EXPECT_THAT(window.recipe_texts, ElementsAre(""));

    // A second dish with a recipe of its own, to prove that removing surplus pieces is limited to
    // the current dish.
    const std::string other_dish = add_dish("Soup");
    insert(tables::numora_recipes, {{"IDENT", value::of_text(other_dish)},
                                    {"ITEM_IDENT", value::of_text(new_identifier())},
                                    {"TEXT", value::of_text("Boil.")}});
    // The pancakes' pieces were stored before the soup's, so the lowest rowid belongs to their
    // first piece.
    const std::int64_t first_rowid =
        (*db->first(query(tables::numora_recipes).with_rowid().order_by_rowid()))->rowid();
    window.saved_recipe = "Mix and fry.";
    ASSERT_TRUE(dishes->show_recipe());
    // The editor gets the stored pieces joined again, with nothing between them.
    EXPECT_EQ(window.recipe_texts.back(), first + second);
    EXPECT_THAT(pieces(), ElementsAre("Mix and fry."));
    EXPECT_EQ((*db->first(query(tables::numora_recipes).with_rowid().order_by_rowid()))->rowid(),
              first_rowid)
        << "the first piece is overwritten, not replaced";
    EXPECT_EQ(dishes->recipe_of(other_dish), "Boil.");
}

TEST_F(Recipes, BlanksInsideTheTextSurviveThePiecesAndTheEndsAreTrimmed) {
    // The first piece ends in blanks, which the table does not keep.
    const std::string text = std::string(97, 'x') + "   line\nnext";
    // The outer blanks are removed before the cut: 97 letters and three blanks then fill the first
    // piece of 100. If they were cut off later, the pieces would start two characters further on.
    window.saved_recipe = "  " + text + "  ";
    ASSERT_TRUE(dishes->show_recipe());
    EXPECT_EQ(pieces().size(), 2u);
    // The stored first piece loses its three blanks, so reading has to bring it back to full width
    // before joining; otherwise "line" would follow the last x directly.
    EXPECT_EQ(dishes->recipe_of(dish), text);
}

TEST_F(Recipes, EmptyTextDeletesEveryPieceAndCancelKeepsThem) {
    // 250 characters make pieces of 100, 100 and 50.
    window.saved_recipe = std::string(250, 'r');
    ASSERT_TRUE(dishes->show_recipe());
    EXPECT_EQ(pieces().size(), 3u);
    // No value is "Cancel": show_recipe returns false and leaves the rows alone. The empty string
    // below is a saved text, so it returns true and removes them.
    window.saved_recipe.reset();
    EXPECT_FALSE(dishes->show_recipe());
    EXPECT_EQ(pieces().size(), 3u);
    window.saved_recipe = "";
    ASSERT_TRUE(dishes->show_recipe());
    EXPECT_TRUE(pieces().empty());
}

// --- dishes ----------------------------------------------------------------------------------

TEST_F(Dishes, NewDishIsAskedForAndEditedAtOnce) {
    open();
    // The refusal comes first to show that the question is asked before a record is added.
    f.prompter().answer_no();
    EXPECT_FALSE(dishes->new_dish());
    EXPECT_EQ(f.count(tables::numora_dishes), 0);
    f.prompter().answer_yes();
    ASSERT_TRUE(dishes->new_dish());
    EXPECT_THAT(told(), ElementsAre("Confirm ?\tAdd a new dish ?", "Confirm ?\tAdd a new dish ?"));
    const auto current = dishes->current_dish();
    ASSERT_TRUE(current);
    EXPECT_EQ(trim_trailing(current->text("NAME")), "New dish");
    EXPECT_EQ(trim_trailing(current->text("IDENT")).size(), 10u);
    // The new record gets a name to be typed over: the grid is already editing and the focus is
    // requested for it.
    EXPECT_TRUE(dishes->dishes().editing());
    EXPECT_THAT(seen.focus, ElementsAre(dishes_focus::dish_grid));

    // Leaving the grid right-aligns a code typed into it.
    const std::size_t code = *dishes->dishes().column_of("CODE");
    ASSERT_TRUE(
        dishes->dishes().set_cell(*dishes->dishes().current_row(), code, value::of_text("7")));
    dishes->dish_grid_left();
    EXPECT_FALSE(dishes->dishes().editing());
    // The single digit is padded on the left with nine blanks to a width of ten. Leaving the grid
    // also ends the editing.
    EXPECT_EQ(dishes->current_dish()->text("CODE"), "         7");
}

TEST_F(Dishes, DishGridShowsNameThenCode) {
    add_dish("Soup");
    open();
    // display_order lists column indices in the order shown, so captions are looked up through it
    // and not by their position in columns().
    const auto order = dishes->dishes().display_order();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(dishes->dishes().columns()[order[0]].caption, "Name");
    EXPECT_EQ(dishes->dishes().columns()[order[1]].caption, "Code");
}

TEST_F(Dishes, DeletingADishTakesItsFoodsAndLeavesItsRecipe) {
    const std::string soup = add_dish("Soup");
    const std::string cake = add_dish("Cake");
    const std::string water = add_food("Water", 0);
    // Water stands in both dishes, so foods removed by food and not by dish would also empty the
    // cake.
    put(soup, water, 80);
    put(soup, add_food("Salt", 0), 1);
    put(cake, water, 10);
    insert(tables::numora_recipes, {{"IDENT", value::of_text(soup)},
                                    {"ITEM_IDENT", value::of_text(new_identifier())},
                                    {"TEXT", value::of_text("Boil.")}});
    open();
    f.prompter().answer_no();
    EXPECT_FALSE(dishes->delete_dish());
    EXPECT_EQ(f.count(tables::numora_dishes), 2);

    f.prompter().answer_yes();
    ASSERT_TRUE(dishes->delete_dish());
    EXPECT_THAT(told(), ElementsAre("Confirm !\tDelete current dish ?",
                                    "Confirm !\tDelete current dish ?"));
    EXPECT_EQ(f.count(tables::numora_dishes), 1);
    EXPECT_EQ(count(tables::numora_dishes_foods, soup), 0);
    EXPECT_EQ(count(tables::numora_dishes_foods, cake), 1);
    // The recipe's row stays in its table after the dish is gone; a change that cleans it up as
    // well would fail here.
    EXPECT_EQ(count(tables::numora_recipes, soup), 1);
    // The remaining dish becomes current, and the food list has to follow it.
    EXPECT_EQ(trim_trailing(dishes->current_dish()->text("NAME")), "Cake");
    EXPECT_THAT(food_names(), ElementsAre("Water"));
}

TEST_F(Dishes, DeleteRefusedByAReferenceKeepsTheDishAndItsFoods) {
    const std::string soup = add_dish("Soup");
    put(soup, add_food("Water", 0), 80);
    // A calculation that names the dish, through a link of the user's own.
    ASSERT_TRUE(ensure_table(*db, tables::sys_dlinks));
    // The link states that PARENT_ID of NUMORA_HEADERS holds the IDENT of a dish. The record
    // inserted next uses it, which is what makes the soup a referenced row.
    insert(tables::sys_dlinks, {{"TABLE", value::of_text("NUMORA_HEADERS")},
                                {"FIELD", value::of_text("PARENT_ID")},
                                {"CHILD_TAB", value::of_text("NUMORA_DISHES")},
                                {"CHILD_FLD", value::of_text("IDENT")}});
    insert(tables::numora_headers, {{"IDENT", value::of_text(new_identifier())},
                                    {"NAME", value::of_text("Lunch")},
                                    {"PARENT_ID", value::of_text(soup)}});
    open();
    f.prompter().answer_yes();
    EXPECT_FALSE(dishes->delete_dish());
    // The user is asked first and the references are looked up after "Yes", so both messages
    // appear in this order.
    EXPECT_THAT(told(),
                ElementsAre("Confirm !\tDelete current dish ?",
                            "Can not delete a row !\tThere are a references to this row from a "
                            "table NUMORA_HEADERS !"));
    EXPECT_EQ(f.count(tables::numora_dishes), 1);
    // The foods must survive along with the dish: a refusal may not come after they have been
    // removed.
    EXPECT_EQ(count(tables::numora_dishes_foods, soup), 1);
    EXPECT_EQ(trim_trailing(dishes->current_dish()->text("NAME")), "Soup");
    EXPECT_THAT(food_names(), ElementsAre("Water"));
}

TEST_F(Dishes, QueryChoiceMakesItsDishCurrent) {
    add_dish("Soup");
    const std::string cake = add_dish("Cake");
    open();
    dishes->find_dish();
    // find_dish only opens the query window under the view's name. The choice comes back later
    // through set_found, a part the test plays itself.
    ASSERT_THAT(window.queried, ElementsAre(dishes->Dishes_view));
    // The query's result: a copy of the chosen record under the view's name.
    ASSERT_TRUE(f.session().open_query(
        dishes->Dishes_view,
        query(tables::numora_dishes).where_equal("IDENT", value::of_text(cake))));
    auto* result = f.session().find_alias(dishes->Dishes_view);
    auto first =
        f.session().database_of(dishes->Dishes_view)->first(query(result->table).with_rowid());
    // As with the foods list, the chosen row is made current in the view before set_found names
    // that view.
    result->current = (*first)->rowid();
    dishes->set_found(dishes->Dishes_view);
    EXPECT_EQ(trim_trailing(dishes->current_dish()->text("NAME")), "Cake");
    EXPECT_THAT(seen.focus, ElementsAre(dishes_focus::dish_grid));
    // The name is copied because it belongs to the manager, which is destroyed on the next line.
    const std::string view = dishes->Dishes_view;
    dishes.reset();
    EXPECT_FALSE(f.session().is_open(view)) << "the view goes with the manager";
}

// --- leaving -----------------------------------------------------------------------------------

TEST_F(Dishes, OkHandsTheCurrentDishAndEmptyAsksForAnEmptyOne) {
    open();
    // ok() reports false and leaves the receiver uncalled, so a caller can tell that there was
    // nothing to take over.
    EXPECT_FALSE(dishes->ok()) << "no dish: nothing to hand over";
    EXPECT_TRUE(receiver.calls.empty());
    add_dish("Soup");
    add_dish("Cake");
    // Both dishes were added after opening, so the grid must reread them before it can move to the
    // cake.
    dishes->dishes().refresh();
    go_to_dish("Cake");
    EXPECT_TRUE(dishes->ok());
    dishes->empty();
    // "Cake" is read through the alias passed along, so the move in the grid must have moved the
    // table's current record too. empty() reaches the receiver without naming a dish.
    EXPECT_THAT(receiver.calls, ElementsAre("Dish_Selected numora_dishes", "Cake", "Empty_Dish"));
}

}  // namespace
}  // namespace numora

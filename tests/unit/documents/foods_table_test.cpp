// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "_hollin/es_app/data_schema.h"
#include "calories/food_table.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"
#include "support/app_folders.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

using namespace tablestore;
using testing::framework_tables;

// Each line has its own purpose: a comment to skip, a zero amount in the first food, a line end
// with a carriage return in the second, and an empty code and an empty amount in the third.
const char* const sample =
    "# a comment\n"
    "CODE\tNAME\tENERGY\tProtein (g)\tVitamin C (mg)\n"
    "A001\tAmaranth seed, black\t356.1\t14.59\t0\n"
    "E028\tGuava, white flesh\t32.3\t1.44\t214\r\n"
    "\tNo code\t10\t\t1.5\n";

TEST(FoodTable, ReadsFoodsAndTheNutrientsOfTheHeader) {
    std::string error;
    const auto t = parse_food_table(sample, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->nutrients, (std::vector<std::string>{"Protein (g)", "Vitamin C (mg)"}));
    ASSERT_EQ(t->foods.size(), 3u);
    EXPECT_EQ(t->foods[1].code, "E028");
    EXPECT_EQ(t->foods[1].name, "Guava, white flesh");
    EXPECT_DOUBLE_EQ(t->foods[1].energy, 32.3);
    // 214 is the last cell of the line ending in a carriage return, which has to be dropped before
    // the number is read.
    EXPECT_EQ(t->foods[1].amounts, (std::vector<std::optional<double>>{1.44, 214}));
    EXPECT_EQ(t->foods[2].code, "");
    // An empty cell is read as no value, which is kept apart from the amount 0 of the first food.
    EXPECT_EQ(t->foods[2].amounts, (std::vector<std::optional<double>>{std::nullopt, 1.5}));
}

TEST(FoodTable, SaysWhichLineIsWrong) {
    // says holds only the beginning of the expected message.
    struct bad {
        const char* text;
        const char* says;
    };
    const std::string header = "CODE\tNAME\tENERGY\tProtein (g)\n";
    // Line numbers count blank lines too: in the fourth case the empty line is 1, the header 2 and
    // the short row 3. Decimals need a point, so "1,5" is refused, and a name made of a blank
    // counts as none.
    for (const bad& b :
         {bad{"", "no header line"},
          bad{"NAME\tCODE\tENERGY\n", "line 1: the header is not CODE, NAME"},
          bad{"CODE\tNAME\tENERGY\t\n", "line 1: a nutrient without a name"},
          bad{"\nCODE\tNAME\tENERGY\tX\nA\tB\t1\n", "line 3: 3 cells where the header has 4"},
          bad{"CODE\tNAME\tENERGY\tX\nA\tB\tmuch\t1\n",
              "line 2: the energy \"much\" is not a number"},
          bad{"CODE\tNAME\tENERGY\tX\nA\tB\t1\t1,5\n",
              "line 2: the amount \"1,5\" of X is not a number"},
          bad{"CODE\tNAME\tENERGY\tX\nA\t \t1\t1\n", "line 2: a food without a name"}}) {
        std::string error;
        EXPECT_FALSE(parse_food_table(b.text, error)) << b.text;
        // rfind with position 0 can match only at the very start, so this checks that the message
        // begins with the expected text.
        EXPECT_EQ(error.rfind(b.says, 0), 0u) << error;
    }
}

class FoodFill : public ::testing::Test {
protected:
    // The check cannot be fatal in a function that returns a value. Each call parses the sample
    // again and gives the caller a table of its own.
    food_table table() {
        std::string error;
        auto t = parse_food_table(sample, error);
        EXPECT_TRUE(t) << error;
        return *t;
    }
    long count(const char* table) { return static_cast<long>(*t_.db().count(table)); }
    framework_tables t_;
};

TEST_F(FoodFill, FillsAnEmptyFoodDatabaseInOneGo) {
    const auto filled = fill_food_database(t_.db(), table());
    ASSERT_TRUE(filled) << filled.error().message;
    EXPECT_TRUE(filled->filled);
    EXPECT_EQ(filled->foods, 3);
    EXPECT_EQ(filled->nutrients, 2);
    // Zero amounts make no row.
    EXPECT_EQ(filled->nutrient_rows, 4);
    EXPECT_EQ(count(tables::numora_foods), 3);
    EXPECT_EQ(count(tables::numora_nutrients), 2);
    // Three foods with two nutrients make six cells. The 0 of the amaranth and the empty cell of
    // the last food drop out, which leaves four rows.
    EXPECT_EQ(count(tables::numora_foods_nutrients), 4);

    auto guava = t_.db().first(
        query(tables::numora_foods).where_equal("NAME", value::of_text("Guava, white flesh")));
    ASSERT_TRUE(guava && *guava);
    // Codes are stored right-aligned in ten characters: six blanks and then E028.
    EXPECT_EQ((*guava)->text("CODE"), "      E028");
    EXPECT_DOUBLE_EQ((*guava)->number("ENERGY"), 32.3);
    const std::string ident(trim_trailing((*guava)->text("IDENT")));
    EXPECT_EQ(ident.size(), 10u);
    // Ordering by row id gives the rows as they were inserted, in the order of the header, so
    // index 1 is the second nutrient.
    auto rows = t_.db().fetch(query(tables::numora_foods_nutrients)
                                  .where_equal("FOOD", value::of_text(ident))
                                  .order_by_rowid());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    // The row holds only the nutrient's identifier, so the name has to be looked up in the
    // catalogue.
    auto vitamin = t_.db().first(
        query(tables::numora_nutrients).where_equal("IDENT", (*rows)[1].get("NUTRIENT")));
    ASSERT_TRUE(vitamin && *vitamin);
    EXPECT_EQ(trim_trailing((*vitamin)->text("NAME")), "Vitamin C (mg)");
    EXPECT_DOUBLE_EQ((*rows)[1].number("NUTR_VAL"), 214);
    // A food without a code keeps an empty one.
    auto plain =
        t_.db().first(query(tables::numora_foods).where_equal("NAME", value::of_text("No code")));
    ASSERT_TRUE(plain && *plain);
    EXPECT_EQ(trim_trailing((*plain)->text("CODE")), "");
}

TEST_F(FoodFill, ADatabaseWithFoodsOrNutrientsIsLeftAlone) {
    // A record in either table alone is enough to stop the fill. Both tables are emptied first, or
    // the food of the first pass would still be there in the second.
    for (const char* table_with_a_record : {tables::numora_foods, tables::numora_nutrients}) {
        ASSERT_TRUE(t_.db().remove_where(tables::numora_foods, {}));
        ASSERT_TRUE(t_.db().remove_where(tables::numora_nutrients, {}));
        t_.add(table_with_a_record,
               {{"IDENT", value::of_text("MINE")}, {"NAME", value::of_text("My own")}});
        const auto filled = fill_food_database(t_.db(), table());
        // Declining is not an error: the call succeeds and only the filled flag says that nothing
        // was done.
        ASSERT_TRUE(filled);
        EXPECT_FALSE(filled->filled) << table_with_a_record;
        EXPECT_EQ(count(tables::numora_foods) + count(tables::numora_nutrients), 1);
        EXPECT_EQ(count(tables::numora_foods_nutrients), 0);
    }
}

TEST_F(FoodFill, LongNamesAreCutToTheFieldWithoutBreakingACharacter) {
    food_table t;
    // 49 letters and two of two bytes each: 51 characters, 53 bytes.
    const std::string name = std::string(49, 'a') + "\xc3\xa9\xc3\xa9";
    t.foods.push_back({"1", name, 10, {}});
    ASSERT_TRUE(fill_food_database(t_.db(), t));
    auto r = t_.db().first(query(tables::numora_foods));
    ASSERT_TRUE(r && *r);
    // NAME holds 50 characters, so 49 letters and one two-byte character stay, 51 bytes in all. A
    // cut at 50 bytes would split that character.
    EXPECT_EQ((*r)->text("NAME"), std::string(49, 'a') + "\xc3\xa9");
}

TEST_F(FoodFill, AFailedFillLeavesNothingBehind) {
    food_table t;
    t.nutrients = {"Protein (g)"};
    // The good food comes first, so the fill fails only after it has begun. Empty tables
    // afterwards show that the nutrient and the first food were taken back too.
    t.foods.push_back({"1", "Fine", 10, {1.0}});
    // More than 12 integer digits do not fit ENERGY.
    t.foods.push_back({"2", "Too much", 1e15, {1.0}});
    EXPECT_FALSE(fill_food_database(t_.db(), t));
    EXPECT_EQ(count(tables::numora_foods), 0);
    EXPECT_EQ(count(tables::numora_nutrients), 0);
    EXPECT_EQ(count(tables::numora_foods_nutrients), 0);
}

TEST_F(FoodFill, TheStarterTableFillsOnceAndWhatKeepsItOutIsSaid) {
    const testing::temp_folder folder;
    // A missing file gives a warning and no foods, and the caller can go on with an empty list.
    const auto missing = fill_starter_foods(t_.db(), folder.path() / "none.tsv");
    EXPECT_EQ(missing.foods, 0);
    EXPECT_EQ(missing.warning, "The starter food table " + (folder.path() / "none.tsv").string() +
                                   " is missing ! The foods list starts empty.");

    testing::write_text_file(folder.path() / "bad.tsv", "CODE\tNAME\n");
    const auto damaged = fill_starter_foods(t_.db(), folder.path() / "bad.tsv");
    // The parser's own message, with its line number, is passed on inside the warning.
    EXPECT_NE(damaged.warning.find("is damaged (line 1: the header is not"), std::string::npos)
        << damaged.warning;
    EXPECT_EQ(count(tables::numora_foods), 0);

    testing::write_text_file(folder.path() / "good.tsv", sample);
    const auto good = fill_starter_foods(t_.db(), folder.path() / "good.tsv");
    EXPECT_EQ(good.warning, "");
    EXPECT_EQ(good.foods, 3);
    // The second run finds foods in the database. That is the normal case on a later start, so it
    // gives neither foods nor a warning.
    const auto again = fill_starter_foods(t_.db(), folder.path() / "good.tsv");
    EXPECT_EQ(again.warning, "");
    EXPECT_EQ(again.foods, 0);
    EXPECT_EQ(count(tables::numora_foods), 3);
}

// The table the program ships: every food fits the database, energies are
// kilocalories (the source's kilojoules would be four times as large).
TEST(StarterFoodTable, TheShippedTableFitsTheFoodDatabase) {
    std::string error;
    // The table is read from the source tree, so the test covers the data file itself and not an
    // installed copy.
    const auto t = read_food_table(
        std::filesystem::path(NUMORA_SOURCE_DIR) / "data" / std::string(food_table_file), error);
    ASSERT_TRUE(t) << error;
    // An exact count: adding or removing a food in the data file means changing it here and at the
    // end of this test.
    EXPECT_EQ(t->foods.size(), 542u);
    // The names must match to the letter, unit included, since the header text becomes the
    // nutrient's name.
    for (const char* n : {"Protein (g)", "Total fat (g)", "Carbohydrate (g)", "Dietary fibre (g)",
                          "Calcium (mg)", "Iron (mg)", "Vitamin C (mg)"})
        EXPECT_NE(std::find(t->nutrients.begin(), t->nutrients.end(), n), t->nutrients.end()) << n;
    for (const food_table_row& f : t->foods) {
        // A longer name would not fail the fill but be cut without notice, so the length is
        // checked here.
        EXPECT_LE(text_length(f.name), 50u) << f.name;
        EXPECT_FALSE(f.code.empty());
        EXPECT_GE(f.energy, 0) << f.name;
        // Left in kilojoules, a food of 225 kilocalories would already read about 941 and fail.
        EXPECT_LE(f.energy, 900) << f.name;
    }
    const auto egg = std::find_if(t->foods.begin(), t->foods.end(),
                                  [](const food_table_row& f) { return f.code == "M001"; });
    ASSERT_NE(egg, t->foods.end());
    // 564 kilojoules divided by 4.184 is about 134.8 kilocalories. The tolerance of 0.1 leaves
    // room for rounding in the file.
    EXPECT_NEAR(egg->energy, 564 / 4.184, 0.1);

    // A fresh database is needed, because a fill does nothing where foods or nutrients already
    // exist.
    framework_tables tables;
    const auto filled = fill_food_database(tables.db(), *t);
    ASSERT_TRUE(filled) << filled.error().message;
    EXPECT_EQ(filled->foods, 542);
}

}  // namespace
}  // namespace numora

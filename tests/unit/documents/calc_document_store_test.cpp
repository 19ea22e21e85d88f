// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation document's look-ups beside its sheet: the style number an
// identifier names, the question whether a name is new, and the header
// record read back for a load.
#include "documents/calc_document_store.h"

#include <gtest/gtest.h>

#include "support/document_fixture.h"

namespace numora {
namespace {

using namespace tablestore;
using testing::document_fixture;

// Tests the look-ups a calculation document makes beside its sheet: a style's number, whether a
// name is new, a stored header and the calorie theme. The style tests need no database; they
// search rows made here, in which the first three cells are filled and the rest stay empty. The
// store tests work on the tables of a document_fixture, often with rows that a separate connection
// wrote. The header look-ups give results only after open_tables(), so a test that expects a hit
// calls it first.
style_row user_style(std::string ident, std::string code, std::string name) {
    style_row r{};
    r[0] = std::move(ident);
    r[1] = std::move(code);
    r[2] = std::move(name);
    return r;
}

struct ident_case {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* ident;
    int number;
};

class StyleNumberOfIdent : public ::testing::TestWithParam<ident_case> {};

// Numbers 1 and 2 belong to the built-in layouts and the user styles follow in row order: WIDE in
// the first row is 3, NARROW in the second is 4. An identifier that matches nothing falls back to
// 1.
TEST_P(StyleNumberOfIdent, NamesTheBuiltInLayoutsAndTheUserStyles) {
    const std::vector<style_row> styles = {user_style("WIDE", "1", "Wide"),
                                           user_style("NARROW", "2", "Narrow")};
    EXPECT_EQ(style_number_of(GetParam().ident, styles), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, StyleNumberOfIdent,
    ::testing::Values(
        ident_case{"empty", "", 1}, ident_case{"default", "NUMORA", 1},
        ident_case{"default_small_letters", "numora", 1}, ident_case{"calorie", "CALORIE_CL", 2},
        ident_case{"calorie_small_letters_and_blanks", " calorie_cl ", 2},
        ident_case{"first_user_style", "WIDE", 3}, ident_case{"second_user_style", "NARROW", 4},
        ident_case{"trailing_blanks", "NARROW    ", 4},
        // A user style's identifier is compared exactly.
        ident_case{"user_style_in_small_letters", "narrow", 1},
        // Every cell of a row counts, not only its IDENT.
        ident_case{"a_style_name", "Narrow", 4}, ident_case{"deleted_style", "GONE", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserStyleNumber, TheFirstRowThatHoldsTheIdentifierWins) {
    const std::vector<style_row> styles = {user_style("A1", "B2", "Same"),
                                           user_style("B2", "A1", "Same")};
    // The search goes row by row, not cell by cell. The first row holds B2 in its second cell, so
    // the answer is 3, although B2 is the identifier of the second row.
    EXPECT_EQ(user_style_number(styles, "B2"), 3);
    EXPECT_EQ(user_style_number(styles, "Same"), 3);
    // Blanks alone find nothing. This function says so with nullopt, where style_number_of gives 1
    // for an identifier it does not know.
    EXPECT_EQ(user_style_number(styles, "   "), std::nullopt);
    // The empty cells of a row name nothing.
    EXPECT_EQ(user_style_number({style_row{}}, ""), std::nullopt);
}

class CalcDocumentStore : public ::testing::Test {
protected:
    // The tables are not opened here, because one test checks how the store behaves without them.
    CalcDocumentStore() : store(fx.form()) {}
    // Puts the row in through a database object of its own, past the store, which then has to find
    // it in the table.
    void add_header(const char* ident, const char* name) {
        auto db = fx.open_data();
        ASSERT_TRUE(db.insert("numora_headers",
                              {{"IDENT", value::of_text(ident)}, {"NAME", value::of_text(name)}}));
    }

    document_fixture fx;
    calc_document_store store;
};

TEST_F(CalcDocumentStore, ANameIsNewOnlyWhenCalculationsAreStoredAndNoneContainsIt) {
    ASSERT_TRUE(store.open_tables());
    // The first calculation's name is never asked about.
    EXPECT_FALSE(store.is_new_name("SUPPER"));
    add_header("AAAAAAAAA1", "BREAKFAST AT HOME");
    // Part of a stored name is enough to count as known, be it the beginning, as here, or the end,
    // as in the next line.
    EXPECT_FALSE(store.is_new_name("BREAKFAST"));
    EXPECT_FALSE(store.is_new_name("AT HOME"));
    EXPECT_TRUE(store.is_new_name("SUPPER"));
    EXPECT_TRUE(fx.prompter().messages().empty());
}

TEST_F(CalcDocumentStore, WithoutItsHeadersTableNoNameIsNewAndNoHeaderIsFound) {
    add_header("AAAAAAAAA1", "BREAKFAST");
    // open_tables() was not called. The row exists, yet both look-ups give their quiet answers,
    // false and nullopt, without a message.
    EXPECT_FALSE(store.is_new_name("SUPPER"));
    EXPECT_EQ(store.find_header("AAAAAAAAA1"), std::nullopt);
    EXPECT_TRUE(fx.prompter().messages().empty());
}

TEST_F(CalcDocumentStore, AHeaderIsReadBackWithoutTrailingBlanks) {
    ASSERT_TRUE(store.open_tables());
    document_header h;
    h.IDENT = "AAAAAAAAA1";
    h.NAME = "Tax";
    h.THEME = "HOME";
    h.GROUP = "2024";
    // A leap day, so a date conversion that miscounts February would show.
    h.DATE = civil_date{2024, 2, 29};
    h.CODE = "        17";
    h.PLAN = 1;
    h.INCOME = 2;
    h.STYLE = "WIDE";
    ASSERT_TRUE(store_header(fx.form(), "numora_headers", h));

    const auto found = store.find_header("AAAAAAAAA1");
    // Guards the accesses below, since dereferencing an empty optional is undefined.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->NAME, "Tax");
    EXPECT_EQ(found->THEME, "HOME");
    EXPECT_EQ(found->GROUP, "2024");
    EXPECT_EQ(found->DATE, (civil_date{2024, 2, 29}));
    EXPECT_EQ(found->CODE, "        17");  // a code stays right-aligned
    EXPECT_EQ(found->PLAN, 1);
    EXPECT_EQ(found->INCOME, 2);
    EXPECT_EQ(found->STYLE, "WIDE");
    EXPECT_EQ(store.find_header("BBBBBBBBB2"), std::nullopt);
}

TEST_F(CalcDocumentStore, TheCalorieThemeIsAddedOnceAndAMissingThemesTableIsLeftAlone) {
    store.add_calorie_theme();
    // The second call has to notice the theme the first one added, so the count stays 1.
    store.add_calorie_theme();
    EXPECT_EQ(fx.count("themes"), 1);
    {
        auto db = fx.open_data();
        // The table is removed behind the store's back, so the next call meets an error when it
        // needs it.
        ASSERT_TRUE(db.drop_table("themes"));
    }
    fx.prompter().answer_no();  // the error handler: go on
    store.add_calorie_theme();
    EXPECT_FALSE(fx.session().is_open("themes"));
}

}  // namespace
}  // namespace numora

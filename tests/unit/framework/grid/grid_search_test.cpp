// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Find" and the type-ahead search of a grid.
#include <gtest/gtest.h>

#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_find_in_grid.h"
#include "_hollin/es_objects/es_grid.h"
#include "_hollin/es_objects/es_grid_search.h"
#include "grid_fixture.h"

namespace numora {
namespace {

using namespace tablestore;
using testing::grid_fixture;

// Rows in physical order: Beta (A1), gamma (A2), Alpha (A3); columns CODE,
// NAME, GROUP, AMOUNT, DONE, DAY, STAMP, NOTE.
class GridFind : public grid_fixture {
protected:
    // Every search starts at row 0, Beta. With IDENT left out, the keys A1 to A3 are not among the
    // cells that can match.
    void SetUp() override {
        ASSERT_TRUE(grid_.set_columns("sample", "IDENT"));
        grid_.set_current_row(0);
    }
    // Gives the index among the built columns, which is not the display position that
    // BeforeRowColChange takes.
    std::size_t col(const char* field) { return *grid_.column_of(field); }
    es_grid grid_{form_};
};

// The text to look for and the cell where the first match must be, given as row and field.
struct find_case {
    const char* name;
    const char* text;
    std::size_t row;
    const char* field;
};

class FindMatches : public GridFind, public ::testing::WithParamInterface<find_case> {};

TEST_P(FindMatches, TheFirstMatchFromTheCurrentRecordOn) {
    const find_case& c = GetParam();
    // Only reports the cell; the current record stays where it is, and moving there is left to the
    // dialog's Find.
    const auto found = es_find_next(grid_, c.text);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->row, c.row);
    EXPECT_EQ(found->column, col(c.field));
}

// The kinds of fields compare differently: texts match anywhere and in any case, "7.00" meets 7 by
// value, dates may have dashes or slashes, and y or f. stands for a logical. The f. case passes
// Beta, which is done, and stops at gamma.
INSTANTIATE_TEST_SUITE_P(
    Values, FindMatches,
    ::testing::Values(find_case{"text_ignoring_case", "  ALPH ", 2, "NAME"},
                      find_case{"text_anywhere", "amm", 1, "NAME"},
                      find_case{"linked_code_and_name", "1 apples", 2, "GROUP"},
                      find_case{"number_by_value", "7.00", 2, "AMOUNT"},
                      find_case{"number_with_decimals", "12.5", 0, "AMOUNT"},
                      find_case{"date", "2023/12/31", 2, "DAY"},
                      find_case{"date_with_dashes", "2024-03-05", 0, "DAY"},
                      find_case{"date_time", "2024/03/05 10:20:30", 0, "STAMP"},
                      find_case{"y_finds_the_first_true", "y", 0, "DONE"},
                      find_case{"f_finds_the_first_false", "f.", 1, "DONE"},
                      find_case{"memo", "=1+1", 2, "NOTE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridFind, ADigitDoesNotMatchANumberOfAnotherValue) {
    // "12" is no amount of any record, and no text holds it.
    EXPECT_FALSE(es_find_next(grid_, "13"));
    // An empty text would be contained in every cell; it is taken as nothing to look for, and so
    // is a text of blanks alone.
    EXPECT_FALSE(es_find_next(grid_, ""));
    EXPECT_FALSE(es_find_next(grid_, "   "));
}

// In the starting record only the columns after Last_column count: from the
// last column the search goes on in the next record's first column.
TEST_F(GridFind, FromTheLastColumnTheSearchGoesOnInTheNextRecord) {
    // Positions count from 1, so the number of columns is the position of the last one. Nothing
    // remains in the first record, and its "2 Pears" is passed over.
    grid_.BeforeRowColChange(static_cast<int>(grid_.columns().size()));
    const auto found = es_find_next(grid_, "2");  // the code of the second record
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (es_grid_cell{1, col("CODE")}));

    // NAME is the second shown column. "Beta" also holds an e, but only columns after that
    // position count, so GROUP is the first match.
    grid_.BeforeRowColChange(grid_.display_position(col("NAME")));
    EXPECT_EQ(*es_find_next(grid_, "e"),
              (es_grid_cell{0, col("GROUP")}));  // "2 Pears", past "Beta"
}

TEST_F(GridFind, FindAgainSearchesOnAndNotFoundStaysOnTheStartingRecord) {
    es_find_in_grid find(grid_, prompter());
    find.Look_for = "a";
    std::vector<es_grid_cell> seen;
    // Each Find moves the grid to its match and records the column, which is where the next call
    // goes on.
    for (int i = 0; i < 4; ++i) seen.push_back(*find.Find());
    // A cell counts once, however often it holds the text: gamma has two a's and gives one match.
    EXPECT_EQ(seen, (std::vector<es_grid_cell>{{0, col("NAME")},     // Beta
                                               {0, col("GROUP")},    // 2 Pears
                                               {1, col("NAME")},     // gamma
                                               {2, col("NAME")}}));  // Alpha
    EXPECT_EQ(grid_.current_row(), 2u);
    EXPECT_EQ(grid_.Last_column, grid_.display_position(col("NAME")));

    find.Look_for = "zebra";
    // A failed search reports itself through the prompter and leaves the last match current.
    EXPECT_FALSE(find.Find());
    EXPECT_EQ(grid_.current_row(), 2u);
    EXPECT_EQ(prompter().lines(), std::vector<std::string>{"!\tValue not found !"});
}

TEST_F(GridFind, TheDisplayOrderDecidesWhichColumnsOfTheStartingRecordCount) {
    // NAME shown first, CODE second: after the first shown column, NAME is
    // passed over in the starting record.
    grid_.column(col("NAME")).ColumnOrder = 1;
    // From here the display order differs from the order in which the columns were built, where
    // CODE comes before NAME.
    grid_.column(col("CODE")).ColumnOrder = 2;
    grid_.BeforeRowColChange(1);
    // NAME is at position 1 and so already passed. The search does not come round to the starting
    // record again, so Beta is not found.
    EXPECT_FALSE(es_find_next(grid_, "beta"));
    EXPECT_EQ(*es_find_next(grid_, "1"), (es_grid_cell{0, col("CODE")}));
    // Position 0 lies before the first shown column, so all columns of the starting record count
    // again.
    grid_.BeforeRowColChange(0);
    EXPECT_EQ(*es_find_next(grid_, "beta"), (es_grid_cell{0, col("NAME")}));
}

class GridTypeAhead : public GridFind {
protected:
    // The base call comes first because the order can only be set on a grid that has its columns.
    // Afterwards the rows are Alpha, Beta, gamma.
    void SetUp() override {
        GridFind::SetUp();
        ASSERT_TRUE(grid_.order_by_tag("NAME"));
    }
    // Reads the name at the current row of the present order; the grid must have a current row.
    std::string current_name() { return grid_.cell_text(*grid_.current_row(), col("NAME")); }
};

struct type_case {
    const char* name;
    int mode;
    const char* typed;
    const char* lands_on;  // empty: nothing found, the list stays
};

class TypeAheadText : public GridTypeAhead, public ::testing::WithParamInterface<type_case> {};

TEST_P(TypeAheadText, MovesToTheFirstMatchInTheOrderOfTheField) {
    const type_case& c = GetParam();
    // The mode reaches the search through the registry variable, not through an argument.
    registry().set_number(es_grid_search::mode_variable, c.mode);
    grid_.set_current_row(1);
    // Remembered for the cases that find nothing, where the list has to stay on this record.
    const std::string before = current_name();
    es_grid_search search(grid_, registry(), "NAME", 'C', "IDENT");
    EXPECT_EQ(search.mode(), c.mode);
    // The first character of lands_on tells whether a match is expected: an empty text means that
    // search_text must return false.
    EXPECT_EQ(search.search_text(c.typed), *c.lands_on != 0);
    EXPECT_EQ(current_name(), *c.lands_on ? std::string(c.lands_on) : before);
}

// Mode 1 compares the beginning and mode 2 any part: "eta" finds nothing in mode 1 and Beta in
// mode 2. "A" is inside all three names, so the order by NAME decides for Alpha. "''" is empty
// once its quotes are gone.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeAheadText,
    ::testing::Values(type_case{"first_symbols_ignore_case", 1, "g", "gamma"},
                      type_case{"first_symbols_whole_beginning", 1, "AL", "Alpha"},
                      type_case{"first_symbols_not_inside", 1, "eta", ""},
                      type_case{"substring_inside", 2, "eta", "Beta"},
                      type_case{"substring_first_in_order", 2, "A", "Alpha"},
                      type_case{"quotes_are_removed", 1, "'b'", "Beta"},
                      type_case{"blanks_around_are_trimmed", 1, "  be", "Beta"},
                      type_case{"empty_does_nothing", 1, "''", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTypeAhead, WithoutTheModeVariableTheFirstSymbolsSearchAndAChangeCreatesIt) {
    // The field is given in lower case and comes back in capitals; the alias is taken from the
    // grid.
    es_grid_search search(grid_, registry(), "name", 'C');
    EXPECT_EQ(search.Field(), "NAME");
    EXPECT_EQ(search.Alias(), "sample");
    EXPECT_EQ(search.mode(), 1);
    // Reading the mode does not create the variable; set_mode below does.
    EXPECT_FALSE(registry().contains(es_grid_search::mode_variable));
    EXPECT_EQ(search.input_mask(), std::string(30, 'X'));
    EXPECT_TRUE(search.shows_modes());
    search.set_mode(2);
    ASSERT_TRUE(registry().find(es_grid_search::mode_variable));
    EXPECT_EQ(registry().find(es_grid_search::mode_variable)->number, 2);
    // A value that is no mode is passed over.
    registry().set_number(es_grid_search::mode_variable, 5);
    // A new search meets the 5 in the registry and falls back to mode 1.
    EXPECT_EQ(es_grid_search(grid_, registry(), "NAME", 'C').mode(), 1);
}

TEST_F(GridTypeAhead, TheListsFilterLimitsTheSearch) {
    grid_.Filter = {{"DONE", compare::equal, value::of_logical(true)}};
    // The columns were built in SetUp without the filter, so the rows have to be read again for it
    // to take effect.
    grid_.refresh();
    es_grid_search search(grid_, registry(), "NAME", 'C');
    // The search keeps to the records of the list: the table holds gamma, but the list does not.
    EXPECT_FALSE(search.search_text("g"));  // gamma is not done
    EXPECT_TRUE(search.search_text("b"));
    EXPECT_EQ(current_name(), "Beta");
}

struct number_case {
    const char* name;
    double typed;
    double lands_on;
};

class TypeAheadNumber : public GridTypeAhead, public ::testing::WithParamInterface<number_case> {};

// The amounts are 12.5, 7 and 0. For 10 the greatest not above is 7; for 100 it is 12.5; for -3
// there is none, so the smallest not below, 0, is taken.
TEST_P(TypeAheadNumber, TheGreatestNotAboveElseTheSmallestNotBelow) {
    // The searched field need not be the one the list is ordered by: the rows stay in the order of
    // NAME.
    es_grid_search search(grid_, registry(), "AMOUNT", 'N');
    EXPECT_EQ(search.input_mask(), "9999999999999999.999999999");
    // The choice between beginning and substring is offered for texts and not for numbers.
    EXPECT_FALSE(search.shows_modes());
    ASSERT_TRUE(search.search_number(GetParam().typed));
    EXPECT_EQ(grid_.cell_value(*grid_.current_row(), col("AMOUNT")).number, GetParam().lands_on);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypeAheadNumber,
                         ::testing::Values(number_case{"exact", 7, 7},
                                           number_case{"between", 10, 7},
                                           number_case{"above_all", 100, 12.5},
                                           number_case{"below_all", -3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list moves to the first record that has the found record's key.
TEST_F(GridTypeAhead, TheListMovesToTheFirstRecordWithTheFoundKey) {
    // Gives Zulu the same IDENT as Alpha, so that one key stands for two records of the list.
    add("sample", {{"IDENT", value::of_text("A3")}, {"NAME", value::of_text("Zulu")}});
    grid_.refresh();
    // Finds Zulu by its name, takes its key A3 and goes to the first record with that key, which
    // is Alpha in the order by NAME.
    es_grid_search by_key(grid_, registry(), "NAME", 'C', "IDENT");
    ASSERT_TRUE(by_key.search_text("zu"));
    EXPECT_EQ(current_name(), "Alpha");  // the first A3 in the list's order
    // Without a key field the list goes by the searched field itself and so reaches Zulu.
    es_grid_search by_field(grid_, registry(), "NAME", 'C');
    ASSERT_TRUE(by_field.search_text("zu"));
    EXPECT_EQ(current_name(), "Zulu");
}

}  // namespace
}  // namespace numora

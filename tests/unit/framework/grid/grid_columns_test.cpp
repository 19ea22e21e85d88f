// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's columns: set_columns over the links table and the dictionary
// of fields, code-and-name columns, set_links, and sorting by a header.
#include <gtest/gtest.h>

#include "_hollin/es_objects/es_form_data.h"
#include "_hollin/es_objects/es_grid.h"
#include "grid_fixture.h"

namespace numora {
namespace {

using namespace tablestore;
using testing::grid_fixture;

// Adds nothing to the fixture. Each test makes its own grid, so it can set Nolinks or Filter
// before set_columns reads them.
class GridColumns : public grid_fixture {};

// Keeps the order of the grid's columns, so comparing the result with a list checks the order of
// the fields as well as which ones were built.
std::vector<std::string> fields_of(const es_grid& g) {
    std::vector<std::string> out;
    for (const auto& c : g.columns()) out.push_back(c.field);
    return out;
}

// One text of left-out fields and the fields that must remain, in column order. The name becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct except_case {
    const char* name;
    const char* except;
    std::vector<std::string> fields;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LeftOutFields : public grid_fixture, public ::testing::WithParamInterface<except_case> {};

TEST_P(LeftOutFields, EveryListedFieldIsLeftOut) {
    es_grid grid(form_);
    ASSERT_TRUE(grid.set_columns("sample", GetParam().except));
    EXPECT_EQ(fields_of(grid), GetParam().fields);
}

// "ident, code ,  note" matches IDENT, CODE and NOTE whatever the case and the blanks, leaving six
// of the nine fields. In ",,ident,,nothing" the empty items and the unknown name count for
// nothing, so just IDENT goes and eight remain.
INSTANTIATE_TEST_SUITE_P(Lists, LeftOutFields,
                         ::testing::Values(except_case{"none",
                                                       "",
                                                       {"IDENT", "CODE", "NAME", "GROUP", "AMOUNT",
                                                        "DONE", "DAY", "STAMP", "NOTE"}},
                                           except_case{
                                               "blanks_after_commas",
                                               "ident, code ,  note",
                                               {"NAME", "GROUP", "AMOUNT", "DONE", "DAY", "STAMP"}},
                                           except_case{"empty_names_and_unknown_fields",
                                                       ",,ident,,nothing",
                                                       {"CODE", "NAME", "GROUP", "AMOUNT", "DONE",
                                                        "DAY", "STAMP", "NOTE"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Names, widths, captions and tool tips of each kind of field.
TEST_F(GridColumns, ColumnsTakeNamesWidthsAndTheDictionarysCaptions) {
    es_grid grid(form_);
    // With IDENT left out, CODE becomes Column1: the names number the columns that are built, not
    // the fields of the table.
    ASSERT_TRUE(grid.set_columns("sample", "IDENT"));
    struct expected {
        const char* field;
        const char* name;
        int width;
        const char* caption;
        const char* tooltip;
    };
    // The rows stand in column order, since entry i is compared with column i. GROUP gets 200
    // because it is linked; with Nolinks the same field is 80 wide.
    const std::vector<expected> want = {
        {"CODE", "Column1", 80, "Code", "Code"},
        {"NAME", "Column2", 240, "Name of it", "Name of it"},
        {"GROUP", "Column3", 200, "Group", "Group"},  // linked
        {"AMOUNT", "Column4", 96, "AMOUNT", ""},      // no caption in the dictionary
        {"DONE", "Column5", 30, "Done", "Done"},      // a check box
        {"DAY", "Column6", 64, "Day", "Day"},
        {"STAMP", "Column7", 64, "STAMP", ""},
        {"NOTE", "Column8", 30, "NOTE", ""},  // a memo has no width
    };
    // Must hold before the loop, which uses the indexes of the expected list on the grid's columns
    // and would read past their end if fewer had been built.
    ASSERT_EQ(grid.columns().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const es_grid_column& c = grid.columns()[i];
        // Puts the field's name into each failure message; the checks below don't stop the loop,
        // so one run reports every wrong column.
        SCOPED_TRACE(want[i].field);
        EXPECT_EQ(c.field, want[i].field);
        EXPECT_EQ(c.name, want[i].name);
        EXPECT_EQ(c.width, want[i].width);
        EXPECT_EQ(c.caption, want[i].caption);
        EXPECT_EQ(c.tooltip, want[i].tooltip);
    }
    // A column without a link has a plain source: the alias, a dot and the field.
    EXPECT_EQ(grid.columns()[0].source("sample"), "sample.CODE");
    EXPECT_TRUE(grid.columns()[0].right_aligned);
}

TEST_F(GridColumns, ALinkedColumnShowsTheCodeABlankAndTheName) {
    es_grid grid(form_);
    ASSERT_TRUE(grid.set_columns("sample"));
    // An index among the built columns. Nothing is left out here, so GROUP is at 3; in a grid
    // built without IDENT it is at 2.
    const std::size_t group = *grid.column_of("GROUP");
    const es_grid_column& c = grid.columns()[group];
    EXPECT_TRUE(c.linked);
    // The alias joins the field and its lookup table, GROUP and GROUPS. set_columns opens the
    // table under that alias, as the is_open check below confirms.
    EXPECT_EQ(c.lookup_alias, "GROUP_GROUPS");
    EXPECT_EQ(c.lookup_key, "IDENT");
    // ALLTRIM takes the padding off the code, so code 2 and the name Pears give "2 Pears" with a
    // single blank between them.
    EXPECT_EQ(c.source("sample"), "ALLTRIM(GROUP_GROUPS.CODE)+' '+GROUP_GROUPS.NAME");
    // The source is an expression and no longer a field, which is also why such a column cannot be
    // sorted by its header.
    EXPECT_FALSE(c.shows_field());
    EXPECT_TRUE(session().is_open("GROUP_GROUPS"));
    EXPECT_EQ(grid.cell_text(0, group), "2 Pears");
    // The cell is wholly empty, without the blank that the expression puts between code and name.
    EXPECT_EQ(grid.cell_text(1, group), "");  // no group named
}

TEST_F(GridColumns, WithoutALinkOrWithNolinksTheFieldShowsAsItIs) {
    {
        es_grid grid(form_);
        // Has to be set before set_columns, which decides there whether a column gets a link.
        grid.Nolinks = true;
        ASSERT_TRUE(grid.set_columns("sample"));
        const es_grid_column& c = grid.columns()[*grid.column_of("GROUP")];
        EXPECT_FALSE(c.linked);
        EXPECT_EQ(c.width, 80);
        // Without the link the cell shows the stored key itself, here that of the group Pears.
        EXPECT_EQ(grid.cell_text(0, *grid.column_of("GROUP")), pears_);
    }
    // The links table names a lookup table that does not exist: skipped.
    write_links(
        "TABLE\tFIELD\tCHILD_TAB\tCHILD_FLD\tCHILD_NAME\nSAMPLE\tGROUP\tNO_SUCH_TABLE\t\t\n");
    // Takes a store error from the missing lookup table in silence, so the outcome is judged by
    // the columns alone.
    session().set_error_handler([](const store_error&, std::string_view) {});
    es_grid grid(form_);
    // A link that cannot be followed costs only the link: the call succeeds and GROUP is built as
    // a plain column.
    ASSERT_TRUE(grid.set_columns("sample"));
    EXPECT_FALSE(grid.columns()[*grid.column_of("GROUP")].linked);
    EXPECT_EQ(grid.cell_text(0, *grid.column_of("GROUP")), pears_);
}

TEST_F(GridColumns, SystemLinksAnswerWhenTheLinksTableHasNoRow) {
    // The only row left belongs to another table, so the links table has no answer for SAMPLE and
    // the lookup must go on to sys_dlinks.
    write_links(
        "TABLE\tFIELD\tCHILD_TAB\tCHILD_FLD\tCHILD_NAME\nNUMORA_HEADERS\tGROUP\tGROUPS\t\t\n");
    // The table has to exist before the row can be added to it.
    ASSERT_TRUE(ensure_table(db(), "sys_dlinks"));
    add("sys_dlinks", {{"TABLE", value::of_text("SAMPLE")},
                       {"FIELD", value::of_text("GROUP")},
                       {"CHILD_TAB", value::of_text("GROUPS")},
                       {"CHILD_FLD", value::of_text("IDENT")}});
    es_grid grid(form_);
    ASSERT_TRUE(grid.set_columns("sample"));
    EXPECT_TRUE(grid.columns()[*grid.column_of("GROUP")].linked);
    EXPECT_EQ(grid.cell_text(0, *grid.column_of("GROUP")), "2 Pears");
}

// A query's result is a temporary table: its captions and links are those
// of the table it was made from when the grid is told its name.
TEST_F(GridColumns, ATemporaryResultTakesTheCaptionsAndLinksOfTheNamedTable) {
    // The query has no conditions, so "result" holds the fields and records of sample under an
    // alias the dictionary does not know.
    ASSERT_TRUE(session().open_query("result", query("sample")));
    {
        es_grid grid(form_);
        ASSERT_TRUE(grid.set_columns("result"));
        // No caption is found for "result", so the field's own name stands in.
        EXPECT_EQ(grid.columns()[*grid.column_of("NAME")].caption, "NAME");
        EXPECT_FALSE(grid.columns()[*grid.column_of("GROUP")].linked);
    }
    es_grid grid(form_);
    // The third argument names the table whose captions and links apply. The blanks around it and
    // its lower case do no harm.
    ASSERT_TRUE(grid.set_columns("result", "IDENT", " sample "));
    EXPECT_EQ(grid.columns()[*grid.column_of("NAME")].caption, "Name of it");
    EXPECT_TRUE(grid.columns()[*grid.column_of("GROUP")].linked);
}

TEST_F(GridColumns, SetLinksTurnsExistingColumnsIntoCodeAndName) {
    es_grid grid(form_);
    grid.Nolinks = true;
    ASSERT_TRUE(grid.set_columns("sample"));
    grid.Nolinks = false;
    // Works on the columns already built: set_columns is not called again, yet GROUP changes from
    // the bare key to "2 Pears".
    grid.set_links();
    const es_grid_column& c = grid.columns()[*grid.column_of("GROUP")];
    EXPECT_TRUE(c.linked);
    EXPECT_EQ(grid.cell_text(0, *grid.column_of("GROUP")), "2 Pears");
    // Every other column stays as it was.
    EXPECT_FALSE(grid.columns()[*grid.column_of("NAME")].linked);
}

TEST_F(GridColumns, AnAliasThatIsNotOpenBuildsNothing) {
    es_grid grid(form_);
    // The failed call leaves a grid that can still be asked for its columns and rows; both come
    // out empty.
    EXPECT_FALSE(grid.set_columns("not_open"));
    EXPECT_TRUE(grid.columns().empty());
    EXPECT_EQ(grid.row_count(), 0u);
}

TEST_F(GridColumns, CellsShowTextsNumbersDatesAndLogicals) {
    es_grid grid(form_);
    ASSERT_TRUE(grid.set_columns("sample", "IDENT"));
    // Looks up the column at each call, so the checks below name fields and don't depend on column
    // positions.
    auto text = [&](std::size_t row, const char* field) {
        return grid.cell_text(row, *grid.column_of(field));
    };
    // The grid keeps the leading blanks of the stored code, while the export writes the same value
    // as "1".
    EXPECT_EQ(text(0, "CODE"), "         1");
    EXPECT_EQ(text(0, "AMOUNT"), "12.5");
    EXPECT_EQ(text(0, "DONE"), ".T.");
    EXPECT_EQ(text(0, "DAY"), "2024/03/05");
    EXPECT_EQ(text(0, "STAMP"), "2024/03/05 10:20:30");
    // An empty date shows as an empty text, not as blanks between slashes.
    EXPECT_EQ(text(1, "DAY"), "");
}

// DHeader: a column whose field names an index tag sorts by it on a double
// click and shows the hint; any other keeps the order.
TEST_F(GridColumns, AHeaderSortsByTheTagOfItsFieldOnly) {
    es_grid grid(form_);
    ASSERT_TRUE(grid.set_columns("sample", "IDENT"));
    // Row 0 is Beta in physical order. The last check needs this start: sorting moves Beta to row
    // 1, and the current row must follow it.
    grid.set_current_row(0);
    const std::size_t name = *grid.column_of("NAME");
    const std::size_t amount = *grid.column_of("AMOUNT");
    const std::size_t group = *grid.column_of("GROUP");
    EXPECT_TRUE(grid.sortable(name));
    EXPECT_FALSE(grid.sortable(amount));
    EXPECT_FALSE(grid.sortable(group));  // linked: an expression names no tag

    // A refused sort returns false and leaves the order empty, that is, physical.
    EXPECT_FALSE(grid.sort_by_column(amount));
    EXPECT_EQ(grid.order(), "");
    ASSERT_TRUE(grid.sort_by_column(name));
    EXPECT_EQ(grid.order(), "NAME");
    std::vector<std::string> names;
    // Reads the rows by their position in the list, so the names come out in the new order: Beta,
    // gamma, Alpha has become Alpha, Beta, gamma.
    for (std::size_t r = 0; r < grid.row_count(); ++r) names.push_back(grid.cell_text(r, name));
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "gamma"}));
    // The current record stays current.
    EXPECT_EQ(grid.cell_text(*grid.current_row(), name), "Beta");
}

TEST_F(GridColumns, TheFilterLimitsTheRows) {
    es_grid grid(form_);
    // Set before set_columns so that the first reading of the rows already obeys it. Of the three
    // records gamma is not done, which leaves two.
    grid.Filter = {{"DONE", compare::equal, value::of_logical(true)}};
    ASSERT_TRUE(grid.set_columns("sample"));
    EXPECT_EQ(grid.row_count(), 2u);
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The explorer of calculations over a headers table: the tree query and the
// nodes it makes (texts, keys, levels, order), the folder lists of the
// nodes, "Refresh tree", and the remembered level order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_documents/es_doc_main_container.h"
#include "_hollin/es_objects/es_form_data.h"
#include "documents/e_calc_explorer.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/evaluator/civil_date.h"
#include "platform/text.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

using namespace tablestore;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::framework_tables;

// One row of numora_headers as the tests write it; store() turns each field into a column and adds
// the identifier and the style itself.
struct header {
    const char* name;
    const char* theme;
    const char* group;
    // Shown in the tree as 1 Plan, 2 Report, 3 Other.
    int plan;
    // Shown in the tree as 1 Income, 2 Expenses, 3 Other.
    int income;
    civil_date date;
};

// Themes and groups with identifiers chosen so that their order differs
// from the order of their codes and names.
constexpr const char* alpha = "A000000001";
// Sorts after alpha by identifier although its code is 1 against 20 and its name comes first
// alphabetically, so an expected list with "20 Alpha house" before "1 Aardvark" proves that
// identifiers decide the order.
constexpr const char* aardvark = "B000000001";
constexpr const char* household = "G000000001";
constexpr const char* work = "G000000002";

// Rent and Food differ in name and day only, so they fall into one leaf wherever the last level is
// a month. Gift is the one row of 2023, and Loose is the one whose theme names no record. Changing
// a row here shifts the expected outlines, tags and folder lists of most tests below.
const std::vector<header> calculations = {
    {"Rent", alpha, household, 1, 2, {2024, 3, 5}},
    {"Food", alpha, household, 1, 2, {2024, 3, 20}},
    {"Salary", alpha, work, 2, 1, {2024, 1, 10}},
    {"Gift", aardvark, household, 3, 3, {2023, 12, 31}},
    {"Loose", "", household, 1, 1, {2024, 3, 1}},
};

// GoogleTest makes a new fixture for each test, so the tables start from the same rows each time
// and a test may delete rows or drop a table without affecting the next one.
class ExplorerTree : public ::testing::Test {
protected:
    ExplorerTree() : form_(t_.session) {
        // Codes are right-aligned with blanks to ten characters, as stored; the expected node
        // texts show them without the leading blanks, for example "20 Alpha house".
        t_.add("themes", {{"IDENT", value::of_text(alpha)},
                          {"CODE", value::of_text("        20")},
                          {"NAME", value::of_text("Alpha house")}});
        t_.add("themes", {{"IDENT", value::of_text(aardvark)},
                          {"CODE", value::of_text("         1")},
                          {"NAME", value::of_text("Aardvark")}});
        t_.add("groups", {{"IDENT", value::of_text(household)},
                          {"CODE", value::of_text("         1")},
                          {"NAME", value::of_text("Household")}});
        t_.add("groups", {{"IDENT", value::of_text(work)},
                          {"CODE", value::of_text("         2")},
                          {"NAME", value::of_text("Work")}});
        for (const header& h : calculations) store(h);
    }

    // Adds one calculation to the table and nothing more: an explorer that is already built does
    // not show it until Refresh_Tree() runs.
    void store(const header& h) {
        // The counter is static, so it runs on across all tests in the process and no identifier
        // repeats. The number a row gets therefore depends on which tests ran before; tests must
        // find a row by NAME and read its IDENT, not assume "CALC1".
        static int n = 0;
        t_.add("numora_headers", {{"IDENT", value::of_text("CALC" + std::to_string(++n))},
                                  {"NAME", value::of_text(h.name)},
                                  {"THEME", value::of_text(h.theme)},
                                  {"GROUP", value::of_text(h.group)},
                                  {"DATE", value::of_date(julian_day(h.date))},
                                  {"PLAN", value::of_number(h.plan)},
                                  {"INCOME", value::of_number(h.income)},
                                  {"STYLE", value::of_text("NUMORA")}});
    }

    // Start() has to come before Init_Explorer(), which builds the tree. Style 1 gives theme,
    // group, plan, income and month; style 2 gives theme, month and group. The checks are EXPECT
    // because the ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<e_calc_explorer> build(int style) {
        auto e = std::make_unique<e_calc_explorer>(form_);
        EXPECT_TRUE(e->Start(true, {}, {}, style));
        EXPECT_TRUE(e->Init_Explorer());
        return e;
    }

    // The tree as an outline: two blanks per level, then the text.
    static std::vector<std::string> outline(const e_treeview& tree) {
        std::vector<std::string> lines;
        // The lambda calls itself, so it needs a named std::function captured by reference. A
        // node's line is written before those of its children, which gives the top-down order of
        // the expected lists; a month at depth 4 starts with eight blanks.
        std::function<void(std::size_t, int)> walk = [&](std::size_t n, int depth) {
            lines.push_back(std::string(static_cast<std::size_t>(2 * depth), ' ') +
                            tree.node(n).text);
            for (std::size_t c : tree.node(n).children) walk(c, depth + 1);
        };
        for (std::size_t r : tree.roots()) walk(r, 0);
        return lines;
    }

    // Paths join the node texts with a backslash, and the comparison is exact, so the two blanks
    // in "2024  3 March" count. The first match wins; no match gives nullopt.
    static std::optional<std::size_t> find_path(const e_treeview& tree, const std::string& path) {
        for (std::size_t i = 0; i < tree.nodes().size(); ++i)
            if (tree.full_path(i) == path) return i;
        return std::nullopt;
    }

    // The names the folder list shows, in its order.
    static std::vector<std::string> folder_names(e_fixedstru_explorer_grid& e) {
        std::vector<std::string> names;
        auto& list = e.Folder();
        const auto c = list.column_of("NAME");
        // A grid without a NAME column gives the same empty result as a grid without rows.
        if (!c) return names;
        for (std::size_t r = 0; r < list.row_count(); ++r) names.push_back(list.cell_text(r, *c));
        // Sorting makes the expectations independent of the row order of the grid; duplicates are
        // kept, so a calculation listed twice would still fail a test.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Selects a node as a left click would and returns the sorted names of its folder list. The
    // path is looked up anew on each call, so it works after a refresh too. An unknown path fails
    // the test and returns an empty list instead of dereferencing nothing.
    std::vector<std::string> click(e_calc_explorer& e, const std::string& path) {
        const auto n = find_path(e.Explorer(), path);
        EXPECT_TRUE(n) << path;
        if (!n) return {};
        e.Explorer().node_click(*n);
        return folder_names(e.Explorer());
    }

    // Must stay declared before form_, which is constructed from its session; members are built in
    // this order and destroyed in reverse.
    framework_tables t_;
    es_form_data form_;
};

// Five calculations give four leaves. "20 Alpha house" is written once and splits at the group
// level: Rent and Food go on under "1 Household", Salary under "2 Work".
TEST_F(ExplorerTree, TheDefaultTreeRunsThemeGroupPlanIncomeAndMonth) {
    auto e = build(1);
    // Theme folders in the order of their identifiers (the empty theme,
    // which names no record, first), not of their codes or names; the two
    // calculations of March share one leaf.
    EXPECT_THAT(
        outline(e->Explorer()),
        ElementsAre("???????", "  1 Household", "    Plan", "      Income", "        2024  3 March",
                    "20 Alpha house", "  1 Household", "    Plan", "      Expenses",
                    "        2024  3 March", "  2 Work", "    Report", "      Income",
                    "        2024  1 January", "1 Aardvark", "  1 Household", "    Other",
                    "      Other", "        2023 12 December"));
}

// With the month above the group, the months order the branches: in "20 Alpha house" January with
// "2 Work" now precedes March with "1 Household", the reverse of the default tree.
TEST_F(ExplorerTree, TheCalorieTreeRunsThemeMonthAndGroup) {
    auto e = build(2);
    EXPECT_THAT(outline(e->Explorer()),
                ElementsAre("???????", "  2024  3 March", "    1 Household", "20 Alpha house",
                            "  2024  1 January", "    2 Work", "  2024  3 March", "    1 Household",
                            "1 Aardvark", "  2023 12 December", "    1 Household"));
}

// Leaves are numbered 1 Loose, 2 Rent and Food, 3 Salary, 4 Gift. An inner node repeats the number
// of its first leaf, so "20 Alpha house" carries 2 and its "2 Work" carries 3.
TEST_F(ExplorerTree, NodesCarryTheirLevelInTheKeyAndTheirRowInTheTag) {
    auto e = build(1);
    const e_treeview& tree = e->Explorer();
    std::set<std::string> keys;
    for (std::size_t i = 0; i < tree.nodes().size(); ++i) {
        const tree_node& n = tree.node(i);
        int depth = 1;
        // Roots count as level 1, so the depth is one more than the number of ancestors.
        for (auto p = n.parent; p; p = tree.node(*p).parent) ++depth;
        EXPECT_EQ(n.key.size(), 11u) << n.key;
        EXPECT_EQ(e_fixedstru_explorer::level_of_key(n.key), depth) << n.key;
        // The first ten characters must tell the nodes apart without the eleventh; the set size is
        // compared with the node count after the loop.
        keys.insert(n.key.substr(0, 10));
        // A node's row is the row of its first leaf.
        std::size_t leaf = i;
        while (!tree.node(leaf).children.empty()) leaf = tree.node(leaf).children.front();
        EXPECT_EQ(n.tag, tree.node(leaf).tag);
    }
    EXPECT_EQ(keys.size(), tree.nodes().size());
    // Four rows of the tree query, one leaf each, numbered in order.
    std::vector<std::int64_t> leaf_tags;
    for (const tree_node& n : tree.nodes())
        if (n.children.empty()) leaf_tags.push_back(n.tag);
    EXPECT_THAT(leaf_tags, ElementsAre(1, 2, 3, 4));
    // The cursor has one row per leaf, not per calculation: Rent and Food share row 2.
    EXPECT_EQ(e->Explorer().treecursor.size(), 4u);
}

TEST_F(ExplorerTree, AFolderListsEveryCalculationBelowIt) {
    auto e = build(1);
    // The first folder is selected at the end of the build.
    EXPECT_EQ(e->Explorer().FullPath, "???????");
    EXPECT_THAT(folder_names(e->Explorer()), ElementsAre("Loose"));
    EXPECT_TRUE(e->Explorer().CM_Modify_enabled);

    // A theme folder gathers the calculations of both its groups, not just those of its first
    // leaf.
    EXPECT_THAT(click(*e, "20 Alpha house"), ElementsAre("Food", "Rent", "Salary"));
    // The level is named by the table field behind it, not by its title; the year and month level
    // further down therefore reads DATE.
    EXPECT_EQ(e->Explorer().Brush_Name, "Level : THEME(s)");
    EXPECT_THAT(click(*e, "20 Alpha house\\1 Household\\Plan\\Expenses\\2024  3 March"),
                ElementsAre("Food", "Rent"));
    EXPECT_EQ(e->Explorer().Brush_Name, "Level : DATE(s)");
    EXPECT_EQ(e->Explorer().FullPath, "20 Alpha house\\1 Household\\Plan\\Expenses\\2024  3 March");
    EXPECT_THAT(click(*e, "20 Alpha house\\2 Work\\Report"), ElementsAre("Salary"));
    EXPECT_EQ(e->Explorer().Brush_Name, "Level : PLAN(s)");
    // This folder holds Gift alone, which is what lets the cell checks below rely on row 0.
    EXPECT_THAT(click(*e, "1 Aardvark\\1 Household\\Other\\Other\\2023 12 December"),
                ElementsAre("Gift"));
    // The folder grid shows every field but the key, theme and group as
    // the code and name of their records.
    const e_folder_grid& folder = e->Explorer().Folder();
    EXPECT_FALSE(folder.column_of("IDENT"));
    ASSERT_TRUE(folder.column_of("THEME"));
    // ASSERT, because reading cell 0 makes no sense if the row is not there.
    ASSERT_EQ(folder.row_count(), 1u);
    EXPECT_EQ(folder.cell_text(0, *folder.column_of("THEME")), "1 Aardvark");
    EXPECT_EQ(folder.cell_text(0, *folder.column_of("GROUP")), "1 Household");
}

TEST_F(ExplorerTree, TheFolderOfACalculationWithoutThemeListsIt) {
    auto e = build(2);
    EXPECT_THAT(click(*e, "???????\\2024  3 March\\1 Household"), ElementsAre("Loose"));
}

// Every level alone: its texts, in the order of the stored values, and the
// folder list of its first node.
struct single_level_case {
    // Becomes the last part of the test's name, so it must be unique and hold letters, digits and
    // underscores only.
    const char* name;
    // Must equal the PROP_NAME of a level exactly; otherwise no level is switched on and the order
    // is refused.
    const char* level;
    std::vector<std::string> texts;
    // Sorted by name, because folder_names() sorts what it returns.
    std::vector<std::string> first_folder;
};

class SingleLevel : public ExplorerTree, public ::testing::WithParamInterface<single_level_case> {};

// Keeps the existing sequence of levels and switches on just the one under test: for Groups the
// entries read "Groups+" and, for the others, "Themes-", "Year-" and so on, joined by '|'. With a
// single level on, each node is a root.
TEST_P(SingleLevel, GivesItsTextsInTheOrderOfTheValues) {
    const single_level_case& c = GetParam();
    auto e = build(1);
    std::string order;
    for (const explorer_level& l : e->Explorer().structure_) {
        if (!order.empty()) order += '|';
        order += l.PROP_NAME + (l.PROP_NAME == c.level ? "+" : "-");
    }
    // The order is set first and the tree then rebuilt from it; both steps have to succeed before
    // the outline means anything.
    ASSERT_TRUE(e->Explorer().apply_level_order(order));
    ASSERT_TRUE(e->Explorer().Refresh_Tree());
    EXPECT_THAT(outline(e->Explorer()), ElementsAreArray(c.texts));
    e->Explorer().node_click(e->Explorer().roots().front());
    EXPECT_THAT(folder_names(e->Explorer()), ElementsAreArray(c.first_folder));
}

// Several cases would come out differently if the texts were sorted: "12/31/2023" precedes
// "01/10/2024" because the dates are compared, and "Other" comes last because its stored value is
// 3.
INSTANTIATE_TEST_SUITE_P(
    Levels, SingleLevel,
    ::testing::Values(
        single_level_case{
            "themes", "Themes", {"???????", "20 Alpha house", "1 Aardvark"}, {"Loose"}},
        single_level_case{
            "groups", "Groups", {"1 Household", "2 Work"}, {"Food", "Gift", "Loose", "Rent"}},
        single_level_case{
            "plan", "Plan or actual", {"Plan", "Report", "Other"}, {"Food", "Loose", "Rent"}},
        single_level_case{
            "income", "Income or expenses", {"Income", "Expenses", "Other"}, {"Loose", "Salary"}},
        single_level_case{"date",
                          "Date",
                          {"12/31/2023", "01/10/2024", "03/01/2024", "03/05/2024", "03/20/2024"},
                          {"Gift"}},
        single_level_case{"year_month",
                          "Year+month",
                          {"2023 12 December", "2024  1 January", "2024  3 March"},
                          {"Gift"}},
        single_level_case{"year", "Year", {"2023", "2024"}, {"Gift"}},
        // Months in calendar order, over all years; texts are trimmed.
        single_level_case{"month", "Month", {"1 January", "3 March", "12 December"}, {"Salary"}},
        single_level_case{"name", "Name", {"Food", "Gift", "Loose", "Rent", "Salary"}, {"Food"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExplorerTree, MonthsOfEveryYearShareTheirFolder) {
    // Differs from the other March rows in year as well as theme and group, so it can join them
    // only if the month level ignores the year. It is stored before the build, so the tree query
    // sees it.
    store({"Old March", alpha, work, 2, 2, {2019, 3, 9}});
    auto e = build(1);
    // An order string names all nine levels, each with '+' or '-', and may also move them: here
    // Month goes to the front.
    ASSERT_TRUE(
        e->Explorer().apply_level_order("Month+|Themes-|Groups-|Plan or actual-|Income or "
                                        "expenses-|Date-|Year+month-|Year-|Name-"));
    ASSERT_TRUE(e->Explorer().Refresh_Tree());
    EXPECT_THAT(click(*e, "3 March"), ElementsAre("Food", "Loose", "Old March", "Rent"));
}

TEST_F(ExplorerTree, ACalculationStoredLaterAppearsAfterRefresh) {
    auto e = build(1);
    const std::size_t before = e->Explorer().nodes().size();
    store({"Late", aardvark, work, 1, 1, {2025, 6, 1}});
    // The tree is a picture of the table at build time; the new row changes neither the node count
    // nor the paths until the refresh.
    EXPECT_EQ(e->Explorer().nodes().size(), before);
    EXPECT_FALSE(find_path(e->Explorer(), "1 Aardvark\\2 Work"));
    ASSERT_TRUE(e->Explorer().Refresh_Tree());
    EXPECT_THAT(click(*e, "1 Aardvark\\2 Work\\Plan\\Income\\2025  6 June"), ElementsAre("Late"));
}

TEST_F(ExplorerTree, AnEmptyTableGivesAnEmptyTree) {
    // An empty condition matches all rows.
    ASSERT_TRUE(t_.db().remove_where("numora_headers", {}));
    // build() also expects success here: a table without rows is a valid, empty tree and not an
    // error.
    auto e = build(1);
    EXPECT_TRUE(e->Explorer().nodes().empty());
    EXPECT_FALSE(e->Explorer().CM_Modify_enabled);
}

// Start() still succeeds with the table gone; the failure shows in Init_Explorer(). For that
// reason the test makes the explorer by hand, as build() would report the expected failure as an
// error.
TEST_F(ExplorerTree, ALookupTableThatCannotBeOpenedStopsTheBuild) {
    ASSERT_TRUE(t_.db().drop_table("groups"));
    auto e = std::make_unique<e_calc_explorer>(form_);
    ASSERT_TRUE(e->Start(true));
    // The answer must be queued before the call that raises the question.
    t_.prompter.answer_no();  // the error handler asks whether to end the program
    EXPECT_FALSE(e->Init_Explorer());
}

// A window that keeps the last shortcut menu it was asked to show.
class menu_window final : public explorer_window {
public:
    // Each call replaces the lines of the one before, so an empty menu means that none has been
    // shown yet.
    void show_shortcut_menu(const std::vector<std::string>& lines) override { menu = lines; }
    bool run_tree_structure(e_tree_structure&) override { return false; }
    std::vector<std::string> menu;
};

TEST_F(ExplorerTree, TheRightButtonOnTheSelectedNodeOffersItsLevel) {
    auto e = build(1);
    menu_window window;
    e->Explorer().set_window(&window);
    // A reference, so the checks below see the menu as it is at that moment.
    const std::vector<std::string>& shown = window.menu;
    const auto node = find_path(e->Explorer(), "20 Alpha house\\2 Work");
    ASSERT_TRUE(node);
    // On another node the right button selects it like the left one.
    e->Explorer().mouse_down(true);
    // The node was not selected before, so this click only selects it and shows no menu.
    e->Explorer().node_click(*node);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(e->Explorer().selected(), node);
    // The button is reported again before the second click. The node is now the selected one, and
    // the same press and click bring up the menu.
    e->Explorer().mouse_down(true);
    e->Explorer().node_click(*node);
    EXPECT_THAT(shown, ElementsAre("Folder level name is: GROUP"));
}

// The test does not remove the row from numora_headers itself; it only tells the explorer that the
// document is gone. Food, which shares Rent's leaf, must stay in the list.
TEST_F(ExplorerTree, DeletingTheOpenCalculationTakesItOutOfTheFolderList) {
    auto e = build(1);
    EXPECT_THAT(click(*e, "20 Alpha house"), ElementsAre("Food", "Rent", "Salary"));
    auto rent = t_.db().first(query("numora_headers").where_equal("NAME", value::of_text("Rent")));
    // The result has two layers, and both must hold before the record can be read.
    ASSERT_TRUE(rent && *rent);
    // The identifier is passed without the trailing blanks a stored text field may carry.
    e->Explorer().document_deleted(std::string(trim_trailing((*rent)->text("IDENT"))));
    EXPECT_THAT(folder_names(e->Explorer()), ElementsAre("Food", "Salary"));
}

TEST_F(ExplorerTree, TheLevelOrderAndTheSeparatorAreRemembered) {
    {
        // The inner block destroys the first explorer before the second is built, so what the
        // second one shows can only have come through the preferences saved in the session.
        auto e = build(1);
        ASSERT_TRUE(
            e->Explorer().apply_level_order("Year+|Themes+|Groups-|Plan or actual-|Income or "
                                            "expenses-|Date-|Year+month-|Month-|Name-"));
        e->Explorer().separator_left = 321;
        ASSERT_TRUE(e->Preferences);
        ASSERT_TRUE(e->Preferences_Save(form_.session()));
    }
    auto again = build(1);
    EXPECT_EQ(
        again->Explorer().level_order(),
        "Year+|Themes+|Groups-|Plan or actual-|Income or expenses-|Date-|Year+month-|Month-|Name-");
    EXPECT_EQ(again->Explorer().separator_left, 321);
    // No refresh is needed: the remembered order is in force when the tree is first built. Two
    // levels are on, so the years are the roots and the themes the leaves.
    EXPECT_THAT(outline(again->Explorer()),
                ElementsAre("2023", "  1 Aardvark", "2024", "  ???????", "  20 Alpha house"));
    // The calorie tree keeps an order of its own.
    auto calorie = build(2);
    EXPECT_EQ(
        calorie->Explorer().level_order(),
        "Themes+|Date-|Year+month+|Year-|Month-|Name-|Groups+|Plan or actual-|Income or expenses-");
}

// Three ways to be refused: too few levels, all nine named but none switched on, and nine entries
// in which Themes stands twice while Groups is absent. The last shows that counting entries is not
// enough.
TEST_F(ExplorerTree, ALevelOrderThatNamesOtherLevelsIsIgnored) {
    auto e = build(1);
    const std::string before = e->Explorer().level_order();
    EXPECT_FALSE(e->Explorer().apply_level_order("Themes+|Groups+"));
    EXPECT_FALSE(
        e->Explorer().apply_level_order("Themes-|Groups-|Plan or actual-|Income or "
                                        "expenses-|Date-|Year+month-|Year-|Month-|Name-"));
    EXPECT_FALSE(
        e->Explorer().apply_level_order("Themes+|Themes+|Plan or actual-|Income or "
                                        "expenses-|Date-|Year+month-|Year-|Month-|Name-"));
    // A refused order leaves the current one untouched rather than partly applied.
    EXPECT_EQ(e->Explorer().level_order(), before);
}

// A document that records what it is asked to do.
class recording_document final : public es_doc_main_container {
public:
    using es_doc_main_container::es_doc_main_container;
    bool New() override { return true; }
    // The call is noted before the result is returned, so a save that fails is recorded as well.
    bool Save() override {
        calls.push_back("Save");
        return save_ok;
    }
    bool Load(std::string_view ident) override {
        calls.push_back("Load " + std::string(ident));
        return true;
    }
    bool Delete() override { return true; }
    bool save_ok = true;
    std::vector<std::string> calls;
};

// Stands in for the desktop that the document's constructor asks for; it opens nothing and reports
// success.
class quiet_launcher final : public desktop_launcher {
public:
    bool open_url(std::string_view) override { return true; }
    bool open_file(const std::filesystem::path&) override { return true; }
    bool compose_mail(const mail_message&) override { return true; }
};

struct open_case {
    const char* name;
    bool modified;
    // No value means that the document is unchanged and no question is expected.
    std::optional<answer> reply;
    bool save_ok;
    // "Load" stands for a load of Gift; the test appends the identifier, which is not known until
    // the row has been stored.
    std::vector<std::string> calls;
    bool opened;
};

class OpenDocument : public ExplorerTree, public ::testing::WithParamInterface<open_case> {};

// For "yes_without_storing_stops" the answer yes leads to Save, which returns false; nothing is
// loaded, the call returns false, no observer is told and the document stays modified.
TEST_P(OpenDocument, AsksAboutUnsavedChangesFirst) {
    const open_case& c = GetParam();
    auto e = build(1);
    quiet_launcher desktop;
    recording_document doc(t_.prompter, desktop);
    doc.Modified = c.modified;
    doc.save_ok = c.save_ok;
    e->Explorer().Associated_Object = &doc;
    struct opening final : explorer_observer {
        void document_opened() override { shown = true; }
        bool shown = false;
    } opened;
    // Held in a local so that the observer is still listening when the document is opened.
    const subscription listening = e->Explorer().subscribe(opened);
    const bool& shown = opened.shown;
    // Puts Gift alone in the folder list, so the open command below can only mean that
    // calculation.
    click(*e, "1 Aardvark");
    // Queued before the command runs, since the question is asked inside it.
    if (c.reply) t_.prompter.answer_next(*c.reply);
    const auto gift =
        t_.db().first(query("numora_headers").where_equal("NAME", value::of_text("Gift")));
    ASSERT_TRUE(gift && *gift);
    const std::string ident(trim_trailing((*gift)->text("IDENT")));
    std::vector<std::string> expected = c.calls;
    for (auto& call : expected)
        if (call == "Load") call += " " + ident;
    EXPECT_EQ(e->Explorer().CM_Folder_Item_Properties(), c.opened);
    EXPECT_EQ(doc.calls, expected);
    EXPECT_EQ(shown, c.opened);
    // Opening clears the mark, whether the changes were saved or dropped; otherwise it keeps its
    // value. Cancel leaves true, while no ends with false.
    EXPECT_EQ(doc.Modified, !c.opened && c.modified);
    if (c.opened) {
        EXPECT_FALSE(doc.ThisIs_Blank);
    }
    if (c.reply) {
        // Exactly one question, and ASSERT because the next lines read the first message.
        ASSERT_EQ(t_.prompter.messages().size(), 1u);
        EXPECT_EQ(t_.prompter.messages()[0].text, "Save changes ?");
        EXPECT_EQ(t_.prompter.messages()[0].title, "Document was modified !");
    } else {
        EXPECT_TRUE(t_.prompter.messages().empty());
    }
}

// save_ok matters only where the answer is yes; in the other cases Save is not called at all.
INSTANTIATE_TEST_SUITE_P(
    Answers, OpenDocument,
    ::testing::Values(
        open_case{"unchanged", false, std::nullopt, true, {"Load"}, true},
        open_case{"yes_stores_then_loads", true, answer::yes, true, {"Save", "Load"}, true},
        open_case{"yes_without_storing_stops", true, answer::yes, false, {"Save"}, false},
        open_case{"no_loads_over_the_changes", true, answer::no, true, {"Load"}, true},
        open_case{"cancel_loads_nothing", true, answer::cancel, true, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With no rows there is nothing to open: the command returns false and the document is asked
// neither to save nor to load.
TEST_F(ExplorerTree, OpenDocumentDoesNothingWithoutARecord) {
    ASSERT_TRUE(t_.db().remove_where("numora_headers", {}));
    auto e = build(1);
    quiet_launcher desktop;
    recording_document doc(t_.prompter, desktop);
    e->Explorer().Associated_Object = &doc;
    EXPECT_FALSE(e->Explorer().CM_Folder_Item_Properties());
    EXPECT_TRUE(doc.calls.empty());
}

}  // namespace
}  // namespace numora

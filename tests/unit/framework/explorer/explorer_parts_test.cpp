// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of the explorer that need no table: the expressions a level
// may give, the tree-structure dialog's moves, the layout and the drag of
// the separator, the image list and the clicks of the tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "_hollin/es_explorer/e_explorer.h"
#include "_hollin/es_explorer/e_tree_structure.h"

namespace numora {
namespace {

using ::testing::ElementsAre;

// An empty part marks a text the parser must refuse. The test returns before it reads field and
// alias in that case, so refused rows leave both as "".
struct expression_case {
    const char* name;
    const char* text;
    std::optional<level_part> part;
    const char* field;
    const char* alias;
};

class LevelExpression : public ::testing::TestWithParam<expression_case> {};

// The ASSERT compares only whether both sides hold a value. It has to come first, because the
// checks below dereference parsed and c.part, and either may be empty.
TEST_P(LevelExpression, IsReadOrRefused) {
    const expression_case& c = GetParam();
    const auto parsed = parse_level_expression(c.text);
    ASSERT_EQ(parsed.has_value(), c.part.has_value()) << c.text;
    if (!parsed) return;
    EXPECT_EQ(parsed->part, *c.part);
    EXPECT_EQ(parsed->field, c.field);
    EXPECT_EQ(parsed->name, c.alias);
}

// The accepted rows fix what the parser tolerates. Letter case and blanks inside the brackets do
// not matter, and field and alias come back in capitals, so "month( date ) as m" gives DATE and M.
// A missing alias is no error and gives an empty name. YEAR and MONTH must name the same field, so
// DATE with OTHER is refused. The last argument turns each row's name into part of the test's
// name, so names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, LevelExpression,
    ::testing::Values(
        expression_case{"year", "YEAR(DATE) AS YEAR", level_part::year, "DATE", "YEAR"},
        expression_case{"month_any_case", "month( date ) as m", level_part::month, "DATE", "M"},
        expression_case{"year_month", "YEAR(DATE)*100+MONTH(DATE) AS YM", level_part::year_month,
                        "DATE", "YM"},
        expression_case{"without_alias", "YEAR(DATE)", level_part::year, "DATE", ""},
        expression_case{"two_fields", "YEAR(DATE)*100+MONTH(OTHER) AS YM", std::nullopt, "", ""},
        expression_case{"other_function", "UPPER(NAME) AS N", std::nullopt, "", ""},
        // Nothing of the text ever reaches a query.
        expression_case{"sql_in_the_field", "YEAR(DATE);DROP TABLE X) AS Y", std::nullopt, "", ""},
        expression_case{"sql_in_the_alias", "YEAR(DATE) AS Y FROM X", std::nullopt, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets the caption alone. Whether a level counts as active comes from the list it is passed in,
// not from its ACTIVE field, which keeps its default.
explorer_level level(const char* caption) {
    explorer_level l;
    l.PROP_NAME = caption;
    return l;
}

// Writes each level as its caption with + or - for ACTIVE, so one comparison checks both the order
// and the flag.
std::vector<std::string> captions(const std::vector<explorer_level>& levels) {
    std::vector<std::string> out;
    for (const auto& l : levels) out.push_back(l.PROP_NAME + (l.ACTIVE ? "+" : "-"));
    return out;
}

// With two active levels one may go. Themes moves behind Name in the inactive list, and Groups,
// now the last active level, can't be moved: deactivate() returns false and changes nothing.
// result() puts the active levels first and the inactive ones after them.
TEST(TreeStructure, AtLeastOneLevelStaysActive) {
    e_tree_structure d({level("Themes"), level("Groups")}, {level("Name")});
    EXPECT_TRUE(d.can_deactivate());
    d.active_selected = 0;
    EXPECT_TRUE(d.deactivate());
    EXPECT_FALSE(d.can_deactivate());
    EXPECT_FALSE(d.deactivate());
    // The minus is expected here: moving levels leaves ACTIVE untouched in the working list, and
    // result() sets it from the list each level is in.
    EXPECT_THAT(captions(d.active()), ElementsAre("Groups-"));
    EXPECT_THAT(captions(d.result()), ElementsAre("Groups+", "Name-", "Themes-"));
}

// Activating index 1, Name, gives Themes, Groups, Plan, Name with the selection on the newcomer at
// 3. After the reorder index 2 is Groups, which deactivate() appends behind Year.
TEST(TreeStructure, MovesBetweenTheListsAndReorders) {
    e_tree_structure d({level("Themes"), level("Groups"), level("Plan")},
                       {level("Year"), level("Name")});
    d.inactive_selected = 1;
    EXPECT_TRUE(d.activate());  // to the end of the active list
    EXPECT_EQ(d.active_selected, 3u);
    EXPECT_TRUE(d.reorder_active({"Name", "Themes", "Groups", "Plan"}));  // a drag to the top
    d.active_selected = 2;
    EXPECT_TRUE(d.deactivate());
    EXPECT_THAT(captions(d.result()), ElementsAre("Name+", "Themes+", "Plan+", "Year-", "Groups-"));
    EXPECT_TRUE(d.reorder_active({"Plan", "Name", "Themes"}));
    // Three captions, as many as there are active levels, but Year is inactive. The whole order is
    // refused and the previous one stands, as the next check shows.
    EXPECT_FALSE(d.reorder_active({"Plan", "Name", "Year"}));
    EXPECT_THAT(captions(d.result()), ElementsAre("Plan+", "Name+", "Themes+", "Year-", "Groups-"));
}

// The test never sets inactive_selected. Once Groups has moved to the empty inactive list, the
// selection must already be usable, or activate() would have nothing to bring back.
TEST(TreeStructure, TheMoveToTheActiveListNeedsAnInactiveLevel) {
    e_tree_structure d({level("Themes"), level("Groups")}, {});
    EXPECT_FALSE(d.can_activate());
    EXPECT_FALSE(d.activate());
    d.active_selected = 1;
    EXPECT_TRUE(d.deactivate());
    EXPECT_TRUE(d.can_activate());
    EXPECT_TRUE(d.activate());
    EXPECT_THAT(captions(d.result()), ElementsAre("Themes+", "Groups+"));
}

// The separator is the position before the layout, expected the one after it.
struct layout_case {
    const char* name;
    int width;
    int separator;
    int expected;
};

class SeparatorBounds : public ::testing::TestWithParam<layout_case> {};

// The position is checked twice because CheckSizes returns the corrected value in the layout and
// also writes it back to the explorer, where the next layout starts from it.
TEST_P(SeparatorBounds, KeepsFiftyPixelsFromEachEdge) {
    const layout_case& c = GetParam();
    e_explorer e;
    e.separator_left = c.separator;
    explorer_metrics m;
    m.width = c.width;
    m.height = 300;
    const explorer_layout l = e.CheckSizes(m);
    EXPECT_EQ(l.separator_left, c.expected);
    EXPECT_EQ(e.separator_left, c.expected);
}

// On the left anything below 50 becomes 50. On the right the limit is width - 50, and a separator
// exactly there stays: 550 of 600. One beyond it is not put on the limit but 3 pixels short of it:
// 560 becomes 600 - 53 = 547, and with a width of 300, 280 becomes 247.
INSTANTIATE_TEST_SUITE_P(Widths, SeparatorBounds,
                         ::testing::Values(layout_case{"inside", 600, 200, 200},
                                           layout_case{"near_the_left", 600, 20, 50},
                                           layout_case{"at_the_right_limit", 600, 550, 550},
                                           layout_case{"near_the_right", 600, 560, 547},
                                           layout_case{"window_shrunk", 300, 280, 247}),
                         [](const auto& info) { return std::string(info.param.name); });

// From the bottom up: the path box takes 22 of 400 pixels and starts at 378, and the tree,
// separator and grid end at 376. Across, the grid starts at 180 + 4 - 1 = 183.
TEST(ExplorerLayout, TheGridStartsAtTheSeparatorAndThePathBoxLiesAlongTheBottom) {
    e_explorer e;
    e.separator_left = 180;
    explorer_metrics m;
    m.width = 640;
    m.height = 400;
    m.separator_width = 4;
    m.box_height = 22;
    m.button_size = 26;
    const explorer_layout l = e.CheckSizes(m);
    EXPECT_EQ(l.full_path, (explorer_rect{0, 378, 640, 22}));
    EXPECT_EQ(l.separator.left, 180);
    EXPECT_EQ(l.tree.right(), 180);
    EXPECT_EQ(l.folder.left, 183);  // over the separator's last pixel
    EXPECT_EQ(l.folder.right(), 640);
    EXPECT_EQ(l.tree.bottom(), 376);  // 2 pixels above the path box
    EXPECT_EQ(l.separator.bottom(), 376);
    EXPECT_EQ(l.folder.bottom(), 376);
    EXPECT_EQ(l.open_button.left, l.folder.left);
    EXPECT_EQ(l.brush_name.right(), l.tree.right());
    // Strict comparisons, so neighbouring buttons may neither overlap nor touch; the exact gap is
    // left open.
    EXPECT_LT(l.open_button.right(), l.refresh_button.left);
    EXPECT_LT(l.refresh_button.right(), l.structure_button.left);
}

// The new left is the mouse less half the separator's width: 302 - 2 = 300. A place exactly 70
// from an edge is taken, as 530 and 70 show. A refused drag returns the current separator_left,
// still 200 after the first call gave 300, so drag_separator does not store its result.
TEST(ExplorerLayout, DraggingStopsSeventyPixelsFromTheEdges) {
    e_explorer e;
    e.separator_left = 200;
    EXPECT_EQ(e.drag_separator(302, 600, 4), 300);  // centred on the mouse
    EXPECT_EQ(e.drag_separator(542, 600, 4), 200);  // 60 pixels left on the right: ignored
    EXPECT_EQ(e.drag_separator(532, 600, 4), 530);
    EXPECT_EQ(e.drag_separator(62, 600, 4), 200);  // 60 pixels on the left: ignored
    EXPECT_EQ(e.drag_separator(72, 600, 4), 70);
}

// Images are numbered from 1, which leaves 0 as the answer for an empty name. Names are compared
// without outer blanks or case, so " FOLDER16 " finds image 2. That "open" then gets 3 shows that
// the repeated lookup added nothing.
TEST(TreeView, ImagesAreFoundByNameOrAdded) {
    e_treeview t;
    ASSERT_TRUE(t.Start());
    EXPECT_EQ(t.IList().find("initpicture"), 1);
    EXPECT_EQ(t.Load_Picture(""), 0);
    const int folder = t.Load_Picture("folder16");
    EXPECT_EQ(folder, 2);
    EXPECT_EQ(t.Load_Picture(" FOLDER16 "), folder);
    EXPECT_EQ(t.Load_Picture("open"), 3);
}

TEST(TreeView, AClickAfterTheRightButtonIsARightClick) {
    // Overrides both click hooks to record which one node_click chose and for which node.
    struct clicks : e_treeview {
        std::vector<std::string> seen;
        void NodeLeftClick(std::size_t n, bool) override {
            seen.push_back("left " + std::to_string(n));
        }
        void NodeRightClick(std::size_t n, bool) override {
            seen.push_back("right " + std::to_string(n));
        }
    } t;
    // The adjacent literals join into one key, so the call passes a parent, a key, a caption and
    // two numbers. No parent makes this a root node, and its index is 0.
    const std::size_t a = t.add_node(std::nullopt,
                                     "K000000001"
                                     "1",
                                     "A", 1, 0);
    const std::size_t b = t.add_node(a,
                                     "K000000002"
                                     "2",
                                     "B", 1, 0);
    // With no mouse_down before it, a click counts as a left click.
    t.node_click(a);
    t.mouse_down(true);
    t.node_click(b);
    t.node_click(b);  // the mark goes with the click that used it
    t.mouse_down(false);
    t.node_click(a);
    EXPECT_THAT(t.seen, ElementsAre("left 0", "right 1", "left 1", "left 0"));
    // The path joins the captions, not the keys, from the root down.
    EXPECT_EQ(t.full_path(b), "A\\B");
}

}  // namespace
}  // namespace numora

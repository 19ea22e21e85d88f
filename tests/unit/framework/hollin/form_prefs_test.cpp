// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_form_prefs.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

using testing::framework_tables;

// A window as the remembered settings see it.
class fake_window : public es_form_prefs {
public:
    fake_window(program_registry& r, std::string name, bool top)
        : es_form_prefs(r), name_(std::move(name)), top_(top) {}
    // The order is top, left, height, width, state, so the default is a window 400 wide and 300
    // high.
    form_placement at{10, 20, 300, 400, 0};
    // Records the last update asked for. A field without a value means that this part of the
    // placement was left alone.
    form_placement_update applied;
    // Counts the layouts, since a load has to end in exactly one whether or not it found settings.
    int layouts = 0;
    void Check_sizes() override { ++layouts; }

protected:
    std::string form_name() const override { return name_; }
    form_placement placement() const override { return at; }
    void apply_placement(const form_placement_update& u) override { applied = u; }
    bool top_level() const override { return top_; }

private:
    std::string name_;
    bool top_;
};

// Saving and loading need the store that ES_Prefs_Init prepares, so a failure there ends the test
// before its body runs.
class FormPrefs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ES_Prefs_Init(*t_.session)); }
    framework_tables t_;
};

// A load that finds nothing returns false, asks for no change of place, and leaves no ESPREFS
// variables behind in the registry.
TEST_F(FormPrefs, AFormOpenedTheFirstTimeKeepsItsPlaceAndIsLaidOutOnce) {
    fake_window w(t_.registry, "e_styles", false);
    EXPECT_FALSE(w.Preferences_Load(*t_.session));
    EXPECT_EQ(w.layouts, 1);
    EXPECT_FALSE(w.applied.top || w.applied.width || w.applied.state);
    EXPECT_TRUE(t_.registry.with_prefix("ESPREFS").empty());
}

TEST_F(FormPrefs, AFormInsideAnotherGetsItsPlaceBackAndATopLevelWindowDoesNot) {
    fake_window first(t_.registry, "e_styles", false);
    first.at = {11, 22, 333, 444, 2};
    ASSERT_TRUE(first.Preferences_Save(*t_.session));
    // The ESPREFS variables only carry the values to the store and are gone after the save. The
    // windows below therefore get theirs from the store, not from leftovers in the registry.
    EXPECT_TRUE(t_.registry.with_prefix("ESPREFS").empty());

    fake_window inner(t_.registry, "e_styles", false);
    ASSERT_TRUE(inner.Preferences_Load(*t_.session));
    EXPECT_EQ(inner.applied.top, 11);
    EXPECT_EQ(inner.applied.left, 22);
    EXPECT_EQ(inner.applied.height, 333);
    EXPECT_EQ(inner.applied.width, 444);
    EXPECT_EQ(inner.applied.state, 2);
    EXPECT_EQ(inner.layouts, 1);

    fake_window top(t_.registry, "e_styles", true);
    ASSERT_TRUE(top.Preferences_Load(*t_.session));
    // The load still succeeds for a top-level window; its stored place is just not applied.
    EXPECT_FALSE(top.applied.top || top.applied.height);
    EXPECT_EQ(top.layouts, 1);
}

// Bypasses Preferences_Save to store values that a window would not write itself. Each field is
// judged alone: the height of 0.5 and the text for the top are dropped, while the left edge of 5
// is still applied.
TEST_F(FormPrefs, ASizeBelowOneOrAValueOfAnotherTypeIsIgnored) {
    t_.registry.set_number("ESPREFS_Height", 0.5);
    t_.registry.set_text("ESPREFS_Top", "high");
    t_.registry.set_number("ESPREFS_Left", 5);
    ASSERT_TRUE(ES_Local_Prefs_Save(*t_.session, "e_odd", std::nullopt, "ESPREFS"));
    // Without this the load could find the values in the registry and pass without reading the
    // store.
    for (const auto& [name, v] : t_.registry.with_prefix("ESPREFS")) t_.registry.erase(name);

    fake_window w(t_.registry, "e_odd", false);
    ASSERT_TRUE(w.Preferences_Load(*t_.session));
    EXPECT_FALSE(w.applied.height);
    EXPECT_FALSE(w.applied.top);
    EXPECT_EQ(w.applied.left, 5);
    EXPECT_EQ(w.applied.width, 400);  // not stored: the default declared before the load
}

// Settings are kept under the form's name, or under Preferences_object when that is set. So b
// finds nothing under "e_list_b", while c reads the top of 1 that a saved under "e_list".
TEST_F(FormPrefs, TwoFormsOfOneNameShareTheirSettingsUnlessAnObjectSetsThemApart) {
    fake_window a(t_.registry, "e_list", false);
    a.at.top = 1;
    ASSERT_TRUE(a.Preferences_Save(*t_.session));
    fake_window b(t_.registry, "e_list", false);
    b.Preferences_object = "e_list_b";
    EXPECT_EQ(b.Get_prefs_object(), "e_list_b");
    EXPECT_FALSE(b.Preferences_Load(*t_.session));
    fake_window c(t_.registry, "e_list", false);
    ASSERT_TRUE(c.Preferences_Load(*t_.session));
    EXPECT_EQ(c.applied.top, 1);
}

TEST(FormPrefsStore, WithoutTheStoreNothingIsSavedOrLoaded) {
    framework_tables t;
    fake_window w(t.registry, "e_styles", false);
    EXPECT_FALSE(w.Preferences_Save(*t.session));
    EXPECT_FALSE(w.Preferences_Load(*t.session));
    // The one layout comes from the failed load; the failed save adds none.
    EXPECT_EQ(w.layouts, 1);
}

// left and right are the widths to pad to on that side; 0 asks for no padding there.
struct pad_case {
    const char* value;
    int left;
    int right;
    const char* padded;
};

// " 12 " is trimmed to "12" and gets eight blanks in front for a left width of 10. When both
// widths are given the left one counts, when both are 0 the value comes back untrimmed, and a
// value longer than the width is not cut.
TEST(ControlRules, PadAlignsTheTrimmedValue) {
    const pad_case cases[] = {
        {" 12 ", 10, 0, "        12"}, {" 12 ", 0, 5, "12   "},    {" 12 ", 4, 6, "  12"},
        {" 12 ", 0, 0, " 12 "},        {"123456", 3, 0, "123456"}, {"", 3, 0, "   "},
    };
    for (const auto& c : cases) EXPECT_EQ(es_pad(c.value, c.left, c.right), c.padded) << c.value;
    EXPECT_EQ(right_aligned_code("7"), "         7");
    EXPECT_EQ(right_aligned_code("12", 5), "   12");
    // Right aligned means exactly the given width with no blank at the end: "12" is too short and
    // "  12 " ends in a blank. An empty code passes.
    EXPECT_TRUE(is_right_aligned("   12", 5));
    EXPECT_FALSE(is_right_aligned("12", 5));
    EXPECT_FALSE(is_right_aligned("  12 ", 5));
    EXPECT_TRUE(is_right_aligned("", 5));
}

TEST(ControlRules, TheBottomButtonsShareTheWidthOrArePackedFromTheLeft) {
    // Centred each in an equal share.
    EXPECT_EQ(bottom_row_lefts(300, {80, 80}), (std::vector<int>{35, 185}));
    // Each of the five shares is 100 wide, so a button of 80 starts 10 into its share and one of
    // 60 starts 20 into it: 10, 100 + 20, 200 + 10 and so on.
    EXPECT_EQ(bottom_row_lefts(500, {80, 60, 80, 60, 80}),
              (std::vector<int>{10, 120, 210, 320, 410}));
    // "Ok" wider than a share: one "Ok" width apart from the left edge.
    EXPECT_EQ(bottom_row_lefts(300, {90, 80, 80, 80, 80}),
              (std::vector<int>{0, 90, 180, 270, 360}));
    EXPECT_TRUE(bottom_row_lefts(300, {}).empty());
}

}  // namespace
}  // namespace numora

namespace numora {
namespace {

// The boxes are left, top, width, height. The name becomes part of the test's name, so it must be
// made of letters, digits or underscores.
struct screen_case {
    const char* name;
    window_box window;
    window_box fitted;
};

class OnScreen : public ::testing::TestWithParam<screen_case> {};

// The room of a 1280 by 800 screen less a panel of 30 at the top.
constexpr window_box room{0, 30, 1280, 770};

// The size is cut to the room before the position is moved. A window at 900, 600 of 500 by 300
// goes left to 1280 - 500 = 780 and up to 30 + 770 - 300 = 500; one 2000 wide is cut to 1280 and
// then starts at 0.
TEST_P(OnScreen, AWindowFitsTheRoomOfItsScreen) {
    EXPECT_EQ(fit_on_screen(GetParam().window, room), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, OnScreen,
    ::testing::Values(screen_case{"FitsAsItIs", {100, 100, 880, 560}, {100, 100, 880, 560}},
                      // 880 by 560 at a scale factor of 1.5 on 1280 by 800.
                      screen_case{"LargerOnBothSides", {0, 0, 1320, 840}, {0, 30, 1280, 770}},
                      screen_case{
                          "OverTheRightAndBottomEdges", {900, 600, 500, 300}, {780, 500, 500, 300}},
                      screen_case{"AboveTheTopPanel", {-50, 0, 400, 300}, {0, 30, 400, 300}},
                      screen_case{"WiderOnly", {300, 100, 2000, 500}, {0, 100, 1280, 500}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numora

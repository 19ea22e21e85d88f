// SPDX-License-Identifier: GPL-3.0-or-later
// The substring editor's history, the progress indicator's bar, percentage
// and times, and the balloon hint.
#include <gtest/gtest.h>

#include "_hollin/es_extended_objects/e_get_substr.h"
#include "_hollin/es_extended_objects/e_progress.h"
#include "_hollin/es_extended_objects/es_tooltip_container.h"
#include "platform/desktop/clock.h"

namespace numora {
namespace {

// Each new value goes to the front. After 80 values the list holds 80 down to 4, which is 77
// entries; 1, 2 and 3 have dropped off the end.
TEST(SubstringHistory, NewestFirstAtMost77TheOldestFallingOff) {
    e_get_substr s;
    for (int i = 1; i <= 80; ++i) {
        s.Text = "value " + std::to_string(i);
        s.Add_Value_To_Item();
    }
    ASSERT_EQ(s.Item_List.size(), 77u);
    EXPECT_EQ(s.Item_List.front(), "value 80");
    EXPECT_EQ(s.Item_List[1], "value 79");
    EXPECT_EQ(s.Item_List.back(), "value 4");
}

// Values are compared after trimming, so "first  " counts as known and stays last in the list
// instead of coming to the front. Text made only of blanks trims to nothing and is dropped like an
// empty one.
TEST(SubstringHistory, AKnownValueIsNeitherMovedNorRepeatedAndAnEmptyOneIsNotKept) {
    e_get_substr s;
    for (const char* v : {"first", "second", "third"}) {
        s.Text = v;
        s.Add_Value_To_Item();
    }
    for (const char* v : {"first", "first  ", "", "   "}) {
        s.Text = v;
        s.Add_Value_To_Item();
    }
    EXPECT_EQ(s.Item_List, (std::vector<std::string>{"third", "second", "first"}));
    s.Text = "First";  // another text: case counts
    s.Add_Value_To_Item();
    EXPECT_EQ(s.Item_List.front(), "First");
}

// The observer reads the editor's Text from inside Choice_Event. Text holds "pear" until choose()
// runs, so a hook called before the assignment would record "pear" instead of "apple".
TEST(SubstringHistory, APickedValueBecomesTheTextBeforeTheHookRuns) {
    e_get_substr s;
    EXPECT_FALSE(s.can_choose());
    s.Text = "apple";
    s.Add_Value_To_Item();
    s.Text = "pear";
    struct text_seen final : get_substr_observer {
        explicit text_seen(const e_get_substr& editor) : editor(editor) {}
        void Choice_Event() override { text = editor.Text; }
        const e_get_substr& editor;
        std::string text;
    } seen(s);
    const subscription listening = s.subscribe(seen);
    s.choose("apple");
    EXPECT_EQ(seen.text, "apple");
}

// entered() copies the text as it stands into Entry_Value, and left() trims Text alone, so the
// value from before the edit keeps its blanks.
TEST(SubstringHistory, LeavingTheBoxTrimsItsValue) {
    e_get_substr s;
    s.Text = "  two words  ";
    s.entered();
    s.left();
    EXPECT_EQ(s.Text, "two words");
    EXPECT_EQ(s.Entry_Value, "  two words  ");
}

// The arguments are the box's left, top and width and the list's height: the top moves from 300 to
// 350 and the rest carries over. The list inside is one pixel wider than the box, 181 for 180.
TEST(SubstringHistory, LastValuesOpensFiftyBelowTheBoxAsWideAsIt) {
    EXPECT_EQ(e_get_substr::list_window_rect(120, 300, 180, 90), (sc_rect{120, 350, 180, 90}));
    EXPECT_EQ(e_get_substr::list_width(180), 181);
}

// The date is the same for every time built here, so only the time of day differs between two
// clock settings.
date_time at(int h, int m, int s) {
    return {{2026, 3, 1}, h, m, s};
}

// The clock is declared before the progress object because members are built in that order and p_
// is constructed from clock_. Later clock_.set calls are what p_ sees as the current time.
class Progress : public ::testing::Test {
protected:
    fixed_clock clock_{at(10, 0, 0)};
    e_progress p_{clock_};
};

// Start_Time is in seconds since midnight: 10 * 3600 = 36000. A step name left from an earlier run
// is cleared.
TEST_F(Progress, InitStartsAtZeroWithTheBarHidden) {
    p_.StepName = "old";
    p_.Init_Progress(4);
    EXPECT_EQ(p_.StepCount, 4);
    EXPECT_EQ(p_.CurrentStep, 0);
    EXPECT_EQ(p_.StepName, "");
    EXPECT_EQ(p_.Percent, "0 %");
    EXPECT_FALSE(p_.FillBar_visible);
    EXPECT_EQ(p_.Start_Time, 36000);
}

// NextStep counts the step it opens as not yet ended, so the second call shows 1 of 4: 200 / 4 - 1
// = 49 pixels and 25 %. The first call would come to -1 and shows 1 instead. A fifth call leaves
// CurrentStep at 4 but counts the fourth step as ended, which is how the bar gets to 199 and 100
// %.
TEST_F(Progress, NextStepShowsTheStepsThatEndedBeforeIt) {
    p_.frame_width = 200;
    p_.Init_Progress(4);
    struct expect {
        long current;
        int width;
        const char* percent;
    };
    // Bar: 1 on the first step; the whole part of 200 * ended / 4, less 1.
    const expect steps[] = {
        {1, 1, "0 %"}, {2, 49, "25 %"}, {3, 99, "50 %"}, {4, 149, "75 %"}, {4, 199, "100 %"}};
    for (const auto& e : steps) {
        p_.NextStep("  Table packing: themes  ");
        EXPECT_EQ(p_.CurrentStep, e.current);
        EXPECT_EQ(p_.FillBar_width, e.width) << e.current;
        EXPECT_EQ(p_.Percent, e.percent);
        EXPECT_TRUE(p_.FillBar_visible);
    }
    EXPECT_EQ(p_.StepName, "Table packing: themes");
    // A call without a name empties StepName rather than keeping the previous one.
    p_.NextStep();
    EXPECT_EQ(p_.StepName, "");
}

// Unlike NextStep, this counts the given step as done and takes no pixel off: 200 * 1 / 8 = 25.
// Percentages round to the nearest whole, so 37.5 shows as 38. Step 12 of 8 is cut to 8.
TEST_F(Progress, SetCurrentStepPutsTheBarAtTheStepNotBeyondTheLast) {
    p_.frame_width = 200;
    p_.Init_Progress(8);
    p_.SetCurrentStep(1, "one");
    EXPECT_EQ(p_.FillBar_width, 25);
    EXPECT_EQ(p_.Percent, "13 %");  // 12.5 rounds up
    EXPECT_EQ(p_.StepName, "one");
    p_.SetCurrentStep(3);
    EXPECT_EQ(p_.Percent, "38 %");
    p_.SetCurrentStep(12);
    EXPECT_EQ(p_.CurrentStep, 8);
    EXPECT_EQ(p_.FillBar_width, 200);
    EXPECT_EQ(p_.Percent, "100 %");
}

// The total is the time passed per ended step times the step count: 30 s / 2 * 10 = 150 s, and 150
// - 30 = 120 s remain. During the first step no step has ended to divide by, so the times stay
// hidden.
TEST_F(Progress, TimesShowFromTheSecondStepOnAndEstimateTheTotal) {
    p_.Init_Progress(10);
    p_.NextStep();
    clock_.set(at(10, 0, 20));
    p_.Show_Time();
    EXPECT_FALSE(p_.times_visible);  // nothing has ended yet
    p_.NextStep();
    p_.NextStep();  // two steps ended
    clock_.set(at(10, 0, 30));
    p_.Show_Time();
    EXPECT_TRUE(p_.times_visible);
    EXPECT_EQ(p_.Time_Passed, "Passed: 30s");
    EXPECT_EQ(p_.Time_Total, "Total: 2m 30s");
    EXPECT_EQ(p_.Time_Remained, "Remained: 2m 0s");
}

// The clock goes from 86390 to 20 seconds of the day, and a negative difference gains a day: 20 -
// 86390 + 86400 = 30. One of three steps has ended, so the total is 90 s. The last check passes
// 0.75 s, which rounds to 1.
TEST_F(Progress, AnOperationPastMidnightStillCountsFromItsStart) {
    clock_.set(at(23, 59, 50));
    p_.Init_Progress(3);
    p_.NextStep();
    p_.NextStep();
    clock_.set(at(0, 0, 20));
    p_.Show_Time();
    EXPECT_EQ(p_.Time_Passed, "Passed: 30s");
    EXPECT_EQ(p_.Time_Total, "Total: 1m 30s");
    EXPECT_EQ(e_progress::passed_seconds(86399.5, 0.25), 1);
}

// From 3600 seconds on the seconds are dropped, not rounded: 3719 is 1h 1m 59s and shows "1h 1m".
// Hours run on past a day, as 90061 gives 25h.
TEST(ProgressTimes, SecondsMinutesAndHoursWithWholeMinutesBesideTheHours) {
    const std::pair<long, const char*> cases[] = {
        {0, "0s"},       {59, "59s"},     {60, "1m 0s"},   {61, "1m 1s"},    {3599, "59m 59s"},
        {3600, "1h 0m"}, {3700, "1h 1m"}, {3719, "1h 1m"}, {7199, "1h 59m"}, {90061, "25h 1m"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(e_progress::time_text(seconds), text) << seconds;
}

// The rectangle is left, top, width and height, so it reaches to 300 across and 130 down. Points
// on its edges count as inside; 301 is the first column outside. The hide event comes only when a
// visible hint becomes hidden, while a touch hides it wherever the mouse is.
TEST(BalloonHint, HidesForAPointOutsideItsRectangleAndForATouchOnce) {
    es_tooltip_container hint;
    EXPECT_EQ(hint.Text, "This is a first line of the calculation. Enter a mathematic expression.");
    struct hide_events final : tooltip_observer {
        void OnHide_Event() override { ++count; }
        int count = 0;
    } hides;
    const subscription listening = hint.subscribe(hides);
    const sc_rect r{100, 50, 200, 80};
    for (auto [x, y] : {std::pair{100, 50}, {300, 130}, {200, 90}}) hint.Hide(x, y, r);
    EXPECT_TRUE(hint.Visible);
    EXPECT_EQ(hides.count, 0);
    hint.Hide(301, 90, r);
    EXPECT_FALSE(hint.Visible);
    EXPECT_EQ(hides.count, 1);
    hint.touched();  // already hidden
    EXPECT_EQ(hides.count, 1);
    hint.Visible = true;
    hint.touched();
    EXPECT_EQ(hides.count, 2);
}

}  // namespace
}  // namespace numora

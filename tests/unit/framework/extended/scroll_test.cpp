// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll bar's thumb and steps, and the scroll container's layout and
// borders.
#include <gtest/gtest.h>

#include "_hollin/es_extended_objects/e_scroll_bar.h"
#include "_hollin/es_extended_objects/e_scroll_container.h"

namespace numora {
namespace {

// A vertical bar of the given length with arrows of 17.
struct vertical_bar : e_scroll_bar {
    // The length has to be set before Init_Check_Sizes, which works out the arrows' places and the
    // thumb from it.
    explicit vertical_bar(int along) : e_scroll_bar(true) { length = along; }
};

// Counts the bar's Scroll_Event.
struct scroll_events final : scroll_bar_observer {
    void Scroll_Event() override { ++count; }
    int count = 0;
};

// The minimum is 0 in each case, so max alone is the range.
struct thumb_case {
    const char* name;
    int length;
    double max;
    double step;
    int thumb;
};

// The steps are the whole part of max / step, and the thumb is room / steps * 50. With 100 steps
// that is 166 / 100 * 50 = 83. With 50 steps it comes to 166, the whole room, and is replaced by
// half of it, again 83. A range of less than one step has no steps to divide by and gets half the
// room too. The floor of 7 comes last: a room of 10 halves to 5 and shows 7.
TEST(ScrollBar, TheThumbIsTheRoomPerStepTimes50HalfTheRoomAtMostOnceItReachesItAndNeverBelow7) {
    // Room between the arrows: length - 34.
    const thumb_case cases[] = {
        {"many steps: below 7", 200, 32000, 1, 7},
        {"100 steps of a room of 166", 200, 100, 1, 83},
        {"150 steps", 200, 150, 1, 55},  // 166 / 150 * 50 = 55.3
        {"exactly the room becomes half", 200, 50, 1, 83},
        {"above the room becomes half", 200, 10, 1, 83},
        {"the step counts: 300 / 3 = 100 steps", 200, 300, 3, 83},
        {"a part of a step is no step", 200, 2, 3, 83},
        {"half a small room is still 7", 44, 1, 1, 7},
        {"odd room halves rounded", 201, 5, 1, 84},  // 167 / 2 = 83.5
    };
    for (const auto& c : cases) {
        vertical_bar b(c.length);
        b.Init_Check_Sizes(0, c.max, c.step);
        EXPECT_EQ(b.thumb_length, c.thumb) << c.name;
        // The second arrow starts 17 before the bar's end whatever the range.
        EXPECT_EQ(b.right_bott_start, c.length - 17) << c.name;
    }
}

// Zero counts as "not given" here, for the minimum and the step alike, so such a call can't put a
// minimum of 5 back to 0. The step count is the whole part of (50 - 5) / 2 = 22.5.
TEST(ScrollBar, AnEmptyOrZeroArgumentKeepsTheCurrentValue) {
    vertical_bar b(200);
    b.Init_Check_Sizes(5, 50, 2);
    b.Init_Check_Sizes(0, std::nullopt, 0);
    EXPECT_EQ(b.Min_Value, 5);
    EXPECT_EQ(b.Max_Value, 50);
    EXPECT_EQ(b.Step_Value, 2);
    EXPECT_EQ(b.step_count(), 22);
}

// The start is 17 plus the value's share of the track: 50 of 100 gives 41.5, rounded to 42. Values
// outside the range, 130 and -5, leave the thumb at the nearer end.
TEST(ScrollBar, TheThumbStandsForThePositionBetweenTheArrows) {
    vertical_bar b(200);
    b.Init_Check_Sizes(0, 100, 1);  // thumb 83, track 166 - 83 = 83
    ASSERT_EQ(b.track_length(), 83);
    const std::pair<double, int> cases[] = {
        {0, 17}, {50, 17 + 42}, {100, 17 + 83}, {130, 17 + 83}, {-5, 17}};
    for (const auto& [cur, start] : cases) {
        b.Cur_Value = cur;
        b.Set_Center_Position();
        EXPECT_EQ(b.thumb_start, start) << cur;
    }
}

// An arrow moves by a full step as long as the value has not reached the limit, so 8 goes to 12
// although the maximum is 10. The two presses after that change nothing and raise no event, hence
// 3 events for 5 presses. The way back is the same: 8, 4, 0, then two presses without effect.
TEST(ScrollBar, ArrowsStepUntilTheLimitWithoutCuttingTheLastStep) {
    vertical_bar b(200);
    scroll_events events;
    const subscription listening = b.subscribe(events);
    b.Init_Check_Sizes(0, 10, 4);
    for (int i = 0; i < 5; ++i) b.Right_Bott_Pressed();
    EXPECT_EQ(b.Cur_Value, 12);  // 0, 4, 8, 12: past the limit by less than a step
    EXPECT_EQ(events.count, 3);
    // Although 12 is past the maximum, the thumb stops against the second arrow.
    EXPECT_EQ(b.thumb_start, b.right_bott_start - b.thumb_length);
    for (int i = 0; i < 5; ++i) b.Left_Top_Pressed();
    EXPECT_EQ(b.Cur_Value, 0);
    EXPECT_EQ(events.count, 6);
    EXPECT_EQ(b.thumb_start, 17);
}

// The thumb's start is the mouse less half the thumb, 41, kept within 17 and 100. For 88 that is
// 47, an offset of 30, and the value is cut to whole steps: 36.
TEST(ScrollBar, ADraggedThumbFollowsTheMouseStopsAtTheEndsAndStaysWhereItWasDropped) {
    vertical_bar b(200);
    scroll_events events;
    const subscription listening = b.subscribe(events);
    b.Init_Check_Sizes(0, 100, 1);  // thumb 83 long, its start travels 17 .. 100
    b.Drag_Thumb(5);                // into the first arrow
    EXPECT_EQ(b.thumb_start, 17);
    EXPECT_EQ(b.Cur_Value, 0);
    b.Drag_Thumb(199);  // into the second arrow
    EXPECT_EQ(b.thumb_start, 100);
    EXPECT_EQ(b.Cur_Value, 100);
    b.Drag_Thumb(17 + 41 + 30);  // centred on the mouse: offset 30
    EXPECT_EQ(b.thumb_start, 47);
    EXPECT_EQ(b.Cur_Value, 36);  // 30 / 83 * 100 = 36.1
    EXPECT_EQ(events.count, 3);
    const int dropped = b.thumb_start;
    // Recomputing from the value must give the same pixel, or the thumb would jump when released:
    // 36 / 100 * 83 = 29.9 rounds back to 30, and 17 + 30 = 47.
    b.Set_Center_Position();
    EXPECT_EQ(b.thumb_start, dropped);
}

// One notch is 3 * 2 = 6. From 18 a further notch would reach 24, but its steps stop once the
// value is at 20. Turning back takes the full 6 from there, down to 14.
TEST(ScrollBar, TheWheelMakesThreeStepsANotch) {
    vertical_bar b(200);
    b.Init_Check_Sizes(0, 20, 2);
    b.Wheel(1);
    EXPECT_EQ(b.Cur_Value, 6);
    b.Wheel(2);
    EXPECT_EQ(b.Cur_Value, 18);
    b.Wheel(1);  // the limit stops it
    EXPECT_EQ(b.Cur_Value, 20);
    b.Wheel(-1);
    EXPECT_EQ(b.Cur_Value, 14);
}

// The first wait is half of the time passed in, 0.5 / 2. Each later one is 95 percent of the one
// before: 0.03 * 0.95 = 0.0285.
TEST(ScrollBar, AHeldArrowWaitsHalfTheDoubleClickTimeThenEverShorter) {
    EXPECT_DOUBLE_EQ(e_scroll_bar::first_repeat_wait(0.5), 0.25);
    EXPECT_DOUBLE_EQ(e_scroll_bar::next_repeat_wait(0.03), 0.0285);
}

// Builds the input for Arrange with bars 17 wide and 15 high. An area at 2, 2 is not scrolled; a
// smaller number means it is scrolled by the difference, so a left of -8 stands for 10 pixels.
scroll_layout arrange(int w, int h, std::vector<sc_size> controls, int area_left = 2,
                      int area_top = 2) {
    scroll_layout_input in;
    in.width = w;
    in.height = h;
    in.controls = std::move(controls);
    in.vertical_bar_width = 17;
    in.horizontal_bar_height = 15;
    in.area_left = area_left;
    in.area_top = area_top;
    return e_scroll_container::Arrange(in);
}

// The area is the container less 2 on each side. Controls start 3 below its top with 3 between
// them, so the second lies at 3 + 20 + 3 = 26. Half a pixel from centring is cut off: 72.5 becomes
// 72.
TEST(ScrollContainer, ControlsThatFitShowNoBarAndAreCentredAcross) {
    const scroll_layout l = arrange(300, 200, {{100, 20}, {151, 30}});
    EXPECT_FALSE(l.vertical.visible);
    EXPECT_FALSE(l.horizontal.visible);
    EXPECT_EQ(l.area, (sc_rect{2, 2, 296, 196}));
    EXPECT_EQ(l.controls[0], (sc_rect{98, 3, 100, 20}));
    EXPECT_EQ(l.controls[1], (sc_rect{72, 26, 151, 30}));  // (296 - 151) / 2 = 72.5
}

TEST(ScrollContainer, ATallStackShowsTheVerticalBarAlongTheRightEdge) {
    // Stack: 3 + 5 * (40 + 3) - 3 = 215 high, 106 wide.
    const scroll_layout l = arrange(300, 200, std::vector<sc_size>(5, {100, 40}));
    EXPECT_TRUE(l.vertical.visible);
    EXPECT_FALSE(l.horizontal.visible);
    EXPECT_EQ(l.area, (sc_rect{2, 2, 296, 215}));
    // The bar stands one pixel in from the right edge: 300 - 17 - 1 = 282.
    EXPECT_EQ(l.vertical.rect, (sc_rect{282, 2, 17, 196}));
    // The maximum is how far the stack exceeds the visible 196 pixels: 19.
    EXPECT_EQ(l.vertical.maximum, 215 - 200 + 4);
    EXPECT_EQ(l.vertical.position, 0);
    EXPECT_EQ(l.controls[4].top, 3 + 4 * 43);
}

// The width is 400 with 3 on each side, 406. Each bar is shortened by the other's thickness, 300 -
// 2 - 17 = 281 and 200 - 2 - 15 = 183. Each maximum grows by the same amount, since the other bar
// covers that much of the area and the last pixels could not be reached otherwise.
TEST(ScrollContainer, ATallAndWideStackShowsBothBarsEachLeavingRoomForTheOther) {
    const scroll_layout l = arrange(300, 200, std::vector<sc_size>(5, {400, 40}), -8, -10);
    ASSERT_TRUE(l.vertical.visible);
    ASSERT_TRUE(l.horizontal.visible);
    EXPECT_EQ(l.area, (sc_rect{-8, -10, 406, 215}));
    EXPECT_EQ(l.controls[0].left, 3);  // not centred: it does not fit
    EXPECT_EQ(l.horizontal.rect, (sc_rect{2, 184, 281, 15}));
    EXPECT_EQ(l.vertical.rect, (sc_rect{282, 2, 17, 183}));
    EXPECT_EQ(l.vertical.maximum, 215 - 200 + 4 + 15);
    EXPECT_EQ(l.horizontal.maximum, 406 - 300 + 4 + 17);
    // Positions are measured from the unscrolled 2: 2 + 10 = 12 down and 2 + 8 = 10 across.
    EXPECT_EQ(l.vertical.position, 12);
    EXPECT_EQ(l.horizontal.position, 10);
}

// This is the case of controls removed or a container enlarged while scrolled down. The position
// is cut to the new maximum and the area's top is set from it, so both have to agree: position 19,
// top -17.
TEST(ScrollContainer, AnAreaScrolledPastItsNewLimitComesBackToIt) {
    // Scrolled down by 300 while the stack is only 19 too tall.
    const scroll_layout l = arrange(300, 200, std::vector<sc_size>(5, {100, 40}), 2, -298);
    EXPECT_EQ(l.vertical.position, 19);
    EXPECT_EQ(l.area.top, 2 - 19);
    // An area that fits again goes back to the top.
    const scroll_layout fits = arrange(300, 200, {{100, 40}}, 2, -298);
    EXPECT_EQ(fits.area.top, 2);
}

// Without controls the area still fills the container inside its border of 2.
TEST(ScrollContainer, AnEmptyContainerShowsNoBar) {
    const scroll_layout l = arrange(100, 50, {});
    EXPECT_FALSE(l.vertical.visible || l.horizontal.visible);
    EXPECT_EQ(l.area, (sc_rect{2, 2, 96, 46}));
}

// Read as four digits, the number stands for left, top, right and bottom, and a 1 draws the edge:
// 110 is 0110, top and right. Plain 0 is the exception and means all four, so a container without
// borders needs another digit, as in 2.
TEST(ScrollContainer, BordersDigitsChooseTheEdges) {
    const std::pair<int, border_edges> cases[] = {
        {0, {true, true, true, true}},      {1111, {true, true, true, true}},
        {2, {false, false, false, false}},  {2001, {false, false, false, true}},
        {1010, {true, false, true, false}}, {110, {false, true, true, false}},
    };
    for (const auto& [borders, edges] : cases)
        EXPECT_EQ(e_scroll_container::edges_of(borders), edges) << borders;
}

// Each edge gives two lines, the outer one first. The inner line lies one pixel further in and is
// one pixel shorter at both ends. Edges come in the order left, top, right, bottom, so with left
// and bottom chosen lines[2] and lines[3] belong to the bottom. The last argument decides the
// shade of the inner line there, grey when true and white when false.
TEST(ScrollContainer, TheInnerLineOfTheRightAndBottomEdgesIsGreyOnWhite) {
    using c = border_line::colour;
    const auto lines = e_scroll_container::border_lines(50, 40, {false, false, true, true}, true);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (border_line{50, 0, 50, 39, c::white}));
    EXPECT_EQ(lines[1], (border_line{49, 1, 49, 38, c::grey}));
    EXPECT_EQ(lines[2], (border_line{0, 40, 49, 40, c::white}));
    EXPECT_EQ(lines[3], (border_line{1, 39, 48, 39, c::grey}));
    const auto other = e_scroll_container::border_lines(50, 40, {true, false, false, true}, false);
    ASSERT_EQ(other.size(), 4u);
    EXPECT_EQ(other[0], (border_line{0, 0, 0, 39, c::shadow}));
    EXPECT_EQ(other[1], (border_line{1, 1, 1, 38, c::shadow}));
    EXPECT_EQ(other[3].shade, c::white);
    EXPECT_TRUE(e_scroll_container::border_lines(50, 40, {}, true).empty());
}

// Expanded and Expanded_Always both start out true, so the first check passes the limit without
// effect. Afterwards 600 + 80 = 680 stays below 768 and changes nothing, while 780 clears the
// flag.
TEST(ScrollContainer, ExpandedIsClearedAtTheScreensHeightOnlyWhenNotAlwaysExpanded) {
    e_scroll_container c;
    c.Check_Expanded(700, 768);
    EXPECT_TRUE(c.Expanded);
    c.Expanded_Always = false;
    c.Check_Expanded(600, 768);
    EXPECT_TRUE(c.Expanded);
    c.Check_Expanded(700, 768);  // 700 + 2 * 40 reaches 768
    EXPECT_FALSE(c.Expanded);
}

// The width counts the decimal point, so a number 10 wide with 2 decimals has 10 - 2 - 1 = 7
// digits before it. Dates and logical fields get an empty mask.
TEST(ScrollContainer, InputMasksFollowTheFieldsWidthAndDecimals) {
    EXPECT_EQ(field_input_mask('C', 5, 0), "XXXXX");
    EXPECT_EQ(field_input_mask('N', 4, 0), "9999");
    EXPECT_EQ(field_input_mask('N', 10, 2), "9999999.99");
    EXPECT_EQ(field_input_mask('N', 20, 7), "999999999999.9999999");
    EXPECT_EQ(field_input_mask('D', 8, 0), "");
    EXPECT_EQ(field_input_mask('L', 1, 0), "");
}

}  // namespace
}  // namespace numora

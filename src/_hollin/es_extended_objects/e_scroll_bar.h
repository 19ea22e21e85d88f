// SPDX-License-Identifier: GPL-3.0-or-later
// A scroll bar made of three buttons: the up or left arrow (CM_Left_Top),
// the thumb (CM_Center) and the down or right arrow (CM_Right_Bott), along
// a bar whose length is its height (vertical) or width (horizontal).
//
// This is the bar's position and its arithmetic, in pixels along the bar;
// its widget (e_scroll_bar_view) draws the buttons where this puts them and
// turns clicks, held arrows, drags and wheel turns into the operations
// below.
//
// The room is the part of the bar between the two arrows; the thumb moves
// in it, so the track the thumb's start travels over is the room less the
// thumb:
//
//   |<|......[==thumb==]..........|>|
//      ^ room starts              ^ room ends
//      |<- offset ->|
//      |<------ track ------>|
//
// A position Cur_Value puts the thumb at Cur_Value / (max - min) of the
// track, and dragging the thumb to an offset gives back the position of
// that offset, so a dragged thumb stays where it was dropped.
#pragma once

#include <optional>

#include "platform/observer.h"

namespace numora {

// What follows the position of a scroll bar.
class scroll_bar_observer {
public:
    virtual ~scroll_bar_observer() = default;
    // Cur_Value changed.
    virtual void Scroll_Event() = 0;
};

class e_scroll_bar {
public:
    e_scroll_bar() = default;
    explicit e_scroll_bar(bool vertical) : Vert_Or_Hor(vertical) {}
    virtual ~e_scroll_bar() = default;

    // --- properties ------------------------------------------------------------
    double Min_Value = 0;
    double Max_Value = 32000;
    double Cur_Value = 0;
    double Step_Value = 1;
    // Seconds between the first two repeated steps while an arrow is held.
    double Delay_Time = 0.03;
    bool Vert_Or_Hor = false;  // true for a vertical bar

    // --- geometry along the bar (set by the widget) -----------------------------
    int length = 0;              // the bar's height (vertical) or width
    int left_top_length = 17;    // length of CM_Left_Top
    int right_bott_length = 17;  // length of CM_Right_Bott
    // What Init_Check_Sizes and Set_Center_Position compute.
    int thumb_length = 7;      // length of CM_Center
    int thumb_start = 17;      // where CM_Center begins
    int right_bott_start = 0;  // where CM_Right_Bott begins (the far end)

    static constexpr int min_thumb_length = 7;

    // Takes the given limits and step (a missing or zero one keeps the
    // current value), moves CM_Right_Bott to the far end and sizes the thumb:
    // the room divided by the number of steps, times 50, rounded; half the
    // room when that reaches the room; never below 7.
    void Init_Check_Sizes(std::optional<double> minimum = {}, std::optional<double> maximum = {},
                          std::optional<double> step = {});
    // Places the thumb for Cur_Value, between the two arrows.
    void Set_Center_Position();
    // One step back (forward); nothing at or beyond the limit. A step is not
    // cut short, so the position may pass a limit by less than one step.
    void Left_Top_Pressed();
    void Right_Bott_Pressed();
    // Hook called after every change of Cur_Value; tells the observers.
    virtual void Scroll_Event();
    [[nodiscard]] subscription subscribe(scroll_bar_observer& o) { return observers_.subscribe(o); }

    // The whole part of (maximum - minimum) / step.
    long step_count() const;
    int room() const { return right_bott_start - left_top_length; }
    // The room less the thumb: how far the thumb's start travels.
    int track_length() const { return room() - thumb_length; }

    // The left button is dragging the thumb with the mouse at `mouse`, a
    // point along the bar: the thumb follows, centred on the mouse, stops
    // at the ends of the track, and Cur_Value follows the thumb (0 at the
    // start). Scroll_Event follows each move.
    void Drag_Thumb(int mouse);

    // Wheel turns over a vertical bar: three steps forward for each notch
    // turned towards the user (positive), three back for each notch away.
    void Wheel(int notches_towards_user);
    static constexpr int wheel_steps = 3;

    // A held arrow repeats its step after half the double-click time, then
    // waits Delay_Time and shortens each wait to 95 per cent of the one
    // before.
    static double first_repeat_wait(double double_click_seconds) {
        return double_click_seconds / 2;
    }
    static double next_repeat_wait(double wait) { return wait * 0.95; }

private:
    void changed() {
        Set_Center_Position();
        Scroll_Event();
    }

    observer_list<scroll_bar_observer> observers_;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/e_scroll_bar.h"

#include <algorithm>
#include <cmath>

namespace numora {

namespace {

// Converts between a scroll bar's value and its pixel geometry. Init_Check_Sizes fixes where the
// far arrow begins and how long the thumb is; Set_Center_Position and Drag_Thumb work from those
// results, so sizing has to come first. Arrow presses and wheel turns change Cur_Value and derive
// thumb_start from it, while a drag sets thumb_start and derives Cur_Value from that. Both paths
// end in Scroll_Event.
int rounded(double v) {
    return static_cast<int>(std::round(v));
}

}  // namespace

void e_scroll_bar::Scroll_Event() {
    observers_.notify([](scroll_bar_observer& o) { o.Scroll_Event(); });
}

long e_scroll_bar::step_count() const {
    if (Step_Value <= 0) return 0;
    const double n = std::trunc((Max_Value - Min_Value) / Step_Value);
    // An infinite or NaN quotient counts as no steps, and the cap keeps the cast within a 32-bit
    // long.
    return std::isfinite(n) && n > 0 ? static_cast<long>(std::min(n, 1e9)) : 0;
}

void e_scroll_bar::Init_Check_Sizes(std::optional<double> minimum, std::optional<double> maximum,
                                    std::optional<double> step) {
    if (minimum && *minimum != 0) Min_Value = *minimum;
    if (maximum && *maximum != 0) Max_Value = *maximum;
    if (step && *step != 0) Step_Value = *step;

    right_bott_start = std::max(left_top_length, length - right_bott_length);
    const int r = room();
    const long steps = step_count();
    // No whole step: the thumb is as long as it can be, which the rule caps
    // at half the room.
    int thumb = steps > 0 ? rounded(static_cast<double>(r) / static_cast<double>(steps) * 50) : r;
    // In a room of 300, 1000 steps give a thumb of 15; 40 steps give 375, which exceeds the room,
    // so the thumb becomes 150.
    if (thumb >= r) thumb = rounded(r / 2.0);
    thumb_length = std::max(thumb, min_thumb_length);
}

void e_scroll_bar::Set_Center_Position() {
    const double range = Max_Value - Min_Value;
    const int track = track_length();
    const int offset = range != 0 ? rounded(Cur_Value / range * track) : 0;
    // std::clamp needs ordered bounds, so a thumb longer than the room must not push the upper one
    // below left_top_length.
    const int last = std::max(left_top_length, right_bott_start - thumb_length);
    thumb_start = std::clamp(left_top_length + offset, left_top_length, last);
}

void e_scroll_bar::Left_Top_Pressed() {
    if (Cur_Value <= Min_Value) return;
    Cur_Value -= Step_Value;
    changed();
}

void e_scroll_bar::Right_Bott_Pressed() {
    if (Cur_Value >= Max_Value) return;
    Cur_Value += Step_Value;
    changed();
}

void e_scroll_bar::Drag_Thumb(int mouse) {
    const int track = track_length();
    const int wanted = mouse - thumb_length / 2 - left_top_length;
    const int offset = std::clamp(wanted, 0, std::max(track, 0));
    thumb_start = left_top_length + offset;
    Cur_Value = track > 0 && offset > 0
                    ? std::round(static_cast<double>(offset) / track * (Max_Value - Min_Value))
                    : 0;
    // Going through changed() instead would recompute thumb_start from the rounded Cur_Value and
    // could move the thumb off the dragged pixel.
    Scroll_Event();
}

void e_scroll_bar::Wheel(int notches_towards_user) {
    const int steps = wheel_steps * std::abs(notches_towards_user);
    // Single presses recheck the limit before each step, and each step that moves notifies the
    // observers separately.
    for (int i = 0; i < steps; ++i) {
        if (notches_towards_user > 0)
            Right_Bott_Pressed();
        else
            Left_Top_Pressed();
    }
}

}  // namespace numora

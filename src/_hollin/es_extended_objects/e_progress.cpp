// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/e_progress.h"

#include <algorithm>
#include <cmath>

#include "_hollin/es_objects/es_control_rules.h"
#include "platform/desktop/clock.h"
#include "platform/text.h"

namespace numora {

// Works out the bar width, percentage and times of a long operation. Init_Progress comes first, as
// it sets the step count and start time; NextStep or SetCurrentStep then moves on, and Show_Time
// projects the total from the pace so far. Times are seconds of the day without a date.
double seconds_since_midnight(const date_time& t) {
    return t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

double e_progress::now() const {
    return seconds_since_midnight(time_.now());
}

void e_progress::Init_Progress(long steps) {
    StepCount = steps;
    CurrentStep = 0;
    StepName.clear();
    Percent = "0 %";
    FillBar_visible = false;
    FillBar_width = 0;
    Start_Time = now();
}

// With no steps the result is "0 %" instead of a division by zero; 1 of 3 gives "33 %".
std::string e_progress::percent_text(double part, long steps) {
    const double p = steps > 0 ? part / static_cast<double>(steps) * 100 : 0;
    return std::to_string(static_cast<long>(std::round(p))) + " %";
}

void e_progress::NextStep(std::optional<std::string_view> name) {
    StepName = name ? trimmed(*name) : std::string();
    // Taken before the increment, so the display lags one step: of 10 steps the tenth call shows
    // "90 %", and an eleventh "100 %".
    const long ended = CurrentStep;
    if (CurrentStep < StepCount) ++CurrentStep;
    if (ended <= 0 || StepCount <= 0) {
        FillBar_width = 1;
    } else {
        // For a frame of 200 and 2 of 10 steps ended: 40, less one, is 39.
        FillBar_width =
            static_cast<int>(std::floor(static_cast<double>(frame_width) * ended / StepCount));
        if (FillBar_width > 1) --FillBar_width;
    }
    Percent = percent_text(static_cast<double>(ended), StepCount);
    FillBar_visible = true;
}

// Counts the given step as done, unlike NextStep: step 3 of 10 in a frame of 200 gives a width of
// 60 and "30 %".
void e_progress::SetCurrentStep(long step, std::optional<std::string_view> name) {
    StepName = name ? std::string(*name) : std::string();
    CurrentStep = step < StepCount ? step : StepCount;
    FillBar_width = StepCount > 0
                        ? std::max(0, static_cast<int>(std::floor(static_cast<double>(frame_width) *
                                                                  CurrentStep / StepCount)))
                        : 0;
    Percent = percent_text(static_cast<double>(CurrentStep), StepCount);
    FillBar_visible = true;
}

long e_progress::passed_seconds(double start, double now) {
    // From 86390 to 20 the result is 86400 - 86390 + 20 = 30 seconds.
    if (now < start)
        return seconds_of_day - static_cast<long>(std::trunc(start)) +
               static_cast<long>(std::trunc(now));
    return static_cast<long>(std::trunc(now - start));
}

std::string e_progress::time_text(long seconds) {
    if (seconds < 60) return std::to_string(seconds) + "s";
    if (seconds < 3600)
        return std::to_string(seconds / 60) + "m " + std::to_string(seconds % 60) + "s";
    // Seconds are dropped from an hour on: 3725 becomes "1h 2m".
    return std::to_string(seconds / 3600) + "h " + std::to_string(seconds % 3600 / 60) + "m";
}

void e_progress::Show_Time() {
    // Ensures at least one completed step, the divisor below.
    if (CurrentStep <= 1) return;
    const long completed = CurrentStep - 1;
    const long passed = passed_seconds(Start_Time, now());
    // With step 4 of 10 begun after 30 seconds, 30 * 10 / 3 gives a total of 100, so 70 remain.
    const long total =
        static_cast<long>(std::trunc(static_cast<double>(passed) * StepCount / completed));
    const long remained = total - passed;
    Time_Passed = "Passed: " + time_text(passed);
    Time_Total = "Total: " + time_text(total);
    Time_Remained = "Remained: " + time_text(remained);
    times_visible = true;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The progress indicator of long operations: the name of the step, a bar
// (EmptyBar, the frame, and FillBar, its filled part, hidden until the
// first step), the percentage, and the passed, total and remaining time
// (hidden until they are first shown).
//
// This is what the indicator shows and how it is worked out; its widget
// (e_progress_view) draws it, and the borderless window es_progres holds
// one for every long loop of the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace numora {

class clock;
struct date_time;

// The time of day in seconds since midnight.
double seconds_since_midnight(const date_time& t);

class e_progress {
public:
    static constexpr long seconds_of_day = 24L * 60 * 60;

    explicit e_progress(const clock& time) : time_(time) {}
    virtual ~e_progress() = default;

    // --- properties ------------------------------------------------------------
    long StepCount = 10;
    long CurrentStep = 0;   // steps begun so far
    double Start_Time = 0;  // seconds since midnight when the operation started

    // The width of EmptyBar, which FillBar fills; set by the widget.
    int frame_width = 0;

    // --- what the controls show --------------------------------------------------
    std::string StepName;
    int FillBar_width = 0;
    bool FillBar_visible = false;
    std::string Percent;
    std::string Time_Passed;
    std::string Time_Total;
    std::string Time_Remained;
    bool times_visible = false;

    // Starts over with n steps, now.
    void Init_Progress(long steps);
    // The next step begins: the bar and the percentage show the steps ended
    // before it (the first shows a bar 1 wide and "0 %").
    void NextStep(std::optional<std::string_view> name = std::nullopt);
    // Step n (not beyond StepCount) is where the operation stands.
    void SetCurrentStep(long step, std::optional<std::string_view> name = std::nullopt);
    // Passed, total and remaining time, from the second step on; an
    // operation that runs past midnight still counts from its start.
    void Show_Time();

    // Seconds passed between two times of day; a `now` before the start
    // means that midnight has passed.
    static long passed_seconds(double start, double now);
    // "{s}s" below a minute, "{m}m {s}s" below an hour, else "{h}h {m}m".
    static std::string time_text(long seconds);
    // A fraction of the steps as "{n} %", rounded to a whole number.
    static std::string percent_text(double part, long steps);

    const clock& time() const { return time_; }

private:
    double now() const;
    const clock& time_;
};

}  // namespace numora

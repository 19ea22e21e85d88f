// SPDX-License-Identifier: GPL-3.0-or-later
// The tutorial panel: a row of numbered steps over topics of the program's
// help, and the buttons that move between them. Every move shows the new
// step's topic in the help; a move that would leave the first or the last
// step does nothing.
//
// This is the panel's state and rules; its widget (es_tutorial_html_view)
// shows the step buttons "1", "2", ... and "<< Go top", "< Previous",
// "Next >", "Go bottom >>", and follows the current step as its observer.
#pragma once

#include <string>
#include <string_view>

#include "platform/observer.h"

namespace numora {

class help_viewer;

class tutorial_observer {
public:
    virtual ~tutorial_observer() = default;
    // Steps, the current step, changed.
    virtual void step_changed(int step) = 0;
};

class es_tutorial_html {
public:
    static constexpr std::string_view go_top_caption = "<< Go top";
    static constexpr std::string_view previous_caption = "< Previous";
    static constexpr std::string_view next_caption = "Next >";
    static constexpr std::string_view go_bottom_caption = "Go bottom >>";

    // A panel of `steps` steps (at least one) on the first step.
    explicit es_tutorial_html(int steps);
    virtual ~es_tutorial_html() = default;
    es_tutorial_html(const es_tutorial_html&) = delete;
    es_tutorial_html& operator=(const es_tutorial_html&) = delete;

    // The help whose topics the steps show; none shows nothing.
    help_viewer* Chm = nullptr;

    // The current step, from 1 to step_count().
    int Steps() const { return step_; }
    int step_count() const { return count_; }

    // Hook: the help topic of step n.
    virtual std::string Get_Step_Page(int step) const = 0;

    // On creation: shows the current step.
    void Init();
    // A step button: shows that step, the current one again too. A number
    // outside the steps does nothing.
    void Choose_Step(int step);
    void Go_Top();
    void Previous();
    void Next();
    void Go_Bottom();

    [[nodiscard]] subscription subscribe(tutorial_observer& o) { return observers_.subscribe(o); }

private:
    void move_to(int step);
    void show_step();

    int count_;
    int step_ = 1;
    observer_list<tutorial_observer> observers_;
};

}  // namespace numora

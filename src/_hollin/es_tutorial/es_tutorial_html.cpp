// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_tutorial/es_tutorial_html.h"

#include <algorithm>

#include "_hollin/es_app/help.h"

namespace numora {

es_tutorial_html::es_tutorial_html(int steps) : count_(std::max(steps, 1)) {}

void es_tutorial_html::Init() {
    show_step();
}

void es_tutorial_html::Choose_Step(int step) {
    if (step < 1 || step > count_) return;
    step_ = step;
    show_step();
}

void es_tutorial_html::Go_Top() {
    move_to(1);
}

void es_tutorial_html::Previous() {
    move_to(step_ - 1);
}

void es_tutorial_html::Next() {
    move_to(step_ + 1);
}

void es_tutorial_html::Go_Bottom() {
    move_to(count_);
}

void es_tutorial_html::move_to(int step) {
    // Past either end, and onto the step already shown, is no move: the
    // help stays where the user may have scrolled or followed a link.
    if (step < 1 || step > count_ || step == step_) return;
    step_ = step;
    show_step();
}

void es_tutorial_html::show_step() {
    if (Chm) Chm->show_help(Get_Step_Page(step_));
    observers_.notify([this](tutorial_observer& o) { o.step_changed(step_); });
}

}  // namespace numora

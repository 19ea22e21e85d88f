// SPDX-License-Identifier: GPL-3.0-or-later
// The balloon hint: a rounded shape (curvature 17) with a word-wrapping
// label. A click on it, or the mouse entering it, hides it; a form hides it
// with Hide(x, y) when the mouse goes down anywhere outside it. Every time
// it hides itself it calls OnHide_Event.
//
// This is the hint's state and rules; its widget (es_tooltip_container_view)
// draws the balloon and reports clicks and the mouse entering it.
#pragma once

#include <string>
#include <string_view>

#include "_hollin/es_extended_objects/e_scroll_container.h"
#include "platform/observer.h"

namespace numora {

// What follows a balloon hint.
class tooltip_observer {
public:
    virtual ~tooltip_observer() = default;
    // The hint hid itself.
    virtual void OnHide_Event() = 0;
};

class es_tooltip_container {
public:
    static constexpr std::string_view default_text =
        "This is a first line of the calculation. Enter a mathematic expression.";
    static constexpr int curvature = 17;

    es_tooltip_container() = default;
    virtual ~es_tooltip_container() = default;

    std::string Text{default_text};
    bool Visible = true;

    // Hides the hint when the point (in the form's coordinates) lies
    // outside its rectangle there: its own position plus those of its
    // parents up to the form. The edges count as inside.
    void Hide(int x, int y, const sc_rect& rect_in_form);
    // A click on the hint or the mouse entering it.
    void touched() { hide_now(); }
    // Hook called whenever the hint hides itself; tells the observers.
    virtual void OnHide_Event();
    [[nodiscard]] subscription subscribe(tooltip_observer& o) { return observers_.subscribe(o); }

    static bool inside(const sc_rect& r, int x, int y) {
        return x >= r.left && x <= r.right() && y >= r.top && y <= r.bottom();
    }

private:
    void hide_now();

    observer_list<tooltip_observer> observers_;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The substring editor: a multi-line text box (Text), a button with a
// down arrow (CM_List) and the list of the values given before (Item_List),
// newest first, at most 77. The query builder's substring conditions use
// it; each search adds its text to the top of the list.
//
// This is the editor's state and rules; its widget (e_get_substr_view)
// shows the box and the button and opens the window "Last values" under
// the box when the button is pressed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_extended_objects/e_scroll_container.h"
#include "platform/observer.h"

namespace numora {

// What follows a substring editor.
class get_substr_observer {
public:
    virtual ~get_substr_observer() = default;
    // An earlier value was picked and is the text now.
    virtual void Choice_Event() = 0;
};

class e_get_substr {
public:
    static constexpr std::size_t max_values = 77;
    // How far below the box's top the window "Last values" opens.
    static constexpr int list_drop = 50;

    e_get_substr() = default;
    virtual ~e_get_substr() = default;

    std::string Text;
    std::vector<std::string> Item_List;  // newest first
    // The value the box had when it was entered.
    std::string Entry_Value;

    // Entering the box remembers its value; leaving it trims the value.
    void entered() { Entry_Value = Text; }
    void left();

    // Remembers the current text: a text that is not empty and not yet in
    // the list goes to the top; the oldest of 77 falls off. A text already
    // in the list stays where it is.
    void Add_Value_To_Item();

    // Whether Choice_From_List has anything to offer.
    bool can_choose() const { return !Item_List.empty(); }
    // The user picked an earlier value from "Last values": it becomes the
    // text, then Choice_Event runs.
    void choose(std::string_view value);
    // Hook called after a value was picked; tells the observers.
    virtual void Choice_Event();
    [[nodiscard]] subscription subscribe(get_substr_observer& o) { return observers_.subscribe(o); }

    // Where "Last values" opens, on the screen: at the box's position (its
    // place within the form plus the form's own), 50 further down, as wide as
    // the box; its list is one wider.
    static sc_rect list_window_rect(int box_screen_left, int box_screen_top, int box_width,
                                    int height);
    static int list_width(int box_width) { return box_width + 1; }

private:
    observer_list<get_substr_observer> observers_;
};

}  // namespace numora

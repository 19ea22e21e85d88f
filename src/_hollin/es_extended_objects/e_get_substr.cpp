// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/e_get_substr.h"

#include <algorithm>

#include "_hollin/es_objects/es_control_rules.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"

namespace numora {

// Keeps the editor's text and its list of earlier values: Add_Value_To_Item stores Text at the
// front, and choose brings a value back into Text and then notifies the observers.
void e_get_substr::left() {
    Text = trimmed(Text);
}

void e_get_substr::Add_Value_To_Item() {
    if (trimmed(Text).empty()) return;
    // Texts are equal when they differ only in trailing blanks.
    const std::string_view text = trim_trailing(Text);
    // Leading blanks count: "ab " matches a stored "ab", but " ab" is a new value.
    const bool known = std::any_of(Item_List.begin(), Item_List.end(),
                                   [&](const std::string& v) { return trim_trailing(v) == text; });
    if (known) return;
    Item_List.insert(Item_List.begin(), Text);
    // Cuts the last entry, the oldest, when the insertion has made 78.
    if (Item_List.size() > max_values) Item_List.resize(max_values);
}

void e_get_substr::choose(std::string_view value) {
    // Copied before the event, so observers already find the new Text.
    Text = std::string(value);
    Choice_Event();
}

void e_get_substr::Choice_Event() {
    observers_.notify([](get_substr_observer& o) { o.Choice_Event(); });
}

sc_rect e_get_substr::list_window_rect(int box_screen_left, int box_screen_top, int box_width,
                                       int height) {
    return {box_screen_left, box_screen_top + list_drop, box_width, height};
}

}  // namespace numora

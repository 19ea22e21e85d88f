// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_documents/es_doc_textbox.h"

#include "platform/text.h"

namespace numora {

// Settles what happens to a field's value when the focus leaves it. GotFocus keeps the old value
// in Last_Value, which LostFocus compares with, restores on a refusal and replaces on acceptance
// before the change event runs. Padding comes before the hooks, so they see the padded text: 7
// with Pad_Left 3 arrives as two blanks and 7.
std::string pad_value(std::string_view value, int pad_left, int pad_right) {
    if (pad_left <= 0 && pad_right <= 0) return std::string(value);
    const std::string t(trim_blanks(value));
    const auto width = static_cast<std::size_t>(pad_left > 0 ? pad_left : pad_right);
    if (t.size() >= width) return t;
    const std::string fill(width - t.size(), ' ');
    return pad_left > 0 ? fill + t : t + fill;
}

bool es_doc_textbox::changed() const {
    return trim_blanks(Value) != trim_blanks(Last_Value);
}

bool es_doc_textbox::LostFocus() {
    if (!changed()) return true;
    Value = pad_value(Value, Pad_Left, Pad_Right);
    const bool aligned = !Align_Value || Align_Value(*this);
    const bool accepted = aligned && (!Check_Value || Check_Value(*this));
    if (!accepted) {
        Value = Last_Value;
        return false;
    }
    Last_Value = Value;
    if (Change_Event) Change_Event(*this);
    return true;
}

bool es_doc_optiongroup::LostFocus() {
    if (Value == Last_Value) return true;
    if (Check_Value && !Check_Value(*this)) return false;
    Last_Value = Value;
    if (Change_Event) Change_Event(*this);
    return true;
}

bool es_doc_optiongroup::choose(int option) {
    GotFocus();
    Value = option;
    if (LostFocus()) return true;
    // LostFocus of a group leaves a refused option in Value, so the old one is put back here.
    Value = Last_Value;
    return false;
}

}  // namespace numora

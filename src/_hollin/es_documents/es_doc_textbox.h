// SPDX-License-Identifier: GPL-3.0-or-later
// The text box of a document: it remembers its value when the focus comes
// in, and when the focus goes out with a changed value it fills, aligns and
// checks the value and reports the change to its document, or puts the old
// value back and keeps the focus.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace numora {

// The value trimmed and padded with blanks on the left to pad_left
// characters, or else on the right to pad_right; unchanged when both are 0.
std::string pad_value(std::string_view value, int pad_left, int pad_right);

class es_doc_textbox {
public:
    std::string Value;
    std::string Last_Value;
    int Pad_Left = 0;
    int Pad_Right = 0;
    bool Enabled = true;

    // Hooks of the box's owner; a missing hook accepts.
    std::function<bool(es_doc_textbox&)> Align_Value;
    // A check that refuses shows its own message.
    std::function<bool(es_doc_textbox&)> Check_Value;
    // The change event of the document the box belongs to.
    std::function<void(es_doc_textbox&)> Change_Event;

    // The focus comes in.
    void GotFocus() { Last_Value = Value; }
    // The focus goes out, with the value the user left. True when the focus
    // may go; false when the old value is back and the focus stays.
    bool LostFocus();
    // Whether the value left differs from Last_Value: texts that are equal
    // once their outer blanks are removed count as the same.
    bool changed() const;
};

// An option group of a document: options 1 to n; a change is checked and
// reported when the group is left.
class es_doc_optiongroup {
public:
    int Value = 1;
    int Last_Value = 1;

    std::function<bool(es_doc_optiongroup&)> Check_Value;
    std::function<void(es_doc_optiongroup&)> Change_Event;

    void GotFocus() { Last_Value = Value; }
    bool LostFocus();
    // A choice made in one step (a click on an option): enter, choose, leave.
    bool choose(int option);
};

}  // namespace numora

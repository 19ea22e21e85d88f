// SPDX-License-Identifier: GPL-3.0-or-later
// The greeting screen's texts and rules: whether it is shown at start, and
// what its closing writes to the settings file.
//
// The greeting shows at every start while __NUMORASET_Show_Greeting is true,
// which it is at the first start; its check box decides the starts after.
// It never takes the keyboard: the user clicks it away or leaves it and
// types into the sheet, and it closes with the main window.
#pragma once

#include <string_view>

namespace numora {

class program_registry;
class prompter;

struct numora_onstart {
    static constexpr std::string_view product = "Numora";
    static constexpr std::string_view description = "Multipurpose analytical notepad calculator";
    static constexpr std::string_view thanks = "Thank you for choosing our products!";
    static constexpr std::string_view tutorial_caption = "Read tutorial";
    static constexpr std::string_view show_next_caption = "Show this screen when starting Numora";
    static constexpr std::string_view later_caption = "Close";
    static constexpr std::string_view picture = "tm4";
    static constexpr std::string_view help_topic =
        "Multiline extended calculator and NotePad in a same case";
    static constexpr int height = 178;
    static constexpr std::string_view setting = "__NUMORASET_Show_Greeting";
};

// Whether start-up shows the greeting: the setting, true when it is missing
// or not a logical.
bool greeting_wanted(const program_registry& registry);

// The greeting closes, by either of its buttons: the setting becomes the
// check box, and every __NUMORASET_ value is written to the settings file
// of the working folder at once. False when the file could not be written
// (the reason has been shown).
bool close_greeting(program_registry& registry, prompter& p, bool show_next);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's own settings and what it does when it loads, apart
// from its widgets: the program-wide values it creates and the local
// settings it reads.
#pragma once

#include <string_view>

namespace numora {

class program_registry;
class prompter;

struct calculator_window {
    static constexpr std::string_view caption = "Numora. Calculation";
    static constexpr int minimum_width = 531;
    static constexpr int minimum_height = 284;
    static constexpr std::string_view version = "2.0";
    static constexpr int build = 30;
    static constexpr std::string_view help_topic =
        "Multiline extended calculator and NotePad in a same case";
};

// Load of the main window: ___ES_Version and ___ES_Build from the window's
// version and build, __Recreate_Indexes false, and the local settings with
// the data folder. False when the user chose to end the program over a
// local settings table that could not be read.
bool load_calculator_window(program_registry& registry, prompter& p);

}  // namespace numora

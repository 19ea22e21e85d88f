// SPDX-License-Identifier: GPL-3.0-or-later
// The program's help: HTML pages in data/help, one per topic title, shown
// in the help window. Every window asks for help through E_Help (F1) with
// its Help_Item; the Help command opens the start page.
#pragma once

#include <string_view>

namespace numora {

struct app_context;

// Shows the help at the page whose topic title equals the topic; an empty
// or unknown topic shows the start page. The desktop program's help window
// implements it; app_context::help points to it.
class help_viewer {
public:
    virtual ~help_viewer() = default;
    virtual void show_help(std::string_view topic) = 0;
};

// F1 of every window: the help at the topic of the window that has the
// focus (its Help_Item), or at the start page when that is empty. Does
// nothing when the context has no help viewer.
void E_Help(const app_context& context, std::string_view help_item);

// The Help command of the main window: the help at its start page.
void Help(const app_context& context);

}  // namespace numora

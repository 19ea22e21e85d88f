// SPDX-License-Identifier: GPL-3.0-or-later
// The greeting screen (numora_onstart): the product, a way into the
// tutorial and the check box "Show this screen when starting Numora". A
// window without title bar over the main window, which keeps the keyboard:
// the greeting is clicked, never typed into, so that no key meant for the
// sheet is lost to it. Either button closes it and writes the check box to
// the settings file; "Read tutorial" does so once the tutorial window has
// closed.
#pragma once

#include "_hollin/es_objects/ui/es_form.h"

class QCheckBox;

namespace numora::ui {

class numora_onstart_form : public es_form_dialog {
    Q_OBJECT
public:
    // Over the window `parent`, which stays active.
    numora_onstart_form(const app_context& context, QWidget* parent);

    QCheckBox* show_next() const { return show_next_; }

private:
    void read_tutorial();
    void later();

    QCheckBox* show_next_;
    bool closed_ = false;
};

// Start-up: the greeting over the main window when __NUMORASET_Show_Greeting
// is true; nothing otherwise. The greeting is gone when the function
// returns nothing.
numora_onstart_form* show_greeting_if_wanted(const app_context& context, QWidget* main_window);

}  // namespace numora::ui

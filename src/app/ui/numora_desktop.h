// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <functional>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/numora_startup.h"

namespace numora {
struct app_context;
}

namespace numora::ui {

class e_calculator_form;

// The desktop program's part of the start-up routine: it opens the main
// window with the style number, runs the event loop until the window ends
// it, and releases the window before the indexes are rebuilt.
class numora_desktop {
public:
    explicit numora_desktop(const app_context& context);
    ~numora_desktop();

    // Runs the start-up routine with the arguments after the program name.
    startup_outcome run(const startup_arguments& arguments, const std::string& program_folder);

    // The event loop; QApplication::exec() unless replaced (tests drive
    // the window here and close it).
    std::function<void()> event_loop;

    // The main window while it exists.
    e_calculator_form* window() const { return window_.get(); }

    // The desktop session ends (commitDataRequest), or the event loop
    // ends without the window having closed (aboutToQuit): the unsaved
    // changes are asked about when may_ask, else kept for the next start.
    // False when the end should be cancelled.
    bool session_ends(bool may_ask);

private:
    bool open_main_window(std::optional<double> style);
    void watch_the_session();

    const app_context& context_;
    std::unique_ptr<e_calculator_form> window_;
    QMetaObject::Connection session_connection_;
    QMetaObject::Connection quit_connection_;
};

}  // namespace numora::ui

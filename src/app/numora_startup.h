// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up routine and the shutdown of the desktop program, without
// windows: the program hands in its main window and event loop as hooks.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/command_line.h"

namespace numora {

class program_registry;
class prompter;

struct startup_hooks {
    // Opens the main window with the style number from the command line;
    // false when it did not open.
    std::function<bool(std::optional<double> style)> open_main_window;
    // Runs the event loop until the main window ends it.
    std::function<void()> run_event_loop;
    // Closes every database and table before the indexes are rebuilt.
    std::function<void()> close_all_tables;
    // Rebuilds the indexes and packs the tables of the data folder; the
    // default is E_Recreate_Indexes.
    std::function<void(program_registry&, prompter&)> recreate_indexes;
};

enum class startup_outcome {
    ran,                // the main window ran and closed
    setup_ran,          // the setup ran on request or failed; the program ends without a window
    window_not_opened,  // the main window did not open
    no_working_folder,  // the working folder could not be made; nothing ran
};

// Where the program finds its folders.
struct startup_folders {
    std::string program;  // the folder of the program file
};

// Start-up: the working folder, the first-run setup when it is due (the end
// when it was asked for or failed), the settings file, the style number,
// the main window and the event loop; then the shutdown. Returns how the
// run ended.
startup_outcome numora_startup(program_registry& registry, prompter& p,
                               const startup_arguments& arguments, const startup_folders& folders,
                               const startup_hooks& hooks);

// Step 9 of start-up: __NUMORASET_ values at their defaults, replaced by
// what the settings file of the working folder holds, and written back.
void restore_settings(program_registry& registry, prompter& p, const std::string& working_folder);

// Runs the first-run setup when it is due (asked for, or no "Setup.Ok" in the
// working folder or beside the program, and the setup program is there).
// Nothing when it was not due; otherwise setupok, whether it succeeded.
std::optional<bool> run_setup_if_due(program_registry& registry, prompter& p,
                                     const std::string& working_folder,
                                     const std::string& program_folder, bool setup_requested);

// After a setup that succeeded: builds the library of user-defined functions
// from the function tables of the data folder into the working folder, when
// the three tables can be opened.
void build_functions_after_setup(program_registry& registry, prompter& p,
                                 const std::string& working_folder);

// After the event loop: rebuilds the indexes when __Recreate_Indexes is
// true. True when the rebuild ran.
bool numora_shutdown(program_registry& registry, prompter& p, const startup_hooks& hooks);

}  // namespace numora

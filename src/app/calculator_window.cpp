// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculator_window.h"

#include "_hollin/HollinProc/local_settings.h"
#include "_hollin/es_app/program_registry.h"

namespace numora {

// Publishes the window's version, build number and a cleared index flag in the registry before the
// local settings are read; of that read's outcomes, only end_program gives false.
bool load_calculator_window(program_registry& registry, prompter& p) {
    registry.set_text("___ES_Version", std::string(calculator_window::version));
    registry.set_number("___ES_Build", calculator_window::build);
    registry.set_logical("__Recreate_Indexes", false);
    return ES_Load_Local_Settings(registry, p) != error_action::end_program;
}

}  // namespace numora

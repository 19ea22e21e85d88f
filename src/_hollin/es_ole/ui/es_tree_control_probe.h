// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace numora {
class program_registry;
}

namespace numora::ui {

// Makes one tree control and drops it again, as Open does before it makes
// the explorer the first time; false when none can be made or the registry
// says the control is missing.
bool tree_control_available(const program_registry& registry);

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_ole/es_tree_control.h"

#include "_hollin/es_app/program_registry.h"

namespace numora {

// Negates the program-wide flag, read with false as its fallback, so an unset flag allows the
// control.
bool tree_control_allowed(const program_registry& registry) {
    return !registry.logical_or(tree_control_missing_flag, false);
}

}  // namespace numora

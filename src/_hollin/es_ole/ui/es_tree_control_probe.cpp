// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_ole/ui/es_tree_control_probe.h"

#include <QTreeWidget>
#include <memory>

#include "_hollin/es_ole/es_tree_control.h"

namespace numora::ui {

// Asks the registry first, so no widget is built when the flag rules it out; otherwise builds a
// QTreeWidget, destroyed on return, and takes any exception as unavailable.
bool tree_control_available(const program_registry& registry) {
    if (!tree_control_allowed(registry)) return false;
    try {
        auto probe = std::make_unique<QTreeWidget>();
        return probe != nullptr;
    } catch (...) {
        return false;
    }
}

}  // namespace numora::ui

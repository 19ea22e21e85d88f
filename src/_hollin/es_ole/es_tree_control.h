// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the tree control of the explorer can be had. The desktop program
// always has one; the program-wide value below, when true, makes the
// program behave as without it, so that the list of documents that Open
// shows in its place, and the question on the fifth attempt, stay in reach.
#pragma once

#include <string_view>

namespace numora {

class program_registry;

inline constexpr std::string_view tree_control_missing_flag = "__Tree_Control_Missing";

// False when the registry says that the tree control is missing.
bool tree_control_allowed(const program_registry& registry);

}  // namespace numora

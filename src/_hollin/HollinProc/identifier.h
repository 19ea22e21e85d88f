// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace numora {

// A new identifier: 10 characters, capital letters and digits. The first
// seven count tenths of a second since 2020, the last three a sequence that
// starts at a random place in every process; when a process makes more
// identifiers than fit into a tenth of a second, its count runs ahead of the
// clock instead of repeating itself.
std::string new_identifier();

inline constexpr std::size_t identifier_length = 10;

}  // namespace numora

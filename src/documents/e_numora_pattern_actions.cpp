// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/e_numora_pattern_actions.h"

#include <utility>

namespace numora {

// Keeps the callable given at construction and hands it each alias Set_Found receives.
e_numora_pattern_actions::e_numora_pattern_actions(handler h) : handler_(std::move(h)) {}

void e_numora_pattern_actions::Set_Found(std::string_view alias) {
    // With an empty handler the alias is dropped silently.
    if (handler_) handler_(alias);
}

}  // namespace numora

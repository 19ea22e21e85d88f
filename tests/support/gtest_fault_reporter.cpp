// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the scripted prompter fail the running GoogleTest test.
#include <gtest/gtest.h>

#include "support/scripted_prompter.h"

namespace {
const bool installed = [] {
    numora::testing::scripted_prompter::set_fault_reporter(
        [](const std::string& message) { ADD_FAILURE() << message; });
    return true;
}();
}  // namespace

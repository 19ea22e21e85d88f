// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments of the start-up routine: up to three, each optional.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace numora {

// Exactly "SETUP", trailing blanks ignored; "setup" is no request.
bool is_setup_request(std::string_view argument);

// The style number of a style argument: blanks removed and in capitals, the
// argument begins with "STYLE="; the number is the numeric value at the
// start of the rest, 0 when there is none (STYLE=, STYLE=abc). Nothing for an
// argument that is no style argument.
std::optional<double> style_argument(std::string_view argument);

struct startup_arguments {
    bool setup_requested = false;
    // The last style argument wins; nothing when no argument names a style.
    std::optional<double> style;
};

// Looks at the first three arguments only; those left out are nothing.
startup_arguments read_startup_arguments(std::span<const std::optional<std::string>> arguments);
// The same for the arguments of main(): argv[0], the program, is skipped.
startup_arguments read_startup_arguments(int argc, const char* const* argv);

}  // namespace numora

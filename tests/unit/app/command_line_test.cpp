// SPDX-License-Identifier: GPL-3.0-or-later
// The setup request and the style number from the start-up arguments.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace numora {
namespace {

using args = std::vector<std::optional<std::string>>;
// Checks how read_startup_arguments turns the start-up arguments into a setup request and a style
// number. The first test passes a list in which an argument may be left out, and the second passes
// argc and argv as main gets them. In both forms only the first three arguments count, and the
// name of the program is not one of them.
constexpr std::nullopt_t none = std::nullopt;

TEST(StartupArguments, SetupRequestAndStyleNumber) {
    struct {
        const char* name;
        args arguments;
        bool setup;
        // No value means that no style argument was given, while 0 means that one was given
        // without a usable number. "STYLE=" and "STYLE=abc" give 0, and "STYLES=3" gives no value.
        std::optional<double> style;
    } cases[] = {
        {"no arguments", {}, false, none},
        {"three left out", {none, none, none}, false, none},
        {"SETUP first", {"SETUP"}, true, none},
        {"SETUP second", {none, "SETUP"}, true, none},
        {"SETUP third", {"x", "y", "SETUP"}, true, none},
        {"trailing blanks", {"SETUP   "}, true, none},
        {"small letters are no request", {"setup"}, false, none},
        {"mixed case is no request", {"Setup"}, false, none},
        {"leading blank is no request", {" SETUP"}, false, none},
        {"longer word is no request", {"SETUPS"}, false, none},
        {"a fourth argument is not looked at", {"a", "b", "c", "SETUP"}, false, none},
        {"STYLE=3", {"STYLE=3"}, false, 3},
        {"blanks and small letters", {"style = 3"}, false, 3},
        {"number then letters", {"Style=3x"}, false, 3},
        {"blanks inside the number", {"STYLE= 1 2"}, false, 12},
        {"no number", {"STYLE="}, false, 0},
        {"letters", {"STYLE=abc"}, false, 0},
        {"decimal part", {"STYLE=2.5"}, false, 2.5},
        {"the last style wins", {"STYLE=2", none, "STYLE=5"}, false, 5},
        {"a later bad style wins too", {"STYLE=2", "STYLE=x"}, false, 0},
        {"setup and style", {"STYLE=4", "SETUP"}, true, 4},
        {"not a style argument", {"STYLES=3", "STYL=3", "-STYLE=3"}, false, none},
        {"a style fourth is not looked at", {"STYLE=1", "a", "b", "STYLE=9"}, false, 1},
    };
    for (const auto& c : cases) {
        const startup_arguments a = read_startup_arguments(c.arguments);
        EXPECT_EQ(a.setup_requested, c.setup) << c.name;
        EXPECT_EQ(a.style, c.style) << c.name;
    }
}

TEST(StartupArguments, FromTheArgumentsOfMain) {
    // The count of 5 includes the program name, which leaves four arguments. "style = 7" and
    // "STYLE=8" are the first and third of them, so 8 replaces 7, and "STYLE=9" is not reached.
    const char* argv[] = {"numora", "style = 7", "SETUP", "STYLE=8", "STYLE=9", nullptr};
    const startup_arguments a = read_startup_arguments(5, argv);
    EXPECT_TRUE(a.setup_requested);
    EXPECT_EQ(a.style, 8);  // the fourth argument is past the three

    // A count of 1 leaves no arguments at all, which must give no style and not 0.
    const char* only_program[] = {"numora", nullptr};
    EXPECT_EQ(read_startup_arguments(1, only_program).style, std::nullopt);
}

}  // namespace
}  // namespace numora

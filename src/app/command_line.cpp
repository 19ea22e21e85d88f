// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <algorithm>
#include <vector>

#include "platform/evaluator/compiled_expression.h"
#include "platform/text.h"

namespace numora {

namespace {

// Turns the program's arguments into start-up choices. The main() overload drops argv[0] and
// copies the rest into optionals, a null pointer becoming an empty one; the span overload then
// tests each present argument for both forms. The limit stands in both, since the span overload
// can also be called directly with a longer list.
constexpr std::size_t argument_count = 3;

// The numeric value at the start of a text: an optional sign, digits and an
// optional decimal part; 0 when the text does not begin with a number.
double leading_number(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    // A sign alone leaves any false, so "-" gives 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    double n = 0;
    bool any = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, any = true) n = n * 10 + (s[i] - '0');
    if (i < s.size() && s[i] == '.') {
        double scale = 0.1;
        // Digits after the point set any as well, so ".5" counts as a number; "12.5" reaches 12
        // first and then gains 5 * 0.1.
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, any = true, scale /= 10)
            n += (s[i] - '0') * scale;
    }
    if (!any) return 0;
    return negative ? -n : n;
}

}  // namespace

bool is_setup_request(std::string_view argument) {
    return trim_trailing(argument) == "SETUP";
}

std::optional<double> style_argument(std::string_view argument) {
    std::string packed;
    // Blanks go wherever they stand, inside the number too: "Style = 1 2" becomes "STYLE=12".
    std::copy_if(argument.begin(), argument.end(), std::back_inserter(packed),
                 [](char c) { return c != ' '; });
    packed = to_upper_ascii(packed);
    constexpr std::string_view key = "STYLE=";
    if (!packed.starts_with(key)) return std::nullopt;
    return leading_number(std::string_view(packed).substr(key.size()));
}

startup_arguments read_startup_arguments(std::span<const std::optional<std::string>> arguments) {
    startup_arguments out;
    for (std::size_t i = 0; i < arguments.size() && i < argument_count; ++i) {
        if (!arguments[i]) continue;
        if (is_setup_request(*arguments[i])) out.setup_requested = true;
        // An argument that is no style leaves an earlier number in place.
        if (auto style = style_argument(*arguments[i])) out.style = style;
    }
    return out;
}

startup_arguments read_startup_arguments(int argc, const char* const* argv) {
    std::vector<std::optional<std::string>> arguments;
    for (int i = 1; i < argc && arguments.size() < argument_count; ++i)
        arguments.emplace_back(argv[i] ? std::optional<std::string>(argv[i]) : std::nullopt);
    return read_startup_arguments(arguments);
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace numora {

// One line of a sheet. Texts are kept without trailing blanks (they never
// count); leading blanks of VARIABLE are the indentation that the
// recalculation writes.
struct line_record {
    static constexpr std::size_t variable_width = 30;
    static constexpr std::size_t expression_width = 200;
    // Wide enough for the longest comment the program writes itself (52
    // characters, in the mortgage pattern).
    static constexpr std::size_t comments_width = 60;

    std::string VARIABLE;
    std::string EXPRESSION;
    double RESULT = 0;
    std::string COMMENTS;
    std::array<double, 5> VALUE{};  // VALUE1 to VALUE5
    bool IF_OUT = false;
    bool ERROR = false;

    double& value_n(int n) { return VALUE[static_cast<std::size_t>(n - 1)]; }
    double value_n(int n) const { return VALUE[static_cast<std::size_t>(n - 1)]; }
};

enum class line_kind { text, if_line, else_line, endif_line, variable };

// The name without any blank.
std::string without_blanks(std::string_view s);
// The name without any blank, in capitals.
std::string name_key(std::string_view variable);

line_kind kind_of(const line_record& line);
inline bool is_control(line_kind k) {
    return k == line_kind::if_line || k == line_kind::else_line || k == line_kind::endif_line;
}
// A dish-total line: its stored name holds DISHTOTAL anywhere.
bool is_dish_total(const line_record& line);

}  // namespace numora

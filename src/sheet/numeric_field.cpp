// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/numeric_field.h"

#include <algorithm>
#include <charconv>

#include "platform/tablestore/field_types.h"

namespace numora {

std::optional<double> numeric_20_7(double v) {
    return tablestore::numeric_fit(v, 20, 7);
}

void append_numeric_20_7(std::string& out, double v) {
    // Room for the longest: a minus sign, 309 digits, the point and 7
    // decimals.
    char buf[328];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v, std::chars_format::fixed, 7);
    const std::ptrdiff_t shown = ec == std::errc{} ? end - buf : 0;
    out.append(buf, static_cast<std::size_t>(std::min<std::ptrdiff_t>(shown, 63)));
}

std::string format_numeric_20_7(double v) {
    std::string out;
    append_numeric_20_7(out, v);
    return out;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/numeric_field.h"

#include <cmath>
#include <cstdio>

#include "platform/evaluator/decimal.h"

namespace numora {

std::optional<double> numeric_20_7(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double r = round_half_away(v, 7);
    if (r >= 1e12 || r <= -1e11) return std::nullopt;
    return r == 0 ? 0.0 : r;  // no negative zero
}

std::string format_numeric_20_7(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7f", v == 0 ? 0.0 : v);
    return buf;
}

}  // namespace numora

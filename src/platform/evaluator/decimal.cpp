// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/evaluator/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace numora {

namespace {

double power_of_ten(int n) {
    static constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n <= 22 ? exact[n] : std::pow(10.0, n);
}

// Rounds the shortest decimal form of x, digit by digit, in place: the
// recalculation of a long sheet comes here for every value that lies on a
// half at the decimals kept.
double round_decimal_text(double x, int decimals) {
    // One place in front of the digits for a carry, one behind for a point.
    char buf[402];
    char* const text = buf + 1;
    const auto [end, ec] =
        std::to_chars(text, buf + sizeof buf - 1, std::fabs(x), std::chars_format::fixed);
    if (ec != std::errc{}) return x;
    char* last = end;
    const char* point = std::find(text, end, '.');
    if (point == end) *last++ = '.';
    const auto keep =
        static_cast<std::size_t>(point - text) + 1 + static_cast<std::size_t>(decimals);
    if (static_cast<std::size_t>(last - text) <= keep) return x;  // nothing to cut
    char* first = text;
    if (text[keep] >= '5') {
        char* p = text + keep;
        while (true) {
            if (p == text) {
                *--first = '1';
                break;
            }
            --p;
            if (*p == '.') continue;
            if (*p != '9') {
                ++*p;
                break;
            }
            *p = '0';
        }
    }
    double v = 0;
    std::from_chars(first, text + keep, v);
    return x < 0 ? -v : v;
}

}  // namespace

double round_half_away(double x, int decimals) {
    if (!std::isfinite(x) || x == 0) return x;
    if (decimals < 0) {
        const double scale = power_of_ten(-decimals);
        return std::round(x / scale) * scale;
    }
    const double scale = power_of_ten(decimals);
    const double y = x * scale;
    if (std::fabs(y) >= 4503599627370496.0) return x;  // 2^52: no fraction left at this scale
    const double frac = std::fabs(y - std::trunc(y));
    if (std::fabs(frac - 0.5) < 1e-6) return round_decimal_text(x, decimals);
    return std::round(y) / scale;
}

}  // namespace numora

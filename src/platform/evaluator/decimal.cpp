// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/evaluator/decimal.h"

#include <charconv>
#include <cmath>
#include <string>

namespace numora {

namespace {

double power_of_ten(int n) {
    static constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n <= 22 ? exact[n] : std::pow(10.0, n);
}

// Rounds the shortest decimal form of x, digit by digit.
double round_decimal_text(double x, int decimals) {
    char buf[400];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed);
    if (ec != std::errc{}) return x;
    std::string s(buf, end);
    std::size_t point = s.find('.');
    if (point == std::string::npos) {
        point = s.size();
        s += '.';
    }
    const std::size_t keep = point + 1 + static_cast<std::size_t>(decimals);
    if (s.size() <= keep) return x;  // nothing to cut
    const bool up = s[keep] >= '5';
    s.resize(keep);
    std::string digits;
    for (char c : s)
        if (c != '.') digits += c;
    if (up) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            if (i == 0) digits.insert(digits.begin(), '1');
        }
    }
    const std::size_t int_len = digits.size() - static_cast<std::size_t>(decimals);
    std::string rounded = digits.substr(0, int_len) + "." + digits.substr(int_len);
    double v = 0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), v);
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

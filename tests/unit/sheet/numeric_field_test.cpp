// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/numeric_field.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace numora {
namespace {

// The text the field has always shown: printf's "%.7f" into 64 bytes, a
// negative zero shown as zero.
std::string printf_text(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7f", v == 0 ? 0.0 : v);
    return buf;
}

void expect_printf_text(double v) {
    const std::string expected = printf_text(v);
    EXPECT_EQ(format_numeric_20_7(v), expected) << "bits " << std::bit_cast<std::uint64_t>(v);
    std::string appended = "x";
    append_numeric_20_7(appended, v);
    EXPECT_EQ(appended, "x" + expected);
}

TEST(NumericField, ShowsEveryValueAsPrintfDid) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5,
        // Exact halves at the eighth decimal: ties, rounded to even.
        1.0 / 256, 3.0 / 256, 5.0 / 256, -1.0 / 256, 1000000.0 + 1.0 / 256,
        // Near halves either side.
        0.00000005, 0.00000015, 0.00000025, 0.12345675, 0.99999995, -0.99999995, 9.99999995, 0.1,
        0.2, 0.3, 1.0 / 3, 2.0 / 3, -1.0 / 3, 1.0001, 1e-7, 4.9e-8, 5e-8, 5.1e-8, 1e-8,
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
        // The field's limits and what lies beyond.
        999999999999.9999999, -99999999999.9999999, 1e12, 1e15, 123456789012345678.0,
        9007199254740993.0, 1e22, 1e23,
        // Longer than 63 characters: cut where printf's buffer ended.
        1e55, 1e56, 1e57, -1e56, 1e100, std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(), inf, -inf, std::nan(""), -std::nan("")};
    for (const double v : values) expect_printf_text(v);
}

TEST(NumericField, ShowsRandomValuesOfEveryMagnitudeAsPrintfDid) {
    std::mt19937_64 random(20261225);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 20);
    std::uniform_int_distribution<std::int64_t> cents(-99999999999999, 99999999999999);
    for (int i = 0; i < 100000; ++i) {
        expect_printf_text(mantissa(random) * std::pow(10.0, exponent(random)));
        // Numbers of a few decimals, as people type them, and their sums.
        const double typed = static_cast<double>(cents(random)) / 100;
        expect_printf_text(typed);
        expect_printf_text(typed * 1.0001 + static_cast<double>(i) / 7);
        // Any bit pattern at all.
        expect_printf_text(std::bit_cast<double>(random()));
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace numora

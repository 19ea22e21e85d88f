// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace numora {

// A numeric(20,7) field: 20 characters with the sign and the decimal point,
// 7 of them decimals. A value is rounded half away from zero to 7 decimals;
// one that does not fit (12 integer digits at most, 11 with a minus sign,
// or not finite) cannot be stored.
std::optional<double> numeric_20_7(double v);

// The value as the field shows it: 7 decimals.
std::string format_numeric_20_7(double v);

}  // namespace numora

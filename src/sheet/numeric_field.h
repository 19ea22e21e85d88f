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

// The value as the field shows it: 7 decimals, as printf's "%.7f" writes
// them, cut at 63 characters as that text has always been.
std::string format_numeric_20_7(double v);
// The same text appended to out, without a text of its own.
void append_numeric_20_7(std::string& out, double v);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace numora {

// Rounds x to the given number of decimal places (negative: to tens,
// hundreds, ...), halves away from zero. The halves are those of the number
// as written in decimal: 1.00000005 rounded to 7 places is 1.0000001, although
// the nearest double lies a little below the half.
double round_half_away(double x, int decimals);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// Small procedures shared by the whole program: the run-time error handler,
// and conversions of dates and numbers to texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/evaluator/civil_date.h"

namespace numora {

class prompter;

// What the program does after ES_OnError has shown an error.
enum class error_action { go_on, end_program };

// The run-time error number of a numeric overflow.
inline constexpr int numeric_overflow_error = 39;

// The handler of every run-time error that the program does not expect. A
// numeric overflow is reported and the program goes on; any other error asks
// whether to end the program.
error_action ES_OnError(prompter& p, int number, std::string_view message,
                        std::string_view procedure, int line);

// Asks "Cancel process ?" when the user presses Esc during a long loop; true
// when the user wants to stop it.
bool E_OnEscape(prompter& p);

// "^yyyy/mm/dd" for a date, to be written between braces into an
// expression; an empty text for no date.
std::string E_DToS(const std::optional<civil_date>& date);

// Cuts the trailing zeros after the decimal point of a formatted number,
// keeping at least `decimals` digits, and the point itself when nothing
// follows it.
std::string E_TruncZero(std::string_view number_text, int decimals = 0);

// The English name of month 1 to 12; an empty text for any other number.
std::string MonthName(int month);

}  // namespace numora

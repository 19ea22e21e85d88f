// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/hollin_proc.h"

#include "platform/desktop/prompter.h"

namespace numora {

// Puts run-time errors and the Esc key before the user through the prompter, and turns dates,
// numbers and month numbers into texts. The functions share no state and end nothing themselves:
// the user's answer goes back as a result, and the caller has to act on it.
error_action ES_OnError(prompter& p, int number, std::string_view message,
                        std::string_view procedure, int line) {
    if (number == numeric_overflow_error) {
        p.warning(std::string(message) + "  May be a dividing onto zero ! !", "!");
        return error_action::go_on;
    }
    const std::string text = std::string(message) + " (" + std::to_string(number) + "), program " +
                             std::string(procedure) + ", line " + std::to_string(line) +
                             "\nCancel a program ?";
    // Enter goes on: ending the program is never the answer of a key
    // pressed while typing.
    return p.ask_yes_no_default_no(text, "Error !") ? error_action::end_program
                                                    : error_action::go_on;
}

bool E_OnEscape(prompter& p) {
    return p.ask_yes_no("Cancel process ?", "Confirm !");
}

std::string E_DToS(const std::optional<civil_date>& date) {
    return date ? date_constant_body(*date) : std::string();
}

std::string E_TruncZero(std::string_view number_text, int decimals) {
    std::string s(number_text);
    const std::size_t point = s.rfind('.');
    // Without a point the zeros belong to the number itself, so "100" stays "100".
    if (point == std::string::npos) return s;
    const std::size_t keep = static_cast<std::size_t>(decimals < 0 ? 0 : decimals);
    while (s.size() - point - 1 > keep && s.back() == '0') s.pop_back();
    // "5.00" with no decimals has become "5." by now and loses the point as well. "12.3400" with
    // three decimals stops at "12.340". Nothing is padded: "1.5" stays "1.5" even when three are
    // asked for.
    if (s.size() == point + 1) s.pop_back();
    return s;
}

std::string MonthName(int month) {
    static constexpr const char* names[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? names[month - 1] : "";
}

}  // namespace numora

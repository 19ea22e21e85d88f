// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed/adjustable rate mortgage calculation: a pattern that is not
// stored but written from three figures of a loan. Its checks and its lines
// live here, so that the desktop's dialog and numora-calc --mortgage give
// the same answers and the same sheet.
//
// The figures are held in tenths of a year: the fields admit one decimal,
// and the multiple check (years total less fixed-rate years against the
// adjusted period) must be exact, which it would not be in binary fractions
// (0.3 is not a whole multiple of 0.1 as a double).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/line_record.h"

namespace numora {

struct mortgage_figures {
    int years = 30;            // years total: whole, up to 3 digits
    int fixed_tenths = 50;     // fixed-rate (first) years, in tenths
    int adjusted_tenths = 10;  // adjusted-rate period, in years, in tenths
    friend bool operator==(const mortgage_figures&, const mortgage_figures&) = default;
};

// The dialog's three fields, in the order of the form.
enum class mortgage_field { years, fixed, adjusted };

// A check that failed: the warning's text, and the field that gets the focus.
struct mortgage_refusal {
    static constexpr std::string_view title = "Error !";
    std::string text;
    mortgage_field field = mortgage_field::years;
    friend bool operator==(const mortgage_refusal&, const mortgage_refusal&) = default;
};

inline constexpr std::string_view mortgage_dialog_caption =
    "Adjusted rates mortgage pattern generation";

// The five checks, in their order; nothing when the figures can be written.
std::optional<mortgage_refusal> check_mortgage_figures(const mortgage_figures& f);

// A field's text as typed: blanks around it do not count and an empty
// field is 0. Years total takes up to 3 digits, the other two up to 3
// digits and one decimal after a point ("2.5", "2.", ".5"). Nothing for
// any other text.
std::optional<int> parse_years_total(std::string_view text);
std::optional<int> parse_tenths(std::string_view text);

// A figure as the lines show it: a plain number without blanks, with its
// decimal only when it has one ("5", "2.5", "0.5").
std::string tenths_text(int tenths);

// The number of adjusted-rate periods of figures that passed the checks.
int mortgage_periods(const mortgage_figures& f);

// The lines of the mortgage calculation: 40 and seven for each period.
// Texts carry no trailing blanks, as no line of a sheet does.
std::vector<line_record> mortgage_lines(const mortgage_figures& f);

// The line that becomes current after the lines are written: INTEREST.
inline constexpr std::size_t mortgage_current_line = 6;

}  // namespace numora

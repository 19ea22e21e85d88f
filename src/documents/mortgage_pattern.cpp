// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/mortgage_pattern.h"

#include "platform/text.h"

namespace numora {

namespace {

constexpr const char* stars = "**************************************************************";
constexpr const char* dashes = "*-------------------------------------------------------------";

// Cuts trailing blanks from all three texts, so the literals below may end in one. Leading blanks
// stay, which keeps the indent of "   PRINCIPAL" inside the IF block.
line_record line(std::string variable, std::string expression, std::string comments = {}) {
    line_record l;
    l.VARIABLE = std::string(trim_trailing(variable));
    l.EXPRESSION = std::string(trim_trailing(expression));
    l.COMMENTS = std::string(trim_trailing(comments));
    return l;
}

// Headings, rules and notes are lines with their words in EXPRESSION and an empty VARIABLE.
line_record text(std::string expression) {
    return line({}, std::move(expression));
}

line_record empty_line() {
    return line({}, {});
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// The first failed check is returned and the later ones rely on those before it. For 30, 5 and 1
// years, 300 - 50 = 250 tenths is a multiple of 10 and the figures pass; with an adjusted period
// of 7 years, 250 % 70 leaves 40 and they are refused.
std::optional<mortgage_refusal> check_mortgage_figures(const mortgage_figures& f) {
    const int years_tenths = f.years * 10;
    if (f.years == 0) return mortgage_refusal{"Enter years total !", mortgage_field::years};
    if (f.fixed_tenths == 0)
        return mortgage_refusal{"Enter fixed rate years !", mortgage_field::fixed};
    // Has to stay ahead of the multiple check, which divides by this figure.
    if (f.adjusted_tenths == 0)
        return mortgage_refusal{"Enter adjusted rate peruid years !", mortgage_field::adjusted};
    // An exact fit passes: 5 fixed and 25 adjusted years of 30 give one period.
    if (f.fixed_tenths + f.adjusted_tenths > years_tenths)
        return mortgage_refusal{
            "Sum of fixed rate years and adjusted rate period years can not be greater than years "
            "total !",
            mortgage_field::years};
    if ((years_tenths - f.fixed_tenths) % f.adjusted_tenths != 0)
        return mortgage_refusal{
            "A difference between years total and fixed rate years must be multiple to adjusted "
            "rate period years !",
            mortgage_field::years};
    return std::nullopt;
}

// An empty field gives 0 rather than nothing, so that check_mortgage_figures can answer it with
// its own "Enter ..." text.
std::optional<int> parse_years_total(std::string_view text) {
    const std::string_view t = trim_blanks(text);
    // Three digits keep n at 999 or less, so neither this sum nor the later multiplication by ten
    // can overflow an int.
    if (t.size() > 3) return std::nullopt;
    int n = 0;
    for (char c : t) {
        if (!digit(c)) return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Splits at the first point and works in whole numbers throughout: "2.5" gives 2 * 10 + 5 = 25,
// "2." gives 20 and ".5" gives 5, since an empty whole part parses as 0.
std::optional<int> parse_tenths(std::string_view text) {
    const std::string_view t = trim_blanks(text);
    const std::size_t point = t.find('.');
    const std::string_view whole = t.substr(0, point);
    const std::string_view decimal =
        point == std::string_view::npos ? std::string_view{} : t.substr(point + 1);
    // Refuses a second decimal instead of rounding it, and with it a text such as "1.2.3", whose
    // part after the first point is "2.3".
    if (decimal.size() > 1) return std::nullopt;
    const auto years = parse_years_total(whole);
    if (!years || (!decimal.empty() && !digit(decimal[0]))) return std::nullopt;
    return *years * 10 + (decimal.empty() ? 0 : decimal[0] - '0');
}

// The way back from parse_tenths: 25 becomes "2.5" and 50 becomes "5".
std::string tenths_text(int tenths) {
    std::string s = std::to_string(tenths / 10);
    if (tenths % 10 != 0) s += "." + std::to_string(tenths % 10);
    return s;
}

// With 30, 5 and 2.5 years this is (300 - 50) / 25 = 10. The division drops a remainder, so the
// count covers the whole term only for figures that passed the checks; the test for zero keeps
// unchecked ones from dividing by it.
int mortgage_periods(const mortgage_figures& f) {
    return f.adjusted_tenths > 0 ? (f.years * 10 - f.fixed_tenths) / f.adjusted_tenths : 0;
}

// The formulas refer to other lines by their VARIABLE names, so a name changed in one line must be
// changed in every formula that uses it. The default figures give 25 periods and 40 + 7 * 25 = 215
// lines.
std::vector<line_record> mortgage_lines(const mortgage_figures& f) {
    const int periods = mortgage_periods(f);
    std::vector<line_record> l;
    // The constants are counts of the lines pushed below: 31 before the loop, 9 after it and 7 in
    // each pass. A negative count, possible with unchecked figures, is taken as 0 before it could
    // turn into a huge unsigned size.
    l.reserve(40 + 7 * static_cast<std::size_t>(periods > 0 ? periods : 0));
    l.push_back(text(stars));
    l.push_back(text("*         Fixed / Adjustable rates mortgage calculation      *"));
    l.push_back(text(stars));
    l.push_back(empty_line());
    l.push_back(text("*============ Fixed rate mortgage calculation ================"));
    l.push_back(line("YEARS", std::to_string(f.years)));
    // This line has index 6, counted from 0, and mortgage_current_line names it; a line added or
    // removed above must change that constant too.
    l.push_back(line("INTEREST", "7.5", "%"));
    l.push_back(
        text("Type YES in next line if PRINCIPAL is known. Type NO if you plan a monthly "
             "payment sum"));
    // Both branches set PRINCIPAL and PAYMENT, one given and the other worked out from it, because
    // the later formulas need both.
    l.push_back(line("IF", "YES"));
    l.push_back(line("   PRINCIPAL", "100000"));
    // INTEREST is a yearly percentage, so dividing by 1200 gives the monthly fraction: 7.5 / 1200
    // = 0.00625.
    l.push_back(line("   PAYMENT", "PAYMENT(PRINCIPAL,INTEREST/1200,YEARS*12)", "Monthly payment"));
    l.push_back(line("ELSE", {}));
    l.push_back(line("   PAYMENT", "700", "Monthly payment"));
    l.push_back(line("   PRINCIPAL", "PV(PAYMENT,INTEREST/1200,YEARS*12) "));
    l.push_back(line("ENDIF", {}));
    l.push_back(line("DOWNPAYMENT", "5000"));
    l.push_back(line("TAXRATE", "28", "Income tax rate %"));
    l.push_back(line("TOTAL", "PAYMENT*YEARS*12+DOWNPAYMENT",
                     "Total sum with fixed rate INTEREST and DOWNPAYMENT"));
    // What is left of TOTAL without the loan and the down payment is the interest paid, and the
    // tax sum is taken on that.
    l.push_back(line("TAXES", "(TOTAL-PRINCIPAL-DOWNPAYMENT)*TAXRATE/100", "Income tax sum"));
    l.push_back(line("COST", "TOTAL-TAXES"));
    l.push_back(text("*========= end of fixed rate mortgage calculation ============"));
    l.push_back(empty_line());
    l.push_back(text("Adjusted rates mortgage initial data"));
    // Written in years, not tenths, because the formulas multiply these two by 12 to get months.
    l.push_back(line("FIXEDYEARS", tenths_text(f.fixed_tenths), "Fixed rate years (first)"));
    l.push_back(
        line("ADJUSTEDPERIOD", tenths_text(f.adjusted_tenths), "Adjusted rate period years"));
    l.push_back(line("INTERESTFALL", "0.03", "Forecasted annual interest rate fall"));
    l.push_back(text(dashes));
    l.push_back(empty_line());
    l.push_back(text("Fixed rate period"));
    l.push_back(line("FIXEDPAYED", "PAYMENT*FIXEDYEARS*12", "Fixed rate period sum"));
    l.push_back(text(dashes));
    for (int i = 1; i <= periods; ++i) {
        const std::string n = std::to_string(i);
        l.push_back(empty_line());
        l.push_back(text(n + " period with adjasted rate"));
        // The fall is counted in years up to the end of the period. With 5 fixed years, a period
        // of 1 and a fall of 0.03, period 1 gets 7.5 - 0.03 * 6 = 7.32.
        l.push_back(line("INTEREST" + n,
                         "INTEREST-INTERESTFALL*(FIXEDYEARS+ADJUSTEDPERIOD*" + n + ")",
                         "Adjusted rate for " + n + " period "));
        l.push_back(line("PAYMENT" + n, "PAYMENT(PRINCIPAL,INTEREST" + n + "/1200,YEARS*12)",
                         "Monthly payment for " + n + " perion"));
        // The number goes at the end of the name so that TOTAL1, TOTAL2 and so on share the
        // beginning that the SUM below looks for; the ECONOMY lines do the same.
        l.push_back(line("TOTAL" + n, "PAYMENT" + n + "*ADJUSTEDPERIOD*12"));
        l.push_back(line("ECONOMY" + n, "PAYMENT*ADJUSTEDPERIOD*12-TOTAL" + n));
        l.push_back(text(dashes));
    }
    l.push_back(empty_line());
    l.push_back(text(stars));
    l.push_back(text("*                     TOTAL SUMS CALCULATION                 *"));
    l.push_back(text(stars));
    l.push_back(line("ADJUSTEDTOTALS", "FIXEDPAYED+SUM('TOTAL*',20)+DOWNPAYMENT",
                     "ARM total sum with DOWNPAYMENT and INTEREST"));
    l.push_back(line("ECONOMY", "SUM('ECONOMY*')", "Difference between FRM and ARM total sums"));
    l.push_back(line("ADJUSTEDTAXES", "(ADJUSTEDTOTALS-PRINCIPAL-DOWNPAYMENT)*TAXRATE/100",
                     "ARM. Income tax deduction sum"));
    l.push_back(line("ADJUSTEDCOST", "ADJUSTEDTOTALS-ADJUSTEDTAXES",
                     "Total sum after income tax deduction"));
    // Positive when the adjustable loan costs less after tax.
    l.push_back(line("COSTECONOMY", "COST-ADJUSTEDCOST",
                     "Difference FRM-ARM totals after income tax deduction"));
    return l;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluator's own functions: mathematics, texts, dates, finance, logic.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "platform/desktop/clock.h"
#include "platform/evaluator/civil_date.h"
#include "platform/evaluator/decimal.h"
#include "platform/evaluator/evaluator.h"
#include "platform/evaluator/function_args.h"
#include "platform/evaluator/function_table.h"
#include "platform/text.h"

namespace numora {

namespace {

using args_t = std::span<const value>;

// Functions of one number that give a number, with the domain they accept.
template <double (*F)(double), bool (*Domain)(double)>
bool math1(const char* name, args_t a, value& out, eval_error& err, const char* domain_text) {
    // Reads the argument, tests its domain and then applies F, so F is not run on a number that
    // Domain refuses. The domain text completes the message, as in "argument 1 must not be
    // negative".
    function_args args(name, a, err);
    double x = 0;
    if (!args.number(0, x)) return false;
    if (!Domain(x)) return args.fail(std::string("argument 1 ") + domain_text);
    out = value::of_number(F(x));
    return true;
}

// For functions that accept the full range of numbers; since it cannot fail, the domain text given
// with it stays unused.
bool any(double) {
    return true;
}
// The domain tests let NaN through, so it reaches the function and comes out as NaN instead of
// raising a message about the range.
bool non_negative(double x) {
    return x >= 0 || std::isnan(x);
}
bool positive(double x) {
    return x > 0 || std::isnan(x);
}
bool unit_range(double x) {
    return (x >= -1 && x <= 1) || std::isnan(x);
}

double d_abs(double x) {
    return std::fabs(x);
}
// Cuts towards zero: -2.5 gives -2, where d_floor gives -3.
double d_int(double x) {
    return std::trunc(x);
}
double d_ceil(double x) {
    return std::ceil(x);
}
double d_floor(double x) {
    return std::floor(x);
}
double d_sqrt(double x) {
    return std::sqrt(x);
}
double d_exp(double x) {
    return std::exp(x);
}
double d_log(double x) {
    return std::log(x);
}
double d_log10(double x) {
    return std::log10(x);
}
double d_sin(double x) {
    return std::sin(x);
}
double d_cos(double x) {
    return std::cos(x);
}
double d_tan(double x) {
    return std::tan(x);
}
double d_asin(double x) {
    return std::asin(x);
}
double d_acos(double x) {
    return std::acos(x);
}
double d_atan(double x) {
    return std::atan(x);
}
// NaN fails both comparisons and so gives 0, as does zero of either sign.
double d_sign(double x) {
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}
double d_dtor(double x) {
    return x * std::numbers::pi / 180.0;
}
double d_rtod(double x) {
    return x * 180.0 / std::numbers::pi;
}

// NAME and TEXT are pasted in as literals, so the lambda captures nothing and can convert to the
// plain function pointer that add takes. FN and DOMAIN must be constants because they become
// template arguments.
#define NUMORA_MATH1(NAME, FN, DOMAIN, TEXT)                                      \
    table.add(NAME, 1, [](eval_context&, args_t a, value& out, eval_error& err) { \
        return math1<FN, DOMAIN>(NAME, a, out, err, TEXT);                        \
    })

// Compares two values of one kind for the ordering functions.
bool ordered(const function_args& args, std::size_t i, std::size_t j, int& c) {
    // Both indexes must be within the arguments, since at does not check them. On success the sign
    // of c tells how argument i stands to argument j: negative for before, 0 for equal, positive
    // for after.
    const value& a = args.at(i);
    const value& b = args.at(j);
    // Values of different kinds are not converted. Argument i sets the expected kind and the
    // message blames argument j, so the order in which a caller passes the indexes decides which
    // argument is named.
    if (a.kind != b.kind) return args.wrong_kind(j, kind_name(a.kind));
    switch (a.kind) {
        case value_kind::number:
            // numbers_equal is asked first, so two numbers it takes as equal give 0 even when <
            // would separate them.
            c = numbers_equal(a.number, b.number) ? 0 : (a.number < b.number ? -1 : 1);
            return true;
        case value_kind::text:
            c = compare_texts(a.text, b.text);
            return true;
        case value_kind::date:
            c = a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
            return true;
        default:
            // Two values of the same kind still fail here when that kind has no order, such as
            // logical values.
            return args.wrong_kind(i, "a number, a text or a date");
    }
}

bool extreme(const char* name, args_t a, value& out, eval_error& err, int sign) {
    function_args args(name, a, err);
    // a.size() is no valid index and stands for "nothing found yet".
    std::size_t best = a.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Arguments left out are skipped and do not count as 0 or as an empty text.
        if (!args.given(i)) continue;
        if (best == a.size()) {
            best = i;
            int c = 0;
            // Comparing the first value with itself tests that its kind can be ordered. Without
            // this, a single logical value would be returned as the result instead of being
            // refused.
            if (!ordered(args, i, i, c)) return false;
            continue;
        }
        int c = 0;
        if (!ordered(args, best, i, c)) return false;
        // c is negative when the best so far is the smaller one. For GREATEST with 3 and 7, c is
        // -1 and sign +1, so 7 takes over; for LEAST the product is +1 and 3 stays. On a tie the
        // earlier argument is kept.
        if (c * sign < 0) best = i;
    }
    if (best == a.size()) return args.fail("it needs at least one value");
    out = a[best];
    return true;
}

// STR(number, length = 10, decimals = 0): right-aligned in the length, rounded
// half away from zero; asterisks when the number does not fit.
std::string str_of(double x, long length, long decimals) {
    std::string s;
    // An infinity or a NaN leaves s empty, which leads to the asterisks below.
    if (std::isfinite(x)) {
        // The longest finite double has 309 digits before the point; with a sign, the point and
        // the 18 decimals that STR allows, that makes 329 characters, so the buffer does not cut
        // the number short.
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals),
                      round_half_away(x, static_cast<int>(decimals)));
        s = buf;
        // A number that rounds to zero can keep its minus sign. When nothing but zeros, a point
        // and a sign is left, the sign is dropped, so "-0.00" becomes "0.00" and takes one place
        // less.
        if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos) {
            if (!s.empty() && s[0] == '-') s.erase(0, 1);
        }
    }
    const auto len = static_cast<std::size_t>(length);
    if (s.empty() || s.size() > len) {
        // Without room for the decimals, try the number without them.
        if (!s.empty() && decimals > 0) {
            // Calls itself once at most, since decimals is 0 the second time. 1234.567 in length 6
            // with 2 decimals gives "1234.57", which is 7 long; the second try gives "1235",
            // padded to "  1235". An asterisk in the result means that the whole number does not
            // fit either.
            const std::string whole = str_of(x, length, 0);
            if (whole.find('*') == std::string::npos) return whole;
        }
        return std::string(len, '*');
    }
    return std::string(len - s.size(), ' ') + s;
}

// The number at the start of a text, after blanks; 0 when there is none.
double val_of(std::string_view s) {
    s = trim_leading(s);
    bool negative = false;
    // from_chars does not accept a plus sign, so the sign is taken off by hand and applied at the
    // end.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    double v = 0;
    // Reading stops at the first character that cannot belong to the number, so "12abc" gives 12.
    // The decimal sign is a point whatever the locale, so "12,5" gives 12 as well.
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Covers a text that does not start with a number and a number too large for a double; both
    // give 0 and no error.
    if (ec != std::errc{}) return 0;
    return negative ? -v : v;
}

bool date_result(const function_args& args, long y, long m, long d, value& out, eval_error& err) {
    // The date is tested before julian_day sees it. The parts are narrowed to int, so callers must
    // keep them within that range; DATE does so with its limits of -1e9 and 1e9.
    if (!is_valid_date(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d))) {
        err = errors::invalid_date(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
        return false;
    }
    out = value::of_date(
        julian_day(civil_date{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)}));
    return true;
}

bool today_of(const eval_context& ctx, civil_date& out) {
    // A clock in the context decides what today is; the system clock serves when the context has
    // none.
    if (ctx.clk) {
        out = ctx.clk->today();
    } else {
        out = system_clock{}.today();
    }
    return true;
}

bool need_date(const function_args& args, std::size_t i, civil_date& out) {
    int32_t d = 0;
    if (!args.date(i, d)) return false;
    // Day 0 stands for an empty date and has no year, month or day to take apart, so it is refused
    // before the conversion.
    if (d == 0) return args.fail("the date is empty");
    out = from_julian_day(d);
    return true;
}

}  // namespace

// Each entry turns a function into a table row: name, highest number of arguments, and a lambda
// without captures that reads its arguments through function_args, stops with false at the first
// bad one, and otherwise writes out. The names here are also repeated inside the lambdas for the
// messages, so a renamed function needs both changed.
void add_standard_library(function_table& table) {
    // --- mathematics ---------------------------------------------------------
    NUMORA_MATH1("ABS", d_abs, any, "");
    NUMORA_MATH1("INT", d_int, any, "");
    NUMORA_MATH1("CEILING", d_ceil, any, "");
    NUMORA_MATH1("FLOOR", d_floor, any, "");
    NUMORA_MATH1("SQRT", d_sqrt, non_negative, "must not be negative");
    NUMORA_MATH1("EXP", d_exp, any, "");
    NUMORA_MATH1("LOG", d_log, positive, "must be greater than 0");
    NUMORA_MATH1("LOG10", d_log10, positive, "must be greater than 0");
    NUMORA_MATH1("SIN", d_sin, any, "");
    NUMORA_MATH1("COS", d_cos, any, "");
    NUMORA_MATH1("TAN", d_tan, any, "");
    NUMORA_MATH1("ASIN", d_asin, unit_range, "must lie between -1 and 1");
    NUMORA_MATH1("ACOS", d_acos, unit_range, "must lie between -1 and 1");
    NUMORA_MATH1("ATAN", d_atan, any, "");
    NUMORA_MATH1("SIGN", d_sign, any, "");
    NUMORA_MATH1("DTOR", d_dtor, any, "");
    NUMORA_MATH1("RTOD", d_rtod, any, "");

    // The arguments come in the order y, x. Both signs count, which gives the right quadrant:
    // ATN2(1, -1) is three quarters of pi.
    table.add("ATN2", 2, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("ATN2", a, err);
        double y = 0, x = 0;
        if (!args.number(0, y) || !args.number(1, x)) return false;
        out = value::of_number(std::atan2(y, x));
        return true;
    });
    table.add("PI", 0, [](eval_context&, args_t, value& out, eval_error&) {
        out = value::of_number(std::numbers::pi);
        return true;
    });
    table.add("ROUND", 2, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("ROUND", a, err);
        double x = 0;
        long places = 0;
        // The places may be left out and then mean 0.
        if (!args.number(0, x) || !args.whole_or(1, 0, -15, 15, places)) return false;
        out = value::of_number(round_half_away(x, static_cast<int>(places)));
        return true;
    });
    table.add("MOD", 2, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("MOD", a, err);
        double x = 0, y = 0;
        if (!args.number(0, x) || !args.number(1, y)) return false;
        // fmod by 0 would give NaN, so this is reported as an error instead.
        if (y == 0) return args.fail("the divisor must not be 0");
        const double r = std::fmod(x, y);
        // fmod takes the sign of x, while the result here takes the sign of y. MOD(-7, 3): r is
        // -1, the signs differ, so -1 + 3 gives 2. MOD(7, -3): r is 1 and gives -2. A remainder of
        // 0 must stay as it is, or the result would be the divisor itself.
        out = value::of_number((r != 0 && ((r < 0) != (y < 0))) ? r + y : r);
        return true;
    });
    table.add("GREATEST", 10, [](eval_context&, args_t a, value& out, eval_error& err) {
        return extreme("GREATEST", a, out, err, +1);
    });
    table.add("LEAST", 10, [](eval_context&, args_t a, value& out, eval_error& err) {
        return extreme("LEAST", a, out, err, -1);
    });
    table.add("BETWEEN", 3, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("BETWEEN", a, err);
        // ordered reads its arguments without a check of the index and would report an empty one
        // as the wrong kind, so missing ones are caught first.
        for (std::size_t i = 0; i < 3; ++i)
            if (!args.given(i)) return args.missing(i);
        int lo = 0, hi = 0;
        // Compares the lower bound with the value, then the value with the upper bound. Both
        // bounds are included: BETWEEN(5, 1, 5) gives lo -1 and hi 0, which is true. Bounds in the
        // wrong order give false and no error.
        if (!ordered(args, 1, 0, lo) || !ordered(args, 0, 2, hi)) return false;
        out = value::of_logical(lo <= 0 && hi <= 0);
        return true;
    });
    table.add("INLIST", 10, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("INLIST", a, err);
        if (!args.given(0)) return args.missing(0);
        bool found = false;
        // The search ends at the first match, so a later argument of another kind causes no error
        // once the value has been found.
        for (std::size_t i = 1; i < a.size() && !found; ++i) {
            if (!args.given(i)) continue;
            // Logical values have no order and ordered would refuse them, so a pair of them is
            // compared here. A logical value against another kind still goes on to ordered and
            // fails there.
            if (a[i].kind == value_kind::logical && a[0].kind == value_kind::logical) {
                found = a[i].logical == a[0].logical;
                continue;
            }
            int c = 0;
            if (!ordered(args, 0, i, c)) return false;
            found = c == 0;
        }
        out = value::of_logical(found);
        return true;
    });
    table.add("EMPTY", 1, [](eval_context&, args_t a, value& out, eval_error&) {
        // Starts as true so that a call without arguments counts as empty; a[0] must not be read
        // in that case.
        bool empty = true;
        if (!a.empty()) {
            const value& v = a[0];
            switch (v.kind) {
                case value_kind::empty:
                    empty = true;
                    break;
                case value_kind::number:
                    empty = v.number == 0;
                    break;
                case value_kind::logical:
                    // A false logical value counts as empty, like the number 0.
                    empty = !v.logical;
                    break;
                case value_kind::text:
                    // A text of nothing but blanks, tabs and line ends is empty too.
                    empty = v.text.find_first_not_of(" \t\r\n") == std::string::npos;
                    break;
                case value_kind::date:
                    empty = v.date == 0;
                    break;
            }
        }
        out = value::of_logical(empty);
        return true;
    });

    // --- finance -------------------------------------------------------------
    // A rate of 0 gives the limits of the formulas: the principal shared out
    // equally, the payments simply added up.
    table.add("PAYMENT", 3, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("PAYMENT", a, err);
        double principal = 0, rate = 0, periods = 0;
        if (!args.number_or(0, 0, principal) || !args.number_or(1, 0, rate) ||
            !args.number_or(2, 0, periods))
            return false;
        // The rate is the fraction for one period: 0.1 means 10 percent. PAYMENT(1000, 0.1, 2) is
        // 100 / (1 - 1.1^-2), about 576.19. At a rate of 0 the general formula would divide 0 by
        // 0, hence the separate case.
        out = value::of_number(rate == 0 ? principal / periods
                                         : principal * rate / (1 - std::pow(1 + rate, -periods)));
        return true;
    });
    table.add("PV", 3, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("PV", a, err);
        double payment = 0, rate = 0, periods = 0;
        if (!args.number_or(0, 0, payment) || !args.number_or(1, 0, rate) ||
            !args.number_or(2, 0, periods))
            return false;
        // The inverse of PAYMENT: about 576.19 at 0.1 over 2 periods is worth 1000 today.
        out = value::of_number(rate == 0 ? payment * periods
                                         : payment * (1 - std::pow(1 + rate, -periods)) / rate);
        return true;
    });
    table.add("FV", 3, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("FV", a, err);
        double payment = 0, rate = 0, periods = 0;
        if (!args.number_or(0, 0, payment) || !args.number_or(1, 0, rate) ||
            !args.number_or(2, 0, periods))
            return false;
        // Payments fall at the end of a period, so the last one earns nothing: FV(100, 0.1, 2) is
        // 100 * (1.21 - 1) / 0.1, that is 110 + 100 = 210.
        out = value::of_number(rate == 0 ? payment * periods
                                         : payment * (std::pow(1 + rate, periods) - 1) / rate);
        return true;
    });

    // --- texts ---------------------------------------------------------------
    table.add("LEN", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("LEN", a, err);
        std::string_view s;
        if (!args.text(0, s)) return false;
        // Counts bytes, so a character stored in several bytes counts as several. The positions
        // and lengths in LEFT, RIGHT, SUBSTR and AT are bytes too.
        out = value::of_number(static_cast<double>(s.size()));
        return true;
    });
    table.add("UPPER", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("UPPER", a, err);
        std::string_view s;
        if (!args.text(0, s)) return false;
        out = value::of_text(to_upper_ascii(s));
        return true;
    });
    table.add("LOWER", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("LOWER", a, err);
        std::string_view s;
        if (!args.text(0, s)) return false;
        out = value::of_text(to_lower_ascii(s));
        return true;
    });
    table.add("LEFT", 2, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("LEFT", a, err);
        std::string_view s;
        long n = 0;
        if (!args.text(0, s) || !args.whole(1, 0, 1e9, n)) return false;
        // substr stops at the end of the text, so a count beyond it returns the full text.
        out = value::of_text(std::string(s.substr(0, static_cast<std::size_t>(n))));
        return true;
    });
    table.add("RIGHT", 2, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("RIGHT", a, err);
        std::string_view s;
        long n = 0;
        if (!args.text(0, s) || !args.whole(1, 0, 1e9, n)) return false;
        // Without the limit, a count longer than the text would make s.size() - k wrap round to a
        // huge position. RIGHT("abc", 5) takes k = 3 and returns "abc".
        const std::size_t k = std::min(s.size(), static_cast<std::size_t>(n));
        out = value::of_text(std::string(s.substr(s.size() - k)));
        return true;
    });
    table.add("SUBSTR", 3, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("SUBSTR", a, err);
        std::string_view s;
        long start = 0, count = 0;
        // The text has to be read first, because its size is the count used when the third
        // argument is left out. That count may reach past the end from a later start; substr cuts
        // it off.
        if (!args.text(0, s) || !args.whole(1, 1, 1e9, start) ||
            !args.whole_or(2, static_cast<long>(s.size()), 0, 1e9, count))
            return false;
        const auto from = static_cast<std::size_t>(start - 1);
        // Positions count from 1: SUBSTR("abcdef", 3, 2) has from = 2 and gives "cd". A start past
        // the end gives an empty text; the test comes first because substr throws when the
        // position is greater than the size.
        out = value::of_text(from >= s.size()
                                 ? std::string()
                                 : std::string(s.substr(from, static_cast<std::size_t>(count))));
        return true;
    });
    table.add("ALLTRIM", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("ALLTRIM", a, err);
        std::string_view s;
        if (!args.text(0, s)) return false;
        out = value::of_text(trimmed(s));
        return true;
    });
    table.add("LTRIM", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("LTRIM", a, err);
        std::string_view s;
        if (!args.text(0, s)) return false;
        out = value::of_text(std::string(trim_leading(s)));
        return true;
    });
    // One lambda serves both names below; it captures nothing, so it converts to the function
    // pointer each time.
    auto trim_right = [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("RTRIM", a, err);
        std::string_view s;
        if (!args.text(0, s)) return false;
        out = value::of_text(std::string(trim_trailing(s)));
        return true;
    };
    table.add("RTRIM", 1, trim_right);
    table.add("TRIM", 1, trim_right);
    table.add("SPACE", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("SPACE", a, err);
        long n = 0;
        // The limit bounds the memory that one call can ask for; REPLICATE keeps to the same
        // length.
        if (!args.whole(0, 0, 65535, n)) return false;
        out = value::of_text(std::string(static_cast<std::size_t>(n), ' '));
        return true;
    });
    table.add("REPLICATE", 2, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("REPLICATE", a, err);
        std::string_view s;
        long n = 0;
        if (!args.text(0, s) || !args.whole(1, 0, 65535, n)) return false;
        // n alone is not enough of a limit, so the length of the result is tested before it is
        // built: 3 characters 21845 times make exactly 65535 and pass, one more time fails.
        if (s.size() * static_cast<std::size_t>(n) > 65535)
            return args.fail("the result is too long");
        std::string r;
        for (long i = 0; i < n; ++i) r += s;
        out = value::of_text(std::move(r));
        return true;
    });
    table.add("AT", 3, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("AT", a, err);
        std::string_view needle, hay;
        long occurrence = 1;
        if (!args.text(0, needle) || !args.text(1, hay) || !args.whole_or(2, 1, 1, 1e9, occurrence))
            return false;
        std::size_t pos = std::string_view::npos, from = 0;
        // An empty needle would match at each position; it is treated as not found and gives 0.
        if (!needle.empty()) {
            for (long k = 0; k < occurrence; ++k) {
                pos = hay.find(needle, from);
                if (pos == std::string_view::npos) break;
                // Going on one place after the last match, not after its end, lets matches
                // overlap: AT("aa", "aaa", 2) finds positions 0 and 1 and returns 2.
                from = pos + 1;
            }
        }
        // Positions count from 1, which leaves 0 free for "not found". A miss in the loop leaves
        // pos at npos, so too few occurrences also give 0.
        out = value::of_number(pos == std::string_view::npos ? 0.0 : static_cast<double>(pos + 1));
        return true;
    });
    table.add("STR", 3, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("STR", a, err);
        double x = 0;
        long length = 10, decimals = 0;
        // str_of relies on these limits: the length is at least 1 and the decimals fit its buffer.
        if (!args.number(0, x) || !args.whole_or(1, 10, 1, 255, length) ||
            !args.whole_or(2, 0, 0, 18, decimals))
            return false;
        out = value::of_text(str_of(x, length, decimals));
        return true;
    });
    table.add("VAL", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("VAL", a, err);
        std::string_view s;
        if (!args.text(0, s)) return false;
        out = value::of_number(val_of(s));
        return true;
    });

    // --- dates ---------------------------------------------------------------
    table.add("DATE", 3, [](eval_context& ctx, args_t a, value& out, eval_error& err) {
        function_args args("DATE", a, err);
        // Only a call with no part at all means today. Once one part is given the others are
        // required, so DATE(2024) fails with argument 2 missing.
        if (!args.given(0) && !args.given(1) && !args.given(2)) {
            civil_date t;
            today_of(ctx, t);
            out = value::of_date(julian_day(t));
            return true;
        }
        long y = 0, m = 0, d = 0;
        if (!args.whole(0, -1e9, 1e9, y) || !args.whole(1, -1e9, 1e9, m) ||
            !args.whole(2, -1e9, 1e9, d))
            return false;
        return date_result(args, y, m, d, out, err);
    });
    table.add("TODAY", 0, [](eval_context& ctx, args_t, value& out, eval_error&) {
        civil_date t;
        today_of(ctx, t);
        out = value::of_date(julian_day(t));
        return true;
    });
    table.add("YEAR", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("YEAR", a, err);
        civil_date d;
        if (!need_date(args, 0, d)) return false;
        out = value::of_number(d.year);
        return true;
    });
    table.add("MONTH", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("MONTH", a, err);
        civil_date d;
        if (!need_date(args, 0, d)) return false;
        out = value::of_number(d.month);
        return true;
    });
    table.add("DAY", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("DAY", a, err);
        civil_date d;
        if (!need_date(args, 0, d)) return false;
        out = value::of_number(d.day);
        return true;
    });
    table.add("DOW", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("DOW", a, err);
        civil_date d;
        if (!need_date(args, 0, d)) return false;
        // week_day takes a day number, so the date that need_date took apart is turned back into
        // one.
        out = value::of_number(week_day(julian_day(d)));
        return true;
    });
    table.add("GOMONTH", 2, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("GOMONTH", a, err);
        civil_date d;
        long months = 0;
        // 120000 months are 10000 years, enough to cross the full span of years 1 to 9999, and
        // small enough for the cast to int.
        if (!need_date(args, 0, d) || !args.whole(1, -120000, 120000, months)) return false;
        const auto moved = add_months(d, static_cast<int>(months));
        // add_months gives no date when the result leaves that span; moved must not be
        // dereferenced before this test.
        if (!moved) return args.fail("the date leaves the years 1 to 9999");
        out = value::of_date(julian_day(*moved));
        return true;
    });
    table.add("DTOS", 1, [](eval_context&, args_t a, value& out, eval_error& err) {
        function_args args("DTOS", a, err);
        int32_t jdn = 0;
        // Reads the raw day instead of calling need_date, because an empty date is a valid input
        // here.
        if (!args.date(0, jdn)) return false;
        if (jdn == 0) {
            // Eight blanks keep the width of a written date, so the texts stay equal in length and
            // empty dates sort before the others.
            out = value::of_text(std::string(8, ' '));
            return true;
        }
        const civil_date d = from_julian_day(jdn);
        char buf[16];
        // Year, month and day with leading zeros make the order of the texts the order of the
        // dates: 5 March 2024 gives "20240305".
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
        out = value::of_text(buf);
        return true;
    });
}

}  // namespace numora

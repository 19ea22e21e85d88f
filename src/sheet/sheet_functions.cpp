// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_functions.h"

#include <cmath>

#include "platform/desktop/clock.h"
#include "platform/evaluator/civil_date.h"
#include "platform/evaluator/function_args.h"

namespace numora {

namespace {

using args_t = std::span<const value>;

// --- unit conversions ---------------------------------------------------------
// The factors are the program's own, as published to its users; a conversion
// and its reverse are not exact inverses.

template <double (*F)(double)>
bool convert(const char* name, args_t a, value& out, eval_error& err) {
    // The conversion is a template argument, so the lambda that registers it needs no capture. An
    // argument left out counts as 0, which is still converted: CM_TO_IN gives 0, but C_TO_F gives
    // 32.
    function_args args(name, a, err);
    double x = 0;
    if (!args.number_or(0, 0, x)) return false;
    out = value::of_number(F(x));
    return true;
}

double cm_to_in(double x) {
    return x * 0.3937;
}
double in_to_cm(double x) {
    return x * 2.540;
}
double g_to_oz(double x) {
    return x * 0.0352736;
}
double oz_to_g(double x) {
    return x * 28.34952;
}
double m_to_ft(double x) {
    return x * 3.28083;
}
double ft_to_m(double x) {
    return x * 0.3048;
}
double kg_to_lb(double x) {
    return x * 2.204620;
}
double lb_to_kg(double x) {
    return x * 0.4535924;
}
double m_to_yd(double x) {
    return x * 1.093610;
}
double yd_to_m(double x) {
    return x * 0.9144;
}
double t_to_lt(double x) {
    return x * 0.9842065;
}
double lt_to_t(double x) {
    return x * 1.016047;
}
double km_to_mi(double x) {
    return x * 0.6213712;
}
double mi_to_km(double x) {
    return x * 1.609344;
}
double t_to_st(double x) {
    return x * 1.102311;
}
double st_to_t(double x) {
    return x * 0.9071847;
}
double l_to_pt(double x) {
    return x * 2.113376;
}
double pt_to_l(double x) {
    return x * 0.4731765;
}
double l_to_gal(double x) {
    return x * 0.2641721;
}
double gal_to_l(double x) {
    return x * 3.785412;
}
double c_to_f(double x) {
    // The product is formed first, in double. Grouped as (180 / 100) the factor would be an
    // integer division and give 1. For 37 this is 6660 / 100 + 32 = 98.6.
    return x * 180 / 100 + 32;
}
double f_to_c(double x) {
    return (x - 32) * 100 / 180;
}
double c_to_k(double x) {
    return x + 273.16;
}
double k_to_c(double x) {
    return x - 273.16;
}
double f_to_k(double x) {
    // Goes by way of Celsius with the offset that C_TO_K adds, so both agree: 212 gives 100, then
    // 373.16. A change of the offset has to be made in all four kelvin functions.
    return (x - 32) * 100 / 180 + 273.16;
}
double k_to_f(double x) {
    return (x - 273.16) * 180 / 100 + 32;
}

// The name serves twice, as the key in the table and as the name handed to function_args. The
// macro expects a variable called table where it is used.
#define NUMORA_CONVERSION(NAME, FN)                                               \
    table.add(NAME, 1, [](eval_context&, args_t a, value& out, eval_error& err) { \
        return convert<FN>(NAME, a, out, err);                                    \
    })

// --- dates --------------------------------------------------------------------

// A part of a date: a whole number, or the default when it is not given
// (left out or 0).
bool date_part(const function_args& args, std::size_t i, int fallback, long& out) {
    double v = 0;
    if (!args.number_or(i, 0, v)) return false;
    if (v == 0) {
        out = fallback;
        return true;
    }
    // The limits are tested before the cast, since converting a double that does not fit a long is
    // undefined, and they also let read_date narrow the parts to int. 2.5 fails here; -3 passes
    // and is left to the check of the whole date.
    if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 1e6)
        return args.fail("the parts of a date must be whole numbers");
    out = static_cast<long>(v);
    return true;
}

civil_date today(const eval_context& ctx) {
    // A clock in the context decides what today is; the system's clock is asked only when there is
    // none.
    return ctx.clk ? ctx.clk->today() : system_clock{}.today();
}

// Reads the date given by the arguments from `first` on; parts left out
// take the defaults.
bool read_date(const function_args& args, std::size_t first, const civil_date& defaults,
               civil_date& out, eval_error& err) {
    long y = 0, m = 0, d = 0;
    // The defaults are filled in part by part, and only the finished date is checked. With just
    // month 2 given on 31 March, a default of today makes it 31 February, which is reported as an
    // invalid date.
    if (!date_part(args, first, defaults.year, y) ||
        !date_part(args, first + 1, defaults.month, m) ||
        !date_part(args, first + 2, defaults.day, d))
        return false;
    if (!is_valid_date(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d))) {
        err = errors::invalid_date(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
        return false;
    }
    out = civil_date{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
    return true;
}

// Counts the days since 1 January of the same year, so 1 January is 0 and 31 December is 364, or
// 365 in a leap year. year_week relies on this count from 0.
int year_day(const civil_date& d) {
    return julian_day(d) - julian_day(civil_date{d.year, 1, 1});
}

// Weeks begin on Sunday; week 1 holds 1 January. The last days of a year
// whose 1 January is late in its week may fall into week 54.
int year_week(const civil_date& d) {
    // The days of the first week that lie before 1 January. When that is a Wednesday lead is 3:
    // Saturday the 4th gives (3 + 3) / 7 + 1 = 1, and Sunday the 5th gives (4 + 3) / 7 + 1 = 2. A
    // leap year that begins on a Saturday ends with (365 + 6) / 7 + 1 = 54.
    const int lead = week_day(julian_day(civil_date{d.year, 1, 1})) - 1;
    return (year_day(d) + lead) / 7 + 1;
}

int quarter(const civil_date& d) {
    return (d.month - 1) / 3 + 1;
}

long whole_months(const civil_date& first, const civil_date& second) {
    // The difference of the calendar months alone, without regard to the days; the steps below
    // take one month off when the last one is not complete.
    const long c = (static_cast<long>(second.year) * 12 + second.month) -
                   (static_cast<long>(first.year) * 12 + first.month);
    const int32_t j1 = julian_day(first);
    const int32_t j2 = julian_day(second);
    if (j2 >= j1) {
        // Moves the second date back into the month of the first and compares the days. From 15
        // January to 14 March c is 2, but 14 January lies before the 15th, so the result is 1.
        // When add_months gives no date, the month counts as incomplete too.
        const auto back = add_months(second, static_cast<int>(-c));
        return back && julian_day(*back) >= j1 ? c : c - 1;
    }
    // The mirror case, with c zero or negative: from 15 March back to 20 January c is -2, and 20
    // March lies after the 15th, so the result is -1. The count is thus cut towards zero in both
    // directions.
    const auto forward = add_months(second, static_cast<int>(-c));
    return forward && julian_day(*forward) <= j1 ? c : c + 1;
}

using one_date_fn = double (*)(const civil_date&);

template <one_date_fn F>
bool one_date(const char* name, eval_context& ctx, args_t a, value& out, eval_error& err) {
    function_args args(name, a, err);
    civil_date d;
    // Each part left out comes from today, so a call without arguments is about the current day.
    if (!read_date(args, 0, today(ctx), d, err)) return false;
    out = value::of_number(F(d));
    return true;
}

double jd_of(const civil_date& d) {
    return julian_day(d);
}
double yday_of(const civil_date& d) {
    return year_day(d);
}
double yweek_of(const civil_date& d) {
    return year_week(d);
}
double mweek_of(const civil_date& d) {
    // Both weeks are counted from the same 1 January, so the difference is in calendar weeks and
    // the 1st of a month is in week 1. In a month that begins on a Saturday the 2nd is already in
    // week 2.
    return year_week(d) - year_week(civil_date{d.year, d.month, 1}) + 1;
}
double wday_of(const civil_date& d) {
    return week_day(julian_day(d));
}

using two_date_fn = double (*)(const civil_date&, const civil_date&);

template <two_date_fn F>
bool two_dates(const char* name, eval_context& ctx, args_t a, value& out, eval_error& err) {
    function_args args(name, a, err);
    // Today is read once, so that both defaults come from the same day even around midnight.
    const civil_date now = today(ctx);
    civil_date first, second;
    // Arguments 0 to 2 are the first date and 3 to 5 the second. Without any, the span runs from 1
    // January of this year to today; a first date with only its year means 1 January of that year.
    if (!read_date(args, 0, civil_date{now.year, 1, 1}, first, err) ||
        !read_date(args, 3, now, second, err))
        return false;
    out = value::of_number(F(first, second));
    return true;
}

double days_between(const civil_date& a, const civil_date& b) {
    // Negative when the second date is the earlier one. The conversion to double comes before the
    // subtraction, which therefore cannot overflow an integer.
    return static_cast<double>(julian_day(b)) - julian_day(a);
}
double weeks_between(const civil_date& a, const civil_date& b) {
    // The fraction is kept: 10 days are about 1.43 weeks.
    return days_between(a, b) / 7;
}
double quarters_between(const civil_date& a, const civil_date& b) {
    // Counts the quarter limits crossed, not full quarters: 31 March to 1 April gives 1, where
    // MONTHS gives 0 for the same dates.
    return static_cast<double>((b.year * 4 + quarter(b)) - (a.year * 4 + quarter(a)));
}
double months_between(const civil_date& a, const civil_date& b) {
    return static_cast<double>(whole_months(a, b));
}

#define NUMORA_ONE_DATE(NAME, FN)                                                     \
    table.add(NAME, 3, [](eval_context& ctx, args_t a, value& out, eval_error& err) { \
        return one_date<FN>(NAME, ctx, a, out, err);                                  \
    })
#define NUMORA_TWO_DATES(NAME, FN)                                                    \
    table.add(NAME, 6, [](eval_context& ctx, args_t a, value& out, eval_error& err) { \
        return two_dates<FN>(NAME, ctx, a, out, err);                                 \
    })

// --- aggregates -----------------------------------------------------------------

aggregate_host* host_of(eval_context& ctx, const function_args& args) {
    // A context without a sheet gives a null pointer here just as a sheet of another kind does,
    // and both get the same message. The error is already set on return, so callers only have to
    // return false.
    auto* host = dynamic_cast<aggregate_host*>(ctx.sheet);
    if (!host) args.fail("it works only on the lines of a sheet");
    return host;
}

// A name pattern: a text, or left out (nothing, an empty text or 0).
bool pattern_arg(const function_args& args, std::size_t i, std::string_view& out) {
    // The pattern is a view of the argument's text and not a copy, so a query that holds it must
    // not outlive the call.
    out = {};
    if (!args.given(i)) return true;
    const value& v = args.at(i);
    // A 0 stands for no pattern, so that a position can be given after it; another number is an
    // error.
    if (v.is_number() && v.number == 0) return true;
    if (!v.is_text()) return args.wrong_kind(i, "a text");
    out = v.text;
    return true;
}

// A line position, or 0 when left out.
bool position_arg(const function_args& args, std::size_t i, double& out) {
    return args.number_or(i, 0, out);
}

// The value column of VSum and VSumSect: 0 (RESULT) when left out.
bool column_arg(const function_args& args, std::size_t i, double& out) {
    return args.number_or(i, 0, out);
}

template <aggregate_kind K>
bool range_fn(const char* name, eval_context& ctx, args_t a, value& out, eval_error& err) {
    function_args args(name, a, err);
    // The field keeps its default of 0, so these aggregates work on RESULT.
    range_query q;
    q.kind = K;
    if (!pattern_arg(args, 0, q.pattern) || !position_arg(args, 1, q.from) ||
        !position_arg(args, 2, q.to))
        return false;
    // The arguments are read before the host is looked for, so a wrong argument is reported first,
    // even outside a sheet.
    aggregate_host* host = host_of(ctx, args);
    if (!host) return false;
    out = value::of_number(host->range_aggregate(q));
    return true;
}

#define NUMORA_RANGE(NAME, KIND)                                                      \
    table.add(NAME, 3, [](eval_context& ctx, args_t a, value& out, eval_error& err) { \
        return range_fn<KIND>(NAME, ctx, a, out, err);                                \
    })

}  // namespace

void add_sheet_functions(function_table& table) {
    NUMORA_CONVERSION("CM_TO_IN", cm_to_in);
    NUMORA_CONVERSION("IN_TO_CM", in_to_cm);
    NUMORA_CONVERSION("G_TO_OZ", g_to_oz);
    NUMORA_CONVERSION("OZ_TO_G", oz_to_g);
    NUMORA_CONVERSION("M_TO_FT", m_to_ft);
    NUMORA_CONVERSION("FT_TO_M", ft_to_m);
    NUMORA_CONVERSION("KG_TO_LB", kg_to_lb);
    NUMORA_CONVERSION("LB_TO_KG", lb_to_kg);
    NUMORA_CONVERSION("M_TO_YD", m_to_yd);
    NUMORA_CONVERSION("YD_TO_M", yd_to_m);
    NUMORA_CONVERSION("T_TO_LT", t_to_lt);
    NUMORA_CONVERSION("LT_TO_T", lt_to_t);
    NUMORA_CONVERSION("KM_TO_MI", km_to_mi);
    NUMORA_CONVERSION("MI_TO_KM", mi_to_km);
    NUMORA_CONVERSION("T_TO_ST", t_to_st);
    NUMORA_CONVERSION("ST_TO_T", st_to_t);
    NUMORA_CONVERSION("L_TO_PT", l_to_pt);
    NUMORA_CONVERSION("PT_TO_L", pt_to_l);
    NUMORA_CONVERSION("L_TO_GAL", l_to_gal);
    NUMORA_CONVERSION("GAL_TO_L", gal_to_l);
    NUMORA_CONVERSION("C_TO_F", c_to_f);
    NUMORA_CONVERSION("F_TO_C", f_to_c);
    NUMORA_CONVERSION("C_TO_K", c_to_k);
    NUMORA_CONVERSION("K_TO_C", k_to_c);
    NUMORA_CONVERSION("F_TO_K", f_to_k);
    NUMORA_CONVERSION("K_TO_F", k_to_f);

    NUMORA_ONE_DATE("JULIAN_DAY", jd_of);
    NUMORA_ONE_DATE("YEAR_DAY", yday_of);
    NUMORA_ONE_DATE("YEAR_WEEK", yweek_of);
    NUMORA_ONE_DATE("MONTH_WEEK", mweek_of);
    NUMORA_ONE_DATE("WEEK_DAY", wday_of);
    NUMORA_TWO_DATES("DAYS", days_between);
    NUMORA_TWO_DATES("WEEKS", weeks_between);
    NUMORA_TWO_DATES("QUARTERS", quarters_between);
    NUMORA_TWO_DATES("MONTHS", months_between);

    NUMORA_RANGE("SUM", aggregate_kind::sum);
    NUMORA_RANGE("COUNT", aggregate_kind::count);
    NUMORA_RANGE("AVERAGE", aggregate_kind::average);
    NUMORA_RANGE("MAX", aggregate_kind::max);
    NUMORA_RANGE("MIN", aggregate_kind::min);
    NUMORA_RANGE("STD", aggregate_kind::std_dev);
    NUMORA_RANGE("VAR", aggregate_kind::variance);

    table.add("VSUM", 4, [](eval_context& ctx, args_t a, value& out, eval_error& err) {
        function_args args("VSUM", a, err);
        // The kind keeps its default, sum; only the field and the limits are filled in.
        range_query q;
        double column = 0;
        if (!column_arg(args, 0, column) || !pattern_arg(args, 1, q.pattern) ||
            !position_arg(args, 2, q.from) || !position_arg(args, 3, q.to))
            return false;
        // The range is written as a negated condition so that NaN, for which every comparison in
        // it is false, is refused too. 0 passes and means RESULT; 2.5 and 6 fail. The cast below
        // then gets a whole number from 0 to 5.
        if (column != 0 && !(column == std::trunc(column) && column >= 1 && column <= 5))
            return args.fail("argument 1 must be a value column from 1 to 5");
        q.field = static_cast<int>(column);
        aggregate_host* host = host_of(ctx, args);
        if (!host) return false;
        out = value::of_number(host->range_aggregate(q));
        return true;
    });
    table.add("SUMSECT", 1, [](eval_context& ctx, args_t a, value& out, eval_error& err) {
        function_args args("SUMSECT", a, err);
        std::string_view pattern;
        if (!pattern_arg(args, 0, pattern)) return false;
        aggregate_host* host = host_of(ctx, args);
        if (!host) return false;
        // Field 0 is RESULT; VSUMSECT makes the same call with a column of its own.
        out = value::of_number(host->section_sum(0, pattern));
        return true;
    });
    table.add("VSUMSECT", 2, [](eval_context& ctx, args_t a, value& out, eval_error& err) {
        function_args args("VSUMSECT", a, err);
        double column = 0;
        std::string_view pattern;
        if (!column_arg(args, 0, column) || !pattern_arg(args, 1, pattern)) return false;
        // The host is asked for before the column is judged, so outside a sheet even a column of 9
        // is an error, while on a sheet it gives 0. VSUM refuses such a column instead.
        aggregate_host* host = host_of(ctx, args);
        if (!host) return false;
        // A column outside 1 to 5 adds nothing.
        if (column != 0 && !(column == std::trunc(column) && column >= 1 && column <= 5)) {
            out = value::of_number(0);
            return true;
        }
        out = value::of_number(host->section_sum(static_cast<int>(column), pattern));
        return true;
    });
}

const function_table& expression_functions() {
    // The table is built on the first call and shared by all later ones; the language runs this
    // initialisation once even when threads arrive together. Filling it inside the lambda lets the
    // finished table be const.
    static const function_table table = [] {
        function_table t;
        add_standard_library(t);
        add_sheet_functions(t);
        return t;
    }();
    return table;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/evaluator/civil_date.h"

#include <cstdio>

namespace numora {

// Calendar arithmetic on plain year, month and day numbers, and the fixed texts in which dates are
// written and read back. julian_day and from_julian_day are inverse conversions for day
// arithmetic, while add_months works on the fields because months differ in length. The
// conversions and the formatting functions do not check their date, so doubtful fields go through
// is_valid_date first.
bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

bool is_valid_date(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= days_in_month(year, month);
}

// Fliegel and Van Flandern's integer formulas; exact for every Gregorian date
// of years 1 to 9999.
int32_t julian_day(const civil_date& d) {
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the end of the counted year. For 1 January 2000, a is 1, y is 6799 and m is 10, giving
    // 2451545.
    const int a = (14 - d.month) / 12;
    const int y = d.year + 4800 - a;
    const int m = d.month + 12 * a - 3;
    return d.day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

civil_date from_julian_day(int32_t jdn) {
    const int a = jdn + 32044;
    const int b = (4 * a + 3) / 146097;
    const int c = a - 146097 * b / 4;
    const int d = (4 * c + 3) / 1461;
    const int e = c - 1461 * d / 4;
    const int m = (5 * e + 2) / 153;
    civil_date out;
    out.day = e - (153 * m + 2) / 5 + 1;
    // m counts from March as 0, so 10 and 11 wrap to January and February, and m / 10 adds the
    // year below.
    out.month = m + 3 - 12 * (m / 10);
    out.year = 100 * b + d - 4800 + m / 10;
    return out;
}

int week_day(int32_t jdn) {
    // Day 0 of the count was a Monday; shift so that Sunday is 1.
    return static_cast<int>(((jdn + 1) % 7 + 7) % 7) + 1;
}

std::optional<civil_date> add_months(const civil_date& d, int months) {
    const long total = static_cast<long>(d.year) * 12 + (d.month - 1) + months;
    // Rounds down for negative totals too, so that month stays within 1 to 12.
    const long year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    const int month = static_cast<int>(total - year * 12) + 1;
    if (year < 1 || year > 9999) return std::nullopt;
    const int y = static_cast<int>(year);
    // 31 January 2024 plus 1 month gives total 24289, hence February 2024, where last is 29 and
    // replaces the 31.
    const int last = days_in_month(y, month);
    return civil_date{y, month, d.day < last ? d.day : last};
}

std::string display_date_text(const civil_date& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
    return buf;
}

std::string display_date_time_text(const civil_date& d, int hour, int minute, int second) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", d.year, d.month, d.day, hour,
                  minute, second);
    return buf;
}

std::string date_box_text(const civil_date& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.month, d.day, d.year);
    return buf;
}

std::string stored_date_text(const civil_date& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::optional<stored_date_time> read_stored_date_time(std::string_view s) {
    // sscanf needs a terminating zero, which a string_view does not promise.
    const std::string text(s);
    stored_date_time t;
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &t.date.year, &t.date.month,
                              &t.date.day, &t.hour, &t.minute, &t.second);
    if (n < 3 || !is_valid_date(t.date)) return std::nullopt;
    return t;
}

std::string date_constant_body(const civil_date& d) {
    return "^" + display_date_text(d);
}

std::string date_constant_text(const civil_date& d) {
    return "{" + date_constant_body(d) + "}";
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numora {

// A calendar date of the proleptic Gregorian calendar, years 1 to 9999.
struct civil_date {
    int year = 0;
    int month = 0;
    int day = 0;

    friend bool operator==(const civil_date&, const civil_date&) = default;
};

bool is_leap_year(int year);
int days_in_month(int year, int month);
bool is_valid_date(int year, int month, int day);
inline bool is_valid_date(const civil_date& d) {
    return is_valid_date(d.year, d.month, d.day);
}

// Julian day number: the astronomical day count in which 1 January 2000 is
// day 2451545. Dates are carried as day numbers so that differences and
// weekdays are plain arithmetic.
int32_t julian_day(const civil_date& d);
civil_date from_julian_day(int32_t jdn);

// Day of the week, 1 for Sunday to 7 for Saturday.
int week_day(int32_t jdn);

// Moves a date by whole months, keeping the day of the month or taking the
// last day of the target month when it is shorter. Empty when the result
// leaves the years 1 to 9999.
std::optional<civil_date> add_months(const civil_date& d, int months);

// The texts of a date that the program shows, keeps and reads back, each
// spelled here once.

// As dates are shown in grids and written as texts: "yyyy/mm/dd", and with
// the time of day "yyyy/mm/dd hh:mm:ss".
std::string display_date_text(const civil_date& d);
std::string display_date_time_text(const civil_date& d, int hour, int minute, int second);

// As a date box shows a date and DTOC writes one: "mm/dd/yyyy".
std::string date_box_text(const civil_date& d);

// As the table store keeps a date: "yyyy-mm-dd".
std::string stored_date_text(const civil_date& d);

// A date-time as the table store keeps it, "yyyy-mm-dd hh:mm:ss", read
// back; the time, or its last parts, may be missing (they count as 0).
struct stored_date_time {
    civil_date date;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
std::optional<stored_date_time> read_stored_date_time(std::string_view s);

// A date constant of an expression, "{^yyyy/mm/dd}", and what stands
// between its braces, "^yyyy/mm/dd".
std::string date_constant_text(const civil_date& d);
std::string date_constant_body(const civil_date& d);

}  // namespace numora

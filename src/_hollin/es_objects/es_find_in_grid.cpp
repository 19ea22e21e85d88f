// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/es_find_in_grid.h"

#include <cmath>
#include <cstdlib>

#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_grid.h"
#include "platform/desktop/prompter.h"
#include "platform/evaluator/civil_date.h"
#include "platform/text.h"

namespace numora {

using tablestore::field_type;

namespace {

// Searches the rows a grid has loaded for a typed text and moves the grid to the hit.
// es_find_in_grid::Find hands its text to es_find_next, which trims and upper-cases it once and
// then tries one cell after another through es_find_matches. That function picks the comparison
// from the column and the kind of value; dates go through read_date_time, which turns text into a
// day number and seconds. Each search starts from the grid's current row and Last_column, so Find
// moves the grid's position after a hit.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// "yyyy/mm/dd", with "/", "-" or "." between the parts, and for a date-time
// an optional " hh:mm[:ss]". The day number and the seconds of the day.
struct date_time {
    std::int32_t day = 0;
    int seconds = 0;
    bool has_time = false;
};

std::optional<date_time> read_date_time(std::string_view s) {
    // Reads at most digits_max digits and leaves i on the first character not taken. A longer run
    // fails at the caller's next check: in "20245/1/1" the year stops at 2024 and "5" is no
    // separator.
    auto number = [&](std::size_t& i, int digits_max) -> std::optional<int> {
        const std::size_t start = i;
        int n = 0;
        while (i < s.size() && is_digit(s[i]) && i - start < static_cast<std::size_t>(digits_max))
            n = n * 10 + (s[i++] - '0');
        if (i == start) return std::nullopt;
        return n;
    };
    std::size_t i = 0;
    const auto y = number(i, 4);
    if (!y || i >= s.size() || (s[i] != '/' && s[i] != '-' && s[i] != '.')) return std::nullopt;
    const char sep = s[i++];
    const auto m = number(i, 2);
    if (!m || i >= s.size() || s[i] != sep) return std::nullopt;
    ++i;
    const auto d = number(i, 2);
    // The date is checked before julian_day turns it into a day number, so 2023/02/29 yields
    // nothing.
    if (!d || !is_valid_date(*y, *m, *d)) return std::nullopt;
    date_time out;
    out.day = julian_day({*y, *m, *d});
    if (i == s.size()) return out;
    if (s[i] != ' ' && s[i] != 'T') return std::nullopt;
    ++i;
    const auto h = number(i, 2);
    if (!h || i >= s.size() || s[i] != ':') return std::nullopt;
    ++i;
    const auto mi = number(i, 2);
    if (!mi) return std::nullopt;
    int sec = 0;
    if (i < s.size() && s[i] == ':') {
        ++i;
        const auto se = number(i, 2);
        if (!se) return std::nullopt;
        sec = *se;
    }
    // Text left over after the time makes the whole reading fail. For 01:02:03 the seconds come to
    // 3600 + 120 + 3 = 3723.
    if (i != s.size() || *h > 23 || *mi > 59 || sec > 59) return std::nullopt;
    out.has_time = true;
    out.seconds = *h * 3600 + *mi * 60 + sec;
    return out;
}

// The tolerance grows with the typed number a but is at least 1e-9; for a = 1000000 it is 0.001.
bool same_number(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
}

}  // namespace

bool es_find_matches(const es_grid& grid, std::size_t row, std::size_t column,
                     std::string_view wanted) {
    if (wanted.empty() || column >= grid.columns().size()) return false;
    const es_grid_column& c = grid.columns()[column];
    if (c.command_button) return false;
    if (c.linked)
        return to_upper_ascii(grid.cell_text(row, column)).find(wanted) != std::string::npos;
    const value v = grid.cell_value(row, column);
    // Handled before the switch, because the stored text would otherwise be searched as a plain
    // string and "2024/03/05" would miss "2024-03-05".
    if (c.type == field_type::datetime) {
        // Kept as the text yyyy-mm-dd hh:mm:ss.
        const auto looked = read_date_time(wanted);
        const auto held = v.is_text() ? read_date_time(trimmed(v.text)) : std::nullopt;
        if (!looked || !held) return false;
        // A date typed without a time has 0 seconds, so it equals only a date-time at midnight.
        return looked->day == held->day && looked->seconds == held->seconds;
    }
    switch (v.kind) {
        case value_kind::text:
            return to_upper_ascii(v.text).find(wanted) != std::string::npos;
        case value_kind::number: {
            // "-5" and ".5" therefore match no number. strtod stops at the first character it
            // cannot use, so "12A" is compared as 12.
            if (!is_digit(wanted.front())) return false;
            const std::string text(wanted);
            return same_number(std::strtod(text.c_str(), nullptr), v.number);
        }
        case value_kind::date: {
            const auto looked = read_date_time(wanted);
            // A typed time rules out a plain date, even when it is 00:00.
            return looked && !looked->has_time && looked->day == v.date;
        }
        case value_kind::logical:
            return std::string_view(v.logical ? ".T.Y." : ".F.N.").find(wanted) !=
                   std::string_view::npos;
        case value_kind::empty:
            return false;
    }
    return false;
}

std::optional<es_grid_cell> es_find_next(const es_grid& grid, std::string_view text) {
    const std::string wanted = to_upper_ascii(trimmed(text));
    if (wanted.empty() || grid.row_count() == 0) return std::nullopt;
    const std::size_t start = grid.current_row().value_or(0);
    for (std::size_t r = start; r < grid.row_count(); ++r)
        for (std::size_t c = 0; c < grid.columns().size(); ++c) {
            // Last_column counts shown positions from 1, while c is an index in the collection.
            // With Last_column 2, the columns shown first and second are skipped, in the starting
            // row only.
            if (r == start && grid.display_position(c) <= grid.Last_column) continue;
            if (es_find_matches(grid, r, c, wanted)) return es_grid_cell{r, c};
        }
    return std::nullopt;
}

std::optional<es_grid_cell> es_find_in_grid::Find() {
    const auto found = es_find_next(grid_, Look_for);
    if (!found) {
        messages_.warning("Value not found !", "!");
        return std::nullopt;
    }
    grid_.set_current_row(found->row);
    // The next "Find" goes on after the cell found.
    grid_.BeforeRowColChange(grid_.display_position(found->column));
    return found;
}

}  // namespace numora

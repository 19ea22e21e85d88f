// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_filter_date.h"

#include "_hollin/HollinProc/value_text.h"

namespace numora {

using namespace tablestore;

namespace {

// A bound of the date range. The empty date is the smallest date of all,
// as a person reads the bounds, and an empty bound is the empty date.
condition bound(const std::string& field, compare op, const value& date) {
    // Builds the condition on a date field from a range of dates and optional ranges of months and
    // days, and keeps it as ten text pieces. add_part adds the date range first, then narrow
    // appends further groups, which are joined to it with AND. to_left has to run before add_part
    // if an empty upper bound is to take the lower one. Reading back goes through the small piece
    // helpers, which refuse what is malformed or out of range.
    condition c{field, op, date.is_date() ? date : value{}};
    c.empty_lowest = true;
    return c;
}

condition part_of(const std::string& field, field_part part, compare op, int n) {
    condition c{field, op, value::of_number(n)};
    c.part = part;
    return c;
}

std::string date_piece(const value& v) {
    // The empty date is written as an empty piece, which date_from_piece turns back into the empty
    // value.
    return v.is_date() ? value_payload(v) : std::string();
}

std::optional<value> date_from_piece(const std::string& piece) {
    if (piece.empty()) return value{};
    auto v = value_from_payload('D', piece);
    if (!v) return std::nullopt;
    const civil_date d = from_julian_day(v->date);
    // A piece can read as a date and still hold a day number that gives no valid calendar date.
    if (!is_valid_date(d)) return std::nullopt;
    return v;
}

std::optional<int> int_from_piece(const std::string& piece, int lowest, int highest) {
    auto v = value_from_payload('N', piece);
    // Only whole numbers pass: 3.5 is cut to 3, differs from it and is refused.
    if (!v || v->number != static_cast<int>(v->number)) return std::nullopt;
    const int n = static_cast<int>(v->number);
    if (n < lowest || n > highest) return std::nullopt;
    return n;
}

}  // namespace

void e_filter_date::to_left() {
    // When From_Value is empty as well, the upper bound stays the empty date.
    if (!To_Value.is_date()) To_Value = From_Value;
}

void e_filter_date::add_part(filter_expression& into) {
    const std::string from_words = date_words(From_Value);
    const std::string to_words = date_words(To_Value);
    if (inside()) {
        // Every date lies at or above the empty date: no lower bound then.
        if (From_Value.is_date()) into.all_of(bound(Field, compare::greater_equal, From_Value));
        into.all_of(bound(Field, compare::less_equal, To_Value));
        into.add_words(Caption + " between " + from_words + " and " + to_words);
    } else {
        // With an empty From_Value nothing lies below the lower bound, so only dates after
        // To_Value can match.
        into.any_of(
            {bound(Field, compare::less, From_Value), bound(Field, compare::greater, To_Value)});
        into.add_words("(" + Caption + " less " + from_words + " or greater " + to_words + ")");
    }
    auto narrow = [&](bool on, bool negated, int first, int last, field_part part,
                      const char* name) {
        if (!on) return;
        // Months 6 to 8 with NOT give one group, month below 6 or above 8, which keeps January to
        // May and September to December. Without NOT the two limits are separate groups and must
        // both hold.
        if (negated)
            into.any_of({part_of(Field, part, compare::less, first),
                         part_of(Field, part, compare::greater, last)});
        else {
            into.all_of(part_of(Field, part, compare::greater_equal, first));
            into.all_of(part_of(Field, part, compare::less_equal, last));
        }
        into.add_words(std::string(negated ? "NOT " : "") + name + " of: " + Caption + " between " +
                       std::to_string(first) + " and " + std::to_string(last));
    };
    narrow(Months_On, Months_Not, Month_From, Month_To, field_part::month, "Months");
    narrow(Days_On, Days_Not, Day_From, Day_To, field_part::day, "Days");
}

std::vector<std::string> e_filter_date::bound_settings() const {
    auto flag = [](bool b) { return std::string(b ? "T" : "F"); };
    // The order here is the format: take_bound_settings reads the pieces by index, so a change in
    // one needs the same change in the other, and texts already stored would no longer fit.
    return {
        date_piece(From_Value),   date_piece(To_Value), flag(Months_On), std::to_string(Month_From),
        std::to_string(Month_To), flag(Months_Not),     flag(Days_On),   std::to_string(Day_From),
        std::to_string(Day_To),   flag(Days_Not)};
}

bool e_filter_date::take_bound_settings(const std::vector<std::string>& p) {
    if (p.size() != 10) return false;
    auto flag = [](const std::string& s) -> std::optional<bool> {
        if (s == "T") return true;
        if (s == "F") return false;
        return std::nullopt;
    };
    // Everything is parsed into locals first. The members are assigned only after the check of all
    // ten, so a single bad piece leaves the condition untouched, as take_settings_text needs.
    const auto from = date_from_piece(p[0]);
    const auto to = date_from_piece(p[1]);
    const auto months_on = flag(p[2]);
    const auto month_from = int_from_piece(p[3], 1, 12);
    const auto month_to = int_from_piece(p[4], 1, 12);
    const auto months_not = flag(p[5]);
    const auto days_on = flag(p[6]);
    const auto day_from = int_from_piece(p[7], 1, 31);
    const auto day_to = int_from_piece(p[8], 1, 31);
    const auto days_not = flag(p[9]);
    if (!from || !to || !months_on || !month_from || !month_to || !months_not || !days_on ||
        !day_from || !day_to || !days_not)
        return false;
    From_Value = *from;
    To_Value = *to;
    Months_On = *months_on;
    Month_From = *month_from;
    Month_To = *month_to;
    Months_Not = *months_not;
    Days_On = *days_on;
    Day_From = *day_from;
    Day_To = *day_to;
    Days_Not = *days_not;
    return true;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_filter_date.h"

#include "_hollin/HollinProc/value_text.h"

namespace numora {

using namespace tablestore;

namespace {

// The table store keeps the empty date as no value, which compares with
// nothing; here it is the smallest date, as the dates a person types know
// it. Each bound therefore becomes the conditions below.
condition empty_date(const std::string& field) { return {field, compare::is_empty, {}}; }

condition not_empty_date(const std::string& field) {
    condition c{field, compare::is_empty, {}};
    c.negate = true;
    return c;
}

// field >= bound, as a group that must hold; none when every date holds.
std::vector<condition> at_least(const std::string& field, const value& bound) {
    if (!bound.is_date()) return {};
    return {{field, compare::greater_equal, bound}};
}

// field <= bound.
std::vector<condition> at_most(const std::string& field, const value& bound) {
    if (!bound.is_date()) return {empty_date(field)};
    return {empty_date(field), {field, compare::less_equal, bound}};
}

// The alternatives of field < bound (none holds below the empty date).
std::vector<condition> below(const std::string& field, const value& bound) {
    if (!bound.is_date()) return {};
    return {empty_date(field), {field, compare::less, bound}};
}

// The alternatives of field > bound.
std::vector<condition> above(const std::string& field, const value& bound) {
    if (!bound.is_date()) return {not_empty_date(field)};
    return {{field, compare::greater, bound}};
}

condition part_of(const std::string& field, field_part part, compare op, int n) {
    condition c{field, op, value::of_number(n)};
    c.part = part;
    return c;
}

std::string date_piece(const value& v) { return v.is_date() ? value_payload(v) : std::string(); }

std::optional<value> date_from_piece(const std::string& piece) {
    if (piece.empty()) return value{};
    auto v = value_from_payload('D', piece);
    if (!v) return std::nullopt;
    const civil_date d = from_julian_day(v->date);
    if (!is_valid_date(d)) return std::nullopt;
    return v;
}

std::optional<int> int_from_piece(const std::string& piece, int lowest, int highest) {
    auto v = value_from_payload('N', piece);
    if (!v || v->number != static_cast<int>(v->number)) return std::nullopt;
    const int n = static_cast<int>(v->number);
    if (n < lowest || n > highest) return std::nullopt;
    return n;
}

}  // namespace

void e_filter_date::to_left() {
    if (!To_Value.is_date()) To_Value = From_Value;
}

void e_filter_date::add_part(filter_expression& into) {
    const std::string from_words = date_words(From_Value);
    const std::string to_words = date_words(To_Value);
    if (inside()) {
        if (auto g = at_least(Field, From_Value); !g.empty()) into.any_of(std::move(g));
        into.any_of(at_most(Field, To_Value));
        into.add_words(Caption + " between " + from_words + " and " + to_words);
    } else {
        std::vector<condition> outside = below(Field, From_Value);
        for (condition& c : above(Field, To_Value)) outside.push_back(std::move(c));
        into.any_of(std::move(outside));
        into.add_words("(" + Caption + " less " + from_words + " or greater " + to_words + ")");
    }
    auto narrow = [&](bool on, bool negated, int first, int last, field_part part, const char* name) {
        if (!on) return;
        if (negated)
            into.any_of({part_of(Field, part, compare::less, first), part_of(Field, part, compare::greater, last)});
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
    return {date_piece(From_Value), date_piece(To_Value),   flag(Months_On),        std::to_string(Month_From),
            std::to_string(Month_To), flag(Months_Not),     flag(Days_On),          std::to_string(Day_From),
            std::to_string(Day_To),   flag(Days_Not)};
}

bool e_filter_date::take_bound_settings(const std::vector<std::string>& p) {
    if (p.size() != 10) return false;
    auto flag = [](const std::string& s) -> std::optional<bool> {
        if (s == "T") return true;
        if (s == "F") return false;
        return std::nullopt;
    };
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
    if (!from || !to || !months_on || !month_from || !month_to || !months_not || !days_on || !day_from ||
        !day_to || !days_not)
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/es_grid_search.h"

#include <algorithm>

#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_grid.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// Turns what is typed into a search box into a move of the grid's current row. A text or number
// search scans the grid's rows for the best match in the order of the searched field, and move_to
// then sets the current row to the landing row for that match. Nothing moves when no row matches.
// The grid is read anew on each search, while the text mode is kept here and in the program
// registry, where the next search window finds it.
std::string text_of(const value& v) {
    return v.is_text() ? v.text : std::string();
}

// A value that is not a number counts as 0, so an empty cell takes part in find_number as a zero.
double number_of(const value& v) {
    return v.is_number() ? v.number : 0.0;
}

// Values of different kinds are never equal, two empty ones are. Texts compare without trailing
// blanks, so "AB" equals "AB  ", but case still counts.
bool same_value(const value& a, const value& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case value_kind::text:
            return trim_trailing(a.text) == trim_trailing(b.text);
        case value_kind::number:
            return a.number == b.number;
        case value_kind::logical:
            return a.logical == b.logical;
        case value_kind::date:
            return a.date == b.date;
        case value_kind::empty:
            return true;
    }
    return false;
}

}  // namespace

es_grid_search::es_grid_search(es_grid& grid, program_registry& registry, std::string_view field,
                               char type, std::string_view key)
    : grid_(grid),
      registry_(registry),
      field_(to_upper_ascii(trimmed(field))),
      type_(type == 'N' || type == 'n' ? 'N' : 'C'),
      key_(to_upper_ascii(trimmed(key))),
      alias_(grid.RecordSource) {
    // A missing variable, or one holding anything but 1 or 2, leaves mode_ at its default of 1.
    if (const value* v = registry_.find(mode_variable);
        v && v->is_number() && (v->number == 1 || v->number == 2))
        mode_ = static_cast<int>(v->number);
}

void es_grid_search::set_mode(int mode) {
    if (mode != 1 && mode != 2) return;
    mode_ = mode;
    registry_.set_number(mode_variable, mode);
}

int es_grid_search::field_width() const {
    const auto* t = grid_.table();
    return t ? t->width(field_) : 0;
}

std::string es_grid_search::input_mask() const {
    if (type_ == 'N') return std::string(number_mask);
    // A width of 0, as when the grid has no table, still gives one "X"; the lower bound also keeps
    // a negative width from becoming a huge length in the cast.
    return std::string(static_cast<std::size_t>(std::max(field_width(), 1)), 'X');
}

std::optional<std::size_t> es_grid_search::find_text(std::string_view left_of_cursor) const {
    std::string wanted = to_upper_ascii(trimmed(left_of_cursor));
    std::erase(wanted, '\'');
    if (wanted.empty()) return std::nullopt;
    // The first match in the order of the field: its value, then the record order.
    std::optional<std::size_t> best;
    std::string best_value;
    for (std::size_t i = 0; i < grid_.row_count(); ++i) {
        const std::string held(trim_trailing(text_of(grid_.row_at(i).get(field_))));
        // With "AN" wanted, mode 1 takes "Andes" and "Ant" but not "Banana"; mode 2 takes all
        // three.
        const bool match = mode_ == 2 ? to_upper_ascii(held).find(wanted) != std::string::npos
                                      : to_upper_ascii(trimmed(held)).rfind(wanted, 0) == 0;
        if (!match) continue;
        // Matching ignores case, but this order does not: "Zeta" comes before "alpha". The strict
        // comparison keeps the earliest record among equal values.
        if (!best || held < best_value) {
            best = i;
            best_value = held;
        }
    }
    return best;
}

std::optional<std::size_t> es_grid_search::find_number(double n) const {
    std::optional<std::size_t> below, above;
    for (std::size_t i = 0; i < grid_.row_count(); ++i) {
        const double v = number_of(grid_.row_at(i).get(field_));
        // With the values 10, 20 and 30, searching 25 lands on 20, and searching 5 finds nothing
        // below and lands on 10. Of equal values the first row wins.
        if (v <= n) {
            if (!below || v > number_of(grid_.row_at(*below).get(field_))) below = i;
        } else if (!above || v < number_of(grid_.row_at(*above).get(field_))) {
            above = i;
        }
    }
    return below ? below : above;
}

std::optional<std::size_t> es_grid_search::landing_row(std::size_t found) const {
    const std::string& by = key_.empty() ? field_ : key_;
    const value wanted = grid_.row_at(found).get(by);
    // When several rows share the key value, the first in grid order is taken, which may stand
    // above the row found.
    for (std::size_t i = 0; i < grid_.row_count(); ++i)
        if (same_value(grid_.row_at(i).get(by), wanted)) return i;
    return found;
}

bool es_grid_search::move_to(std::optional<std::size_t> found) {
    if (!found) return false;
    grid_.set_current_row(landing_row(*found));
    return true;
}

bool es_grid_search::search_text(std::string_view left_of_cursor) {
    return move_to(find_text(left_of_cursor));
}

bool es_grid_search::search_number(double n) {
    return move_to(find_number(n));
}

}  // namespace numora

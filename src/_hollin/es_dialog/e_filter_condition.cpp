// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_filter_condition.h"

#include <algorithm>
#include <cstdio>

#include "_hollin/HollinProc/value_text.h"
#include "_hollin/es_app/program_registry.h"
#include "platform/evaluator/civil_date.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

// Holds what the kinds of condition share: gathering conditions and words into a
// filter_expression, and keeping a condition's state as one text in the registry.
// make_filter_expression and settings_text call the parts each kind supplies, and
// take_settings_text hands the kind the pieces it wrote itself. The number, date and settings
// helpers below give the kinds one way of writing and reading values. An empty group is dropped
// here, so any_of without conditions adds nothing.
void filter_expression::any_of(std::vector<condition> group) {
    if (!group.empty()) conditions.push_back(std::move(group));
}

void filter_expression::add_words(std::string_view part) {
    if (!words.empty()) words += words_separator;
    words += part;
}

void e_filter_condition::make_filter_expression(filter_expression& into) {
    if (!On) return;
    add_part(into);
}

const std::string& e_filter_condition::operation_text() const {
    // Static strings, because the caller gets a reference that must outlive the call.
    static const std::string texts[] = {std::string(operation_texts[0]),
                                        std::string(operation_texts[1])};
    return texts[inside() ? 0 : 1];
}

std::string e_filter_condition::memvar(std::string_view mask) const {
    return std::string(mask) + "_" + to_upper_ascii(Field) + "_" + to_upper_ascii(Table);
}

std::string e_filter_condition::settings_text() const {
    // The check box and the operation come first, then the kind's bounds: a ticked "=" with bounds
    // A and B becomes "1|=|A|B".
    std::vector<std::string> pieces{On ? "1" : "0", operation_text()};
    for (std::string& p : bound_settings()) pieces.push_back(std::move(p));
    return join_settings(pieces);
}

bool e_filter_condition::take_settings_text(std::string_view text) {
    auto pieces = split_settings(text);
    if (!pieces || pieces->size() < 2) return false;
    const std::string& on = (*pieces)[0];
    const std::string& op = (*pieces)[1];
    if ((on != "0" && on != "1") || (op != operation_texts[0] && op != operation_texts[1]))
        return false;
    // The bounds are taken before On and CMP_Operation change, so a refused text leaves the whole
    // condition as it was. This relies on take_bound_settings assigning nothing when it returns
    // false.
    if (!take_bound_settings(std::vector<std::string>(pieces->begin() + 2, pieces->end())))
        return false;
    On = on == "1";
    CMP_Operation = op == operation_texts[0] ? operation::equal : operation::not_equal;
    return true;
}

void e_filter_condition::Preferences_declare_memvars(program_registry& registry,
                                                     std::string_view mask) const {
    registry.set_text(memvar(mask), settings_text());
}

void e_filter_condition::Preferences_store_to_memvar(program_registry& registry,
                                                     std::string_view mask) const {
    registry.set_text(memvar(mask), settings_text());
}

void e_filter_condition::Preferences_load_from_memvar(const program_registry& registry,
                                                      std::string_view mask) {
    if (const value* v = registry.find(memvar(mask)); v && v->is_text())
        take_settings_text(v->text);
}

std::string number_words(double n, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::max(decimals, 0), n);
    std::string s(buf);
    // With 2 decimals -0.004 prints as "-0.00" and loses its sign, while -0.05 has a digit other
    // than zero and keeps it.
    if (s == "-0" || s.rfind("-0.", 0) == 0) {
        // A negative number that rounds to zero is written as zero.
        bool zero = true;
        for (char c : s.substr(1))
            if (c != '0' && c != '.') zero = false;
        if (zero) s.erase(0, 1);
    }
    return s;
}

double number_bound(double n, int width, int decimals) {
    if (const auto fit = numeric_fit(n, width, decimals)) return *fit;
    return n;
}

std::string date_words(const value& date) {
    if (!date.is_date()) return {};
    return date_box_text(from_julian_day(date.date));
}

std::optional<value> date_from_words(std::string_view text) {
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    bool any = false;
    for (char c : text) {
        // Blanks are skipped even between digits, so "1 2/05/2024" reads as month 12.
        if (c == ' ') continue;
        if (c == '/') {
            if (++part > 2) return std::nullopt;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        any = true;
        // The limit of four digits a part also keeps the sum below within an int.
        if (++digits[part] > 4) return std::nullopt;
        parts[part] = parts[part] * 10 + (c - '0');
    }
    if (!any) return value{};
    // Both separators are needed and the year must have exactly four digits: "3/5/2024" passes,
    // "3/5/24" does not. civil_date takes the year first, so the parts change places below.
    if (part != 2 || digits[0] == 0 || digits[1] == 0 || digits[2] != 4) return std::nullopt;
    const civil_date d{parts[2], parts[0], parts[1]};
    if (!is_valid_date(d)) return std::nullopt;
    return value::of_date(julian_day(d));
}

namespace {

bool settings_escape(unsigned char c) {
    // A bar left as it is inside a piece would be read back as a boundary and shift every piece
    // after it.
    return c == '|';
}

}  // namespace

std::string join_settings(const std::vector<std::string>& pieces) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i) out += '|';
        out += percent_escape(pieces[i], settings_escape);
    }
    return out;
}

std::optional<std::vector<std::string>> split_settings(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        auto piece =
            percent_unescape(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (!piece) return std::nullopt;
        out.push_back(std::move(*piece));
        // The text after the last bar is a piece too, even when it is empty: "1|=|" gives three
        // pieces. Without this an empty last bound would be lost and the kind's count of pieces
        // would fail.
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

}  // namespace numora

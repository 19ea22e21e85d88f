// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/numora_weight_calc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "_hollin/HollinProc/hollin_proc.h"
#include "platform/text.h"

namespace numora {

// The gram row weighs 1, so the current weight can stand as the quantity unchanged: 30 with a dish
// of 100 g opens with the result 30 * 1 * 100 / 100 = 30.
numora_weight_calc::numora_weight_calc(const weight_calc_request& request)
    : food_name_(request.food_name),
      quantity_(field_value(request.weight)),
      offered_dish_weight_(request.dish_weight.has_value()) {
    units_.reserve(request.units.size() + 1);
    units_.push_back({std::string(gram_units), 1});
    units_.insert(units_.end(), request.units.begin(), request.units.end());
    current_ = 0;
    if (request.dish_weight) dish_weight_ = field_value(*request.dish_weight);
    recompute();
}

double numora_weight_calc::field_value(double v) {
    // Tested before the clamp, which would let NaN through; infinity also becomes 0, not the
    // largest number.
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, 0.0, largest_number);
    return std::round(v * 100) / 100;
}

// "12,5" gives 12.5, and a lone point gives 0 like an empty text. "1.234", a second point and any
// sign are refused. Leading zeros count as digits, so "00000001" is too long.
std::optional<double> numora_weight_calc::parse_field(std::string_view text) {
    const std::string_view t = trim_blanks(text);
    double whole = 0;
    double fraction = 0;
    int digits = 0;
    int decimals_seen = 0;
    bool point = false;
    for (char c : t) {
        if (c == '.' || c == ',') {
            if (point) return std::nullopt;
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (point) {
                if (++decimals_seen > decimals) return std::nullopt;
                fraction += (c - '0') * std::pow(10.0, -decimals_seen);
            } else {
                if (++digits > integer_digits) return std::nullopt;
                whole = whole * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    // The rounding also removes the binary residue left by adding up powers of ten.
    return field_value(whole + fraction);
}

std::string numora_weight_calc::field_text(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", field_value(v));
    return E_TruncZero(text);
}

double numora_weight_calc::food_weight(const food_unit* unit, double quantity, double dish_weight) {
    // For example, 2 measures of 15 g in a dish of 300 g make 15 * 2 * 100 / 300 = 10 g. The test
    // for 0 also keeps the division defined.
    if (!unit || unit->WEIGHT == 0 || dish_weight == 0) return 100;
    return unit->WEIGHT * quantity * 100 / dish_weight;
}

void numora_weight_calc::recompute() {
    const food_unit* unit = current_ && *current_ < units_.size() ? &units_[*current_] : nullptr;
    // The result field holds two decimals, and what it shows is what the
    // dish gets.
    result_ = std::round(food_weight(unit, quantity_, dish_weight_) * 100) / 100;
}

void numora_weight_calc::set_current_unit(std::optional<std::size_t> row) {
    // A row past the end counts as no row, and the result then becomes 100.
    if (row && *row >= units_.size()) row.reset();
    if (row == current_) return;
    current_ = row;
    recompute();
}

void numora_weight_calc::leave_quantity(double v) {
    v = field_value(v);
    // An exact comparison is enough, as both sides have been rounded by field_value.
    if (v == quantity_) return;
    quantity_ = v;
    recompute();
}

void numora_weight_calc::leave_dish_weight(double v) {
    v = field_value(v);
    if (v == dish_weight_) return;
    dish_weight_ = v;
    recompute();
}

weight_calc_result numora_weight_calc::ok() const {
    weight_calc_result r;
    r.weight = result_;
    // Without an offered dish weight the default of 100 serves only the calculation and is not
    // handed back.
    if (offered_dish_weight_) r.dish_weight = dish_weight_;
    return r;
}

}  // namespace numora

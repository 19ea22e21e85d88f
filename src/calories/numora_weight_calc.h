// SPDX-License-Identifier: GPL-3.0-or-later
// The weight calculator "Food weight calculation" as core sees it: how many
// grams of a food go into 100 g of a dish, worked out from a household
// measure of the food, how many of them the dish takes, and what the whole
// dish weighs. A gram is always offered as the first measure, so that a
// weight known in grams can be entered as it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calories/weight_calc_request.h"

namespace numora {

class numora_weight_calc {
public:
    static constexpr std::string_view caption = "Food weight calculation";
    static constexpr std::string_view gram_units = "g";
    static constexpr double default_dish_weight = 100;
    // The number fields take up to 7 digits before the point and 2 after it.
    static constexpr int integer_digits = 7;
    static constexpr int decimals = 2;
    static constexpr double largest_number = 9999999.99;

    // The gram row in front of the request's measures, and current; the
    // quantity is the current weight; the dish weight is the one offered,
    // else 100. The result is computed at once.
    explicit numora_weight_calc(const weight_calc_request& request);

    const std::string& food_name() const { return food_name_; }
    const std::vector<food_unit>& units() const { return units_; }
    std::optional<std::size_t> current_unit() const { return current_; }
    double quantity() const { return quantity_; }
    double dish_weight() const { return dish_weight_; }
    double result() const { return result_; }

    // The current measure moved (none: no row); the result follows.
    void set_current_unit(std::optional<std::size_t> row);
    // The user left "Units quantity" or "Dish weight": the value as the
    // field holds it, and the result again when it changed.
    void leave_quantity(double v);
    void leave_dish_weight(double v);

    // "Ok": the result and, when the caller offered a dish weight, the dish
    // weight shown. "Cancel": 0 and nothing.
    weight_calc_result ok() const;
    static weight_calc_result cancel() { return {}; }

    // A number as the fields hold it: within 0 and 9999999.99, rounded half
    // away from zero to 2 decimals.
    static double field_value(double v);
    // What a number field takes: up to 7 digits, then a point (or a comma)
    // and up to 2 decimals, blanks around it; an empty text is 0. Nothing
    // for any other text.
    static std::optional<double> parse_field(std::string_view text);
    // A number as the fields show it: two decimals, trailing zeros cut.
    static std::string field_text(double v);
    // Grams of the food in 100 g of a dish of that weight: 100 when there is
    // no measure, the measure weighs nothing or the dish does.
    static double food_weight(const food_unit* unit, double quantity, double dish_weight);

private:
    void recompute();

    std::string food_name_;
    std::vector<food_unit> units_;
    std::optional<std::size_t> current_;
    double quantity_ = 0;
    double dish_weight_ = default_dish_weight;
    bool offered_dish_weight_ = false;
    double result_ = 0;
};

}  // namespace numora

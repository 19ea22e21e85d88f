// SPDX-License-Identifier: GPL-3.0-or-later
// What the weight calculator (Numora_Weight_Calc) is given and gives back.
// Its callers (the dishes manager and the calorie sheet) copy the food's
// measures into the temporary table _food_units and hand the rows over.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace numora {

struct food_unit {
    std::string UNITS;
    double WEIGHT = 0;  // grams of one such measure
};

struct weight_calc_request {
    std::string food_name;
    double weight = 0;  // grams of the food in 100 g of the dish now
    std::vector<food_unit> units;
    // The dish weight the caller offers as an in-out value; none: the
    // calculator starts from 100 and hands nothing back.
    std::optional<double> dish_weight;
};

struct weight_calc_result {
    double weight = 0;  // 0: cancelled
    // The dish weight shown at "Ok", when the caller offered one.
    std::optional<double> dish_weight;
};

}  // namespace numora

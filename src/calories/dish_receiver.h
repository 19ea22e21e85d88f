// SPDX-License-Identifier: GPL-3.0-or-later
// What the dishes manager hands its outcome to: the calculation document in
// the calorie layout. "Ok" calls Dish_Selected while the chosen dish is the
// current record of the alias; "Empty" calls Empty_Dish. "Cancel" calls
// neither.
#pragma once

#include <string_view>

namespace numora {

class dish_receiver {
public:
    virtual ~dish_receiver() = default;
    virtual void Dish_Selected(std::string_view alias) = 0;
    virtual void Empty_Dish() = 0;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of the calorie mode that other windows open: the foods list,
// the dishes manager and the weight calculator. Each is modal over its
// caller, stays above the other windows, and works in the caller's data
// session, so that the tables it positions are the caller's.
#pragma once

#include <memory>

#include "calories/dish_receiver.h"
#include "calories/weight_calc_request.h"

class QWidget;

namespace numora {
struct app_context;
class es_data_session;
class es_pform;
}  // namespace numora

namespace numora::ui {

// The foods list (Numora_Foods) with the caption "Foods" over the alias
// numora_foods; "Ok" calls set_found of the receiver with the chosen food
// current. False when it could not open (the reason has been shown).
bool show_numora_foods(const app_context& context, std::shared_ptr<es_data_session> session,
                       QWidget* parent, es_pform& receiver);

// The dishes manager (the form Dishes); its "Ok" and "Empty" reach the
// receiver. False when it could not open.
bool show_dishes(const app_context& context, std::shared_ptr<es_data_session> session,
                 QWidget* parent, dish_receiver& receiver);

// The weight calculator "Food weight calculation".
weight_calc_result show_weight_calculator(QWidget* parent, const weight_calc_request& request);

}  // namespace numora::ui

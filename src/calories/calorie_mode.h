// SPDX-License-Identifier: GPL-3.0-or-later
// What the calorie layout adds to the calculation document: foods and dishes
// written into the sheet as the dish totals expect them, the weight of a
// food through the weight calculator, deleting a food or a whole dish, the
// meal groups the calories panel offers, and the names of earlier calorie
// calculations. The document owns it and forwards its operations of the
// same names; the windows it opens it asks of its window (calorie_window).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calories/dish_receiver.h"
#include "calories/weight_calc_request.h"

namespace numora {

class e_calculator_object;
class es_pform;

// One meal of the group box: its text, the Identifier of its groups record
// and the name that record is created with.
struct meal_group {
    std::string_view box_text;
    std::string_view ident;
    std::string_view name;
};
inline constexpr std::array<meal_group, 7> meal_groups = {{
    {"Breakfast", "BREAKFAST_", "Breakfast (calorie calculation)"},
    {"Dinner", "DINNER____", "Dinner (calorie calculation)"},
    {"Supper", "SUPPER____", "Supper (calorie calculation)"},
    {"Lunch 1", "LUNCH_1___", "Lunch 1 (calorie calculation)"},
    {"Lunch 2", "LUNCH_2___", "Lunch 2 (calorie calculation)"},
    {"Lunch 3", "LUNCH_3___", "Lunch 3 (calorie calculation)"},
    {"Other", "OTHER_____", "Other (calorie calculation)"},
}};
// The box position (1 to 7) of a calculation's group: any group that is not
// one of the meals, an empty one too, is "Other".
int meal_position_of(std::string_view group_ident);

// What the calorie operations ask of the window that shows the document.
class calorie_window {
public:
    virtual ~calorie_window() = default;
    // The foods list over numora_foods; its choice reaches the receiver.
    // False when it could not open.
    virtual bool show_foods(es_pform& receiver) = 0;
    // The dishes manager; "Ok" and "Empty" reach the receiver.
    virtual bool show_dishes(dish_receiver& receiver) = 0;
    virtual weight_calc_result show_weight_calculator(const weight_calc_request& request) = 0;
    // The pop-up of names; nothing when it was dismissed.
    virtual std::optional<std::string> choose_name(const std::vector<std::string>& names) = 0;
};

class calorie_mode {
public:
    static constexpr std::string_view foods_missing_question =
        "Could not open a table with foods! May be a file is absent ? Do you want to download "
        "a large list of a foods from the site ?";
    static constexpr std::string_view foods_small_question =
        "A foods list is too small! Do you want to download a large list of a foods from the "
        "site ? (Existing foods will be replaced!)";
    static constexpr std::string_view no_units_warning =
        "Alternative units was not defined for a food !";
    static constexpr std::string_view no_names_warning =
        "There are no saved calories calculations !";
    // A food list with fewer records than this is offered the download.
    static constexpr long large_food_list = 2000;

    explicit calorie_mode(e_calculator_object& document);
    calorie_mode(const calorie_mode&) = delete;
    calorie_mode& operator=(const calorie_mode&) = delete;

    void set_window(calorie_window* window) { window_ = window; }

    // --- foods and dishes ------------------------------------------------------------
    // Opens the foods list (after the download questions); true when it was
    // shown.
    bool Insert_Food(es_pform& receiver);
    // The chosen food is the current record of the alias: a food line below
    // the current line, then its weight (silently). True when inserted.
    bool Food_Set_Found(std::string_view alias);
    bool Insert_Dish(dish_receiver& receiver);
    // The chosen dish is the current record of the alias: its header and
    // its foods at the end of the sheet. True when inserted.
    bool Dish_Selected(std::string_view alias);
    // An "Empty dish" header at the end, current, for the foods to come.
    void Empty_Dish();
    // The weight calculator for the current food line; silent: no message
    // when the food has no measures. True when a weight was stored.
    bool Calc_Weight(bool silent);
    bool Delete_Food();
    bool Delete_Dish();
    // The small-food-list question was answered No in this document.
    bool Foods_asked() const { return foods_asked_; }

    // --- the meal group ----------------------------------------------------------------
    // The meal at the box position becomes the calculation's group, its
    // groups record made when missing. False when groups cannot be opened.
    bool set_group(int position);
    // The box position of the calculation's group.
    int group_position();

    // --- names ---------------------------------------------------------------------------
    // The distinct names of the stored calorie calculations, sorted.
    std::vector<std::string> calorie_names();
    // The names pop-up: the chosen name into the name box. False when there
    // is none to choose (the reason has been shown) or none was chosen.
    bool choose_name();

private:
    bool offer_food_list_download(std::string_view question);
    void open_food_list_page();
    std::vector<food_unit> food_units(std::string_view food_ident);
    // The food line at the row takes the place of the cell typed in next.
    void go_to_weight(std::size_t row);

    e_calculator_object& document_;
    calorie_window* window_ = nullptr;
    bool foods_asked_ = false;
};

}  // namespace numora

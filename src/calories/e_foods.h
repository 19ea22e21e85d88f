// SPDX-License-Identifier: GPL-3.0-or-later
// The foods list: the editable list of numora_foods with, under it, the
// measures (numora_foods_weight) and the nutrient rows
// (numora_foods_nutrients) of the current food. Both lower grids follow the
// current food; their buttons add, edit and delete rows of that food, and
// changes are written to the tables as they are made.
//
// A nutrient is added through a nested list of the nutrient catalogue
// (choose_nutrient, opened by the window) whose PForm is this list: its
// choice arrives in set_found. The catalogue is open twice: under its own
// name for that list, and under nutrient_names_alias for the names the
// nutrients grid shows, so that moving about in the nested list does not
// move the names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "_hollin/es_dialog/e_dialog_list.h"
#include "_hollin/es_dialog/es_pform.h"
#include "calories/e_foods_grid.h"
#include "platform/observer.h"

namespace numora {

// A rectangle of the window's layout, in pixels.
struct foods_rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const foods_rect&, const foods_rect&) = default;
};

// Where check_sizes puts the grids and the buttons beside the lower ones.
struct foods_layout {
    foods_rect foods;
    foods_rect measures;
    foods_rect measure_buttons[3];
    foods_rect nutrients;
    foods_rect nutrient_buttons[3];
};

class e_foods final : public e_dialog_list, public es_pform {
public:
    static constexpr std::string_view nutrient_names_alias = "nutrient_names";
    static constexpr std::string_view measure_question = "Add a new measure for current food ?";
    static constexpr std::string_view delete_measure_question = "Delete current measure ?";
    static constexpr std::string_view delete_nutrient_question = "Delete current nutrient ?";
    static constexpr std::string_view question_title = "Confirm !";
    static constexpr std::string_view nutrients_caption = "Nutrients";
    // Measures are browsed in green, nutrient rows in dark red.
    static constexpr rgb_colour measures_colour{0, 128, 0};
    static constexpr rgb_colour nutrients_colour{128, 0, 0};

    explicit e_foods(es_form_data& form);
    ~e_foods() override;

    // The list of the foods, then the measures, the nutrient rows and the
    // catalogue (twice); false, with the reason shown, when one of them
    // cannot be opened.
    bool init_list(std::string_view alias, std::string_view key = {}, std::string_view except = {},
                   new_record_action action = {}) override;

    e_foods_grid& measures() { return measures_; }
    e_foods_grid& nutrients() { return nutrients_; }
    // IDENT of the current food; empty without one.
    std::string current_food() const;

    // "Add measure": after the question, a measure of the current food with
    // a new ITEM_IDENT, shown current in the edited measures grid.
    bool add_measure();
    // "Edit measures".
    bool edit_measures();
    // "Delete current measure", after its question.
    bool delete_measure();
    // "Add nutrient": opens the nested list (choose_nutrient) with the
    // child-window flag raised; nothing without a current food.
    bool add_nutrient();
    // "Edit units": only the amounts of the nutrients grid are edited.
    bool edit_units();
    // "Delete current unit": the current nutrient row, after its question.
    bool delete_unit();

    // The nutrient chosen in the nested list is the current record of the
    // alias: a row of it for the current food, the whole grid edited so
    // that the amount is typed at once.
    void set_found(std::string_view alias) override;

    // Opens the nested list "Nutrients" over numora_nutrients with this list
    // as its PForm; the window sets it.
    std::function<void(e_foods& list)> choose_nutrient;

    // The layout of a list area (the window less its bottom row of buttons):
    // the foods above, the measures in the left half less one button width
    // and the nutrients in the rest, each with its three buttons stacked on
    // its right.
    static foods_layout check_sizes(foods_rect area, int button_width, int button_height,
                                    int margin);
    // The width of a lower grid's first column: what is left after the
    // second column and a 27-pixel margin, when that is more than 50.
    static std::optional<int> first_column_width(int grid_width, int second_column_width);

private:
    struct follower final : es_grid_observer {
        explicit follower(e_foods& f) : foods(f) {}
        void current_changed(std::optional<std::size_t>) override { foods.follow_food(); }
        void grid_reset() override { foods.follow_food(); }
        e_foods& foods;
    };
    void follow_food();

    e_foods_grid measures_;
    e_foods_grid nutrients_;
    bool lower_open_ = false;
    follower follower_{*this};
    subscription following_;
};

}  // namespace numora

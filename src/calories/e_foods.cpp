// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/e_foods.h"

#include <algorithm>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/e_dialog_list_form.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

// Keeps the two lower grids on the food that is current in the foods list. init_list opens the
// tables and sets up both grids; after that each event of the list reaches follow_food through the
// follower, which passes the current IDENT on to them. The button actions work on the current food
// or the current lower row and leave the writing to the grids. A nutrient takes a longer way:
// add_nutrient opens the nested list, whose choice comes back through set_found.
e_foods::e_foods(es_form_data& form)
    : e_dialog_list(form), measures_(form, measures_colour), nutrients_(form, nutrients_colour) {
    following_ = subscribe(follower_);
}

e_foods::~e_foods() = default;

bool e_foods::init_list(std::string_view alias, std::string_view key, std::string_view except,
                        new_record_action action) {
    if (!e_dialog_list::init_list(alias, key, except, std::move(action))) return false;
    // An alias that is open already is used as it stands, so only the missing ones are opened.
    const auto use = [this](std::string_view table, std::string_view as) {
        return session().is_open(as) || form().Use(table, as);
    };
    if (!use(tables::numora_foods_weight, tables::numora_foods_weight) ||
        !use(tables::numora_foods_nutrients, tables::numora_foods_nutrients) ||
        !use(tables::numora_nutrients, nutrient_names_alias) ||
        !use(tables::numora_nutrients, tables::numora_nutrients))
        return false;
    if (auto* t = session().find_alias(tables::numora_foods_weight)) t->order = "FOOD";
    if (auto* t = session().find_alias(nutrient_names_alias)) t->order = "IDENT";

    const std::string food = current_food();
    measures_.RecordSource = tables::numora_foods_weight;
    measures_.Nolinks = true;
    // The food's filter is in place before the columns are set up.
    measures_.show_food(food);
    if (!measures_.set_columns(tables::numora_foods_weight, "ITEM_IDENT,FOOD")) return false;
    nutrients_.RecordSource = tables::numora_foods_nutrients;
    nutrients_.Nolinks = true;
    nutrients_.show_food(food);
    if (!nutrients_.set_columns(tables::numora_foods_nutrients, "ITEM_IDENT,FOOD")) return false;

    if (auto c = measures_.column_of("UNITS")) measures_.column(*c).caption = "Measure";
    // Without rows a column is as wide as its field; amounts need less.
    if (auto c = measures_.column_of("WEIGHT")) {
        measures_.column(*c).caption = "Weight";
        measures_.column(*c).width = 80;
    }
    if (auto c = nutrients_.column_of("NUTRIENT")) {
        es_grid_column& name = nutrients_.column(*c);
        name.caption = "Nutrient";
        name.linked = true;
        name.lookup_alias = nutrient_names_alias;
        name.lookup_key = "IDENT";
        name.width = 200;
    }
    if (auto c = nutrients_.column_of("NUTR_VAL")) {
        nutrients_.column(*c).caption = "In 100g food";
        nutrients_.column(*c).width = 80;
    }
    // On the first call follow_food has returned at once up to here, so events of the foods list
    // could not reach grids that had no columns yet.
    lower_open_ = true;
    measures_.show_food(food);
    nutrients_.show_food(food);
    return true;
}

std::string e_foods::current_food() const {
    const auto row = current_row();
    if (!row) return {};
    return std::string(trim_trailing(row_at(*row).text("IDENT")));
}

void e_foods::follow_food() {
    if (!lower_open_) return;
    const std::string food = current_food();
    // An event that leaves the same food current must not end an edit under way; both grids are
    // compared because either may still show another food.
    if (food == measures_.food() && food == nutrients_.food()) return;
    // A grid being edited belongs to the food it was opened for.
    measures_.set_edit_mode(false);
    nutrients_.set_edit_mode(false);
    measures_.show_food(food);
    nutrients_.show_food(food);
}

bool e_foods::add_measure() {
    const std::string food = current_food();
    if (food.empty()) return false;
    if (!session().messages().ask_yes_no(measure_question, question_title)) return false;
    // Only the identifiers are filled in; the name and weight of the measure are typed in the edit
    // mode that follows.
    if (!measures_.append(
            {{"ITEM_IDENT", value::of_text(new_identifier())}, {"FOOD", value::of_text(food)}}))
        return false;
    measures_.set_edit_mode(true);
    return true;
}

bool e_foods::edit_measures() {
    if (current_food().empty()) return false;
    measures_.set_edit_mode(true);
    return true;
}

bool e_foods::delete_measure() {
    if (!measures_.positioned()) return false;
    if (!session().messages().ask_yes_no(delete_measure_question, question_title)) return false;
    return measures_.remove_current();
}

bool e_foods::add_nutrient() {
    if (current_food().empty() || !choose_nutrient) return false;
    {
        // The block ends the guard as soon as the nested list returns, before the grid is read
        // again.
        es_child_window_guard child(session().registry());
        choose_nutrient(*this);
    }
    // Names may have been changed in the catalogue meanwhile.
    nutrients_.refresh();
    return true;
}

bool e_foods::edit_units() {
    if (current_food().empty()) return false;
    nutrients_.set_edit_mode(true, "NUTR_VAL");
    return true;
}

bool e_foods::delete_unit() {
    if (!nutrients_.positioned()) return false;
    if (!session().messages().ask_yes_no(delete_nutrient_question, question_title)) return false;
    return nutrients_.remove_current();
}

void e_foods::set_found(std::string_view alias) {
    const std::string food = current_food();
    if (food.empty()) return;
    const auto chosen = current_record(session(), alias);
    if (!chosen) return;
    const std::string nutrient(trim_trailing(chosen->text("IDENT")));
    // append makes the new row current, so the edit mode below starts on it.
    if (!nutrients_.append({{"ITEM_IDENT", value::of_text(new_identifier())},
                            {"FOOD", value::of_text(food)},
                            {"NUTRIENT", value::of_text(nutrient)}}))
        return;
    nutrients_.set_edit_mode(true);
}

foods_layout e_foods::check_sizes(foods_rect area, int button_width, int button_height,
                                  int margin) {
    foods_layout l;
    // The foods take a little more than half the height; the lower grids
    // are never lower than their three buttons.
    const int buttons_height = 3 * button_height + 2 * margin;
    // With a height of 400, a margin of 10 and buttons 25 high, the buttons need 95 and the share
    // is 390 * 9 / 20 = 175, so the lower grids get 175 and the foods 400 - 10 - 175 = 215.
    const int lower_height = std::max(buttons_height, (area.height - margin) * 9 / 20);
    const int foods_height = std::max(40, area.height - margin - lower_height);
    l.foods = {area.x, area.y, area.width, foods_height};
    const int lower_top = area.y + foods_height + margin;

    const int half = area.width / 2;
    // With a width of 600, buttons 80 wide and a margin of 10, the measures are 300 - 80 - 10 =
    // 210 wide and their buttons end at 300. The nutrients start at 310 and are 200 wide, which
    // puts their buttons at 520 to 600. The floor of 40 holds in a narrow window, where the parts
    // may then reach past the area.
    const int measures_width = std::max(40, half - button_width - margin);
    l.measures = {area.x, lower_top, measures_width, lower_height};
    const int nutrients_left = area.x + half + margin;
    const int nutrients_width =
        std::max(40, area.x + area.width - button_width - margin - nutrients_left);
    l.nutrients = {nutrients_left, lower_top, nutrients_width, lower_height};
    for (int i = 0; i < 3; ++i) {
        const int y = lower_top + i * (button_height + margin);
        l.measure_buttons[i] = {area.x + measures_width + margin, y, button_width, button_height};
        l.nutrient_buttons[i] = {nutrients_left + nutrients_width + margin, y, button_width,
                                 button_height};
    }
    return l;
}

std::optional<int> e_foods::first_column_width(int grid_width, int second_column_width) {
    // A grid of 300 with a second column of 80 leaves 193; a grid of 157 leaves exactly 50, which
    // is not enough, and gives nothing.
    const int left = grid_width - second_column_width - 27;
    if (left > 50) return left;
    return std::nullopt;
}

}  // namespace numora

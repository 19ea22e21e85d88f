// SPDX-License-Identifier: GPL-3.0-or-later
// The dishes manager: dishes as compositions of foods, each food given in
// grams per 100 g of the dish, the energy of 100 g of the current dish, the
// weight calculator for a food's share, and a free-text recipe per dish.
// It works in its caller's data session: the dish grid is the alias
// numora_dishes, whose current record is the dish that "Ok" hands to the
// receiver (the calculation document in the calorie layout).
//
//   e_numora_dishes dishes(form, &window);  // window: its dialogs
//   if (!dishes.Init()) return false;        // a table could not be opened
//   dishes.PForm = &receiver;
//
// Every change is written to the tables at once; there is no save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_dialog/e_dialog_list.h"
#include "_hollin/es_dialog/es_pform.h"
#include "calories/dish_receiver.h"
#include "calories/weight_calc_request.h"
#include "platform/observer.h"

namespace numora {

class es_form_data;

// The windows the manager opens, as its window provides them.
class dishes_window {
public:
    virtual ~dishes_window() = default;
    // The foods list "Foods" on numora_foods, above every window; a choice
    // calls set_found of the receiver with numora_foods current.
    virtual void show_foods(es_pform& receiver) = 0;
    // The query window on numora_dishes with that result table and the
    // caption "Dishes"; a choice calls set_found of the receiver.
    virtual void show_dish_query(std::string_view result_name, es_pform& receiver) = 0;
    // The weight calculator; a weight of 0 when it was cancelled.
    virtual weight_calc_result show_weight_calculator(const weight_calc_request& request) = 0;
    // The recipe form with the dish's name as its caption: the edited text
    // after "Save", nothing after "Cancel".
    virtual std::optional<std::string> edit_recipe(std::string_view dish_name,
                                                   std::string_view text) = 0;
};

// One row of the food grid: a row of numora_dishes_foods with the food it
// names.
struct dish_food {
    std::int64_t rowid = 0;  // of the numora_dishes_foods record
    std::string ITEM_IDENT;
    std::string FOOD;
    double WEIGHT = 0;  // grams of the food in 100 g of the dish
    // Of the food record; empty and 0 when the food is gone.
    std::string NAME;
    double ENERGY = 0;
    std::string CODE;
};

// Where the window puts the keyboard focus when the manager asks.
enum class dishes_focus { dish_grid, weight_column };

class dishes_observer {
public:
    virtual ~dishes_observer() = default;
    // The food grid's rows are read again (another dish, a row added or
    // deleted): before and after.
    virtual void foods_about_to_reset() {}
    virtual void foods_reset() {}
    virtual void food_changed(std::size_t row) {}
    virtual void current_food_changed(std::optional<std::size_t> row) {}
    virtual void weight_editing_changed(bool editable) {}
    virtual void energy_changed(const std::string& text) {}
    virtual void focus_requested(dishes_focus where) {}
};

class e_numora_dishes final : public es_pform, private es_grid_observer {
public:
    static constexpr std::string_view new_dish_question = "Add a new dish ?";
    static constexpr std::string_view new_dish_title = "Confirm ?";
    static constexpr std::string_view new_dish_name = "New dish";
    static constexpr std::string_view delete_dish_question = "Delete current dish ?";
    static constexpr std::string_view delete_food_question = "Delete current food from dish ?";
    static constexpr std::string_view confirm_title = "Confirm !";
    static constexpr std::string_view no_units_message =
        "Alternative units was not defined for a food !";
    static constexpr std::string_view no_units_title = "!";
    static constexpr std::string_view query_caption = "Dishes";

    e_numora_dishes(es_form_data& form, dishes_window* window);
    ~e_numora_dishes() override;
    e_numora_dishes(const e_numora_dishes&) = delete;
    e_numora_dishes& operator=(const e_numora_dishes&) = delete;

    // Opens numora_foods, numora_dishes and numora_dishes_foods through the
    // form's Use, fills the dish grid and reads the current dish's foods
    // and energy. False when a table cannot be opened (the reason has been
    // shown): the window does not open.
    bool Init();

    // The receiver of "Ok" and "Empty".
    dish_receiver* PForm = nullptr;
    // The result table of "Find dish": a new name for each manager; it is
    // closed with the manager.
    const std::string Dishes_view;
    // The foods list's receiver: its choice goes to food_set_found.
    es_pform_forwarder Food_sel;

    // --- the dish grid ----------------------------------------------------------
    // numora_dishes with the columns "Name" and "Code", blue while browsed
    // and black while edited; its current row is the current dish.
    e_dialog_list& dishes() { return dishes_; }
    const e_dialog_list& dishes() const { return dishes_; }
    // The current dish's record; nothing when there is none.
    std::optional<tablestore::row> current_dish() const;

    // "Create new dish": after "Add a new dish ?" appends "New dish" with a
    // new IDENT, makes it current and the grid editable. False when nothing
    // was added.
    bool new_dish();
    // "Edit dishes": the dish grid editable; false without a current dish.
    bool edit_dishes();
    // The focus left the dish grid: the code right-aligned, browsing again.
    void dish_grid_left();
    // "Delete current dish": after "Delete current dish ?", unless another
    // table refers to the dish, deletes it with its food rows in one
    // transaction; its recipe pieces stay. False when nothing was deleted.
    bool delete_dish();
    // "Find dish": the query window on numora_dishes.
    void find_dish();
    // The query window's choice: its dish becomes current.
    void set_found(std::string_view alias) override;

    // --- the food grid ----------------------------------------------------------
    const std::vector<dish_food>& foods() const { return foods_; }
    std::optional<std::size_t> current_food() const { return current_food_; }
    void set_current_food(std::optional<std::size_t> row);
    // Only the weight column is ever edited, after "Edit food" or a food
    // was added, until the focus leaves the grid.
    bool weight_editable() const { return weight_editable_; }

    // "Add food into dish": the foods list, with a current dish; its choice
    // is taken once the list has closed, so that the weight calculator and
    // the keyboard come back to this window.
    void add_food();
    // The foods list's choice (Food_sel): the dish's row of that food, or a
    // new one of weight 0, becomes current; the energy is computed again and
    // the weight calculator offered silently; the weight column editable.
    void food_set_found(std::string_view alias);
    // "Edit food": the weight column editable; false without a current row.
    bool edit_food();
    // The user entered the weight cell of a row: its value is remembered.
    void weight_entered(std::size_t row);
    // A weight typed into a row; the energy is computed again when it
    // differs from the remembered one. False when the weight column is not
    // being edited, the weight is negative or the table refused it.
    bool set_weight(std::size_t row, double weight);
    // The focus left the food grid: the weight column is read-only again.
    void food_grid_left();
    // "Delete food from dish": after "Delete current food from dish ?" (Yes,
    // No, Cancel) only Yes deletes the current row. False when nothing was
    // deleted.
    bool delete_food();

    // --- computations ---------------------------------------------------------------
    // The energy of 100 g of the current dish: the sum of WEIGHT / 100 times
    // the food's ENERGY over its rows, shown with 3 decimals at most.
    void calc_energy();
    double energy() const { return energy_; }
    const std::string& energy_text() const { return energy_text_; }
    // The weight calculator for the current food row over its measures,
    // copied into the temporary table _food_units. Without measures it
    // says so unless silent. True when a new weight was stored.
    bool calc_weight(bool silent);

    // --- the recipe -----------------------------------------------------------------
    // The recipe form over the current dish's recipe; a saved text is
    // written back in pieces of the width of TEXT in one transaction. True
    // when it was saved.
    bool show_recipe();
    // The recipe of a dish: its pieces in record order, joined and trimmed.
    std::string recipe_of(std::string_view dish_ident);
    // Writes the text as the dish's recipe: each piece overwrites the next
    // existing piece, further pieces are appended, pieces left over are
    // deleted. False, with the error reported, when it could not be written.
    bool write_recipe(std::string_view dish_ident, std::string_view text);

    // The text cut into pieces of `width` characters (UTF-8 code points),
    // every piece but the last full; none for an empty text.
    static std::vector<std::string> recipe_pieces(std::string_view text, int width);

    // --- leaving ---------------------------------------------------------------------
    // "Ok": with a current dish, Dish_Selected of PForm while numora_dishes
    // stands on it. True when the window is to close.
    bool ok();
    // "Empty": Empty_Dish of PForm. The window closes.
    void empty();

    [[nodiscard]] subscription subscribe(dishes_observer& o) { return observers_.subscribe(o); }

private:
    void current_changed(std::optional<std::size_t> row) override;

    // Reads the current dish's food rows again and keeps the row of that
    // rowid current (the first row when it is gone or none is given).
    void read_foods(std::optional<std::int64_t> keep = {});
    void add_chosen_food(const std::string& food_ident);
    void set_weight_editable(bool on);
    void request_focus(dishes_focus where);
    std::string current_dish_ident() const;
    tablestore::database* db_of(std::string_view alias);
    int recipe_width();

    es_form_data& form_;
    dishes_window* window_;
    e_dialog_list dishes_;
    subscription watching_dishes_;
    std::string shown_dish_;  // the dish whose foods are read
    std::vector<dish_food> foods_;
    std::optional<std::size_t> current_food_;
    bool weight_editable_ = false;
    std::optional<double> entered_weight_;
    bool choosing_food_ = false;  // the foods list is open
    std::optional<std::string> chosen_food_;
    double energy_ = 0;
    std::string energy_text_ = "0";
    observer_list<dishes_observer> observers_;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The form "Dishes": the dishes manager's window. The dish grid ("Name",
// "Code") above, the foods of the current dish ("Name", "Energy", "G in
// 100g of dish", "Code") below it with the energy of 100 g of the dish,
// the buttons of each grid at its right, and "Ok", "Get", "Put", "Cancel"
// and "Empty" along the bottom. It works in its caller's data session and
// opens the foods list, the query window, the weight calculator and the
// recipe form for the manager.
#pragma once

#include <memory>
#include <vector>

#include "_hollin/es_dialog/ui/e_dialog_form.h"
#include "calories/e_numora_dishes.h"

class QAbstractTableModel;
class QLabel;
class QPushButton;
class QTableView;

namespace numora::ui {

class e_dialog_grid;
class e_dialog_grid_model;

class dishes_view final : public e_dialog_form, public dishes_window, private dishes_observer {
    Q_OBJECT
public:
    static constexpr std::string_view caption = "Dishes";
    // The food grid's columns.
    enum food_column { food_name = 0, food_energy, food_weight, food_code, food_columns };

    dishes_view(const app_context& context, std::shared_ptr<es_data_session> caller_session,
                QWidget* parent = nullptr);
    ~dishes_view() override;

    // Opens the manager's tables; false when one cannot be opened (the
    // reason has been shown): the form is not to be shown.
    bool Init() override;

    // The manager, named Dishes.
    e_numora_dishes& Dishes() { return *dishes_; }
    e_dialog_grid* dish_grid() const { return dish_grid_; }
    QTableView* food_grid() const { return food_grid_; }
    QLabel* energy() const { return energy_; }

    void Check_sizes() override;

    // --- dishes_window ------------------------------------------------------------
    void show_foods(es_pform& receiver) override;
    void show_dish_query(std::string_view result_name, es_pform& receiver) override;
    weight_calc_result show_weight_calculator(const weight_calc_request& request) override;
    std::optional<std::string> edit_recipe(std::string_view dish_name,
                                           std::string_view text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    std::unique_ptr<placed_window_prefs> placed_prefs_;
    void foods_about_to_reset() override;
    void foods_reset() override;
    void food_changed(std::size_t row) override;
    void current_food_changed(std::optional<std::size_t> row) override;
    void weight_editing_changed(bool editable) override;
    void energy_changed(const std::string& text) override;
    void focus_requested(dishes_focus where) override;

    QPushButton* add_button(const char* name, const QString& caption, const QString& tooltip,
                            std::string_view icon, std::vector<QPushButton*>& row);
    void dish_editing_changed(bool editing);
    void focus_changed(QWidget* old, QWidget* now);
    void food_cell_moved(const QModelIndex& now);
    void show_current_food();
    // A cell editor still open holds what the user typed: it goes in first.
    void commit_open_editors();
    void ok();
    void empty();

    std::unique_ptr<e_numora_dishes> dishes_;
    subscription watching_;
    e_dialog_grid* dish_grid_ = nullptr;
    e_dialog_grid_model* dish_model_ = nullptr;
    QTableView* food_grid_ = nullptr;
    QAbstractTableModel* food_model_ = nullptr;
    QLabel* header_hint_ = nullptr;
    QLabel* energy_caption_ = nullptr;
    QLabel* energy_ = nullptr;
    std::vector<QPushButton*> dish_buttons_;
    std::vector<QPushButton*> food_buttons_;
    std::vector<QPushButton*> bottom_buttons_;
    int food_column_ = food_name;  // the food grid's cursor column while its rows are read
    bool syncing_ = false;
};

}  // namespace numora::ui

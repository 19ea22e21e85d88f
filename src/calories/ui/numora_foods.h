// SPDX-License-Identifier: GPL-3.0-or-later
// The foods list Numora_Foods: the editable list dialog over numora_foods
// (e_foods) with the measures grid and the nutrients grid of the current
// food under the foods, each with its three buttons on its right. Focus
// leaving an edited lower grid ends its edit mode; "Add nutrient" opens the
// nested list "Nutrients" above all windows, whose choice the foods list
// receives itself.
#pragma once

#include <memory>

#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "calories/e_foods.h"

class QPushButton;

namespace numora::ui {

class es_grid_view;

class Numora_Foods : public e_dialog_list_form_view {
    Q_OBJECT
public:
    static constexpr std::string_view caption = "Foods";

    Numora_Foods(const app_context& context, std::shared_ptr<es_data_session> caller_session,
                 QWidget* parent = nullptr);
    ~Numora_Foods() override;

    // The list over numora_foods with the caption "Foods", set up and still
    // hidden; nothing when one of its tables cannot be opened (the reason
    // has been shown).
    static std::unique_ptr<Numora_Foods> make(const app_context& context,
                                              std::shared_ptr<es_data_session> caller_session,
                                              QWidget* parent);

    e_foods& foods() { return static_cast<e_foods&>(List()); }
    es_grid_view* measures_grid() const { return measures_; }
    es_grid_view* nutrients_grid() const { return nutrients_; }

    void Check_sizes() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    es_grid_view* make_grid(e_foods_grid& grid, const char* name);
    QPushButton* make_button(const char* name, const char* icon, const char* tooltip);
    void lower_editing_changed(es_grid_view* view, bool editing);
    void focus_changed(QWidget* old, QWidget* now);
    void fit_first_column(es_grid_view* view);
    void choose_nutrient(e_foods& list);

    es_grid_view* measures_ = nullptr;
    es_grid_view* nutrients_ = nullptr;
    QPushButton* measure_buttons_[3] = {};
    QPushButton* nutrient_buttons_[3] = {};
};

}  // namespace numora::ui

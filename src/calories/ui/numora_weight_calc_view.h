// SPDX-License-Identifier: GPL-3.0-or-later
// The weight calculator's window "Food weight calculation": the food's
// name, its measures ("Units", "Weight") with the gram in front, "Units
// quantity", "Dish weight" and the result "Food weight in 100g dish", with
// "Ok" and "Cancel". Core (numora_weight_calc) computes; the window shows.
#pragma once

#include <QDialog>

#include "calories/numora_weight_calc.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace numora::ui {

class numora_weight_calc_view : public QDialog {
    Q_OBJECT
public:
    explicit numora_weight_calc_view(const weight_calc_request& request, QWidget* parent = nullptr);

    const numora_weight_calc& core() const { return core_; }
    // What the caller receives: the result after "Ok", 0 after "Cancel".
    const weight_calc_result& outcome() const { return outcome_; }

    QTableWidget* units() const { return units_; }
    QLineEdit* quantity() const { return quantity_; }
    QLineEdit* dish_weight() const { return dish_weight_; }
    QLineEdit* result() const { return result_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ok();
    // Hands a field's text to core when it is left, and shows what it holds.
    void leave(QLineEdit* field);
    void show_result();

    numora_weight_calc core_;
    weight_calc_result outcome_;
    QLabel* food_name_ = nullptr;
    QTableWidget* units_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QLineEdit* dish_weight_ = nullptr;
    QLineEdit* result_ = nullptr;
};

}  // namespace numora::ui

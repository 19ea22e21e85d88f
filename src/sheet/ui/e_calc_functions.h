// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <vector>

#include "sheet/e_calculator_items.h"

class QTableWidget;

namespace numora::ui {

// The function picker: a read-only list of the built-in and the
// user-defined functions. Choosing a row hides the picker, hands the row's
// call to the sheet (its ins_func), and closes the picker.
class e_calc_functions final : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* caption = "Select a function";
    static constexpr const char* help_topic = "Functions. Mortgage calculation sample";

    e_calc_functions(e_calculator_items& pform, const std::vector<function_row>& rows, QWidget* parent);

    QTableWidget& list() { return *list_; }
    // True after a choice.
    bool RetValue = false;

    // "Ok": the current row is the choice. Nothing happens without one.
    void select();

private:
    e_calculator_items& pform_;
    QTableWidget* list_ = nullptr;
};

}  // namespace numora::ui

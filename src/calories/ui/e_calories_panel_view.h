// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <functional>

#include "documents/e_calculator_object.h"

class QComboBox;
class QDateEdit;
class QToolButton;

namespace numora::ui {

// The calories panel at the left of the sheet in the calorie layout: the
// meal in the group box, the calculation's date, and "Add food", "Add dish"
// and "Food weight". It shows the document's calories panel while there is
// one.
class e_calories_panel_view : public QFrame, private document_observer {
    Q_OBJECT
public:
    e_calories_panel_view(e_calculator_object& document, QWidget* parent = nullptr);

    // Runs before an action, so that what is being edited is handed over.
    void set_before_command(std::function<void()> f) { before_command_ = std::move(f); }
    // Shows the panel's meal and the calculation's date.
    void refresh();

    QComboBox* group_box() const { return group_; }
    QDateEdit* date_box() const { return date_; }

private:
    void status_changed() override { refresh(); }
    void run(const char* name, const std::function<void()>& command);
    void date_left();

    e_calculator_object& document_;
    QComboBox* group_;
    QDateEdit* date_;
    std::function<void()> before_command_;
    subscription status_;
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>

namespace numora {
class e_calculator_object;
}

namespace numora::ui {

// The second calories panel, beside the reports button in the calorie
// layout: "Delete current dish" and "Delete current food".
class e_calories_panel2_view : public QWidget {
    Q_OBJECT
public:
    e_calories_panel2_view(e_calculator_object& document, QWidget* parent = nullptr);

    // Runs before a button's command, so that what is being edited is
    // handed over.
    void set_before_command(std::function<void()> f) { before_command_ = std::move(f); }

private:
    e_calculator_object& document_;
    std::function<void()> before_command_;
};

}  // namespace numora::ui

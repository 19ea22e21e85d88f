// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QToolButton>
#include <functional>

#include "documents/e_calculator_object.h"

namespace numora::ui {

// The small down-arrow button at the right end of the name box in the
// calorie layout: the pop-up of the names of earlier calorie calculations.
// It can be used while the name box can.
class e_numora_cm_names_view : public QToolButton, private document_observer {
    Q_OBJECT
public:
    e_numora_cm_names_view(e_calculator_object& document, QWidget* parent = nullptr);

    // Runs before the pop-up, so that what is being edited is handed over.
    void set_before_command(std::function<void()> f) { before_command_ = std::move(f); }

private:
    void status_changed() override;

    e_calculator_object& document_;
    std::function<void()> before_command_;
    subscription status_;
};

}  // namespace numora::ui

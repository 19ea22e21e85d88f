// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <string_view>

#include "sheet/e_calculator_items.h"

class QToolButton;

namespace numora::ui {

class e_calculator_items_view;

// The sheet's row of small picture buttons: new, inserted and text lines,
// the IF construction, moving and deleting a line, and putting a function or
// a public variable into the expression.
class e_calculator_items_buttons final : public QWidget {
    Q_OBJECT
public:
    explicit e_calculator_items_buttons(e_calculator_items_view& view, QWidget* parent = nullptr);

    // Enables the buttons as the sheet says.
    void refresh(const sheet_button_states& states);
    QToolButton* button(std::string_view name) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QToolButton* add(const char* name, const char* picture, const char* tooltip);

    e_calculator_items_view& view_;
    QToolButton* function_ = nullptr;
    QToolButton* pub_var_ = nullptr;
    QToolButton* move_up_ = nullptr;
};

}  // namespace numora::ui

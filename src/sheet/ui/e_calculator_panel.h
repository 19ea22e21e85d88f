// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <string_view>

#include "sheet/calculator_panel.h"

class QToolButton;

namespace numora::ui {

class e_calculator_items_view;
class sheet_cell_editor;

// The drawer of large operator buttons under a sheet's grid (Buttons_Panel),
// so that an expression can be written with the mouse alone. It belongs to
// the expression cell: it shows exactly while that cell has the keyboard,
// and its buttons act on the open cell's text and caret without taking the
// keyboard from it. Slid down, only a strip of 3 pixels shows at the
// sheet's bottom; the mouse on the strip slides it up, the mouse leaving it
// slides it down. The sheet's view lays it out and the grid down to its top.
class e_calculator_panel final : public QFrame {
    Q_OBJECT
public:
    explicit e_calculator_panel(e_calculator_items_view& view);

    // Slid up: the whole drawer shows (at the end of a slide up).
    bool _visible() const { return visible_; }
    // Its height when slid up.
    int drawer_height() const;
    // How much of it shows above the sheet's bottom: 0 when it is not shown,
    // 3 slid down, its height (or more, opened at the mouse) slid up, and
    // what lies between while it slides.
    int shown_height() const;
    bool sliding() const { return slide_.state() == QAbstractAnimation::Running; }

    // Slide up and down, short animations with the grid following every
    // step; the sheet's view calls them (show_panel, hide_panel).
    void slide_up();
    void slide_down();
    // Slid up at once, its top just below the mouse's height in the sheet
    // (a right click in the expression cell).
    void open_at(int mouse_y);

    QToolButton* button(std::string_view name) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void add_buttons();
    void pressed(const panel_button& b);
    void show_names(sheet_cell_editor& editor);
    void follow_focus();
    void mouse_left();
    void slide_to(int height, bool up);

    e_calculator_items_view& view_;
    QTimer focus_check_;
    QVariantAnimation slide_;
    // Compared while it is being destroyed, so held as the object it is then.
    QPointer<QObject> watched_;
    // Created slid up, not shown.
    bool visible_ = true;
    int shown_height_ = 0;
};

}  // namespace numora::ui

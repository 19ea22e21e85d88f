// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of a scroll bar made of three buttons: CM_Left_Top (the up or
// left arrow), CM_Center (the thumb) and CM_Right_Bott (the down or right
// arrow) over a hatched fill. A click on an arrow makes one step; holding
// it repeats steps, faster and faster; the thumb follows a drag with the
// left button; the wheel over a vertical bar makes three steps a notch.
//
//   auto* bar = new ui::e_vertical_scroll_bar_view(parent);
//   bar->setGeometry(x, y, 17, 200);
//   bar->bar().Cur_Value = 0;
//   bar->Init_Check_Sizes(0, 500, 3);
//   connect(bar, &ui::e_scroll_bar_view::scrolled, ...);
#pragma once

#include <optional>

#include "_hollin/es_extended_objects/e_scroll_bar.h"
#include "_hollin/es_objects/ui/es_controls.h"

class QTimer;

namespace numora::ui {

class e_scroll_bar_view : public es_container, private scroll_bar_observer {
    Q_OBJECT
public:
    // The thickness of a bar: the width of a vertical one, the height of a
    // horizontal one; the arrows are squares of it.
    static constexpr int thickness = 17;

    explicit e_scroll_bar_view(bool vertical, QWidget* parent = nullptr);
    ~e_scroll_bar_view() override;

    e_scroll_bar& bar() { return bar_; }
    const e_scroll_bar& bar() const { return bar_; }

    // As e_scroll_bar's, with the buttons placed where they land.
    void Init_Check_Sizes(std::optional<double> minimum = {}, std::optional<double> maximum = {},
                          std::optional<double> step = {});
    void Set_Center_Position();
    void Left_Top_Pressed();
    void Right_Bott_Pressed();

    es_commandbutton* left_top() const { return left_top_; }
    es_commandbutton* center() const { return center_; }
    es_commandbutton* right_bott() const { return right_bott_; }

signals:
    // Cur_Value changed (Scroll_Event).
    void scrolled(double value);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Scroll_Event() override;
    int along(const QPoint& p) const { return bar_.Vert_Or_Hor ? p.y() : p.x(); }
    void place_buttons();
    void arrow_down(bool forward);
    void repeat();
    void stop_repeat();

    e_scroll_bar bar_;
    es_commandbutton* left_top_;
    es_commandbutton* center_;
    es_commandbutton* right_bott_;
    QTimer* repeat_timer_;
    bool repeat_forward_ = false;
    double repeat_wait_ = 0;
    bool dragging_ = false;
    int wheel_rest_ = 0;  // eighths of a degree not yet turned into notches
    subscription scrolling_;
};

class e_vertical_scroll_bar_view : public e_scroll_bar_view {
    Q_OBJECT
public:
    explicit e_vertical_scroll_bar_view(QWidget* parent = nullptr)
        : e_scroll_bar_view(true, parent) {}
};

class e_horisontal_scroll_bar_view : public e_scroll_bar_view {
    Q_OBJECT
public:
    explicit e_horisontal_scroll_bar_view(QWidget* parent = nullptr)
        : e_scroll_bar_view(false, parent) {}
};

}  // namespace numora::ui

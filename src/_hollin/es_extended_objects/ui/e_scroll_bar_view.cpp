// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/ui/e_scroll_bar_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTimer>
#include <cmath>

namespace numora::ui {

namespace {

// A small filled triangle pointing the way the arrow scrolls.
QIcon arrow_picture(Qt::ArrowType direction, const QColor& colour) {
    // The same size as the icon size in bar_button, so the picture is not scaled. The base of each
    // triangle runs from 0.5 to 8.5, which puts the tip at 4.5, in the middle.
    const int s = 9;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath t;
    switch (direction) {
        case Qt::UpArrow:
            t.moveTo(0.5, 7);
            t.lineTo(8.5, 7);
            t.lineTo(4.5, 2);
            break;
        case Qt::DownArrow:
            t.moveTo(0.5, 2);
            t.lineTo(8.5, 2);
            t.lineTo(4.5, 7);
            break;
        case Qt::LeftArrow:
            t.moveTo(7, 0.5);
            t.lineTo(7, 8.5);
            t.lineTo(2, 4.5);
            break;
        default:
            t.moveTo(2, 0.5);
            t.lineTo(2, 8.5);
            t.lineTo(7, 4.5);
            break;
    }
    t.closeSubpath();
    p.drawPath(t);
    return QIcon(pm);
}

es_commandbutton* bar_button(QWidget* parent, const char* name) {
    auto* b = new es_commandbutton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // Pressing a part of the bar leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(9, 9));
    return b;
}

}  // namespace

e_scroll_bar_view::e_scroll_bar_view(bool vertical, QWidget* parent)
    : es_container(parent),
      bar_(vertical),
      left_top_(bar_button(this, "CM_Left_Top")),
      center_(bar_button(this, "CM_Center")),
      right_bott_(bar_button(this, "CM_Right_Bott")),
      repeat_timer_(new QTimer(this)) {
    setObjectName(vertical ? QStringLiteral("e_vertical_scroll_bar")
                           : QStringLiteral("e_horisontal_scroll_bar"));
    const QColor ink = palette().color(QPalette::ButtonText);
    left_top_->setIcon(arrow_picture(vertical ? Qt::UpArrow : Qt::LeftArrow, ink));
    right_bott_->setIcon(arrow_picture(vertical ? Qt::DownArrow : Qt::RightArrow, ink));
    // Both arrows are as long as the bar is thick, which makes them square, and the thumb begins
    // right behind the first one.
    bar_.left_top_length = thickness;
    bar_.right_bott_length = thickness;
    bar_.thumb_start = thickness;
    scrolling_ = bar_.subscribe(*this);

    // Each repeat starts the timer anew with its own wait, so the pace can change while an arrow
    // is held.
    repeat_timer_->setSingleShot(true);
    connect(repeat_timer_, &QTimer::timeout, this, &e_scroll_bar_view::repeat);
    // The mouse events of a press, a drag and a release go to the buttons and not to this widget,
    // so they are caught by the filter.
    for (es_commandbutton* b : {left_top_, center_, right_bott_}) b->installEventFilter(this);
    if (vertical)
        resize(thickness, 100);
    else
        resize(100, thickness);
    setFrameStyle(QFrame::NoFrame);
}

e_scroll_bar_view::~e_scroll_bar_view() = default;

void e_scroll_bar_view::Scroll_Event() {
    emit scrolled(bar_.Cur_Value);
}

void e_scroll_bar_view::place_buttons() {
    // put turns a start and a length along the bar into a rectangle: in a vertical bar 16 wide,
    // start 20 and length 30 become (0, 20, 16, 30); in a horizontal one 16 high, (20, 0, 30, 16).
    const int t = bar_.Vert_Or_Hor ? width() : height();
    auto put = [&](QWidget* w, int start, int length) {
        if (bar_.Vert_Or_Hor)
            w->setGeometry(0, start, t, length);
        else
            w->setGeometry(start, 0, length, t);
    };
    put(left_top_, 0, bar_.left_top_length);
    put(right_bott_, bar_.right_bott_start, bar_.right_bott_length);
    put(center_, bar_.thumb_start, bar_.thumb_length);
}

void e_scroll_bar_view::Init_Check_Sizes(std::optional<double> minimum,
                                         std::optional<double> maximum,
                                         std::optional<double> step) {
    // bar_ does not know the widget, so it is given the current length before it works out the
    // sizes, and the buttons are moved to the result afterwards.
    bar_.length = bar_.Vert_Or_Hor ? height() : width();
    bar_.Init_Check_Sizes(minimum, maximum, step);
    place_buttons();
}

void e_scroll_bar_view::Set_Center_Position() {
    bar_.Set_Center_Position();
    place_buttons();
}

void e_scroll_bar_view::Left_Top_Pressed() {
    bar_.Left_Top_Pressed();
    place_buttons();
}

void e_scroll_bar_view::Right_Bott_Pressed() {
    bar_.Right_Bott_Pressed();
    place_buttons();
}

void e_scroll_bar_view::resizeEvent(QResizeEvent* e) {
    es_container::resizeEvent(e);
    Init_Check_Sizes();
    Set_Center_Position();
}

void e_scroll_bar_view::paintEvent(QPaintEvent* e) {
    // The fill: a fine hatch between the arrows.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Midlight));
    p.setPen(palette().color(QPalette::Mid));
    // Each line rises from the lower edge to a point as far right as the bar is high. Starting at
    // -height() also covers the upper left corner, which lines starting at 0 would miss.
    for (int i = -height(); i < width(); i += 3) p.drawLine(i, height(), i + height(), 0);
    es_container::paintEvent(e);
}

void e_scroll_bar_view::wheelEvent(QWheelEvent* e) {
    if (!bar_.Vert_Or_Hor) {
        es_container::wheelEvent(e);
        return;
    }
    // A turn towards the user gives a negative angle.
    wheel_rest_ -= e->angleDelta().y();
    // Qt reports 120 units for a usual wheel notch, but fine wheels send less, so the rest is kept
    // between events: three turns of -50 add up to 150, which gives one notch and leaves 30.
    // Division rounds towards zero, so -150 likewise gives -1 and leaves -30.
    const int notches = wheel_rest_ / 120;
    wheel_rest_ %= 120;
    if (notches != 0) {
        bar_.Wheel(notches);
        place_buttons();
    }
    // Accepted even before a full notch is reached, so that a parent does not scroll with the same
    // turn.
    e->accept();
}

// Scrolls once at the press and then arms the timer for the first repeat. That first wait is
// worked out from the system's double-click interval, in seconds; repeat_wait_ holds the wait that
// follows the first repeat.
void e_scroll_bar_view::arrow_down(bool forward) {
    repeat_forward_ = forward;
    if (forward)
        Right_Bott_Pressed();
    else
        Left_Top_Pressed();
    repeat_wait_ = bar_.Delay_Time;
    const double first = e_scroll_bar::first_repeat_wait(
        QApplication::styleHints()->mouseDoubleClickInterval() / 1000.0);
    repeat_timer_->start(static_cast<int>(std::lround(first * 1000)));
}

void e_scroll_bar_view::repeat() {
    QPushButton* held = repeat_forward_ ? right_bott_ : left_top_;
    // Qt clears the down state when the mouse is dragged off a held button. The timer is not
    // started again then, so the repeating ends until the next press.
    if (!held->isDown()) return;
    if (repeat_forward_)
        Right_Bott_Pressed();
    else
        Left_Top_Pressed();
    // The current wait is used before the next one is computed, so the first two repeats are
    // Delay_Time apart. The minimum of 1 prevents a zero timer, which would fire on every pass of
    // the event loop.
    repeat_timer_->start(std::max(1, static_cast<int>(std::lround(repeat_wait_ * 1000))));
    repeat_wait_ = e_scroll_bar::next_repeat_wait(repeat_wait_);
}

void e_scroll_bar_view::stop_repeat() {
    repeat_timer_->stop();
}

bool e_scroll_bar_view::eventFilter(QObject* watched, QEvent* e) {
    const auto type = e->type();
    // Qt delivers the second press of a quick pair as a double click; without that case every
    // other fast click on an arrow would be lost.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) {
            if (watched == left_top_)
                arrow_down(false);
            else if (watched == right_bott_)
                arrow_down(true);
            else if (watched == center_)
                dragging_ = true;
        }
    } else if (type == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            stop_repeat();
            dragging_ = false;
        }
    } else if (type == QEvent::MouseMove && watched == center_ && dragging_) {
        auto* m = static_cast<QMouseEvent*>(e);
        // The thumb moves under the mouse, so the point is converted to the bar's coordinates,
        // which stay put: 5 inside a thumb that starts at 40 is 45 in the bar.
        bar_.Drag_Thumb(along(center_->mapTo(this, m->position().toPoint())));
        place_buttons();
    }
    // The events handled above are passed on too, because the button's own handling of the press
    // sets the down state that repeat() checks.
    return es_container::eventFilter(watched, e);
}

}  // namespace numora::ui

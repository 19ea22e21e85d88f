// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/ui/work_place.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace numora::ui {

work_place::work_place(QWidget* window, std::function<void()> enter)
    : QObject(window), window_(window), enter_(std::move(enter)) {
    setObjectName(QStringLiteral("work_place"));
    window->installEventFilter(this);
}

bool work_place::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::ActivationChange) {
        if (!window_->isActiveWindow()) {
            left_from_ = window_->focusWidget();
            left_with_focus_ = left_from_ != nullptr;
        } else if (left_with_focus_) {
            left_with_focus_ = false;
            const bool gone = !left_from_ || !left_from_->isVisible() || !left_from_->isEnabled();
            if (gone && commands_ == 0) {
                due_ = true;
                schedule();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

work_place* work_place::of(QWidget* w) {
    if (!w) return nullptr;
    QWidget* window = w->window();
    return window ? window->findChild<work_place*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void work_place::return_to(QWidget* w) {
    if (work_place* place = of(w)) place->request();
}

void work_place::focus_on_purpose(QWidget* w) {
    if (!w) return;
    if (work_place* place = of(w)) place->placed_on_purpose();
    w->setFocus(Qt::OtherFocusReason);
}

work_place::command::command(QWidget* w) : place_(of(w)) {
    if (place_) place_->begin_command();
}

work_place::command::~command() {
    if (place_) place_->end_command();
}

void work_place::request() {
    if (commands_ > 0) {
        // After the focus was placed on purpose a message box (the warning
        // that says why) does not take it away again.
        if (!placed_) due_ = true;
        return;
    }
    due_ = true;
    schedule();
}

void work_place::placed_on_purpose() {
    due_ = false;
    if (commands_ > 0) placed_ = true;
}

void work_place::begin_command() {
    if (commands_++ == 0) {
        placed_ = false;
        due_ = true;
    }
}

void work_place::end_command() {
    if (--commands_ > 0) return;
    placed_ = false;
    if (due_) schedule();
}

void work_place::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    // Once the event under way is over: a cell's editor that a message box
    // interrupted is gone by then, and so is the menu of a command.
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        enter_now();
    });
}

void work_place::enter_now() {
    if (!due_ || commands_ > 0) return;
    due_ = false;
    if (window_->isVisible()) enter_();
}

}  // namespace numora::ui

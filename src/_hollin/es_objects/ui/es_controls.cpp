// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/ui/es_controls.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "_hollin/es_objects/es_control_rules.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Handles the input behaviour that the screen controls share and the ways a control deals with its
// ancestors. Wheel turns and change events both climb the chain of parents until something takes
// them, but a wheel turn stops at the control's own window while a change event may pass beyond
// it. Form offsets climb the same chain and add up positions on the way. The option group keeps
// its numbering in its button group, so its value is read from there and not stored twice.
void forward_wheel(QWidget* from, QWheelEvent* e) {
    // Up the chain of parents until one takes it, as the window system does
    // with a turn that a control leaves alone.
    bool taken = false;
    for (QWidget* p = from->isWindow() ? nullptr : from->parentWidget(); p; p = p->parentWidget()) {
        const QPointF at = p->mapFromGlobal(e->globalPosition());
        QWheelEvent copy(at, e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(),
                         e->modifiers(), e->phase(), e->inverted(), e->source());
        // A new event starts out accepted, so the flag is cleared first; otherwise a parent that
        // leaves the turn alone could seem to have taken it.
        copy.setAccepted(false);
        QCoreApplication::sendEvent(p, &copy);
        if (copy.isAccepted()) {
            taken = true;
            break;
        }
        if (p->isWindow()) break;
    }
    // This replaces the answer the control gave itself: a turn it accepted still counts as ignored
    // when no ancestor takes it.
    e->setAccepted(taken);
}

es_commandbutton::es_commandbutton(QWidget* parent) : es_wheel_forwarding<QPushButton>(parent) {
    setFocusPolicy(Qt::ClickFocus);
    // Inside a dialog a push button is an auto-default button unless told otherwise, and Enter
    // could then press it. A dialog that wants that turns it on again for its own button.
    setAutoDefault(false);
}

es_commandbutton::es_commandbutton(const QString& text, QWidget* parent)
    : es_wheel_forwarding<QPushButton>(text, parent) {
    setFocusPolicy(Qt::ClickFocus);
    setAutoDefault(false);
}

es_optiongroup::es_optiongroup(QWidget* parent)
    : es_wheel_forwarding<QGroupBox>(parent), group_(new QButtonGroup(this)) {
    setLayout(new QVBoxLayout);
    // idClicked follows clicks and not setChecked, so set_Value raises no interactive_change.
    connect(group_, &QButtonGroup::idClicked, this,
            [this](int id) { emit interactive_change(id); });
}

void es_optiongroup::set_options(const QStringList& captions) {
    // buttons() hands back a list of its own, so taking buttons out of the group does not disturb
    // the loop.
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    int number = 1;
    for (const QString& caption : captions) {
        auto* b = new es_wheel_forwarding<QRadioButton>(caption, this);
        b->setObjectName(QStringLiteral("Option%1").arg(number));
        group_->addButton(b, number++);
        layout()->addWidget(b);
    }
}

int es_optiongroup::Value() const {
    // checkedId is -1 when no option is checked; callers get 0, which is no option's number.
    return std::max(group_->checkedId(), 0);
}

void es_optiongroup::set_Value(int v) {
    // A number without an option, 0 included, leaves the present choice as it is.
    if (QAbstractButton* b = group_->button(v)) b->setChecked(true);
}

QRadioButton* es_optiongroup::option(int number) const {
    return qobject_cast<QRadioButton*>(group_->button(number));
}

void es_textbox::pad() {
    const std::string padded = es_pad(to_std_string(text()), Pad_Left, Pad_Right);
    const QString t = to_qstring(padded);
    // setText moves the cursor and signals a change, so it is called only when padding altered the
    // text.
    if (t != text()) setText(t);
}

void es_container::set_modified() {
    // Both fields are set before Show_status, so an override sees the new state.
    Modified = true;
    Modified_Time = QDateTime::currentDateTime();
    Show_status();
}

es_change_target* change_target_above(const QWidget* w) {
    // The search starts at the parent. A container is itself a target, and finding itself would
    // make change_event call itself without end.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* t = dynamic_cast<es_change_target*>(p)) return t;
    return nullptr;
}

void es_container::change_event() {
    if (es_change_target* t = change_target_above(this)) t->change_event();
}

namespace {

// The page frame a widget is a page of, or nullptr.
const QTabWidget* page_frame_of(const QWidget* w) {
    const QWidget* stack = w->parentWidget();
    // QTabWidget keeps its pages in a stacked widget of its own, so the frame is the page's
    // grandparent.
    if (!stack || !qobject_cast<const QStackedWidget*>(stack)) return nullptr;
    const auto* frame = qobject_cast<const QTabWidget*>(stack->parentWidget());
    if (!frame || frame->indexOf(const_cast<QWidget*>(w)) < 0) return nullptr;
    return frame;
}

int form_offset(const QWidget* control, bool top) {
    int sum = 0;
    const QWidget* w = control;
    while (w && !w->isWindow()) {
        if (const QTabWidget* frame = page_frame_of(w)) {
            // The page's own position is replaced by the size difference, and the loop goes on
            // from the frame. A control at y 10 on a page 270 high, in a frame 300 high at y 40,
            // gives 10 + 30 + 40 = 80.
            sum += top ? frame->height() - w->height() : frame->width() - w->width();
            w = frame;
            continue;
        }
        sum += top ? w->y() : w->x();
        w = w->parentWidget();
    }
    return sum;
}

}  // namespace

int es_container::get_form_left(const QWidget* control) const {
    return form_offset(control ? control : this, false);
}

int es_container::get_form_top(const QWidget* control) const {
    return form_offset(control ? control : this, true);
}

}  // namespace numora::ui

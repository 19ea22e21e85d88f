// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/ui/es_tooltip_container_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Draws a balloon hint around a label and keeps the widget in step with hint_, which decides when
// the hint is over. A press or the mouse entering goes through touched to hint_, and Hide passes
// it a point with the balloon's box. The answer comes back through the subscription as
// OnHide_Event, which hides the widget.
constexpr int pointer_height = 12;  // the balloon's pointer, below its body

}  // namespace

es_tooltip_container_view::es_tooltip_container_view(QWidget* parent)
    : es_container(parent), label_(new es_label(this)) {
    setObjectName(QStringLiteral("es_tooltip_container"));
    label_->setObjectName(QStringLiteral("Label"));
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    label_->setText(to_qstring(hint_.Text));
    label_->installEventFilter(this);
    label_->setAttribute(Qt::WA_Hover);
    // hiding_ is declared after hint_, so the subscription is destroyed before the object it
    // belongs to.
    hiding_ = hint_.subscribe(*this);
    resize(240, 90);
}

es_tooltip_container_view::~es_tooltip_container_view() = default;

void es_tooltip_container_view::set_text(const QString& text) {
    hint_.Text = to_std_string(text);
    label_->setText(text);
}

void es_tooltip_container_view::show_hint() {
    // The flag and the widget are switched on together, since hide() in OnHide_Event leaves hint_
    // alone.
    hint_.Visible = true;
    show();
    raise();
}

void es_tooltip_container_view::Hide(QPoint in_form) {
    if (!isVisible()) return;
    const QWidget* form = window();
    // The box must be in the same coordinates as in_form; a balloon that is itself the window
    // starts at 0, 0.
    const QPoint at = form == this ? QPoint(0, 0) : mapTo(form, QPoint(0, 0));
    hint_.Hide(in_form.x(), in_form.y(), {at.x(), at.y(), width(), height()});
}

void es_tooltip_container_view::touched() {
    hint_.touched();
}

void es_tooltip_container_view::OnHide_Event() {
    hide();
}

void es_tooltip_container_view::resizeEvent(QResizeEvent* e) {
    es_container::resizeEvent(e);
    const int r = es_tooltip_container::curvature / 2;
    label_->setGeometry(r, r / 2 + 2, width() - 2 * r, height() - pointer_height - r - 2);
}

void es_tooltip_container_view::paintEvent(QPaintEvent* e) {
    es_container::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(0.5, 0.5, width() - 1.0, height() - pointer_height - 0.5);
    const qreal c = es_tooltip_container::curvature;
    QPainterPath balloon;
    balloon.addRoundedRect(body, c, c);
    // The pointer: three lines from the lower left of the body.
    QPainterPath pointer;
    // The pointer starts one pixel inside the body so that united leaves a single outline. At a
    // height of 90 the body ends at 78, the pointer starts at 77 and its tip is at 89.5.
    pointer.moveTo(22, body.bottom() - 1);
    pointer.lineTo(14, height() - 0.5);
    pointer.lineTo(38, body.bottom() - 1);
    pointer.closeSubpath();
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(balloon.united(pointer));
}

void es_tooltip_container_view::mousePressEvent(QMouseEvent* e) {
    // Accepting the press keeps it from going on to the parent widget.
    e->accept();
    touched();
}

void es_tooltip_container_view::enterEvent(QEnterEvent* e) {
    es_container::enterEvent(e);
    touched();
}

// The mouse over the label is reported to the label, so its presses and entries are caught here.
bool es_tooltip_container_view::eventFilter(QObject* watched, QEvent* e) {
    if (watched == label_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::Enter))
        touched();
    return es_container::eventFilter(watched, e);
}

}  // namespace numora::ui

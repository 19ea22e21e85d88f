// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/ui/e_about_container_view.h"

#include <QFont>

#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Shows two moving texts, each a blue label over a grey copy, and drives them with a timer that
// runs only between the show and hide events. On each tick panel_ takes a step, and show_positions
// then copies its pair positions and background colour into the widgets. New texts and a new
// widget size take a longer way: measure, then place, then show_positions, so that panel_ places
// the pairs with the current sizes.
es_label* pair_label(QWidget* parent, const char* name, const QColor& colour) {
    auto* l = new es_label(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

}  // namespace

e_about_container_view::e_about_container_view(QWidget* parent) : es_container(parent) {
    setObjectName(QStringLiteral("e_about_container"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    // The shadows first, so that the texts lie over them.
    top2_ = pair_label(this, "TopLabel2", QColor(160, 160, 160));
    bottom2_ = pair_label(this, "BottomLabel2", QColor(160, 160, 160));
    top1_ = pair_label(this, "TopLabel1", QColor(0, 0, 128));
    bottom1_ = pair_label(this, "BottomLabel1", QColor(0, 0, 128));
    // Sends the panel's own initial texts through the same path as later ones; the four labels
    // must exist by now, since set_texts writes to all of them.
    set_texts(to_qstring(panel_.TopLabel), to_qstring(panel_.BottomLabel));
    timer_.setInterval(e_about_container::tick_milliseconds);
    connect(&timer_, &QTimer::timeout, this, &e_about_container_view::step);
    setMinimumSize(200, 90);
}

void e_about_container_view::set_texts(const QString& top, const QString& bottom) {
    panel_.TopLabel = to_std_string(top);
    panel_.BottomLabel = to_std_string(bottom);
    top1_->setText(top);
    top2_->setText(top);
    bottom1_->setText(bottom);
    bottom2_->setText(bottom);
    measure();
    panel_.place();
    show_positions();
}

void e_about_container_view::step() {
    panel_.step();
    show_positions();
}

void e_about_container_view::measure() {
    for (es_label* l : {top1_, top2_, bottom1_, bottom2_}) l->adjustSize();
    // One label of each pair is enough to measure, because its shadow has the same text and font
    // and so the same size.
    panel_.set_sizes(width(), height(), top1_->width(), top1_->height(), bottom1_->width(),
                     bottom1_->height());
}

void e_about_container_view::show_positions() {
    const about_point top = panel_.top_pair();
    const about_point bottom = panel_.bottom_pair();
    top1_->move(top.left, top.top);
    // The shadow lies one pixel right of and below its text: a pair at (40, 10) has its shadow at
    // (41, 11).
    top2_->move(top.left + 1, top.top + 1);
    bottom1_->move(bottom.left, bottom.top);
    bottom2_->move(bottom.left + 1, bottom.top + 1);
    const about_colour c = panel_.background();
    QPalette p = palette();
    const QColor colour(c.red, c.green, c.blue);
    // This runs on every tick, so the palette is set only when the colour differs; setting it each
    // time would cause needless repaints.
    if (p.color(QPalette::Window) != colour) {
        p.setColor(QPalette::Window, colour);
        setPalette(p);
    }
}

void e_about_container_view::resizeEvent(QResizeEvent* e) {
    es_container::resizeEvent(e);
    measure();
    panel_.place();
    show_positions();
}

void e_about_container_view::showEvent(QShowEvent* e) {
    es_container::showEvent(e);
    timer_.start();
}

void e_about_container_view::hideEvent(QHideEvent* e) {
    timer_.stop();
    es_container::hideEvent(e);
}

}  // namespace numora::ui

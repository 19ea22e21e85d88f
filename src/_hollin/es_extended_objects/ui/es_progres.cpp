// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/ui/es_progres.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Builds a small frameless window that shows a caption above a progress indicator while a long
// loop runs in the caller. The constructor sizes, places and shows the window. After that each
// step call goes to the indicator first and then lets Qt process pending events, so the new state
// is painted before the loop goes on. Slots and timers can therefore run inside a step call.
es_progres::es_progres(const clock& time, long steps, std::string_view caption, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      caption_(new es_label(this)),
      progress_(new e_progress_view(time, this)) {
    setObjectName(QStringLiteral("es_progres"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowModality(Qt::ApplicationModal);
    caption_->setObjectName(QStringLiteral("Caption"));
    caption_->setTextFormat(Qt::PlainText);
    caption_->setText(to_qstring(caption));
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    setAutoFillBackground(true);
    // Check_sizes gives the label width() - 20, so the 24 leaves it some slack: a 200 pixel
    // caption makes the window at least 228 wide and the label at least 208.
    const int cw = caption_->fontMetrics().horizontalAdvance(caption_->text()) + 24;
    resize(std::max(progress_->sizeHint().width(), cw) + 4,
           progress_->sizeHint().height() + caption_->fontMetrics().height() + 14);

    const QWidget* over = owner ? owner->window() : QApplication::activeWindow();
    const QRect area =
        over ? over->frameGeometry()
             : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                              : QRect(0, 0, 800, 600));
    move(area.center() - rect().center());
    // A hidden widget gets its resize event only when it is shown, so the children are laid out
    // here directly.
    Check_sizes();
    progress_->Init_Progress(steps);
    show();
    raise();
    let_events_through();
}

es_progres::~es_progres() = default;

void es_progres::Check_sizes() {
    const int line = caption_->fontMetrics().height();
    caption_->setGeometry(10, 6, width() - 20, line + 2);
    progress_->setGeometry(2, line + 10, width() - 4, height() - line - 12);
}

void es_progres::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Check_sizes();
}

void es_progres::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    // Without a title bar the window draws its own edge.
    QPainter p(this);
    p.setPen(QColor(128, 128, 128));
    // A one pixel pen draws the right and bottom sides one pixel beyond the rectangle, so it is
    // shrunk to keep them inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void es_progres::let_events_through() {
    QApplication::processEvents();
}

void es_progres::NextStep(std::optional<std::string_view> name) {
    progress_->NextStep(name);
    let_events_through();
}

void es_progres::SetCurrentStep(long step, std::optional<std::string_view> name) {
    progress_->SetCurrentStep(step, name);
    let_events_through();
}

void es_progres::Show_Time() {
    progress_->Show_Time();
    let_events_through();
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/ui/e_progress_view.h"

#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Displays the state of progress_, which does the counting and prepares the texts. Each public
// step method passes its call to progress_ and then calls show_state, which copies the texts, the
// width of the fill and the visibility into the controls. Data also flows back: layout_controls
// stores the width of the bar in progress_ as frame_width, so it has to run before the first step.
// A change made directly through progress() shows only at the next show_state.
es_label* label(QWidget* parent, const char* name) {
    auto* l = new es_label(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

// The fill is a child of the frame, so its position counts from the frame's corner and it is
// clipped there; empty_bar_ must therefore be initialised before fill_bar_.
e_progress_view::e_progress_view(const clock& time, QWidget* parent)
    : es_container(parent),
      progress_(time),
      step_name_(label(this, "StepName")),
      empty_bar_(new es_shape(this)),
      fill_bar_(new es_shape(empty_bar_)),
      percent_(label(this, "Percent")),
      passed_(label(this, "Time_Passed")),
      total_(label(this, "Time_Total")),
      remained_(label(this, "Time_Remained")) {
    setObjectName(QStringLiteral("e_progress"));
    empty_bar_->setObjectName(QStringLiteral("EmptyBar"));
    fill_bar_->setObjectName(QStringLiteral("FillBar"));
    empty_bar_->setFrameStyle(QFrame::Box | QFrame::Plain);
    empty_bar_->setAutoFillBackground(true);
    QPalette frame = empty_bar_->palette();
    frame.setColor(QPalette::Window, Qt::white);
    frame.setColor(QPalette::WindowText, QColor(128, 128, 128));
    empty_bar_->setPalette(frame);
    fill_bar_->setAutoFillBackground(true);
    QPalette fill = fill_bar_->palette();
    fill.setColor(QPalette::Window, QColor(0, 120, 215));
    fill_bar_->setPalette(fill);
    fill_bar_->hide();
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent_->setMinimumWidth(percent_->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
    step_name_->setTextFormat(Qt::PlainText);
    for (es_label* t : {passed_, total_, remained_}) t->hide();
    resize(sizeHint());
    // A hidden widget gets its resize event only when it is about to be shown, so the layout is
    // done here directly and frame_width is set even for steps taken before that.
    layout_controls();
}

e_progress_view::~e_progress_view() = default;

QSize e_progress_view::sizeHint() const {
    const int line = fontMetrics().height();
    // Three lines of text plus the fixed gaps of layout_controls: with a line height of 16 the
    // height is 82, and the times end at 70.
    return {360, 3 * line + 34};
}

void e_progress_view::layout_controls() {
    const int line = fontMetrics().height();
    const int w = width();
    const int pw = percent_->fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 6;
    step_name_->setGeometry(8, 4, w - 16, line + 2);
    const int bar_top = 4 + line + 6;
    // The bar leaves room for the percentage and a gap of 6: with w = 360 and pw = 46 it runs from
    // 8 to 300 and the percentage starts at 306. In a very narrow widget it keeps a width of 20.
    empty_bar_->setGeometry(8, bar_top, std::max(w - 16 - pw - 6, 20), line + 4);
    percent_->setGeometry(w - 8 - pw, bar_top, pw, line + 4);
    const int times_top = bar_top + line + 10;
    const int third = (w - 16) / 3;
    passed_->setGeometry(8, times_top, third, line + 2);
    total_->setGeometry(8 + third, times_top, third, line + 2);
    // The last column takes what the division leaves over: with w = 360 the first two are 114 wide
    // and this one is 116.
    remained_->setGeometry(8 + 2 * third, times_top, w - 16 - 2 * third, line + 2);
    total_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    remained_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progress_.frame_width = empty_bar_->width();
}

void e_progress_view::resizeEvent(QResizeEvent* e) {
    es_container::resizeEvent(e);
    layout_controls();
    // The stored fill width may come from a wider frame, so it is shown again and cut to the new
    // one.
    show_state();
}

void e_progress_view::show_state() {
    step_name_->setText(to_qstring(progress_.StepName));
    percent_->setText(to_qstring(progress_.Percent));
    // The fill stays inside the frame's border.
    const int inner = empty_bar_->height() - 2;
    // The fill starts one pixel in and is at most two narrower than the frame: in a frame of 292,
    // a FillBar_width of 292 is drawn as 290.
    fill_bar_->setGeometry(1, 1, std::min(progress_.FillBar_width, empty_bar_->width() - 2), inner);
    fill_bar_->setVisible(progress_.FillBar_visible && progress_.FillBar_width > 0);
    passed_->setText(to_qstring(progress_.Time_Passed));
    total_->setText(to_qstring(progress_.Time_Total));
    remained_->setText(to_qstring(progress_.Time_Remained));
    for (es_label* t : {passed_, total_, remained_}) t->setVisible(progress_.times_visible);
}

void e_progress_view::Init_Progress(long steps) {
    progress_.Init_Progress(steps);
    show_state();
}

void e_progress_view::NextStep(std::optional<std::string_view> name) {
    progress_.NextStep(name);
    show_state();
}

void e_progress_view::SetCurrentStep(long step, std::optional<std::string_view> name) {
    progress_.SetCurrentStep(step, name);
    show_state();
}

void e_progress_view::Show_Time() {
    progress_.Show_Time();
    show_state();
}

}  // namespace numora::ui

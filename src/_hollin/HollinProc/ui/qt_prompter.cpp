// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/ui/qt_prompter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include "_hollin/es_extended_objects/ui/es_progres.h"
#include "_hollin/es_objects/ui/work_place.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

QWidget* owner() {
    return QApplication::activeWindow();
}

QMessageBox::StandardButton box(QWidget* over, QMessageBox::Icon icon, std::string_view text,
                                std::string_view title, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton default_button) {
    QMessageBox m(icon, to_qstring(title), to_qstring(text), buttons, over);
    m.setDefaultButton(default_button);
    if (buttons & QMessageBox::Cancel)
        m.setEscapeButton(QMessageBox::Cancel);
    else if (buttons & QMessageBox::No)
        m.setEscapeButton(QMessageBox::No);
    const QPointer<QWidget> window = over;
    const auto chosen = static_cast<QMessageBox::StandardButton>(m.exec());
    // The keyboard goes back to the window the box was shown over: left to
    // the window manager it may go to another of the program's windows (the
    // main window under the explorer). The control that had it there may be
    // gone by now (the editor of a cell whose leave raised the box): the
    // window's work place takes it.
    if (window && window->isVisible() && QApplication::activeWindow() != window)
        window->activateWindow();
    work_place::return_to(window);
    return chosen;
}

}  // namespace

qt_prompter::qt_prompter() = default;

qt_prompter::~qt_prompter() {
    delete passing_;
    delete progress_;
}

void qt_prompter::warning(std::string_view text, std::string_view title) {
    box(box_owner(), QMessageBox::Warning, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

void qt_prompter::information(std::string_view text, std::string_view title) {
    box(box_owner(), QMessageBox::Information, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

bool qt_prompter::ask_yes_no(std::string_view text, std::string_view title) {
    return box(box_owner(), QMessageBox::Question, text, title, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Yes) == QMessageBox::Yes;
}

bool qt_prompter::ask_yes_no_default_no(std::string_view text, std::string_view title) {
    return box(box_owner(), QMessageBox::Question, text, title, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No) == QMessageBox::Yes;
}

answer qt_prompter::ask_yes_no_cancel(std::string_view text, std::string_view title) {
    switch (box(box_owner(), QMessageBox::Question, text, title,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return answer::yes;
        case QMessageBox::No:
            return answer::no;
        default:
            return answer::cancel;
    }
}

void qt_prompter::show_passing(std::string_view text) {
    if (!passing_) {
        passing_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        passing_->setMargin(14);
        passing_->setFrameStyle(QFrame::Box | QFrame::Plain);
        passing_->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    passing_->setText(to_qstring(text));
    passing_->adjustSize();
    const QWidget* over = owner();
    const QRect area =
        over ? over->frameGeometry()
             : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                              : QRect(0, 0, 800, 600));
    passing_->move(area.center() - passing_->rect().center());
    passing_->show();
    passing_->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void qt_prompter::hide_passing() {
    if (passing_) passing_->hide();
}

QWidget* qt_prompter::box_owner() const {
    // The progress window stays on top of the other windows: a question
    // asked during the loop ("Cancel process ?") belongs to it, so that it
    // shows above it and not hidden behind it.
    if (progress_ && progress_->isVisible()) return progress_.data();
    return owner();
}

es_progres* qt_prompter::progress_window() const {
    return progress_.data();
}

void qt_prompter::progress_open(std::string_view caption, long total) {
    delete progress_;
    progress_ = new es_progres(*clock_, total, caption, owner());
}

bool qt_prompter::progress_step(long done, std::string_view note) {
    if (!progress_) return true;
    // A loop reports the step it begins: the next one advances the bar by
    // the step that ended; any other number puts the bar there.
    e_progress& p = progress_->indicator()->progress();
    if (done == p.CurrentStep + 1)
        progress_->NextStep(note);
    else
        progress_->SetCurrentStep(done, note);
    progress_->Show_Time();
    return true;
}

void qt_prompter::progress_close() {
    delete progress_;
}

}  // namespace numora::ui

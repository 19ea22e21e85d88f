// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>

#include "platform/desktop/clock.h"
#include "platform/desktop/prompter.h"

class QLabel;
class QWidget;

namespace numora::ui {

class es_progres;

// The prompter of the desktop program: modal message boxes over the active
// window, a small passing-message window, and the progress window es_progres
// with its step, percentage and times. The progress window has no button of
// its own: a loop that can be stopped makes Esc ask "Cancel process ?" for
// its duration (escape_guard), so progress_step always answers true.
class qt_prompter final : public prompter {
public:
    qt_prompter();
    ~qt_prompter() override;

    // The clock of the progress window's times; the machine's by default.
    void set_clock(const clock& time) { clock_ = &time; }
    // The progress window while it is open.
    es_progres* progress_window() const;

    void warning(std::string_view text, std::string_view title) override;
    void information(std::string_view text, std::string_view title) override;
    bool ask_yes_no(std::string_view text, std::string_view title) override;
    bool ask_yes_no_default_no(std::string_view text, std::string_view title) override;
    answer ask_yes_no_cancel(std::string_view text, std::string_view title) override;
    void show_passing(std::string_view text) override;
    void hide_passing() override;
    void progress_open(std::string_view caption, long total) override;
    bool progress_step(long done, std::string_view note) override;
    void progress_close() override;

private:
    QWidget* box_owner() const;

    QPointer<QLabel> passing_;
    QPointer<es_progres> progress_;
    system_clock own_clock_;
    const clock* clock_ = &own_clock_;
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <memory>

#include "platform/desktop/prompter.h"

class QLabel;
class QProgressDialog;
class QWidget;

namespace numora::ui {

// The prompter of the desktop program: modal message boxes over the active
// window, a small passing-message window, and a progress window.
class qt_prompter final : public prompter {
public:
    qt_prompter();
    ~qt_prompter() override;

    void warning(std::string_view text, std::string_view title) override;
    void information(std::string_view text, std::string_view title) override;
    bool ask_yes_no(std::string_view text, std::string_view title) override;
    answer ask_yes_no_cancel(std::string_view text, std::string_view title) override;
    void show_passing(std::string_view text) override;
    void hide_passing() override;
    void progress_open(std::string_view caption, long total) override;
    bool progress_step(long done, std::string_view note) override;
    void progress_close() override;

private:
    QPointer<QLabel> passing_;
    QPointer<QProgressDialog> progress_;
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace numora {
class prompter;
}

namespace numora::ui {

// Makes Esc ask E_OnEscape ("Cancel process ?") for as long as the object
// lives: a long loop creates one, lets the window system process events
// between its steps, and stops at the next step once cancelled() is true.
class escape_guard : public QObject {
    Q_OBJECT
public:
    explicit escape_guard(prompter& p);
    ~escape_guard() override;

    bool cancelled() const { return cancelled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    prompter& prompter_;
    bool asking_ = false;
    bool cancelled_ = false;
};

}  // namespace numora::ui

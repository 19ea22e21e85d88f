// SPDX-License-Identifier: GPL-3.0-or-later
// The control of a window where its work is done (the main window: the
// sheet's current cell). After a command from a menu, a button or a key, and
// after a dialog or a message box, the keyboard goes back there. Left to Qt
// it would land wherever the focus chain leads once the control that had it
// went or was disabled: the style box, the name box, a button.
//
// A command or a control that puts the focus somewhere on purpose (the name
// box when a calculation can not be saved without a name) says so with
// focus_on_purpose, and the keyboard stays there.
//
// The same when the window becomes active again: the control that had the
// keyboard when another window took it may have gone meanwhile (a cell's
// editor closes when its cell is left), and Qt would give the keyboard to
// the next control of the chain.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace numora::ui {

class work_place final : public QObject {
    Q_OBJECT
public:
    // Gives the window's work place the focus; `enter` runs whether or not
    // the window is active (the focus is then the window's own until Qt
    // gives it the keyboard again). The object belongs to the window.
    work_place(QWidget* window, std::function<void()> enter);

    // The keyboard goes back to the work place of w's window once the event
    // under way is over, unless a control gets the focus on purpose first.
    // A window without a work place is left as it is.
    static void return_to(QWidget* w);
    // Gives w the focus on purpose: a return to the work place of its window
    // that is due is dropped, and so is the one at the end of the command
    // that is running there.
    static void focus_on_purpose(QWidget* w);

    // A command run from w's window: when the outermost one ends, the
    // keyboard goes back to the work place, unless the command put the
    // focus somewhere on purpose. Message boxes shown while it runs return
    // no earlier than that.
    class command {
    public:
        explicit command(QWidget* w);
        ~command();
        command(const command&) = delete;
        command& operator=(const command&) = delete;

    private:
        QPointer<work_place> place_;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static work_place* of(QWidget* w);
    void request();
    void placed_on_purpose();
    void begin_command();
    void end_command();
    void schedule();
    void enter_now();

    QWidget* window_;
    std::function<void()> enter_;
    int commands_ = 0;
    bool due_ = false;
    // The running command put the focus somewhere on purpose.
    bool placed_ = false;
    bool scheduled_ = false;
    // The control that had the keyboard when the window was left, if any.
    QPointer<QWidget> left_from_;
    bool left_with_focus_ = false;
};

}  // namespace numora::ui

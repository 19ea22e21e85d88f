// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the Qt Test programs.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "support/scripted_prompter.h"

namespace numora::testing {

// Makes faults of the scripted prompter fail the running Qt test. Call once
// from initTestCase().
void install_qt_fault_reporter();

// Runs `act` on the first modal dialog of the type as soon as it is shown
// (the code that opened it waits for it). The flag tells whether it was.
template <class Dialog, class F>
std::shared_ptr<bool> when_shown(QObject* owner, F act) {
    auto seen = std::make_shared<bool>(false);
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, seen] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        *seen = true;
        act(*dialog);
    });
    timer->start();
    return seen;
}

// Runs `act` on the first pop-up of the type (a shortcut menu) as soon as it
// is shown (the code that opened it waits for it). The flag tells whether it
// was.
template <class Popup, class F>
std::shared_ptr<bool> when_popup(QObject* owner, F act) {
    auto seen = std::make_shared<bool>(false);
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, seen] {
        auto* popup = qobject_cast<Popup*>(QApplication::activePopupWidget());
        if (!popup || !popup->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        *seen = true;
        act(*popup);
    });
    timer->start();
    return seen;
}

// Clicks the visible, enabled button of that object name inside `parent`.
inline void click(QWidget* parent, const char* name) {
    auto* b = parent->findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isVisible(), name);
    QVERIFY2(b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Temporary working and data folders for one test; NUMORA_APPDATA points
// into them while the object lives.
class temp_folders {
public:
    temp_folders();
    ~temp_folders();
    QString root() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool had_previous_ = false;
};

}  // namespace numora::testing

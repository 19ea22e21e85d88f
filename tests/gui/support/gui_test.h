// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the Qt Test programs.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include "support/scripted_prompter.h"

namespace numora::testing {

// Makes faults of the scripted prompter fail the running Qt test. Call once
// from initTestCase().
void install_qt_fault_reporter();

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

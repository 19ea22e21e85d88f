// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui_test.h"

namespace numora::testing {

// Reports the scripted prompter's faults as Qt Test failures and lends NUMORA_APPDATA to a
// temporary folder while a temp_folders object lives.
void install_qt_fault_reporter() {
    scripted_prompter::set_fault_reporter(
        [](const std::string& message) { QTest::qFail(message.c_str(), __FILE__, __LINE__); });
}

temp_folders::temp_folders() {
    // An unset variable and an empty one both read as an empty array, so the flag tells them
    // apart.
    had_previous_ = qEnvironmentVariableIsSet("NUMORA_APPDATA");
    previous_ = qgetenv("NUMORA_APPDATA");
    qputenv("NUMORA_APPDATA", dir_.path().toUtf8());
}

temp_folders::~temp_folders() {
    if (had_previous_)
        qputenv("NUMORA_APPDATA", previous_);
    else
        qunsetenv("NUMORA_APPDATA");
}

}  // namespace numora::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc-qt.so, the part of numora-calc that needs Qt (documents
// written with Qt: odt), is loaded only by the commands that use it, so
// that every other command starts without loading Qt's libraries. A format
// written with Qt adds an extern "C" function to the module (src/programs/
// numora-calc/ui/) and looks it up here.
#pragma once

#include <string>

namespace numora {

inline constexpr const char* calc_qt_module_file = "numora-calc-qt.so";

// The module's function of that name, the module loaded beside the program
// on first use and kept to the end of the process; nullptr with the reason
// in `error`.
void* calc_qt_function(const char* name, std::string& error);

}  // namespace numora

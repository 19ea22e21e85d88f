// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "export_commands.h"

namespace numora {

// The export text as an OpenDocument text, as the desktop program's Word
// export writes it, through numora-calc-qt.so beside the program.
std::string write_export_odt(const export_request& request);

}  // namespace numora

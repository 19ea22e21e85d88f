// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "export_commands.h"

namespace numora {

// The export text as an OpenDocument text, as the desktop program's Word
// export writes it, through numora-calc-qt.so beside the program.
std::string write_export_odt(const export_request& request);

// The sheet printed with its report layout (--layout) into a PDF file, as
// the desktop program prints it, drawn by numora-calc-qt.so.
std::string write_export_pdf(const export_request& request);

}  // namespace numora

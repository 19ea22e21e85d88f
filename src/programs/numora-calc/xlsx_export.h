// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc --export xlsx FILE OUT: the "In Excel" report of the sheet
// written to the workbook OUT, as the print menu makes it, without the
// window and without opening a spreadsheet program.
#pragma once

#include <string>

#include "export_commands.h"

namespace numora {

std::string write_export_xlsx(const export_request& request);

}  // namespace numora

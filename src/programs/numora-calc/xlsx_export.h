// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc --export xlsx FILE OUT: the "In Excel" report of the sheet in
// FILE written to the workbook OUT, as the print menu makes it, without the
// window and without opening a spreadsheet program.
#pragma once

namespace numora {

// Whether the arguments ask for this export (--export xlsx).
bool asks_xlsx_export(int argc, char** argv);
// Runs it; the exit status: 0 written, 1 the report failed, 2 bad usage or
// an unreadable sheet.
int run_xlsx_export(int argc, char** argv);

}  // namespace numora

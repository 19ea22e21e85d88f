// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc --export pdf [--layout 1|2|3] [--caption NAME] FILE OUT: the
// sheet in FILE printed with a report layout into the PDF file OUT, as the
// desktop program prints it.
#pragma once

namespace numora {

// Runs the command given by the whole command line in numora-calc-pdf, the
// program beside this one that draws with Qt, so that the other commands
// never load Qt. Returns only when that program cannot be started: the exit
// status.
int run_export_pdf(int argc, char** argv);

}  // namespace numora

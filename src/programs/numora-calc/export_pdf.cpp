// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_pdf.h"

#include <unistd.h>

#include <iostream>
#include <string>

#include "_hollin/HollinProc/folders.h"

namespace numora {

// Replaces this process with numora-calc-pdf and hands argv over unchanged. Standard output is
// flushed first, since a successful execv drops buffered text and never returns; the message
// follows a failure alone.
int run_export_pdf(int argc, char** argv) {
    const std::string program = program_folder() + "/numora-calc-pdf";
    std::cout.flush();
    ::execv(program.c_str(), argv);
    std::cerr << "numora-calc: this build cannot write PDF files (" << program
              << " cannot be started)\n";
    return 1;
}

}  // namespace numora

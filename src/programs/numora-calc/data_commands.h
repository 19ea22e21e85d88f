// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of numora-calc that work on the saved calculations of the
// data folder: --list, --save, --open and --delete.
#pragma once

#include <string>
#include <vector>

#include "sheet/line_record.h"
#include "sheet/sheet_text.h"

namespace numora {

enum class data_command { none, list, save, open, remove };

struct data_request {
    data_command command = data_command::none;
    std::string argument;  // NAME for --save, IDENT or NAME for --open, IDENT for --delete
    sheet_text_format format = sheet_text_format::table;
    std::vector<line_record> lines;  // the sheet to save
};

class program_registry;
class prompter;

// Defines the public variables of the desktop program's data folder, so that
// a sheet computed here sees them as the main window's sheet does. Without a
// working folder, a data folder or the table nothing happens: nothing is
// made, nothing is shown.
void declare_data_folder_public_variables(program_registry& registry, prompter& p);

// Runs the command against the folders of the desktop program (the setup
// first when it is due). 0 when it was done; 1, after the program's message
// on standard error, when it could not be, and then nothing was changed.
int run_data_command(data_request request);

}  // namespace numora

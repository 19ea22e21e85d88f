// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of numora-calc that work on the data folder: the saved
// calculations (--list, --save, --open, --delete) and the user-defined
// functions (--functions, --save-function, --delete-function) and the foods
// (--foods).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "sheet/line_record.h"
#include "sheet/sheet_text.h"

namespace numora {

enum class data_command {
    none,
    list,
    save,
    open,
    remove,
    list_functions,
    save_function,
    remove_function,
    list_foods
};

struct data_request {
    data_command command = data_command::none;
    // NAME for --save, IDENT or NAME for --open, IDENT for --delete, the
    // function's NAME for --save-function and --delete-function
    std::string argument;
    sheet_text_format format = sheet_text_format::table;
    std::vector<line_record> lines;  // the sheet to save, a calculation's or a function's
};

// Writes a list with a header of column names: aligned columns (table), one
// tab-separated row per line without the header (tsv), or an array of
// objects (json), where the cell of the column null_when_empty is null when
// it is empty.
void write_list(std::ostream& out, const std::vector<std::string>& names,
                const std::vector<std::vector<std::string>>& rows, sheet_text_format format,
                int null_when_empty = -1);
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

// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc's commands on the user-defined functions of the data folder:
// --functions, --save-function and --delete-function. They work through
// the function document of the function editor, so that a function stored
// here passes the same checks and is stored and built into the library the
// same way.
#pragma once

#include <string>
#include <vector>

#include "sheet/line_record.h"
#include "sheet/sheet_text.h"

namespace numora {

class clock;
class es_form_data;
class program_registry;
class prompter;

// What the commands work with: the data folder opened by run_data_command.
struct function_request {
    prompter& messages;
    program_registry& registry;
    const clock& time;
    std::string program_folder;
    es_form_data& form;
};

// Prints IDENT and NAME of every stored function. 0 when listed.
int list_functions(es_form_data& form, sheet_text_format format);

// Stores the lines as the function UDF_NAME (a leading "UDF_" of the name
// is taken as that prefix), replacing the first function stored under that
// name, and prints the stored name. 1 when a check of the editor refused it
// (its message on standard error) or it could not be stored.
int save_function(function_request& request, const std::string& name,
                  std::vector<line_record> lines);

// Deletes every function stored under the name (with or without "UDF_").
// 1 after a message when there is none.
int delete_function(function_request& request, const std::string& name);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The user-defined functions of the data folder for the sheets numora-calc
// computes, as the main window has them.
#pragma once

namespace numora {

class program_registry;
class udf_library;

// Loads the library from the working folder (its compiled form made first
// when only the source is there), or builds it when no source exists and
// functions are stored. Without a working or data folder there are no
// functions and nothing is said; nothing is created but the library's
// files.
void load_stored_functions(program_registry& registry, udf_library& library);

}  // namespace numora

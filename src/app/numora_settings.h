// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file Numora_Settings.est in the working folder: every
// program-wide value whose name begins with __NUMORASET_, with its type.
//
// The file is text, one value a line after a header line:
//
//   NUMORA SETTINGS 1
//   __NUMORASET_Show_Greeting<TAB>L<TAB>T
//
// The type is L (logical, T or F), N (number), C (text; "%" and control
// characters written as %XX) or D (a date as its Julian day number).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/value.h"

namespace numora {

class program_registry;
class prompter;

inline constexpr std::string_view settings_file_name = "Numora_Settings.est";
inline constexpr std::string_view settings_prefix = "__NUMORASET_";

// The settings the program knows, with their defaults.
struct known_setting {
    std::string_view name;
    value default_value;
};
const std::vector<known_setting>& known_settings();

// Puts every known setting into the registry with its default.
void set_default_settings(program_registry& registry);

enum class settings_read { missing, read, damaged };

struct parsed_settings {
    std::vector<std::pair<std::string, value>> values;
    bool damaged = false;
};

// Reads the text of a settings file. Lines that cannot be read, names
// outside __NUMORASET_ and known settings of the wrong type are left out
// and mark the text damaged; the rest is kept.
parsed_settings parse_settings_text(std::string_view text);
std::string settings_text(const program_registry& registry);

// Restores every value the file in the working folder holds into the
// registry. A damaged file is copied to Numora_Settings.est.damaged and
// reported; what could be read is restored all the same.
settings_read load_settings_file(program_registry& registry, const std::string& working_folder,
                                 prompter& p);

// Writes every __NUMORASET_ value of the registry to the file, through a
// temporary file, so that a crash leaves the old file or the new one.
// Reports a failure and returns false.
bool save_settings_file(const program_registry& registry, const std::string& working_folder,
                        prompter& p);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The first-run setup: the program numora-setup beside the program creates
// the data tables and writes the marker "Setup.Ok" into the working folder.
#pragma once

#include <string>
#include <string_view>

namespace numora {

class program_registry;
class prompter;

inline constexpr std::string_view setup_program_name = "numora-setup";
inline constexpr std::string_view setup_marker_name = "Setup.Ok";

// The setup program in the program folder; an empty text when it is not
// there. Only the program folder is looked in: an executable in the
// per-user folders is never started.
std::string find_setup_program(const std::string& program_folder);

// The marker in the working folder or, failing that, in the program folder.
bool setup_marker_found(const std::string& working_folder, const std::string& program_folder);

// Whether start-up runs the setup: when it was asked for or the marker is
// missing, and only when the setup program is there.
bool setup_due(bool setup_requested, bool marker_found, bool setup_program_found);

class es_setup {
public:
    es_setup(program_registry& registry, prompter& p, std::string setup_program,
             std::string working_folder);

    // Runs the setup program for the working folder and waits for it. Sets
    // setupok to true when it reported success by its exit status, false
    // otherwise. What the setup program has to say (one "title<TAB>text"
    // line each on its standard error) is shown through the prompter.
    void setup();

private:
    program_registry& registry_;
    prompter& prompter_;
    std::string program_;
    std::string working_folder_;
};

}  // namespace numora

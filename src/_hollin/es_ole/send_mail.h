// SPDX-License-Identifier: GPL-3.0-or-later
// E_Send_Mail: a new mail message shown by the desktop's mail program,
// never sent by the program.
#pragma once

#include <filesystem>
#include <string_view>

namespace numora {

class desktop_launcher;
class prompter;

inline constexpr std::string_view mail_failure_text =
    "Could not call MS OutLook ! Check MS Office installed on your computer !";
inline constexpr std::string_view office_failure_title = "Problem !";

// The address, trimmed, goes into the copy line and the To line stays
// empty; subject, text and attachment go in as given, each only when not
// empty. False, after the warning mail_failure_text, when the desktop could
// not start a mail program; a warning names an attachment that was given,
// which stays where it is.
bool E_Send_Mail(prompter& p, desktop_launcher& desktop, std::string_view address = {},
                 std::string_view subject = {}, std::string_view text = {},
                 const std::filesystem::path& attachment = {});

}  // namespace numora

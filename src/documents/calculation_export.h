// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet of a calculation leaving the program for the desktop's office
// programs: its grid as a workbook (the grid service load_in_excel over the
// working copy), its export text as a word processor document, or the
// export text as a new mail message. Every one works on the working copy
// as the sheet shows it, stored or not, and leaves the current line where
// it is.
#pragma once

#include <string_view>

namespace numora {

struct app_context;
class e_calculator_items;
class es_form_data;

// The alias of the working copy while it is exported to a workbook.
inline constexpr std::string_view sheet_export_alias = "_sheet_export";

// The sheet's shown columns, in their order and under their captions, with
// every line, into a workbook that the desktop's spreadsheet program opens;
// the caption above them, no question first. False when nothing was
// exported (the reason has been shown).
bool export_excel(const e_calculator_items& sheet, es_form_data& form, const app_context& context,
                  std::string_view caption);

// The export text into a new word processor document (written into the
// working folder, named after the caption) or, with the mail flag, into a
// new mail message with the subject "Calculation: {caption}". False when the
// desktop could not take it (the warning has been shown).
bool export_word_or_send_email(const e_calculator_items& sheet, const app_context& context,
                               std::string_view caption, bool mail);

}  // namespace numora

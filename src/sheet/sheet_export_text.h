// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet as the plain text that goes to a word processor or into a mail
// message: a heading, then one line per sheet line with its fields
// separated by tabs, so that a word processor lines them up on its tab
// stops. Lines end with a carriage return alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheet/line_record.h"

namespace numora {

// "Calculation", the caption when there is one, an empty line, then each
// line: a text line as its trimmed text and a blank; a line with a name as
// the name (indentation kept), two tabs, the trimmed expression, two tabs,
// the result without trailing zeros and a tab; a comment adds two tabs and
// the trimmed comment.
std::string sheet_export_text(const std::vector<line_record>& lines, std::string_view caption);

// The result as the export shows it: 7 decimals in 20 characters, trailing
// zeros and a trailing decimal point removed, trimmed (2.5, 3, -0.125).
std::string export_result_text(double result);

// The subject of the sheet's mail message: "Calculation: " and the caption.
std::string sheet_mail_subject(std::string_view caption);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// "In Excel" of the print menu: the sheet's report kind 5, the template
// "Calculation" filled with every line of the working copy.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "_hollin/es_ole/report_table.h"
#include "sheet/line_record.h"

namespace numora {

class desktop_launcher;
class e_calculator_items;
class prompter;

// The report's template, among the program's data files.
inline constexpr const char* calculation_report_name = "Calculation";

// The report table of the lines: every field of the line record, the lines
// in their order.
report_table calculation_report_table(const std::vector<line_record>& lines);

// Fills the template "Calculation" with the sheet's lines, the caption (the
// calculation's name) as the variable CAPTION, without the template's
// vertical lines, writes it to the target (excel_report.xlsx in the working
// folder when empty) and, with a desktop, opens it in the spreadsheet
// program. The sheet's current line does not move. False when nothing was
// written (the reason has been shown). An expression of the template that
// cannot be computed raises a run_time_error.
bool e_calculator_items_report_excel(const e_calculator_items& sheet, std::string_view caption,
                                     prompter& p, desktop_launcher* desktop,
                                     const std::filesystem::path& working_folder,
                                     const std::filesystem::path& target = {});

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The report engine: a template workbook filled with the records of a
// table and handed to the desktop's spreadsheet program.
//
// Marker cells in A1 to A100 of the template ("HEADER=B1:E2",
// "PAGEHEADER=", "DETAILS=", "TOTALS=2,4", "GROUP=1", "AREA=", in any case)
// say where its parts lie; they are emptied before anything is filled.
// Every other cell may hold expressions between carets ("^RESULT^"), which
// are computed against the current record and written back: a cell that
// holds nothing but one expression takes the result with its own type, an
// expression inside other text must give a text. The header and the page
// header are filled once; the detail block is repeated below itself once
// per record, with the template's look, a thin line under every filled row
// and a thick one under the last. With "GROUP=" and "TOTALS=" the rows get
// a subtotal row after each group and a grand total at the end.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/office/styled_sheet.h"

namespace numora {

class desktop_launcher;
class excel_report_evaluator;
class prompter;

// The working copy of a report's template in the working folder.
inline constexpr const char* excel_form_file_name = "repotemp.xlsx";
// The filled workbook, in the working folder, when no target is given.
inline constexpr const char* excel_report_file_name = "excel_report.xlsx";

struct excel_report_options {
    std::filesystem::path working_folder;
    // The program's folder: its templates lie in data/templates/.
    std::filesystem::path program_folder;
    // Where the filled workbook goes; empty: excel_report_file_name in the
    // working folder.
    std::filesystem::path target;
    // The left and right borders of the detail cells are not copied.
    bool no_grids = false;
    // Given, the filled workbook is opened in the desktop's spreadsheet
    // program; none writes it only.
    desktop_launcher* desktop = nullptr;
};

// Copies one of the program's files, by its bare name (any folder is
// dropped, the case of the name does not matter), from the working folder,
// the program folder or its data/templates/ to the target. False when it
// is in none of them or cannot be copied.
bool E_Extract_File_From_APP(std::string_view file_name, const std::filesystem::path& target,
                             const std::filesystem::path& working_folder,
                             const std::filesystem::path& program_folder);

// The working copy of the report's template ("CALCULATION.XLSX" for
// "Calculation", copied to repotemp.xlsx in the working folder); empty when
// it cannot be found or copied.
std::filesystem::path E_Get_Excel_Form(std::string_view report,
                                       const std::filesystem::path& working_folder,
                                       const std::filesystem::path& program_folder);

// Fills the template sheet in place with every record of the evaluator's
// table. An expression that cannot be computed raises a run_time_error.
void fill_excel_report(office::styled_sheet& sheet, excel_report_evaluator& records, bool no_grids,
                       prompter& p);

// The whole report: the template (a report's name, or a workbook's path
// when it contains ".XLS" in any case), filled, written through a temporary
// name and handed to the spreadsheet program ("Excel not installed or
// working with errors !" with the file's path when none starts). False, with
// the reason shown, when no template could be had ("Report form
// "Calculation" not found !") or read, or the workbook could not be written.
bool E_EXCEL_Report(std::string_view report, excel_report_evaluator& records, prompter& p,
                    const excel_report_options& options);

}  // namespace numora

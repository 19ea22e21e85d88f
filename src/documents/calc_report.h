// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a calculation (Reports and the sheet's report): the print menu,
// the report table `_report` copied from the sheet's working copy, the three
// layouts Numora, Numora2 and Numora3 (data files in data/reports/), and the
// way to the printer, or to a PDF file on a desktop without one.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report_layout.h"
#include "sheet/line_record.h"

namespace numora {

class desktop_launcher;
class e_calculator_items;
class prompter;
class report_printer;

// The report kinds are the positions of their entries in the print menu.
enum class report_kind { calculation = 1, form_2 = 2, form_3 = 3, in_excel = 5 };

// The print menu's entries, top to bottom; an empty prompt is the separator.
struct print_menu_entry {
    std::string_view prompt;
    int position = 0;
};
const std::array<print_menu_entry, 5>& print_menu_entries();
// The report of a menu position; nothing for the separator or no choice.
std::optional<report_kind> report_kind_at(int position);

// The layout that prints a kind, and its file among the program's data.
std::string_view layout_name(report_kind kind);
std::filesystem::path layout_file(const std::filesystem::path& program_folder, report_kind kind);

// The report table: every line of the working copy as the grid has it, in
// line order. The sheet's current line stays where it is.
std::vector<line_record> report_lines(const e_calculator_items& sheet);

// The lines as records of a layout: a text line is printed by the section
// [text], IF, ELSE and ENDIF by [control], the others by [variable]. Fields:
// VARIABLE (its indentation kept), EXPRESSION, RESULT and VALUE1 to VALUE5 as
// the grid shows them, COMMENTS, IF_OUT and ERROR ("1" or empty), LINE (from
// 1) and ODD ("1" on every other line).
std::vector<report_record> report_records(const std::vector<line_record>& table);

// A layout of a calculation as its document text, with the calculation's
// name as the variable Caption; the error says why the layout file could
// not be used.
struct rendered_report {
    std::string html;
    std::string error;
};
rendered_report render_calc_report(const std::filesystem::path& layout,
                                   const std::vector<line_record>& table, std::string_view caption);

// The file name offered for the PDF of a calculation: its name, without the
// characters that a file name cannot hold, or "Calculation".
std::string pdf_file_name(std::string_view caption);

// What a report needs of the program around it. Without a printer the
// document prints nowhere (a document without a window).
struct report_services {
    prompter& messages;
    desktop_launcher& desktop;
    report_printer* printer = nullptr;
    std::filesystem::path program_folder;
    // Where the filled spreadsheet template of "In Excel" is written.
    std::filesystem::path working_folder;
};

// The sheet's report: shows the report table, printed with the layout of
// the kind, in the print preview, from which the printer dialog prints it.
// Without a printer it warns and offers to write a PDF file instead, which
// is then opened on the desktop. True when the report was shown or written.
// "In Excel" fills the spreadsheet template "Calculation" (E_EXCEL_Report)
// and hands it to the desktop's spreadsheet program.
bool report(const e_calculator_items& sheet, report_kind kind, std::string_view caption,
            const report_services& services);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// load_in_excel: the grid's columns copied, record by record, into a
// workbook that the desktop's spreadsheet program opens. Row 1 holds the
// columns' captions (bold), the records follow, each column as wide as its
// widest caption or value; a date column
// becomes three sheet columns, the date, "Year. {caption}" and
// "Month. {caption}". Up to three captions stand above, each followed by an
// empty row, the last given at the top.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/office/xlsx_workbook.h"

namespace numora {

class desktop_launcher;
class es_grid;
class prompter;

// The workbook of the export, in the working folder.
inline constexpr const char* excel_export_file_name = "excel_export.xlsx";

struct es_export_options {
    std::string caption;   // the first caption: the lowest of the three
    std::string caption1;  // the second
    std::string caption2;  // the third: the top one
    bool no_confirmation = false;
    // Asked before every record; true stops the loop (Esc answered "Yes"
    // to "Cancel process ?"). The records collected so far are exported.
    std::function<bool()> cancelled;
    // The folder of the workbook; the working folder when empty.
    std::filesystem::path folder;
};

// The worksheet of the grid's records (the question "Load data in Excel ?"
// unless no_confirmation, the passing message "Data loading" up to 100
// records, the progress window "Data loading" with a step for every 100
// records above that). Nothing when the grid has no open record source or
// the user said No.
std::optional<office::worksheet> es_grid_worksheet(es_grid& grid, prompter& messages,
                                                   const es_export_options& options = {});

// The whole export: the worksheet written to excel_export.xlsx (through a
// temporary name) and handed to the desktop's spreadsheet program. False
// when nothing was exported; a warning ("Could not call Excel !") that says
// where the workbook lies when the desktop could not open it.
bool load_in_excel(es_grid& grid, desktop_launcher& desktop, const es_export_options& options = {});

}  // namespace numora

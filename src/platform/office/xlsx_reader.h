// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the active worksheet of an .xlsx workbook: its cells (texts,
// numbers, logicals, formulas with their last value), the look of each cell
// (font, borders, solid fill, number format, alignment), column widths, row
// heights and merged cells. Report templates are read with it, and tests
// read back the workbooks the program writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/office/styled_sheet.h"

namespace numora::office {

struct xlsx_read_result {
    std::optional<styled_sheet> sheet;
    std::string problem;  // why there is no sheet
};

xlsx_read_result read_xlsx(const std::filesystem::path& file);

}  // namespace numora::office

// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a styled sheet as the only worksheet of an .xlsx workbook, through
// a temporary name. Texts stay texts whatever they begin with ("=1+1" is a
// text, never a formula); only cells made as formulas are formulas.
#pragma once

#include <filesystem>
#include <string>

#include "platform/office/styled_sheet.h"

namespace numora::office {

// Empty on success, otherwise the reason.
std::string write_styled_xlsx(const styled_sheet& sheet, const std::filesystem::path& file);

}  // namespace numora::office

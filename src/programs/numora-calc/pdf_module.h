// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF writer of numora-calc-qt.so (calc_qt_module.h).
#pragma once

#include <cstddef>

inline constexpr const char* pdf_module_function = "numora_calc_write_pdf";

// Writes the rendered report (the document text of a report layout) under
// its caption as a PDF file, the pages as the desktop prints them; 1 when
// written, else 0 with the reason in the error buffer.
extern "C" int numora_calc_write_pdf(const char* caption, std::size_t caption_size,
                                     const char* html, std::size_t html_size, const char* file,
                                     char* error, std::size_t error_size);
using pdf_module_writer = decltype(&numora_calc_write_pdf);

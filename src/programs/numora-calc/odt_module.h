// SPDX-License-Identifier: GPL-3.0-or-later
// The odt writer of numora-calc-qt.so (calc_qt_module.h).
#pragma once

#include <cstddef>

inline constexpr const char* odt_module_function = "numora_calc_write_odt";

// Writes the text as an OpenDocument text into the file; 1 when written,
// else 0 with the reason in the error buffer.
extern "C" int numora_calc_write_odt(const char* text, std::size_t size, const char* file,
                                     char* error, std::size_t error_size);
using odt_module_writer = decltype(&numora_calc_write_odt);

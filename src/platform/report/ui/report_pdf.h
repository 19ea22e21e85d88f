// SPDX-License-Identifier: GPL-3.0-or-later
// The one rendering of a report, for the print preview, the printer and PDF
// files alike. Needs a QGuiApplication.
#pragma once

#include <QString>
#include <filesystem>
#include <memory>

#include "platform/report/report_printer.h"

class QPagedPaintDevice;
class QTextDocument;

namespace numora::ui {

// The report as a document, laid out for A4 paper with 15 mm margins.
std::unique_ptr<QTextDocument> report_document(const printable_report& report);

// Prints the document onto the pages of the device (a printer or a PDF
// writer), with the page numbers at the foot of every page.
void print_report(QTextDocument& document, QPagedPaintDevice& device);

// Writes the report as a PDF file: into a temporary file beside it first,
// then renamed, so that a failure never leaves half a file. False when it
// could not be written.
bool write_report_pdf(const printable_report& report, const std::filesystem::path& file);

}  // namespace numora::ui

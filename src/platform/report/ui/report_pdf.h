// SPDX-License-Identifier: GPL-3.0-or-later
// The one rendering of a report, for the print preview, the printer and PDF
// files alike. Needs a QGuiApplication.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/report/report_printer.h"

class QPagedPaintDevice;
class QPainter;
class QRectF;
class QTextDocument;

namespace numora::ui {

// The report as a document, laid out for A4 paper with 15 mm margins.
std::unique_ptr<QTextDocument> report_document(const printable_report& report);

// Draws a report's picture into the body of its page (the page without its
// foot), in the device's units.
using picture_painter = std::function<void(const report_picture&, QPainter&, const QRectF&)>;

// Prints the document onto the pages of the device (a printer or a PDF
// writer), with the page numbers at the foot of every page. A picture, when
// there is one and a painter for it, takes the first page; a document
// without text then adds no page of its own.
void print_report(QTextDocument& document, QPagedPaintDevice& device,
                  const report_picture* picture = nullptr, const picture_painter& painter = {});

// Writes the report as a PDF file: into a temporary file beside it first,
// then renamed, so that a failure never leaves half a file. False when it
// could not be written.
bool write_report_pdf(const printable_report& report, const std::filesystem::path& file,
                      const picture_painter& painter = {});

}  // namespace numora::ui

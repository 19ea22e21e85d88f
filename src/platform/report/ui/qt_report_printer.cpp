// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/ui/qt_report_printer.h"

#include <QDir>
#include <QFileDialog>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTextDocument>

#include "platform/desktop/ui/qt_text.h"
#include "platform/report/ui/report_pdf.h"

namespace numora::ui {

// Connects the report_printer interface to Qt's dialogs and to the shared rendering of reports. A
// preview builds one document and has print_report draw it whenever the dialog asks; a PDF goes
// through write_report_pdf with the same picture painter, so paper and file look alike. Values set
// for testing replace the desktop's printer list and the modal dialog. The painter has to be set
// before a report with a picture is printed, or the picture gets no page.
bool qt_report_printer::printer_installed() {
    if (printers_for_testing_) return *printers_for_testing_;
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void qt_report_printer::preview(const printable_report& report) {
    const auto document = report_document(report);
    if (preview_for_testing_) {
        preview_for_testing_(*document);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(to_qstring(report.title));
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    QPrintPreviewDialog dialog(&printer, parent_);
    dialog.setWindowTitle(report.title.empty()
                              ? QStringLiteral("Print preview")
                              : QStringLiteral("Print preview: ") + to_qstring(report.title));
    // The dialog asks for the pages again when the printer's settings change, so this can run
    // several times on the one document; print_report lays it out anew for the given printer. The
    // captures by reference hold because exec() returns before the document goes out of scope.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) {
        print_report(*document, *p, report.picture.get(), picture_painter_);
    });
    // The pointer turns null when the parent widget is destroyed. A window 700 wide and 900 high
    // gives a preview of 760 by 900.
    if (parent_)
        dialog.resize(std::max(760, parent_->window()->width()),
                      std::max(640, parent_->window()->height()));
    dialog.exec();
}

std::optional<std::filesystem::path> qt_report_printer::choose_pdf_file(
    std::string_view file_name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    QFileDialog dialog(parent_, QStringLiteral("Save the calculation as PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is added before the dialog asks about a file that exists.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
    dialog.setDirectory(folder);
    dialog.selectFile(to_qstring(file_name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString file = dialog.selectedFiles().constFirst();
    return std::filesystem::path(file.toStdString());
}

bool qt_report_printer::write_pdf(const printable_report& report,
                                  const std::filesystem::path& file) {
    return write_report_pdf(report, file, picture_painter_);
}

}  // namespace numora::ui

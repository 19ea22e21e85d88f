// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/report/report_printer.h"
#include "platform/report/ui/report_pdf.h"

class QTextDocument;

namespace numora::ui {

// Printing on this desktop: Qt's print preview, whose print button opens the
// printer dialog; PDF files in place of paper are chosen with the file
// dialog, starting in the user's documents folder.
class qt_report_printer final : public report_printer {
public:
    explicit qt_report_printer(QWidget* parent) : parent_(parent) {}

    bool printer_installed() override;
    void preview(const printable_report& report) override;
    std::optional<std::filesystem::path> choose_pdf_file(std::string_view file_name) override;
    bool write_pdf(const printable_report& report, const std::filesystem::path& file) override;
    // Draws the pictures of the reports (charts) that this window prints.
    void set_picture_painter(picture_painter painter) { picture_painter_ = std::move(painter); }

    /**
     * Sets whether printers are installed, in place of asking the desktop.
     * Use only for testing.
     */
    void set_printers_for_testing(bool installed) { printers_for_testing_ = installed; }
    /**
     * Hands the document to be previewed to `catcher` in place of showing
     * the modal preview. Use only for testing.
     */
    void set_preview_for_testing(std::function<void(QTextDocument&)> catcher) {
        preview_for_testing_ = std::move(catcher);
    }

private:
    QPointer<QWidget> parent_;
    picture_painter picture_painter_;
    std::optional<bool> printers_for_testing_;
    std::function<void(QTextDocument&)> preview_for_testing_;
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace numora {

// A page that the program draws itself (a chart) rather than lays out as
// text. The core says what it shows; the printer's painter, given by the
// window, draws it.
class report_picture {
public:
    virtual ~report_picture() = default;
};

// A report ready to print: the rendered layout, after the picture's page
// when it has one.
struct printable_report {
    std::string title;  // the preview's caption and the document's name in the print queue
    std::string html;
    std::shared_ptr<const report_picture> picture = nullptr;
};

// The desktop's printing, as reports use it. The program's window prints
// through Qt's preview and printer dialog; tests record what reaches it.
class report_printer {
public:
    virtual ~report_printer() = default;
    // Whether the desktop has any printer to print on.
    virtual bool printer_installed() = 0;
    // Shows the report in a print preview, from which the printer dialog
    // prints it; returns when the preview is closed.
    virtual void preview(const printable_report& report) = 0;
    // Asks where a PDF file is to be written, starting at the file name
    // given; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> choose_pdf_file(std::string_view file_name) = 0;
    // Writes the report as a PDF file; false when it could not be written
    // (the file is then left as it was).
    virtual bool write_pdf(const printable_report& report, const std::filesystem::path& file) = 0;
};

}  // namespace numora

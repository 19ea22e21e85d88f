// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc-qt.so: the part of numora-calc that needs Qt
// (calc_qt_module.h).
#include <QGuiApplication>
#include <QtGlobal>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/office/ui/odt_document_writer.h"
#include "platform/report/ui/report_pdf.h"
#include "programs/numora-calc/odt_module.h"
#include "programs/numora-calc/pdf_module.h"

namespace {

// Qt's notes about the environment (no runtime folder, no display) are no
// business of a script; its failures still reach standard error.
void quiet_messages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Fonts and the text layout need a QGuiApplication; no window is shown.
std::unique_ptr<QGuiApplication> start_qt() {
    qInstallMessageHandler(quiet_messages);
    static char name[] = "numora-calc";
    static char platform_option[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform_option, offscreen, nullptr};
    static int argc = 3;
    if (QGuiApplication::instance()) return nullptr;
    return std::make_unique<QGuiApplication>(argc, argv);
}

int failed_with(const std::string& failed, char* error, std::size_t error_size) {
    if (error && error_size) std::snprintf(error, error_size, "%s", failed.c_str());
    return 0;
}

}  // namespace

extern "C" int numora_calc_write_odt(const char* text, std::size_t size, const char* file,
                                     char* error, std::size_t error_size) {
    const auto app = start_qt();
    numora::office::ui::odt_document_writer writer;
    const std::string failed = writer.write(std::string_view(text, size), file);
    return failed.empty() ? 1 : failed_with(failed, error, error_size);
}

extern "C" int numora_calc_write_pdf(const char* caption, std::size_t caption_size,
                                     const char* html, std::size_t html_size, const char* file,
                                     char* error, std::size_t error_size) {
    const auto app = start_qt();
    const numora::printable_report report{std::string(caption, caption_size),
                                          std::string(html, html_size)};
    if (numora::ui::write_report_pdf(report, file)) return 1;
    return failed_with("cannot write " + std::string(file), error, error_size);
}

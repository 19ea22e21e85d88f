// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc-qt.so: the part of numora-calc that needs Qt
// (calc_qt_module.h).
#include "programs/numora-calc/odt_module.h"

#include <QGuiApplication>
#include <QtGlobal>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/office/ui/odt_document_writer.h"

namespace {

// Qt's notes about the environment (no runtime folder, no display) are no
// business of a script; its failures still reach standard error.
void quiet_messages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

extern "C" int numora_calc_write_odt(const char* text, std::size_t size, const char* file,
                                     char* error, std::size_t error_size) {
    qInstallMessageHandler(quiet_messages);
    // Fonts and the text layout need a QGuiApplication; no window is shown.
    static char name[] = "numora-calc";
    static char platform_option[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform_option, offscreen, nullptr};
    static int argc = 3;
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);

    numora::office::ui::odt_document_writer writer;
    const std::string failed = writer.write(std::string_view(text, size), file);
    if (failed.empty()) return 1;
    if (error && error_size) std::snprintf(error, error_size, "%s", failed.c_str());
    return 0;
}

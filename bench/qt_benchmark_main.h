// SPDX-License-Identifier: GPL-3.0-or-later
// The main of a benchmark program that needs Qt widgets: offscreen unless
// another platform is asked for, without the platform's notices, which would
// drown the figures.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

namespace numora::bench {

inline int run_qt_benchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace numora::bench

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/ui/focus_trace.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace numora::ui {

namespace {

// Writes a line to standard error at each focus change, naming the widget by its path below its
// window. The path is built from the widget upwards, with the class name where an object name is
// empty, and it stays empty when the window itself has the focus. The connection needs an existing
// application object.
QString describe(const QWidget* w) {
    if (!w) return QStringLiteral("(none)");
    QString path;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        const QString name = p->objectName().isEmpty()
                                 ? QString::fromLatin1(p->metaObject()->className())
                                 : p->objectName();
        path = path.isEmpty() ? name : name + QLatin1Char('/') + path;
    }
    const QWidget* window = w->window();
    return QStringLiteral("%1 in \"%2\"").arg(path, window ? window->windowTitle() : QString());
}

}  // namespace

void trace_focus_if_asked() {
    if (!std::getenv("NUMORA_TRACE_FOCUS") || !qApp) return;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        std::fprintf(stderr, "focus: %s\n", describe(now).toUtf8().constData());
        std::fflush(stderr);
    });
}

}  // namespace numora::ui

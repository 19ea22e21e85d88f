// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/ui/escape_guard.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "_hollin/HollinProc/hollin_proc.h"

namespace numora::ui {

escape_guard::escape_guard(prompter& p) : prompter_(p) {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

escape_guard::~escape_guard() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool escape_guard::eventFilter(QObject* watched, QEvent* event) {
    // While the question is open its own keys are its own.
    if (asking_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    if (!key->isAutoRepeat() && !cancelled_) {
        asking_ = true;
        cancelled_ = E_OnEscape(prompter_);
        asking_ = false;
    }
    return true;  // Esc belongs to the loop while it runs
}

}  // namespace numora::ui

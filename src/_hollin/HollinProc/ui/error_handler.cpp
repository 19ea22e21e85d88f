// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/ui/error_handler.h"

#include <cstdio>
#include <cstdlib>

#include "_hollin/HollinProc/run_time_error.h"
#include "_hollin/es_app/program_end.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Catches exceptions that escape Qt event handlers and lets the user's answer decide whether the
// program goes on. notify passes the exception with a name for its place to handle, which asks
// through ES_OnError and ends the program by the given action or by end_program_now. That one
// flushes the C streams and exits without running destructors. report_unhandled writes the same
// details to stderr and needs no prompter.
void end_program_now(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

error_handler::error_handler(prompter& p, end_action end) : prompter_(p), end_(std::move(end)) {}

void error_handler::handle(std::exception_ptr error, std::string_view where) {
    if (ES_OnError(prompter_, error, where) == error_action::end_program) {
        // The ending can be refused, and then the program goes on.
        if (ending_ && !ending_->may_end()) return;
        if (end_)
            end_(EXIT_FAILURE);
        else
            end_program_now(EXIT_FAILURE);
    }
}

void report_unhandled(std::exception_ptr error, std::string_view where) {
    const error_report r = describe_exception(error, where);
    std::fprintf(stderr, "Error !\t%s (%d), program %s, line %d\n", r.message.c_str(), r.number,
                 r.procedure.c_str(), r.line);
}

numora_application::numora_application(int& argc, char** argv) : QApplication(argc, argv) {}

numora_application* numora_application::instance() {
    return qobject_cast<numora_application*>(QCoreApplication::instance());
}

bool numora_application::notify(QObject* receiver, QEvent* event) {
    // Without a handler exceptions pass through unchanged.
    if (!handler_) return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The procedure is the object whose handler failed, by its name
        // where it has one.
        std::string where = receiver ? to_std_string(receiver->objectName()) : std::string();
        if (where.empty() && receiver) where = receiver->metaObject()->className();
        // current_exception gives the error only while this catch block handles it.
        handler_->handle(std::current_exception(), where);
        return false;
    }
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's hookup of ES_OnError: a run-time error that leaves
// an event handler or a guarded slot is shown, and the program ends or goes
// on with the next event, as the user chooses.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <string_view>

namespace numora {
class program_end;
class prompter;
}  // namespace numora

namespace numora::ui {

// Ends the program at once: nothing more of it runs, no window asks about
// its changes (program_end has asked before). What was committed to the
// tables stays; a write under way is rolled back by the table store at the
// next start.
[[noreturn]] void end_program_now(int status);

class error_handler {
public:
    using end_action = std::function<void(int status)>;

    // The end action is for tests; the program ends with end_program_now.
    explicit error_handler(prompter& p, end_action end = end_program_now);

    // What is asked before the program ends: the open documents' unsaved
    // changes (nullptr: nothing is asked).
    void set_program_end(program_end* ending) { ending_ = ending; }

    // Shows the error through ES_OnError; when the user chooses to end the
    // program and no unsaved work keeps it running, ends it with the
    // status 1.
    void handle(std::exception_ptr error, std::string_view where);

    // Runs f. A run-time error that leaves it goes to handle(); then the
    // rest of f is skipped and the caller goes on. True when f ran to its
    // end. Slots use this: no exception may pass through Qt's connections.
    template <class F>
    bool guard(std::string_view where, F&& f) noexcept {
        try {
            f();
            return true;
        } catch (...) {
            handle(std::current_exception(), where);
            return false;
        }
    }

private:
    prompter& prompter_;
    end_action end_;
    program_end* ending_ = nullptr;
};

// The application object of the desktop program. While an error handler is
// installed, a run-time error that leaves an event handler goes to it, and
// the event counts as not handled. This is the last resort: Qt's widgets are
// built without exception support, so an error that comes up through their
// frames skips their clean-up and leaves a few bytes of Qt's behind (a weak
// reference to the receiver). The program's own slots and handlers catch
// their errors with run_guarded before they reach Qt.
class numora_application : public QApplication {
    Q_OBJECT
public:
    numora_application(int& argc, char** argv);

    // Installs the handler; nullptr removes it (the shutdown does, once the
    // event loop has ended).
    void set_error_handler(error_handler* handler) { handler_ = handler; }
    error_handler* installed_error_handler() const { return handler_; }

    bool notify(QObject* receiver, QEvent* event) override;

    // The running application when it is a numora_application.
    static numora_application* instance();

private:
    error_handler* handler_ = nullptr;
};

// Writes the error to standard error as "Error !<TAB>text".
void report_unhandled(std::exception_ptr error, std::string_view where);

// guard() of the running application's error handler. Without one (a
// program that did not install it) the error is written to standard error
// and the caller goes on.
template <class F>
bool run_guarded(std::string_view where, F&& f) noexcept {
    if (auto* app = numora_application::instance(); app && app->installed_error_handler())
        return app->installed_error_handler()->guard(where, std::forward<F>(f));
    try {
        f();
        return true;
    } catch (...) {
        report_unhandled(std::current_exception(), where);
        return false;
    }
}

}  // namespace numora::ui

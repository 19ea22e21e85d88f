// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/numora_desktop.h"

#include <QApplication>
#include <QEventLoop>
#include <QSessionManager>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/program_end.h"
#include "app/ui/e_calculator_form.h"
#include "app/ui/numora_onstart_form.h"

namespace numora::ui {

numora_desktop::numora_desktop(const app_context& context)
    : event_loop([] { QApplication::exec(); }), context_(context) {
    watch_the_session();
}

// Both handlers capture this object but are tied to the application, which can outlive it, so they
// are cut here. Without an ending in the context no connection was made, and disconnecting an
// empty one does no harm.
numora_desktop::~numora_desktop() {
    QObject::disconnect(session_connection_);
    QObject::disconnect(quit_connection_);
}

bool numora_desktop::open_main_window(std::optional<double> style) {
    window_ = std::make_unique<e_calculator_form>(context_);
    // The queued call lets the closing window finish its handler first. It also waits for the loop
    // if the window ends before the loop runs, when a direct quit would have no effect.
    QObject::connect(window_.get(), &e_calculator_form::ended, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!window_->Start(style)) {
        window_.reset();
        return false;
    }
    window_->Show();
    window_->restore_unsaved_work();
    (void)show_greeting_if_wanted(context_, window_.get());
    return true;
}

// True means the session may end; without an ending in the context there is nothing to ask.
bool numora_desktop::session_ends(bool may_ask) {
    return !context_.ending || context_.ending->session_ends(may_ask);
}

void numora_desktop::watch_the_session() {
    if (!context_.ending) return;
    // A session that ends asks as closing the window would; one that
    // allows no question, or a loop that ends without the window closing,
    // keeps the changes for the next start.
    session_connection_ = QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                                           [this](QSessionManager& manager) {
                                               run_guarded("commitDataRequest", [&] {
                                                   // Asking the manager is itself the request for
                                                   // permission to interact, so the answer is kept and
                                                   // the permission is given back after the question.
                                                   const bool may_ask = manager.allowsInteraction();
                                                   const bool ends = session_ends(may_ask);
                                                   if (may_ask) manager.release();
                                                   // Cancelling tells the session manager to stop the
                                                   // logout.
                                                   if (!ends) manager.cancel();
                                               });
                                           });
    quit_connection_ = QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [this] {
        // Quitting can no longer be refused at this point, so no question is allowed and the
        // answer is dropped.
        run_guarded("aboutToQuit", [&] { (void)session_ends(false); });
    });
}

// The order of the start belongs to numora_startup; this method only lends it the window and the
// loop through hooks.
startup_outcome numora_desktop::run(const startup_arguments& arguments,
                                    const std::string& program_folder) {
    startup_hooks hooks;
    hooks.open_main_window = [this](std::optional<double> style) {
        return open_main_window(style);
    };
    hooks.run_event_loop = [this] {
        if (event_loop) event_loop();
    };
    // The rebuild runs with no window and no table of the program open.
    hooks.close_all_tables = [this] { window_.reset(); };
    const startup_outcome outcome = numora_startup(context_.registry, context_.messages, arguments,
                                                   startup_folders{program_folder}, hooks);
    // The window goes before run returns; this does nothing if a refused start or close_all_tables
    // has already released it.
    window_.reset();
    return outcome;
}

}  // namespace numora::ui

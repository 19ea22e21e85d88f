// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/numora_desktop.h"

#include <QApplication>
#include <QEventLoop>

#include "_hollin/es_app/app_context.h"
#include "app/ui/e_calculator_form.h"

namespace numora::ui {

numora_desktop::numora_desktop(const app_context& context)
    : event_loop([] { QApplication::exec(); }), context_(context) {}

numora_desktop::~numora_desktop() = default;

bool numora_desktop::open_main_window(std::optional<double> style) {
    window_ = std::make_unique<e_calculator_form>(context_);
    QObject::connect(window_.get(), &e_calculator_form::ended, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!window_->Start(style)) {
        window_.reset();
        return false;
    }
    window_->Show();
    return true;
}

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
    window_.reset();
    return outcome;
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// numora: the desktop program. The start-up routine decides whether the
// first-run setup runs and reads the settings and the style number; then the
// main window opens and the event loop runs until the window closes. After
// the loop the indexes are rebuilt when the user asked for it.
#include <cstdlib>
#include <memory>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/HollinProc/ui/qt_prompter.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/program_end.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "app/command_line.h"
#include "app/ui/help_window.h"
#include "app/ui/numora_desktop.h"
#include "functions/udf_library.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/ui/focus_trace.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_desktop_launcher.h"
#include "platform/office/ui/odt_document_writer.h"

int main(int argc, char** argv) {
    numora::ui::numora_application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Numora"));
    QApplication::setWindowIcon(numora::ui::command_icon("numora"));
    // The main window ends the loop itself; a help window left open must
    // not keep the program running.
    QApplication::setQuitOnLastWindowClosed(false);
    numora::ui::trace_focus_if_asked();

    numora::ui::qt_prompter prompter;
    numora::program_registry registry;
    numora::system_clock clock;
    std::unique_ptr<numora::desktop_launcher> desktop = numora::ui::make_desktop_launcher();
    const std::filesystem::path program = numora::program_folder();
    numora::ui::qt_help_viewer help(program, prompter, *desktop);
    numora::program_end ending(prompter, registry);
    // Every window calls the one library of user-defined functions.
    numora::udf_library functions;
    numora::office::ui::odt_document_writer word_processor;
    const numora::app_context context{prompter, registry, clock,      *desktop,       program,
                                      &help,    &ending,  &functions, &word_processor};

    numora::ui::error_handler errors(prompter);
    errors.set_program_end(&ending);
    app.set_error_handler(&errors);
    // A table error whose question the user answers with Yes ends the
    // program, once the unsaved changes have been asked about.
    numora::es_data_session::set_program_end([&ending] {
        if (ending.may_end()) numora::ui::end_program_now(EXIT_FAILURE);
    });

    numora::ui::numora_desktop desktop_program(context);
    desktop_program.run(numora::read_startup_arguments(argc, argv), program.string());
    // From here on errors get the default handling.
    app.set_error_handler(nullptr);
    return 0;
}

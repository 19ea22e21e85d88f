// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc-pdf: numora-calc --export pdf, started by numora-calc with its
// command line. Only this program of numora-calc's starts Qt, without a
// display.
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_app/program_registry.h"
#include "calc_functions.h"
#include "documents/calc_report.h"
#include "functions/udf_library.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/console_prompter.h"
#include "platform/report/ui/report_pdf.h"
#include "platform/utf8_text.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_text.h"

namespace numora {

namespace {

// Reads a sheet file, computes it and prints it as a PDF in a single pass. Control runs through
// fixed stages in run: arguments, parsing, calculation, rendering to HTML and last Qt, and a
// failure in one stage ends the program before the next. Bad arguments or input give status 2, a
// layout or output file that fails gives 1, and success gives 0.
constexpr const char* usage =
    "usage: numora-calc --export pdf [--layout 1|2|3] [--caption NAME] FILE OUT\n"
    "Computes the sheet in FILE and prints it into the PDF file OUT with the\n"
    "report layout Numora (1, the default), Numora2 (2) or Numora3 (3). The\n"
    "caption is NAME, else the name of FILE without its extension.\n";

// Returns the exit status instead of exiting, so that run can leave with a single return
// statement.
int fail(const std::string& message) {
    std::cerr << "numora-calc: " << printable_text(message) << "\n\n" << usage;
    return 2;
}

// What Qt says about the desktop it does not need (no runtime folder, no
// display) is no message for the user of this command.
void quiet_qt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug, info and warning messages are dropped. After a fatal one Qt aborts the program once
    // this handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "numora-calc: " << message.toStdString() << "\n";
}

int run(int argc, char** argv) {
    report_kind kind = report_kind::calculation;
    std::optional<std::string> caption;
    std::vector<std::string> files;
    // Options and files may be mixed in any order, and a repeated option overrides the earlier
    // one.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--export") {
            ++i;  // "pdf", as the dispatch found it
        } else if (arg == "--layout") {
            if (++i >= argc) return fail("--layout needs 1, 2 or 3");
            const std::string_view n = argv[i];
            if (n == "1")
                kind = report_kind::calculation;
            else if (n == "2")
                kind = report_kind::form_2;
            else if (n == "3")
                kind = report_kind::form_3;
            else
                return fail("--layout needs 1, 2 or 3, not '" + std::string(n) + "'");
        } else if (arg == "--caption") {
            // The next argument is taken whatever it looks like, so "--caption --x" sets the
            // caption to "--x".
            if (++i >= argc) return fail("--caption needs a NAME");
            caption = argv[i];
        } else if (arg.starts_with("--")) {
            // A single leading dash does not count as an option, so "-a" is taken as a file name.
            return fail("unknown option " + std::string(arg) + " for --export pdf");
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.size() != 2) return fail("--export pdf needs a FILE and an OUT file");
    const std::string& file = files[0];
    const std::string& out = files[1];

    std::ifstream in(file, std::ios::binary);
    std::string input;
    if (in) input.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file passes this test and is parsed as empty text; only a failed open or a read
    // error stops here.
    if (!in.is_open() || in.bad()) {
        std::cerr << "numora-calc: cannot read " << printable_text(file) << "\n";
        return 2;
    }
    parsed_sheet_text parsed = parse_sheet_text(input);
    // Warnings are printed and the run goes on, while errors are all listed before it stops.
    for (const auto& w : parsed.warnings)
        std::cerr << "numora-calc: " << printable_text(file) << ":" << w.line << ": "
                  << printable_text(w.message) << "\n";
    if (!parsed.errors.empty()) {
        for (const auto& e : parsed.errors)
            std::cerr << "numora-calc: " << printable_text(file) << ":" << e.line << ": "
                      << printable_text(e.message) << "\n";
        return 2;
    }

    // These objects are declared before the sheet, which is given references or pointers to them,
    // so they are destroyed after it.
    program_registry registry;
    system_clock clk;
    console_prompter messages(std::cerr, false);
    udf_library functions;
    load_stored_functions(registry, functions);
    e_calculator_items sheet(messages, registry, clk);
    // The library and the lines have to be in place before calc_line computes the sheet.
    sheet.set_function_library(&functions);
    sheet.assign_lines(std::move(parsed.lines));
    sheet.calc_line();

    // The test is for presence, not content: an empty caption given on the command line stays
    // empty. Without one, "plans/house.v2.txt" gives "house.v2".
    const std::string name = caption ? *caption : std::filesystem::path(file).stem().string();
    const rendered_report rendered =
        render_calc_report(layout_file(program_folder(), kind), report_table(sheet), name);
    if (!rendered.error.empty()) {
        std::cerr << "numora-calc: the report layout can not be used: "
                  << printable_text(rendered.error) << "\n";
        return 1;
    }
    // The handler and the platform setting have to precede the application object, whose
    // constructor chooses the platform and may already emit messages. The setting replaces one
    // inherited from the environment.
    qInstallMessageHandler(quiet_qt);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A count of 1 shows Qt the program name alone, so it does not interpret this command's
    // options. Qt keeps a reference to the variable, which therefore has to outlive the
    // application.
    int qt_argc = 1;
    const QGuiApplication application(qt_argc, argv);
    if (!ui::write_report_pdf({name, rendered.html}, out)) {
        std::cerr << "numora-calc: cannot write " << printable_text(out) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace numora

int main(int argc, char** argv) {
    return numora::run(argc, argv);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc: computes a sheet given as text and prints it.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "calc_functions.h"
#include "data_commands.h"
#include "export_pdf.h"
#include "functions/udf_library.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/console_prompter.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"
#include "platform/utf8_text.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_text.h"

namespace {

using namespace numora;

// Written without allocating, since memory has run out.
constexpr const char* out_of_memory_message =
    "Error !\tNot enough memory for this sheet ! Nothing was changed.\n";

constexpr const char* usage =
    "usage: numora-calc [--function] [--format table|tsv|json] [--bench N] [FILE]\n"
    "       numora-calc --list [--format table|tsv|json]\n"
    "       numora-calc --save NAME [FILE]\n"
    "       numora-calc --open IDENT|NAME [--format table|tsv|json]\n"
    "       numora-calc --delete IDENT\n"
    "       numora-calc --export pdf [--layout 1|2|3] [--caption NAME] FILE OUT\n"
    "Computes the sheet in FILE (standard input without FILE) and prints it.\n"
    "\n"
    "  --function        compute it as the sheet of a user-defined function\n"
    "  --format FORMAT   table (default), tsv or json\n"
    "  --bench N         recalculate N times and print the times in milliseconds\n"
    "\n"
    "The saved calculations of the data folder:\n"
    "  --list            list them: IDENT, NAME, DATE, THEME, GROUP\n"
    "  --save NAME       recalculate the sheet and save it as a new calculation\n"
    "                    named NAME; prints its IDENT\n"
    "  --open IDENT|NAME print a saved calculation as it was stored\n"
    "  --delete IDENT    delete a saved calculation\n"
    "\n"
    "One input line is one sheet line: NAME = EXPRESSION, IF condition, ELSE,\n"
    "ENDIF, or text. A line with tabs is a record: VARIABLE, EXPRESSION,\n"
    "COMMENTS, VALUE1 ... VALUE5.\n";

// Messages quote what was given; a terminal gets its control characters
// and stray bytes as escapes.
int fail_usage(const std::string& message) {
    std::cerr << "numora-calc: " << printable_text(message) << "\n\n" << usage;
    return 2;
}

// The whole of a file or stream: a file whose size is known is read in one
// piece, straight into the text; whatever follows (a stream, a file that
// grew) in chunks.
bool read_whole(std::FILE* in, std::string& out) {
    struct stat st {};
    if (::fstat(::fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        out.resize(static_cast<std::size_t>(st.st_size));
        out.resize(std::fread(out.data(), 1, out.size(), in));
    }
    char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) out.append(chunk, got);
    return !std::ferror(in);
}

int run(int argc, char** argv);

}  // namespace

// Memory that runs out ends the command, not the process: what was begun is
// left (a transaction under way is rolled back as it unwinds), nothing of the
// data folder has changed, and the message says so.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs(out_of_memory_message, stderr);
        return 1;
    }
}

namespace {

int run(int argc, char** argv) {
    bool function_sheet = false;
    sheet_text_format format = sheet_text_format::table;
    long bench_runs = 0;
    std::string file;
    bool have_file = false;
    data_request data;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--export" && i + 1 < argc && std::string(argv[i + 1]) == "pdf")
            return run_export_pdf(argc, argv);
        if (arg == "--list" || arg == "--save" || arg == "--open" || arg == "--delete") {
            if (data.command != data_command::none)
                return fail_usage("only one of --list, --save, --open and --delete can be given");
            if (arg == "--list") {
                data.command = data_command::list;
                continue;
            }
            data.command = arg == "--save"   ? data_command::save
                           : arg == "--open" ? data_command::open
                                             : data_command::remove;
            if (++i >= argc)
                return fail_usage(arg + (arg == "--save" ? " needs a NAME" : " needs an IDENT"));
            data.argument = argv[i];
        } else if (arg == "--function") {
            function_sheet = true;
        } else if (arg == "--format" || arg.starts_with("--format=")) {
            std::string f;
            if (arg == "--format") {
                if (++i >= argc) return fail_usage("--format needs table, tsv or json");
                f = argv[i];
            } else {
                f = arg.substr(9);
            }
            if (f == "table")
                format = sheet_text_format::table;
            else if (f == "tsv")
                format = sheet_text_format::tsv;
            else if (f == "json")
                format = sheet_text_format::json;
            else
                return fail_usage("unknown format '" + f + "'");
        } else if (arg == "--bench") {
            if (++i >= argc) return fail_usage("--bench needs a number of runs");
            char* end = nullptr;
            bench_runs = std::strtol(argv[i], &end, 10);
            if (!end || *end || bench_runs < 1)
                return fail_usage("--bench needs a number of runs of 1 or more");
        } else if (arg == "-") {
            have_file = false;
        } else if (arg.starts_with("--")) {
            return fail_usage("unknown option " + arg);
        } else if (have_file) {
            return fail_usage("only one FILE can be given");
        } else {
            file = arg;
            have_file = true;
        }
    }

    if (data.command != data_command::none) {
        if (bench_runs > 0 || function_sheet)
            return fail_usage(
                "--bench and --function cannot be given with a command of the data folder");
        if (have_file && data.command != data_command::save)
            return fail_usage("a FILE can only be given with --save");
        data.format = format;
        if (data.command == data_command::save) {
            if (trim_blanks(data.argument).empty()) {
                std::cerr << "Sorry !\tCan not save a calculation without name !\n";
                return 2;
            }
            const auto* headers = find_schema_table(tables::numora_headers);
            const auto* name = headers ? headers->def.field("NAME") : nullptr;
            if (const std::string problem = name_text_problem(data.argument); !problem.empty()) {
                std::cerr << "Sorry !\t" << problem << "\n";
                return 2;
            }
            if (name && tablestore::text_length(trim_trailing(data.argument)) >
                            static_cast<std::size_t>(name->width))
                return fail_usage("a NAME has at most " + std::to_string(name->width) +
                                  " characters");
        } else {
            if (data.command != data_command::list && trim_blanks(data.argument).empty())
                return fail_usage("an empty IDENT or NAME names no calculation");
            return run_data_command(std::move(data));
        }
    }

    std::string input;
    if (have_file) {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        const bool read = in && read_whole(in, input);
        if (in) std::fclose(in);
        if (!read) {
            std::cerr << "numora-calc: cannot read " << printable_text(file) << "\n";
            return 2;
        }
    } else {
        // What standard input gives up to an error is the sheet, as it
        // always was.
        read_whole(stdin, input);
    }

    parsed_sheet_text parsed = parse_sheet_text(input);
    std::string().swap(input);  // the lines hold what it said
    const std::string source = have_file ? printable_text(file) : std::string("standard input");
    for (const auto& w : parsed.warnings)
        std::cerr << "numora-calc: " << source << ":" << w.line << ": " << printable_text(w.message)
                  << "\n";
    if (!parsed.errors.empty()) {
        for (const auto& e : parsed.errors)
            std::cerr << "numora-calc: " << source << ":" << e.line << ": "
                      << printable_text(e.message) << "\n";
        return 2;
    }

    if (data.command == data_command::save) {
        data.lines = std::move(parsed.lines);
        return run_data_command(std::move(data));
    }

    program_registry registry;
    system_clock clk;
    console_prompter messages(std::cerr, bench_runs > 0);
    udf_library functions;
    load_stored_functions(registry, functions);
    e_calculator_items sheet(messages, registry, clk);
    sheet.set_Function(function_sheet);
    sheet.set_function_library(&functions);

    sheet.assign_lines(std::move(parsed.lines));
    if (bench_runs > 0) {
        // As the desktop recalculates: the first pass after loading parses
        // every expression, the later ones (after an edit) keep what it
        // parsed.
        const auto t0 = std::chrono::steady_clock::now();
        sheet.calc_line();
        const double first =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        std::vector<double> ms;
        ms.reserve(static_cast<std::size_t>(bench_runs));
        for (long r = 0; r < bench_runs; ++r) {
            const auto t1 = std::chrono::steady_clock::now();
            sheet.calc_line();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1)
                    .count());
        }
        std::sort(ms.begin(), ms.end());
        const std::size_t n = ms.size();
        const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
        std::printf("lines %zu  runs %ld  first %.3f ms  min %.3f ms  median %.3f ms\n",
                    sheet.size(), bench_runs, first, ms.front(), median);
        return 0;
    }

    sheet.calc_line();
    const std::string out = sheet_output(sheet.lines(), format);
    const bool written =
        std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
    // Everything is said: freeing a large sheet line by line would take
    // longer than computing it, and nothing is left to write or close.
    std::cerr.flush();
    std::_Exit(written ? 0 : 2);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc: computes a sheet given as text and prints it.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "calc_functions.h"
#include "data_commands.h"
#include "documents/mortgage_pattern.h"
#include "export_commands.h"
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

// The format names are asked for once and put in twice, in the synopsis and in the explanation, so
// a new row of export_formats() shows up here by itself. The accepted layouts are written out by
// hand and must be kept in step with the test in run().
std::string usage_text() {
    const std::string formats = export_format_names();
    return "usage: numora-calc [--function] [--format table|tsv|json] [--bench N] [FILE]\n"
           "       numora-calc --list [--format table|tsv|json]\n"
           "       numora-calc --save NAME [FILE]\n"
           "       numora-calc --open IDENT|NAME [--format table|tsv|json]\n"
           "       numora-calc --delete IDENT\n"
           "       numora-calc --functions [--format table|tsv|json]\n"
           "       numora-calc --save-function NAME [FILE]\n"
           "       numora-calc --delete-function NAME\n"
           "       numora-calc --foods [--format table|tsv|json]\n"
           "       numora-calc --mortgage YEARS FIXED ADJUSTED [--format table|tsv|json]\n"
           "       numora-calc --export " +
           formats +
           " [--name NAME] [--layout 1|2|3] FILE OUT\n"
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
           "The user-defined functions of the data folder:\n"
           "  --functions       list them: IDENT, NAME\n"
           "  --save-function NAME\n"
           "                    check the sheet as the function editor does and store it\n"
           "                    as the function UDF_NAME (replacing one of that name);\n"
           "                    rebuilds the function library and prints the stored name\n"
           "  --delete-function NAME\n"
           "                    delete the function UDF_NAME (NAME with or without UDF_)\n"
           "                    and rebuild the function library\n"
           "  --mortgage YEARS FIXED ADJUSTED\n"
           "                    compute and print the fixed/adjustable rate mortgage\n"
           "                    calculation: YEARS total (whole, up to 3 digits), FIXED\n"
           "                    rate (first) years and the ADJUSTED rate period in\n"
           "                    years (up to 3 digits and one decimal), as the desktop's\n"
           "                    Patterns menu writes it\n"
           "\n"
           "The food database of the data folder:\n"
           "  --foods           list the foods: CODE, NAME, ENERGY (kcal per 100 g)\n"
           "\n"
           "Documents for the office programs, from the computed sheet in FILE (- for\n"
           "standard input):\n"
           "  --export FORMAT   write it into OUT as " +
           formats +
           ":\n"
           "                    text: the plain text put into a word processor document\n"
           "                    or a mail (carriage returns, tabs); odt: that text as a\n"
           "                    document; xlsx: the \"In Excel\" report; pdf: the\n"
           "                    printed form\n"
           "  --name NAME       the calculation's name in the document (default: the\n"
           "                    name of FILE)\n"
           "  --layout 1|2|3    the printed form of pdf (default 1)\n"
           "\n"
           "One input line is one sheet line: NAME = EXPRESSION, IF condition, ELSE,\n"
           "ENDIF, or text. A line with tabs is a record: VARIABLE, EXPRESSION,\n"
           "COMMENTS, VALUE1 ... VALUE5.\n";
}

// Messages quote what was given; a terminal gets its control characters
// and stray bytes as escapes.
int fail_usage(const std::string& message) {
    // The usage goes to standard error with the message, which keeps standard output free for
    // results. The status is returned rather than exited with, so that run() can refuse an
    // argument in a single return statement.
    std::cerr << "numora-calc: " << printable_text(message) << "\n\n" << usage_text();
    return 2;
}

// The whole of a file or stream: a file whose size is known is read in one
// piece, straight into the text; whatever follows (a stream, a file that
// grew) in chunks.
bool read_whole(std::FILE* in, std::string& out) {
    struct stat st {};
    // Pipes and terminals have no size to go by, and some special files report 0 although they
    // have content; all of these are left to the chunk loop.
    if (::fstat(::fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        out.resize(static_cast<std::size_t>(st.st_size));
        // The second resize cuts the text to what fread delivered, so a file that shrank after
        // fstat, or a stream already read in part, leaves no zero bytes at the end.
        out.resize(std::fread(out.data(), 1, out.size(), in));
    }
    char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) out.append(chunk, got);
    // fread returns 0 at the end of the input and on an error alike; ferror tells the two apart.
    // The text read before an error stays in out, which the caller for standard input relies on.
    return !std::ferror(in);
}

// The computed sheet on standard output. TSV, the form scripts read from
// large sheets, is written as it is made, through a buffer of fixed size.
bool write_output(const std::vector<line_record>& lines, sheet_text_format format) {
    // A short write counts as a failure. An empty text succeeds, since 0 bytes written equal its
    // size, so the last put below needs no test for an empty buffer.
    auto put = [](const std::string& text) {
        return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    };
    // table and json are built as one text. The fflush belongs to the result: an error such as a
    // full disk may show up only when the buffered bytes are really written, and run() leaves
    // through _Exit, which need not flush them.
    if (format != sheet_text_format::tsv)
        return put(sheet_output(lines, format)) && std::fflush(stdout) == 0;
    constexpr std::size_t buffer_size = 1 << 16;
    std::string buffer;
    // The extra 4096 bytes leave room for the line that carries the buffer past 65536, so that it
    // normally needs no reallocation. A longer line still fits, since the string grows.
    buffer.reserve(buffer_size + 4096);
    std::size_t position = 0;
    for (const line_record& l : lines) {
        // Raised before use, so the first line is number 1.
        append_sheet_tsv_line(buffer, ++position, l);
        // Tested after a whole line is appended, so the buffer may run over the mark but a line is
        // never split between two puts. clear() then empties it for the next lines.
        if (buffer.size() >= buffer_size) {
            if (!put(buffer)) return false;
            buffer.clear();
        }
    }
    return put(buffer) && std::fflush(stdout) == 0;
}

// Declared ahead because main() stands outside the unnamed namespace and calls it before its
// definition.
int run(int argc, char** argv);

// The two data commands that take lines as input. run() asks this twice: to allow a FILE with
// them, and to send the parsed lines to run_data_command instead of computing them here. A new
// command that stores a sheet has to be added here for both.
bool reads_sheet_of(data_command c) {
    return c == data_command::save || c == data_command::save_function;
}

}  // namespace

// Memory that runs out ends the command, not the process: what was begun is
// left (a transaction under way is rolled back as it unwinds), nothing of the
// data folder has changed, and the message says so.
int main(int argc, char** argv) {
    try {
        // The locals of run() are destroyed while the exception unwinds to the handler, so their
        // memory is back before the message is written.
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs(out_of_memory_message, stderr);
        return 1;
    }
}

namespace {

// Works in stages: the arguments are gathered into locals, combinations that do not fit are
// refused, and only then is input read. Data commands leave through run_data_command, those
// without a sheet before any input is read, the saving ones after parsing. What remains is
// computed here and timed, exported or printed. Usage and parse errors give 2; a refused mortgage,
// a failed export or exhausted memory gives 1.
int run(int argc, char** argv) {
    bool function_sheet = false;
    sheet_text_format format = sheet_text_format::table;
    long bench_runs = 0;
    std::string file;
    bool have_file = false;
    data_request data;
    std::optional<mortgage_figures> mortgage;
    const export_format* export_to = nullptr;
    export_options export_with;
    bool have_format = false;
    std::vector<std::string> paths;  // FILE and OUT of --export

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage_text();
            return 0;
        }
        if (arg == "--list" || arg == "--save" || arg == "--open" || arg == "--delete" ||
            arg == "--functions" || arg == "--save-function" || arg == "--delete-function" ||
            arg == "--foods") {
            // One field holds the command, so a second one is refused, even the same option given
            // twice.
            if (data.command != data_command::none)
                return fail_usage(
                    "only one of --list, --save, --open, --delete, --functions, --save-function, "
                    "--delete-function and --foods can be given");
            if (arg == "--list" || arg == "--functions" || arg == "--foods") {
                data.command = arg == "--list"        ? data_command::list
                               : arg == "--functions" ? data_command::list_functions
                                                      : data_command::list_foods;
                continue;
            }
            data.command = arg == "--save"            ? data_command::save
                           : arg == "--open"          ? data_command::open
                           : arg == "--delete"        ? data_command::remove
                           : arg == "--save-function" ? data_command::save_function
                                                      : data_command::remove_function;
            if (++i >= argc)
                return fail_usage(arg + (arg == "--save" || arg.ends_with("-function")
                                             ? " needs a NAME"
                                             : " needs an IDENT"));
            // Taken as it stands, without a look at its first characters, so a NAME may begin with
            // dashes. Whether it is blank is tested after the loop.
            data.argument = argv[i];
        } else if (arg == "--mortgage") {
            if (mortgage) return fail_usage("--mortgage can be given once");
            // The last of the three figures is argv[i + 3], which has to lie below argc. With
            // --mortgage as argument 1, argc must be at least 5.
            if (i + 3 >= argc) return fail_usage("--mortgage needs YEARS, FIXED and ADJUSTED");
            const auto years = parse_years_total(argv[i + 1]);
            if (!years) return fail_usage("YEARS is a whole number of up to 3 digits");
            const auto fixed = parse_tenths(argv[i + 2]);
            const auto adjusted = parse_tenths(argv[i + 3]);
            if (!fixed || !adjusted)
                return fail_usage(
                    "FIXED and ADJUSTED are numbers of up to 3 digits and one decimal");
            mortgage = mortgage_figures{*years, *fixed, *adjusted};
            // Steps over the three figures; the loop's own increment then moves on to the next
            // option.
            i += 3;
        } else if (arg == "--export") {
            if (export_to) return fail_usage("--export can be given once");
            if (++i >= argc) return fail_usage("--export needs a format: " + export_format_names());
            export_to = find_export_format(argv[i]);
            if (!export_to)
                return fail_usage("unknown export format '" + std::string(argv[i]) +
                                  "' (this build writes " + export_format_names() + ")");
        } else if (arg == "--name") {
            if (++i >= argc) return fail_usage("--name needs a NAME");
            export_with.caption = argv[i];
            export_with.named = true;
        } else if (arg == "--layout") {
            if (++i >= argc) return fail_usage("--layout needs 1, 2 or 3");
            const std::string_view layout = argv[i];
            if (layout != "1" && layout != "2" && layout != "3")
                return fail_usage("--layout needs 1, 2 or 3, not '" + std::string(layout) + "'");
            // The digit becomes its number: "2" gives 2. Because 0 is not accepted, a layout of 0
            // goes on meaning that the option was not given, which the tests after the loop depend
            // on.
            export_with.layout = layout[0] - '0';
        } else if (arg == "--function") {
            function_sheet = true;
        } else if (arg == "--format" || arg.starts_with("--format=")) {
            // Kept apart from format, whose default is table: an explicit --format table could not
            // otherwise be told from none, and --export refuses both spellings of the option.
            have_format = true;
            std::string f;
            if (arg == "--format") {
                if (++i >= argc) return fail_usage("--format needs table, tsv or json");
                f = argv[i];
            } else {
                // "--format=" has 9 characters, so "--format=tsv" leaves "tsv". An empty rest
                // matches no format and is refused below.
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
            // end must have reached the closing zero, which refuses "10x". An empty argument
            // converts to 0 and fails the lower bound. At least one run is thereby certain, and
            // the timing code reads the first and middle elements without a further test.
            if (!end || *end || bench_runs < 1)
                return fail_usage("--bench needs a number of runs of 1 or more");
        } else if (arg == "-" && !export_to) {
            have_file = false;
        } else if (arg.starts_with("--")) {
            // Reached after the known options, so it catches what is left with two dashes. An
            // argument with a single dash, other than -h and the lone dash for standard input,
            // goes on and counts as a file name.
            return fail_usage("unknown option " + arg);
        } else if (export_to) {
            // Collected without a limit here; the number is checked once all arguments are known,
            // when a FILE given before --export can be counted too.
            paths.push_back(arg);
        } else if (have_file) {
            return fail_usage("only one FILE can be given");
        } else {
            file = arg;
            have_file = true;
        }
    }

    if ((export_with.named || export_with.layout) && !export_to)
        return fail_usage("--name and --layout can only be given with --export");
    if (export_to) {
        if (have_format)
            return fail_usage("--format chooses how a sheet is printed, not an --export");
        if (data.command != data_command::none || bench_runs > 0 || mortgage)
            return fail_usage(
                "--export cannot be given with --bench, --mortgage or a command of the data "
                "folder");
        // A FILE that came before --export was stored in file, not in paths. It goes to the front,
        // so "a.txt --export odt b.odt" yields a.txt and b.odt in the same order as when both
        // follow the option.
        if (have_file) paths.insert(paths.begin(), file);
        if (paths.size() != 2) return fail_usage("--export needs a FILE and an OUT file");
        // From here have_file and file mean the same as without --export, so the reading code
        // below serves both. A dash as FILE selects standard input.
        have_file = paths[0] != "-";
        if (have_file) file = paths[0];
        // The calculation is named after its file, as the window names it
        // after the saved calculation.
        if (!export_with.named && have_file)
            export_with.caption = std::filesystem::path(file).stem().string();
        if (export_with.layout && export_to->name != "pdf")
            return fail_usage("--layout chooses the printed form of pdf");
    }

    if (mortgage) {
        // --export has already refused a mortgage above, so it needs no mention here. The lines
        // are made from the figures, which leaves a FILE nothing to do.
        if (data.command != data_command::none || have_file || bench_runs > 0 || function_sheet)
            return fail_usage("--mortgage takes no FILE and no other option but --format");
        // As the dialog refuses them: its title and text, nothing printed.
        if (const auto refused = check_mortgage_figures(*mortgage)) {
            std::cerr << mortgage_refusal::title << "\t" << refused->text << "\n";
            return 1;
        }
    }

    if (data.command != data_command::none) {
        if (bench_runs > 0 || function_sheet)
            return fail_usage(
                "--bench and --function cannot be given with a command of the data folder");
        if (have_file && !reads_sheet_of(data.command))
            return fail_usage("a FILE can only be given with --save and --save-function");
        data.format = format;
        // Keeps --save-function out of the last branch, which would run the command at once,
        // without any lines.
        if (data.command == data_command::save_function) {
            // The function editor's checks run once the sheet is read.
        } else if (data.command == data_command::save) {
            if (trim_blanks(data.argument).empty()) {
                std::cerr << "Sorry !\tCan not save a calculation without name !\n";
                return 2;
            }
            // The limit comes from the NAME column of the schema, so it follows a change of the
            // table. If the table or the field is not found, the length test below is left out.
            const auto* headers = find_schema_table(tables::numora_headers);
            const auto* name = headers ? headers->def.field("NAME") : nullptr;
            if (const std::string problem = name_text_problem(data.argument); !problem.empty()) {
                std::cerr << "Sorry !\t" << problem << "\n";
                return 2;
            }
            // Trailing blanks are not counted. The length is measured by text_length, not as the
            // byte size of the argument.
            if (name && tablestore::text_length(trim_trailing(data.argument)) >
                            static_cast<std::size_t>(name->width))
                return fail_usage("a NAME has at most " + std::to_string(name->width) +
                                  " characters");
        } else {
            // Tested before the general case: that one would catch a blank function name as well,
            // but its message speaks of a calculation.
            if (data.command == data_command::remove_function && trim_blanks(data.argument).empty())
                return fail_usage("an empty NAME names no function");
            if (data.command != data_command::list &&
                data.command != data_command::list_functions &&
                data.command != data_command::list_foods && trim_blanks(data.argument).empty())
                return fail_usage("an empty IDENT or NAME names no calculation");
            // The commands that take no sheet end here, before standard input is touched;
            // otherwise --list on a terminal would wait for input. The two saving commands fall
            // through to the reading below.
            return run_data_command(std::move(data));
        }
    }

    std::string input;
    if (mortgage) {
        // The lines of the mortgage calculation stand in for the input.
    } else if (have_file) {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        // Covers a file that cannot be opened as well as one that fails while being read. A
        // directory, which fopen may open for reading on Linux, is reported through the failing
        // read.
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

    // The mortgage lines come with empty lists of warnings and errors, so they pass the checks
    // below like a sheet that parsed without a remark.
    parsed_sheet_text parsed =
        mortgage ? parsed_sheet_text{mortgage_lines(*mortgage), {}, {}} : parse_sheet_text(input);
    // The swap hands the buffer to a temporary that frees it at once, whereas clear() may keep the
    // capacity. For a large sheet this matters, since the parsed lines are held as well.
    std::string().swap(input);  // the lines hold what it said
    const std::string source = have_file ? printable_text(file) : std::string("standard input");
    for (const auto& w : parsed.warnings)
        std::cerr << "numora-calc: " << source << ":" << w.line << ": " << printable_text(w.message)
                  << "\n";
    // All errors are printed before the command stops, so that a sheet can be corrected in one go.
    // Warnings alone do not stop it.
    if (!parsed.errors.empty()) {
        for (const auto& e : parsed.errors)
            std::cerr << "numora-calc: " << source << ":" << e.line << ": "
                      << printable_text(e.message) << "\n";
        return 2;
    }

    if (reads_sheet_of(data.command)) {
        // Moved rather than copied; parsed.lines is not used again on this path, which returns at
        // once.
        data.lines = std::move(parsed.lines);
        return run_data_command(std::move(data));
    }

    // These objects are handed to the sheet by reference or address and are declared before it, so
    // that they are destroyed after it on the paths that return. Keep this order when adding
    // another one.
    program_registry registry;
    system_clock clk;
    console_prompter messages(std::cerr, bench_runs > 0);
    udf_library functions;
    load_stored_functions(registry, functions);
    // A function's sheet too: in the desktop program the calculation that
    // started first has declared them for every window.
    declare_data_folder_public_variables(registry, messages);
    // The program folder holds the templates the exports fill.
    e_calculator_items sheet(messages, registry, clk, program_folder());
    sheet.set_Function(function_sheet);
    sheet.set_function_library(&functions);

    // Computed once and printed: the parsed forms would only be kept for
    // recalculations that never come.
    sheet.set_keep_parsed_forms(bench_runs > 0);
    // The mode, the function library and the choice about parsed forms are all set before the
    // lines go in, and nothing is computed until calc_line() is called.
    sheet.assign_lines(std::move(parsed.lines));
    if (bench_runs > 0) {
        // As the desktop recalculates: the first pass after loading parses
        // every expression, the later ones (after an edit) keep what it
        // parsed.
        const auto t0 = std::chrono::steady_clock::now();
        // Timed by itself and left out of the minimum and the median. The runs in the loop come on
        // top of it, so --bench 5 computes the sheet six times.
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
        // Sorted for the two figures below: the minimum is then the first element and the median
        // lies in the middle.
        std::sort(ms.begin(), ms.end());
        const std::size_t n = ms.size();
        // An even count has no middle run, so the two around the middle are averaged: sorted times
        // of 2, 3, 5 and 9 ms give (3 + 5) / 2 = 4. With an odd count of 5, element 2 is taken.
        const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
        std::printf("lines %zu  runs %ld  first %.3f ms  min %.3f ms  median %.3f ms\n",
                    sheet.size(), bench_runs, first, ms.front(), median);
        return 0;
    }

    sheet.calc_line();
    if (export_to) {
        // Holds references to the sheet and the options, so both must live until write() returns.
        // paths[1] exists because exactly two paths were demanded above.
        const export_request request{sheet, export_with, paths[1]};
        if (const std::string failed = export_to->write(request); !failed.empty()) {
            std::cerr << "numora-calc: " << printable_text(failed) << "\n";
            return 1;
        }
        return 0;
    }
    // The result is kept because the process ends below without returning to main(). Output that
    // could not be written gives status 2.
    const bool written = write_output(sheet.lines(), format);
    // Everything is said: freeing a large sheet line by line would take
    // longer than computing it, and nothing is left to write or close.
    std::cerr.flush();
    // Runs no destructors and no exit handlers, and need not flush stdio. That is sound only
    // because write_output() flushes standard output itself; anything added above that prints
    // later or needs its destructor has to finish before this line.
    std::_Exit(written ? 0 : 2);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "xlsx_export.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/run_time_error.h"
#include "_hollin/es_app/program_registry.h"
#include "calc_functions.h"
#include "functions/udf_library.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/console_prompter.h"
#include "platform/utf8_text.h"
#include "sheet/e_calculator_items.h"
#include "sheet/e_calculator_items_excel_report.h"
#include "sheet/sheet_text.h"

namespace numora {

namespace fs = std::filesystem;

namespace {

bool read_file(const std::string& file, std::string& out) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return false;
    char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) out.append(chunk, got);
    const bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

// A folder of its own for the template's working copy, removed at the end.
class scratch_folder {
public:
    scratch_folder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "numora-xlsx-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~scratch_folder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

bool asks_xlsx_export(int argc, char** argv) {
    return argc >= 3 && std::string_view(argv[1]) == "--export" &&
           std::string_view(argv[2]) == "xlsx";
}

int run_xlsx_export(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "numora-calc: --export xlsx needs a FILE and an OUT workbook\n"
                     "usage: numora-calc --export xlsx FILE OUT\n";
        return 2;
    }
    const std::string file = argv[3];
    const fs::path out = argv[4];
    std::string input;
    if (!read_file(file, input)) {
        std::cerr << "numora-calc: cannot read " << printable_text(file) << "\n";
        return 2;
    }
    parsed_sheet_text parsed = parse_sheet_text(input);
    for (const auto& w : parsed.warnings)
        std::cerr << "numora-calc: " << printable_text(file) << ":" << w.line << ": "
                  << printable_text(w.message) << "\n";
    if (!parsed.errors.empty()) {
        for (const auto& e : parsed.errors)
            std::cerr << "numora-calc: " << printable_text(file) << ":" << e.line << ": "
                      << printable_text(e.message) << "\n";
        return 2;
    }

    program_registry registry;
    system_clock clk;
    console_prompter messages(std::cerr);
    udf_library functions;
    load_stored_functions(registry, functions);
    e_calculator_items sheet(messages, registry, clk, program_folder());
    sheet.set_function_library(&functions);
    sheet.assign_lines(std::move(parsed.lines));
    sheet.calc_line();

    scratch_folder scratch;
    if (scratch.path().empty()) {
        std::cerr << "numora-calc: no folder for the template's working copy\n";
        return 1;
    }
    // The calculation is named after its file, as the window names it after
    // the saved calculation.
    const std::string caption = fs::path(file).stem().string();
    try {
        return e_calculator_items_report_excel(sheet, caption, messages, nullptr, scratch.path(),
                                               out)
                   ? 0
                   : 1;
    } catch (const run_time_error& e) {
        std::cerr << "numora-calc: " << printable_text(e.what()) << "\n";
        return 1;
    }
}

}  // namespace numora

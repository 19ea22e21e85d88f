// SPDX-License-Identifier: GPL-3.0-or-later
#include "xlsx_export.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "_hollin/HollinProc/run_time_error.h"
#include "platform/desktop/console_prompter.h"
#include "sheet/e_calculator_items.h"
#include "sheet/e_calculator_items_excel_report.h"

namespace numora {

namespace fs = std::filesystem;

namespace {

// A folder of its own for the template's working copy, removed at the end.
class scratch_folder {
public:
    // mkdtemp replaces the six X characters in the string itself and creates the folder. On
    // failure path_ stays empty, which is the sign the caller tests.
    scratch_folder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "numora-xlsx-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~scratch_folder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    // With a copy, the first destructor to run would delete the folder the other still uses.
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

// The scratch folder is a local object, so its removal is attempted on each return and also when
// an exception passes through. Only run_time_error becomes a message here; other exceptions reach
// the caller.
std::string write_export_xlsx(const export_request& request) {
    scratch_folder scratch;
    if (scratch.path().empty()) return "no folder for the template's working copy";
    console_prompter messages(std::cerr);
    try {
        if (!e_calculator_items_report_excel(request.sheet, request.options.caption, messages,
                                             nullptr, scratch.path(), request.out))
            return "the report could not be written into " + request.out.string();
    } catch (const run_time_error& e) {
        return e.what();
    }
    return {};
}

}  // namespace numora

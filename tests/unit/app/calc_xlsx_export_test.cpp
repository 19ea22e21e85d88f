// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc --export xlsx, run as the built program: the "In Excel"
// report of a sheet file, read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/office/xlsx_reader.h"
#include "support/app_folders.h"
#include "support/program_run.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Exports a small sheet file to a workbook through the built program, then reads the workbook back
// and checks single cells. calc sends only the program's messages to a file, err.txt in the given
// folder, and the fixture keeps the sheet, the workbook and the data folder in that same temporary
// folder. This lets the first test list the folder and see that nothing else was left there.
testing::run_result calc(const fs::path& io, const std::vector<std::string>& args) {
    testing::program_run p;
    p.args = args;
    p.files.err = io / "err.txt";
    return testing::run(p);
}

class CalcXlsxExport : public ::testing::Test {
protected:
    testing::temp_folder io_;
    // Members are initialised in the order they are declared, so io_ has to stay above this line
    // and the two paths below, which are built from it.
    testing::scoped_env appdata_{"NUMORA_APPDATA", (io_.path() / "appdata").string()};
    fs::path sheet_ = io_.path() / "budget.txt";
    fs::path out_ = io_.path() / "budget.xlsx";
};

TEST_F(CalcXlsxExport, WritesTheReportOfTheSheetFile) {
    testing::write_text_file(sheet_,
                             "Rent and food\nRENT = 1150\nFOOD = 420.5\n"
                             "TOTAL\tRENT+FOOD\t=1+1\n");
    const testing::run_result r =
        calc(io_.path(), {"--export", "xlsx", sheet_.string(), out_.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto read = office::read_xlsx(out_);
    ASSERT_TRUE(read.sheet) << read.problem;
    const office::styled_sheet& s = *read.sheet;
    EXPECT_EQ(s.find(0, 1)->text, "Calculation: budget");
    EXPECT_EQ(s.find(3, 2)->text, "Rent and food");
    EXPECT_EQ(s.find(6, 1)->text, "TOTAL");
    // The line adds the two above it: 1150 + 420.5 = 1570.5, stored as a number and not as text.
    EXPECT_EQ(s.find(6, 3)->number, 1570.5);
    // A note that begins with an equals sign must arrive as text, or a spreadsheet program would
    // calculate it and show 2.
    EXPECT_EQ(s.find(6, 5)->kind, office::styled_kind::text);
    EXPECT_EQ(s.find(6, 5)->text, "=1+1");
    // Only the sheet and the workbook: no working copy, no temporary file.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(io_.path()))
        if (e.is_regular_file()) files.push_back(e.path().filename().string());
    // The order of a directory_iterator is unspecified, so the names are sorted before they are
    // compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"budget.txt", "budget.xlsx", "err.txt"}));
}

TEST_F(CalcXlsxExport, BadArgumentsAndFailuresAreSaidWithTheirStatus) {
    testing::write_text_file(sheet_, "A = 1\n");
    // Status 2 covers a missing OUT argument and a sheet that cannot be read. In the last case the
    // sheet is readable but the folder "no" does not exist, so the failure comes while writing and
    // gives 1.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* said;
    } cases[] = {
        {{"--export", "xlsx", sheet_.string()}, 2, "--export needs a FILE and an OUT file"},
        {{"--export", "xlsx", (io_.path() / "none.txt").string(), out_.string()}, 2, "cannot read"},
        {{"--export", "xlsx", sheet_.string(), (io_.path() / "no" / "out.xlsx").string()},
         1,
         "Could not write the workbook"},
    };
    for (const auto& c : cases) {
        const testing::run_result r = calc(io_.path(), c.args);
        EXPECT_EQ(r.status, c.status) << c.said;
        EXPECT_THAT(r.err, HasSubstr(c.said));
    }
    EXPECT_FALSE(fs::exists(out_));
}

}  // namespace
}  // namespace numora

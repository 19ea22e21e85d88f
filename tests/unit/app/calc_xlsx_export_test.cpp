// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc --export xlsx, run as the built program: the "In Excel"
// report of a sheet file, read back.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/office/xlsx_reader.h"
#include "support/app_folders.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct run_result {
    int status = -1;
    std::string err;
};

run_result calc(const fs::path& io, const std::vector<std::string>& args) {
    const fs::path err = io / "err.txt";
    const std::string program = std::string(NUMORA_BIN_DIR) + "/numora-calc";
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd_err = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd_err < 0) ::_exit(120);
        ::dup2(fd_err, 2);
        std::vector<char*> argv;
        for (auto& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(122);
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    run_result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = testing::read_text_file(err);
    return r;
}

class CalcXlsxExport : public ::testing::Test {
protected:
    testing::temp_folder io_;
    testing::scoped_env appdata_{"NUMORA_APPDATA", (io_.path() / "appdata").string()};
    fs::path sheet_ = io_.path() / "budget.txt";
    fs::path out_ = io_.path() / "budget.xlsx";
};

TEST_F(CalcXlsxExport, WritesTheReportOfTheSheetFile) {
    testing::write_text_file(sheet_,
                             "Rent and food\nRENT = 1150\nFOOD = 420.5\n"
                             "TOTAL\tRENT+FOOD\t=1+1\n");
    const run_result r = calc(io_.path(), {"--export", "xlsx", sheet_.string(), out_.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto read = office::read_xlsx(out_);
    ASSERT_TRUE(read.sheet) << read.problem;
    const office::styled_sheet& s = *read.sheet;
    EXPECT_EQ(s.find(0, 1)->text, "Calculation: budget");
    EXPECT_EQ(s.find(3, 2)->text, "Rent and food");
    EXPECT_EQ(s.find(6, 1)->text, "TOTAL");
    EXPECT_EQ(s.find(6, 3)->number, 1570.5);
    EXPECT_EQ(s.find(6, 5)->kind, office::styled_kind::text);
    EXPECT_EQ(s.find(6, 5)->text, "=1+1");
    // Only the sheet and the workbook: no working copy, no temporary file.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(io_.path()))
        if (e.is_regular_file()) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"budget.txt", "budget.xlsx", "err.txt"}));
}

TEST_F(CalcXlsxExport, BadArgumentsAndFailuresAreSaidWithTheirStatus) {
    testing::write_text_file(sheet_, "A = 1\n");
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
        const run_result r = calc(io_.path(), c.args);
        EXPECT_EQ(r.status, c.status) << c.said;
        EXPECT_THAT(r.err, HasSubstr(c.said));
    }
    EXPECT_FALSE(fs::exists(out_));
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc --mortgage, run as the built program: the sheet the Patterns
// menu writes, recalculated and printed, and the checks of the mortgage
// dialog as messages on standard error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "_hollin/es_app/program_registry.h"
#include "documents/mortgage_pattern.h"
#include "platform/desktop/clock.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_text.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Compares what numora-calc --mortgage prints with the same sheet made inside the test process.
// calc runs the program through the shell and returns its status and both outputs in a run_result,
// while generated builds the expected text from mortgage_lines and a recalculated sheet. The tests
// separate three results by status: 0 with a sheet on standard output, 1 with a message of the
// dialog, and 2 with a usage message.
struct run_result {
    int status = -1;
    std::string out;
    std::string err;
};

// The arguments go into a shell command as they are, so the shell splits them at blanks and reads
// '' as an empty argument. The output paths are quoted. Both files are read before io goes out of
// scope at the return.
run_result calc(const std::string& args) {
    const testing::temp_folder io;
    const std::string cmd = std::string(NUMORA_BIN_DIR) + "/numora-calc " + args +
                            " < /dev/null > '" + (io.path() / "out").string() + "' 2> '" +
                            (io.path() / "err").string() + "'";
    const int raw = std::system(cmd.c_str());
    run_result r;
    // std::system returns a wait status and not the exit code, so the code has to be taken out
    // with WEXITSTATUS. That is only valid after a normal exit, and anything else becomes -1,
    // which no test expects.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = testing::read_text_file(io.path() / "out");
    r.err = testing::read_text_file(io.path() / "err");
    return r;
}

// The sheet as the desktop has it after "Generate pattern": the lines
// written into an empty sheet and recalculated.
std::string generated(const mortgage_figures& f, sheet_text_format format) {
    testing::scripted_prompter messages;
    program_registry registry;
    // A fixed date keeps the expected text from depending on the day the test runs.
    fixed_clock clock(civil_date{2024, 3, 15});
    e_calculator_items sheet(messages, registry, clock);
    sheet.replace_lines(mortgage_lines(f));
    return sheet_output(sheet.lines(), format);
}

// args and figures give the same mortgage in two notations: the years are equal in both, but the
// two periods are in tenths of a year in figures. "30 2.5 2.5" therefore stands beside {30, 25,
// 25}.
struct sheet_case {
    const char* name;
    const char* args;
    mortgage_figures figures;
    std::size_t lines;
};

class CalcMortgage : public ::testing::TestWithParam<sheet_case> {};

TEST_P(CalcMortgage, PrintsTheSheetThatTheDialogGenerates) {
    const sheet_case& c = GetParam();
    const run_result r = calc(std::string("--mortgage ") + c.args + " --format tsv");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, generated(c.figures, sheet_text_format::tsv));
    // Comparing with generated would not notice a change that alters both sides alike, so the
    // number of lines is fixed as well.
    EXPECT_EQ(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')), c.lines);
}

// The line counts follow the number of adjusted periods, (years - fixed) / adjusted, as 40 + 7 for
// each period. The defaults have (30 - 5) / 1 = 25 periods and 215 lines, one_period has 1 and 47,
// and decimals has 27.5 / 2.5 = 11 and 117.
INSTANTIATE_TEST_SUITE_P(
    Figures, CalcMortgage,
    ::testing::Values(sheet_case{"defaults", "30 5 1", mortgage_figures{30, 50, 10}, 215},
                      sheet_case{"one_period", "15 10 5", mortgage_figures{15, 100, 50}, 47},
                      sheet_case{"decimals", "30 2.5 2.5", mortgage_figures{30, 25, 25}, 117}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalcMortgageOutput, PrintsTheTableByDefaultAndJsonOnRequest) {
    const run_result table = calc("--mortgage 30 5 1");
    EXPECT_EQ(table.status, 0);
    // Empty braces give the figures' default values, which must therefore print the same sheet as
    // 30 5 1.
    EXPECT_EQ(table.out, generated(mortgage_figures{}, sheet_text_format::table));
    EXPECT_THAT(table.out, HasSubstr("699.2145086  Monthly payment"));
    EXPECT_THAT(table.out, HasSubstr("Difference FRM-ARM totals after income tax deduction"));

    const run_result json = calc("--format json --mortgage 15 10 5");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, generated(mortgage_figures{15, 100, 50}, sheet_text_format::json));
}

TEST(CalcMortgageOutput, AFailedCheckSaysTheDialogsTitleAndTextAndPrintsNothing) {
    struct refused {
        const char* args;
        const char* text;
    };
    // The first case fails because 30 - 7 = 23 is no multiple of 2. In the second, 5 + 30 = 35 is
    // more than 30, but 25 is no multiple of 30 either, so its text also fixes that the sum is
    // checked first. The zero and empty figures must get their own "Enter" message before the
    // other two checks.
    for (const refused& c : {
             refused{"30 7 2",
                     "A difference between years total and fixed rate years must be multiple to "
                     "adjusted rate period years !"},
             refused{"30 5 30",
                     "Sum of fixed rate years and adjusted rate period years can not be greater "
                     "than years total !"},
             refused{"0 5 1", "Enter years total !"},
             refused{"'' 5 1", "Enter years total !"},
             refused{"30 0 1", "Enter fixed rate years !"},
             refused{"30 5 0", "Enter adjusted rate peruid years !"},
         }) {
        const run_result r = calc(std::string("--mortgage ") + c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, std::string("Error !\t") + c.text + "\n") << c.args;
    }
}

TEST(CalcMortgageOutput, FiguresThatTheDialogWouldNotAdmitAreUsageErrors) {
    struct usage_case {
        const char* args;
        const char* message;
    };
    for (const usage_case& c : {
             usage_case{"--mortgage 30 5", "--mortgage needs YEARS, FIXED and ADJUSTED"},
             usage_case{"--mortgage 30.5 5 1", "YEARS is a whole number of up to 3 digits"},
             usage_case{"--mortgage 1000 5 1", "YEARS is a whole number of up to 3 digits"},
             usage_case{"--mortgage 30 2.55 1",
                        "FIXED and ADJUSTED are numbers of up to 3 digits and one decimal"},
             usage_case{"--mortgage 30 5 x",
                        "FIXED and ADJUSTED are numbers of up to 3 digits and one decimal"},
             usage_case{"--mortgage 30 5 1 sheet.txt",
                        "--mortgage takes no FILE and no other option but --format"},
             usage_case{"--mortgage 30 5 1 --list",
                        "--mortgage takes no FILE and no other option but --format"},
             usage_case{"--mortgage 30 5 1 --mortgage 15 10 5", "--mortgage can be given once"},
         }) {
        const run_result r = calc(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        // Only the start is compared, so more text may follow the message line.
        EXPECT_THAT(r.err, StartsWith(std::string("numora-calc: ") + c.message + "\n")) << c.args;
    }
}

TEST(CalcMortgageOutput, TheHelpNamesIt) {
    const run_result r = calc("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr("numora-calc --mortgage YEARS FIXED ADJUSTED"));
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc, run as the built program, prints a sheet as the sheet's own
// text forms write it, however large: TSV is written as it is made, through
// a buffer much smaller than the output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/clock.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_text.h"
#include "support/app_folders.h"
#include "support/program_run.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

// Lines of every kind, some of them failing, some with fields that TSV
// escapes, repeated until the output is some ten times the buffer.
std::string large_sheet() {
    std::string s = "A = 1.5\n";
    for (int i = 2; i <= 6000; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 7) {
            case 0:
                s += "Heading\\" + n + "\n";
                break;
            case 1:
                s += "IF L" + std::to_string(i - 1) + ">0\n";
                break;
            case 2:
                s += "ENDIF\n";
                break;
            case 3:
                s += "X" + n + "\tVALUE1=" + n + ";VALUE1/7\tnote " + n + "\t\t2.5\n";
                break;
            case 4:
                s += "B" + n + " = NOPE" + n + "\n";
                break;
            default:
                s += "L" + n + " = A*1.0001 + " + n + "/7\n";
        }
    }
    return s;
}

TEST(CalcOutput, EachFormIsWhatTheSheetWritesItselfAndItsMessagesAreSaidOnce) {
    testing::temp_folder io;
    const std::string sheet = large_sheet();
    testing::scripted_prompter said;
    program_registry registry;
    system_clock clk;
    e_calculator_items expected(said, registry, clk);
    expected.assign_lines(parse_sheet_text(sheet).lines);
    expected.calc_line();
    ASSERT_GT(said.lines().size(), 800u);

    for (const auto& [name, format] :
         {std::pair{"tsv", sheet_text_format::tsv}, std::pair{"json", sheet_text_format::json},
          std::pair{"table", sheet_text_format::table}}) {
        testing::program_run p;
        p.args = {"--format", name};
        p.input = sheet;
        p.files = testing::std_files_in(io.path());
        const testing::run_result r = testing::run(p);
        ASSERT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(r.out, sheet_output(expected.lines(), format)) << name;
        std::string messages;
        for (const std::string& line : said.lines()) messages += line + "\n";
        EXPECT_EQ(r.err, messages) << name;
    }
}

}  // namespace
}  // namespace numora

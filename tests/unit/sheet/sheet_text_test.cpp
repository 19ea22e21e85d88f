// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace numora {
namespace {

TEST(SheetText, ReadsEveryKindOfLine) {
    const parsed_sheet_text p = parse_sheet_text(
        "price = 12*qty\n"
        "if price > 10\n"
        "Else\n"
        "endif\n"
        "IF\n"
        "Just some words = not a name\n"
        "\n"
        "IFFY = 3\n"
        "x == 2\n"
        "  Indented text  \r\n"
        "   LINE\tvalue1=2\tnote\t1.5\t\t3\n"
        "\tA heading\t\n");
    ASSERT_TRUE(p.errors.empty());
    const auto& l = p.lines;
    ASSERT_EQ(l.size(), 12u);
    EXPECT_EQ(l[0].VARIABLE, "PRICE");
    EXPECT_EQ(l[0].EXPRESSION, "12*QTY");
    EXPECT_EQ(l[1].VARIABLE, "IF");
    EXPECT_EQ(l[1].EXPRESSION, "PRICE > 10");
    EXPECT_EQ(l[2].VARIABLE, "ELSE");
    EXPECT_EQ(l[3].VARIABLE, "ENDIF");
    EXPECT_EQ(l[4].VARIABLE, "IF");
    EXPECT_EQ(l[4].EXPRESSION, "");
    EXPECT_EQ(l[5].VARIABLE, "");
    EXPECT_EQ(l[5].EXPRESSION, "Just some words = not a name");
    EXPECT_EQ(l[6].EXPRESSION, "");
    EXPECT_EQ(l[7].VARIABLE, "IFFY");
    EXPECT_EQ(l[8].VARIABLE, "");  // "==" is no assignment
    EXPECT_EQ(l[9].EXPRESSION, "  Indented text");
    EXPECT_EQ(l[10].VARIABLE, "   LINE");
    EXPECT_EQ(l[10].EXPRESSION, "VALUE1=2");
    EXPECT_EQ(l[10].COMMENTS, "note");
    EXPECT_EQ(l[10].VALUE[0], 1.5);
    EXPECT_EQ(l[10].VALUE[1], 0);
    EXPECT_EQ(l[10].VALUE[2], 3);
    EXPECT_EQ(l[11].VARIABLE, "");
    EXPECT_EQ(l[11].EXPRESSION, "A heading");
}

TEST(SheetText, LongFieldsAreCutWithAWarning) {
    const std::string long_expression(250, '1');
    const parsed_sheet_text p =
        parse_sheet_text("A = " + long_expression + "\n" + "B\t1\t" + std::string(60, 'c') + "\n");
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[0].EXPRESSION.size(), 200u);
    EXPECT_EQ(p.lines[1].COMMENTS.size(), 50u);
    ASSERT_EQ(p.warnings.size(), 2u);
    EXPECT_EQ(p.warnings[0].line, 1u);
    EXPECT_EQ(p.warnings[0].message,
              "the expression is longer than 200 characters; the rest was cut");
}

TEST(SheetText, BadRecordsAreErrors) {
    EXPECT_EQ(parse_sheet_text("A\t1\t\tabc\n").errors.size(), 1u);
    EXPECT_EQ(parse_sheet_text("A\t1\t\t1e13\n").errors.size(), 1u);
    EXPECT_EQ(parse_sheet_text("A\t1\t\t1\t2\t3\t4\t5\t6\n").errors.size(), 1u);
    EXPECT_EQ(parse_sheet_text("A\t1\t\t1\t2\t3\t4\t5\n").errors.size(), 0u);
}

TEST(SheetText, WritesTsvAndJson) {
    line_record a;
    a.VARIABLE = "   A";
    a.EXPRESSION = "1/3";
    a.RESULT = 0.3333333;
    a.COMMENTS = "say \"hi\"\\";
    a.VALUE[4] = -2.5;
    a.ERROR = true;
    std::ostringstream tsv, json;
    write_sheet_tsv(tsv, {a});
    EXPECT_EQ(tsv.str(),
              "1\t   A\t1/3\t0.3333333\tsay "
              "\"hi\"\\\t0.0000000\t0.0000000\t0.0000000\t0.0000000\t-2.5000000\t0\t1\n");
    write_sheet_json(json, {a});
    EXPECT_EQ(
        json.str(),
        "[\n {\"position\": 1, \"VARIABLE\": \"   A\", \"EXPRESSION\": \"1/3\", \"RESULT\": "
        "0.3333333, "
        "\"COMMENTS\": \"say \\\"hi\\\"\\\\\", \"VALUE1\": 0.0000000, \"VALUE2\": 0.0000000, "
        "\"VALUE3\": 0.0000000, \"VALUE4\": 0.0000000, \"VALUE5\": -2.5000000, \"IF_OUT\": false, "
        "\"ERROR\": true}\n]\n");
    std::ostringstream empty;
    write_sheet_json(empty, {});
    EXPECT_EQ(empty.str(), "[]\n");
}

// --- the program -------------------------------------------------------------------------

struct run_result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

run_result run_calc(const std::string& args, const std::string& input) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("numora-calc-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in.txt", std::ios::binary) << input;
    const std::string cmd = std::string(NUMORA_BIN_DIR) + "/numora-calc " + args + " < '" +
                            (dir / "in.txt").string() + "' > '" + (dir / "out.txt").string() +
                            "' 2> '" + (dir / "err.txt").string() + "'";
    run_result r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / "out.txt");
    r.err = slurp(dir / "err.txt");
    std::filesystem::remove_all(dir);
    return r;
}

TEST(NumoraCalc, ComputesAndPrintsMessagesOnStandardError) {
    const run_result r = run_calc("--format tsv", "A = 2\nB = A*3\nC = NOPE\nD = 1/0\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, ::testing::HasSubstr("2\tB\tA*3\t6.0000000\t"));
    EXPECT_EQ(
        r.err,
        "!\tLine 3 - syntax error (NOPE) ! Variable 'NOPE' is not found. (12)\n"
        "!\tLine 4 (D) - Numeric overflow. Data was lost.  May be a dividing onto zero ! !\n");
}

TEST(NumoraCalc, FunctionSheetsSeeTheirArguments) {
    const run_result r = run_calc("--function --format json", "FA = ARGUMENT1*2\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, ::testing::HasSubstr("\"RESULT\": 2.0000000"));
}

TEST(NumoraCalc, PrintsAReadableTable) {
    const run_result r = run_calc("", "Costs\nRENT = 800\nFOOD = 350.5\nTOTAL = Sum()\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, ::testing::HasSubstr("TOTAL  SUM()       1150.5"));
    EXPECT_THAT(r.out, ::testing::HasSubstr("Costs"));
}

TEST(NumoraCalc, BenchPrintsTimes) {
    const run_result r = run_calc("--bench 3", "A = 1\nB = A+1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out,
                ::testing::MatchesRegex("lines 2  runs 3  min [0-9.]+ ms  median [0-9.]+ ms\n"));
    EXPECT_EQ(r.err, "");
}

TEST(NumoraCalc, WrongOptionsAndUnreadableInputExitWithTwo) {
    EXPECT_EQ(run_calc("--format xml", "").status, 2);
    EXPECT_EQ(run_calc("--bench", "").status, 2);
    EXPECT_EQ(run_calc("--frobnicate", "").status, 2);
    EXPECT_EQ(run_calc("/no/such/file.txt", "").status, 2);
    const run_result bad = run_calc("", "A\t1\t\tnot-a-number\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.err, ::testing::HasSubstr("standard input:1: VALUE1 'not-a-number'"));
}

}  // namespace
}  // namespace numora

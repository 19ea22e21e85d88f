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

// Checks the text form of a sheet in both directions, then the numora-calc program that reads and
// prints it. The parser tests feed whole strings to parse_sheet_text and compare its lines,
// warnings and errors. The writer tests build line records by hand and compare the table, TSV and
// JSON text exactly. The program tests start the built binary through the shell; run_calc passes
// the input and collects exit status, output and error text by way of temporary files. Parsed
// lines are indexed from 0, while the line numbers in messages count from 1.
TEST(SheetText, ReadsEveryKindOfLine) {
    // A line with a tab is a record with the fields name, expression, comment and up to five
    // values. A line without one is an assignment, a control word or plain text.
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
    // The empty line counts as a line, but the newline at the very end starts no thirteenth one.
    ASSERT_EQ(l.size(), 12u);
    // Names and expressions are stored in upper case, whatever case was typed.
    EXPECT_EQ(l[0].VARIABLE, "PRICE");
    EXPECT_EQ(l[0].EXPRESSION, "12*QTY");
    EXPECT_EQ(l[1].VARIABLE, "IF");
    EXPECT_EQ(l[1].EXPRESSION, "PRICE > 10");
    EXPECT_EQ(l[2].VARIABLE, "ELSE");
    EXPECT_EQ(l[3].VARIABLE, "ENDIF");
    EXPECT_EQ(l[4].VARIABLE, "IF");
    EXPECT_EQ(l[4].EXPRESSION, "");
    EXPECT_EQ(l[5].VARIABLE, "");
    // "Just some words" holds blanks and so is no name: the whole line stays text and keeps its
    // case despite the "=".
    EXPECT_EQ(l[5].EXPRESSION, "Just some words = not a name");
    EXPECT_EQ(l[6].EXPRESSION, "");
    // A control word must stand alone: IFFY starts with IF but is an ordinary name.
    EXPECT_EQ(l[7].VARIABLE, "IFFY");
    EXPECT_EQ(l[8].VARIABLE, "");  // "==" is no assignment
    // Blanks and the carriage return at the end are removed, while the indentation in front is
    // kept.
    EXPECT_EQ(l[9].EXPRESSION, "  Indented text");
    // A record's name keeps its leading blanks. Its expression is put in upper case, its comment
    // is not.
    EXPECT_EQ(l[10].VARIABLE, "   LINE");
    EXPECT_EQ(l[10].EXPRESSION, "VALUE1=2");
    EXPECT_EQ(l[10].COMMENTS, "note");
    EXPECT_EQ(l[10].VALUE[0], 1.5);
    // An empty value field reads as 0 and keeps its place, so the 3 after it lands in the third
    // value, not the second.
    EXPECT_EQ(l[10].VALUE[1], 0);
    EXPECT_EQ(l[10].VALUE[2], 3);
    EXPECT_EQ(l[11].VARIABLE, "");
    // A record with an empty name is a text line, so its expression keeps its case.
    EXPECT_EQ(l[11].EXPRESSION, "A heading");
}

TEST(SheetText, LongFieldsAreCutWithAWarning) {
    const std::string long_expression(250, '1');
    // The first line is too long in the assignment form, the second in the comment field of a
    // record: 250 characters against 200, and 70 against 60.
    const parsed_sheet_text p =
        parse_sheet_text("A = " + long_expression + "\n" + "B\t1\t" + std::string(70, 'c') + "\n");
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[0].EXPRESSION.size(), 200u);
    EXPECT_EQ(p.lines[1].COMMENTS.size(), 60u);
    ASSERT_EQ(p.warnings.size(), 2u);
    EXPECT_EQ(p.warnings[0].line, 1u);
    EXPECT_EQ(p.warnings[0].message,
              "the expression is longer than 200 characters; the rest was cut");
}

TEST(SheetText, ANameLongerThanItsFieldIsCutWithTheSameWarningInBothForms) {
    const std::string name(35, 'N');
    // The third name is 28 letters plus two accented ones: exactly 30 characters, though 32 bytes.
    // Its comment has 61 characters, one too many.
    const parsed_sheet_text p = parse_sheet_text(
        name + " = 5\n" + name + "\t5\n" + std::string(28, 'E') + "\xC3\xA9\xC3\xA9" + "\t1\t" +
        std::string(59, 'c') + "\xC3\xA9\xC3\xA9\n");
    ASSERT_TRUE(p.errors.empty());
    ASSERT_EQ(p.lines.size(), 3u);
    EXPECT_EQ(p.lines[0].VARIABLE, std::string(30, 'N'));
    EXPECT_EQ(p.lines[0].EXPRESSION, "5");
    EXPECT_EQ(p.lines[1].VARIABLE, std::string(30, 'N'));
    // Widths count characters, and a cut never splits one.
    EXPECT_EQ(p.lines[2].VARIABLE, std::string(28, 'E') + "\xC3\xA9\xC3\xA9");
    // One accented letter of the two remains: 59 + 1 = 60 characters in 61 bytes. A cut at 60
    // bytes would have left half a letter.
    EXPECT_EQ(p.lines[2].COMMENTS, std::string(59, 'c') + "\xC3\xA9");
    // Two warnings for the names of 35 characters and one for the comment; the name of exactly 30
    // gives none.
    ASSERT_EQ(p.warnings.size(), 3u);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(p.warnings[k].line, k + 1);
        EXPECT_EQ(p.warnings[k].message, "the name is longer than 30 characters; the rest was cut");
    }
    EXPECT_EQ(p.warnings[2].message, "the comment is longer than 60 characters; the rest was cut");
}

TEST(SheetText, ALineThatIsNoUtf8IsAnErrorThatNamesIt) {
    // The third line holds a complete two-byte letter and passes. The last ends after two bytes of
    // a three-byte character.
    const parsed_sheet_text p =
        parse_sheet_text("A = 1\nB = 2 \xFF\n\tcaf\xC3\xA9\nnote\t1\t\xE2\x82\n");
    ASSERT_EQ(p.errors.size(), 2u);
    EXPECT_EQ(p.errors[0].line, 2u);
    // Bytes are counted from 1 within the line: "B = 2 " takes six, so the bad one is byte 7.
    EXPECT_EQ(p.errors[0].message, "the line is not valid UTF-8 text (byte 7 is \\xFF)");
    EXPECT_EQ(p.errors[1].line, 4u);
    // A sequence that breaks off is reported at its first byte, here the eighth, after "note", a
    // tab, "1" and a tab.
    EXPECT_EQ(p.errors[1].message, "the line is not valid UTF-8 text (byte 8 is \\xE2)");
    // Lines in error are left out of the result, and reading goes on: the first and third remain.
    EXPECT_EQ(p.lines.size(), 2u);
}

TEST(SheetText, ARecordsNameWithAControlCharacterIsAnError) {
    // The first two records have an escape and a bell in the name. The third has a plain name,
    // with the same characters in its expression and comment.
    const parsed_sheet_text p = parse_sheet_text("\x1B[2J\t1\nA\x07\t2\nB\t\x1B[2J\tnote \x07\n");
    ASSERT_EQ(p.errors.size(), 2u);
    EXPECT_EQ(p.errors[0].line, 1u);
    EXPECT_EQ(p.errors[0].message, "the name cannot hold control characters");
    EXPECT_EQ(p.errors[1].line, 2u);
    // Expressions and comments may hold them: every writer escapes them.
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].COMMENTS, "note \x07");
}

// Whatever a stored sheet holds, each writer puts out a document of its
// kind: one table row or TSV line per sheet line, valid UTF-8, no control
// character for the terminal, and JSON that keeps every text a string.
struct bad_text_case {
    const char* name;
    std::string text;
    std::string table;  // as the table shows it
    std::string tsv;
    // The text between the quotes of the JSON string, without the quotes themselves.
    std::string json;
};

class BadTextsInTheWriters : public ::testing::TestWithParam<bad_text_case> {};

TEST_P(BadTextsInTheWriters, KeepEveryDocumentWhole) {
    const auto& c = GetParam();
    // The text under test goes in at two places: as the expression of a line without a name, and
    // as the comment of a computed line.
    line_record text_line;
    text_line.EXPRESSION = c.text;
    line_record commented;
    commented.VARIABLE = "A";
    commented.EXPRESSION = "1";
    commented.RESULT = 1;
    commented.COMMENTS = c.text;
    const std::vector<line_record> lines = {text_line, commented};

    std::ostringstream table, tsv, json;
    write_sheet_table(table, lines);
    write_sheet_tsv(tsv, lines);
    write_sheet_json(json, lines);
    for (const std::string& out : {table.str(), tsv.str(), json.str()}) {
        for (char ch : out) {
            // Where plain char is signed, bytes from 0x80 up are negative and would fail the
            // comparison with 0x20, hence the cast. DEL and the C1 controls pass this loop; the
            // exact comparisons below cover them.
            const auto u = static_cast<unsigned char>(ch);
            EXPECT_TRUE(u >= 0x20 || ch == '\n' || ch == '\t')
                << "control " << int(u) << " in " << out;
        }
    }
    // The table shows no result for a text line, and a long text does not widen the Expression
    // column: the header is the same for every case.
    EXPECT_EQ(table.str(), "#  Name  Expression  Result  Comments\n1        " + c.table +
                               "\n2  A     1                1  " + c.table + "\n");
    EXPECT_EQ(tsv.str(),
              "1\t\t" + c.tsv +
                  "\t0.0000000\t\t0.0000000\t0.0000000\t0.0000000\t0.0000000\t0.0000000\t0\t0\n"
                  "2\tA\t1\t1.0000000\t" +
                  c.tsv + "\t0.0000000\t0.0000000\t0.0000000\t0.0000000\t0.0000000\t0\t0\n");
    // The search includes both quotes, so it also proves that the string ends where the text does.
    EXPECT_NE(json.str().find("\"EXPRESSION\": \"" + c.json + "\""), std::string::npos)
        << json.str();
    EXPECT_NE(json.str().find("\"COMMENTS\": \"" + c.json + "\""), std::string::npos) << json.str();
}

// In the table and TSV a broken byte becomes a visible \xFF, in JSON the replacement character
// U+FFFD. The table leaves a backslash single, while TSV and JSON double it to tell it from their
// own escapes. The literal with \x9B is split because a hex escape would otherwise take in the
// digit 2 that follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTextsInTheWriters,
    ::testing::Values(
        bad_text_case{"byte_ff", "bad\xFFutf8", "bad\\xFFutf8", "bad\\xFFutf8",
                      "bad\xEF\xBF\xBDutf8"},
        bad_text_case{"fake_record", "x\n3N66FAKE01\tfake-entry", "x\\n3N66FAKE01\\tfake-entry",
                      "x\\n3N66FAKE01\\tfake-entry", "x\\n3N66FAKE01\\tfake-entry"},
        bad_text_case{"terminal_colour_and_bell", "\x1B[31mred\x07", "\\x1B[31mred\\x07",
                      "\\x1B[31mred\\x07", "\\u001b[31mred\\u0007"},
        bad_text_case{"c1_control_and_del",
                      "\xC2\x9B"
                      "2J\x7F",
                      "\\xC2\\x9B"
                      "2J\\x7F",
                      "\\xC2\\x9B"
                      "2J\\x7F",
                      "\\u009b2J\\u007f"},
        bad_text_case{"backslash", "C:\\temp", "C:\\temp", "C:\\\\temp", "C:\\\\temp"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SheetText, BadRecordsAreErrors) {
    // The empty field after the expression is the comment, so the values start at the fourth
    // field. Text that is no number and a value as large as 1e13 are both refused.
    EXPECT_EQ(parse_sheet_text("A\t1\t\tabc\n").errors.size(), 1u);
    EXPECT_EQ(parse_sheet_text("A\t1\t\t1e13\n").errors.size(), 1u);
    // Six values are one more than a line holds; the same record with five is accepted.
    EXPECT_EQ(parse_sheet_text("A\t1\t\t1\t2\t3\t4\t5\t6\n").errors.size(), 1u);
    EXPECT_EQ(parse_sheet_text("A\t1\t\t1\t2\t3\t4\t5\n").errors.size(), 0u);
}

TEST(SheetText, WritesTsvAndJson) {
    line_record a;
    a.VARIABLE = "   A";
    a.EXPRESSION = "1/3";
    a.RESULT = 0.3333333;
    // The comment holds quotes and ends in a backslash. TSV doubles the backslash and leaves the
    // quotes alone; JSON escapes both.
    a.COMMENTS = "say \"hi\"\\";
    // The array counts from 0 and the columns from 1, so this is VALUE5.
    a.VALUE[4] = -2.5;
    a.ERROR = true;
    std::ostringstream tsv, json;
    write_sheet_tsv(tsv, {a});
    EXPECT_EQ(tsv.str(),
              "1\t   A\t1/3\t0.3333333\tsay "
              "\"hi\"\\\\\t0.0000000\t0.0000000\t0.0000000\t0.0000000\t-2.5000000\t0\t1\n");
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
    // With no lines the brackets close at once, without the line break that a filled array has.
    EXPECT_EQ(empty.str(), "[]\n");
}

// --- the program -------------------------------------------------------------------------

struct run_result {
    // Stays -1 when the program did not exit by itself, for example when a signal ended it.
    int status = -1;
    std::string out;
    std::string err;
};

// Reads in binary mode, so the bytes compared are those written. A file that cannot be opened
// gives an empty string.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The arguments go to the shell as they stand, so a caller must quote a path itself. Calls within
// one test reuse the same folder name, which works because they run one after the other and each
// removes the folder at its end.
run_result run_calc(const std::string& args, const std::string& input) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("numora-calc-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the input is on disk before
    // the shell opens it.
    std::ofstream(dir / "in.txt", std::ios::binary) << input;
    const std::string cmd = std::string(NUMORA_BIN_DIR) + "/numora-calc " + args + " < '" +
                            (dir / "in.txt").string() + "' > '" + (dir / "out.txt").string() +
                            "' 2> '" + (dir / "err.txt").string() + "'";
    run_result r;
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, from which the exit code has to be extracted.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / "out.txt");
    r.err = slurp(dir / "err.txt");
    std::filesystem::remove_all(dir);
    return r;
}

TEST(NumoraCalc, ComputesAndPrintsMessagesOnStandardError) {
    const run_result r = run_calc("--format tsv", "A = 2\nB = A*3\nC = NOPE\nD = 1/0\n");
    // Two lines fail, yet the exit status is 0: an error in a line belongs to the computed sheet
    // and is told on standard error.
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
    // ARGUMENT1 is given no value here and the result is 2, so it reads as 1.
    EXPECT_THAT(r.out, ::testing::HasSubstr("\"RESULT\": 2.0000000"));
}

TEST(NumoraCalc, PrintsAReadableTable) {
    const run_result r = run_calc("", "Costs\nRENT = 800\nFOOD = 350.5\nTOTAL = Sum()\n");
    EXPECT_EQ(r.status, 0);
    // 800 + 350.5 = 1150.5; the heading adds nothing to the sum.
    EXPECT_THAT(r.out, ::testing::HasSubstr("TOTAL  SUM()       1150.5"));
    EXPECT_THAT(r.out, ::testing::HasSubstr("Costs"));
}

TEST(NumoraCalc, BenchPrintsTimes) {
    const run_result r = run_calc("--bench 3", "A = 1\nB = A+1\n");
    EXPECT_EQ(r.status, 0);
    // The pattern must match the whole output, so the times are printed in place of the sheet.
    EXPECT_THAT(r.out,
                ::testing::MatchesRegex(
                    "lines 2  runs 3  first [0-9.]+ ms  min [0-9.]+ ms  median [0-9.]+ ms\n"));
    EXPECT_EQ(r.err, "");
}

// The columns after the comment when every value is 0, the line neither
// skipped nor failed.
std::string empty_values() {
    // Each value brings its own tab in front, so the string can follow the comment field directly,
    // also an empty one.
    std::string s;
    for (int k = 0; k < 5; ++k) s += "\t0.0000000";
    return s + "\t0\t0\n";
}

// A sheet larger than any one read, given as a FILE and on standard input:
// both are read whole, and every line is printed once, in order.
TEST(NumoraCalc, ReadsALargeSheetWholeFromAFileAndFromStandardInput) {
    // Each line adds 1 to the one before, so line n gives n + 0.5 and the last 20000.5. A lost or
    // repeated piece of the input would break the chain.
    std::string sheet = "L1 = 1.5\n";
    for (int i = 2; i <= 20000; ++i)
        sheet += "L" + std::to_string(i) + " = L" + std::to_string(i - 1) + "+1\n";
    const auto file = std::filesystem::temp_directory_path() /
                      ("numora-calc-large-" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    std::ofstream(file, std::ios::binary) << sheet;
    const run_result from_file = run_calc("--format tsv '" + file.string() + "'", "");
    const run_result from_input = run_calc("--format tsv", sheet);
    // Removed before the first assertion, which could end the test and leave the file behind.
    std::filesystem::remove(file);
    ASSERT_EQ(from_file.status, 0);
    EXPECT_EQ(from_file.err, "");
    EXPECT_EQ(from_file.out, from_input.out);
    EXPECT_EQ(std::count(from_file.out.begin(), from_file.out.end(), '\n'), 20000);
    EXPECT_TRUE(from_file.out.starts_with("1\tL1\t1.5\t1.5000000\t" + empty_values()))
        << from_file.out.substr(0, 200);
    // The leading newline makes sure that 20000 is the whole position and not the end of a longer
    // number.
    EXPECT_TRUE(
        from_file.out.ends_with("\n20000\tL20000\tL19999+1\t20000.5000000\t" + empty_values()));
}

// Skipped lines, texts beyond ASCII, a text line and a value that rounds to
// a negative zero, as tsv.
TEST(NumoraCalc, PrintsEveryColumnOfTsv) {
    const run_result r = run_calc("--format tsv",
                                  "IF NO\n"
                                  "A = 1\n"
                                  "ENDIF\n"
                                  "Prix \xC3\xA0 payer\n"
                                  "B\t2.5*2\tnot\xC3\xA9\t1\t\t-0.00000004\n");
    std::string skipped = empty_values();
    // The string ends in tab, 0, tab, 0, newline, so the fourth character from the end is the flag
    // for a skipped line.
    skipped.replace(skipped.size() - 4, 1, "1");
    EXPECT_EQ(r.status, 0);
    // The skipped assignment keeps its expression but has the result 0. In the last row substr(10)
    // drops the first value, a tab and nine characters, which 1.0000000 replaces; the tiny
    // negative third value prints without a minus sign.
    EXPECT_EQ(r.out, "1\tIF\tNO\t0.0000000\t" + empty_values() +  //
                         "2\tA\t1\t0.0000000\t" + skipped + "3\tENDIF\t\t0.0000000\t" +
                         empty_values() + "4\t\tPrix \xC3\xA0 payer\t0.0000000\t" + empty_values() +
                         "5\tB\t2.5*2\t5.0000000\tnot\xC3\xA9\t1.0000000" +
                         empty_values().substr(10));
}

// Output that cannot be written is no computed sheet.
TEST(NumoraCalc, AnOutputThatCannotBeWrittenExitsWithTwo) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The shell returns the status of the last command in the pipe, which is that of numora-calc.
    // Each write to /dev/full fails as if the disk were full.
    const std::string cmd =
        "echo 'A = 1' | " + std::string(NUMORA_BIN_DIR) + "/numora-calc --format tsv > /dev/full";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
}

// A FILE that is a folder cannot be read: it is said so, as for a missing
// one.
TEST(NumoraCalc, AFolderGivenAsTheFileCannotBeRead) {
    const auto folder = std::filesystem::temp_directory_path();
    const run_result r = run_calc("'" + folder.string() + "'", "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "numora-calc: cannot read " + folder.string() + "\n");
    EXPECT_EQ(r.out, "");
}

TEST(NumoraCalc, WrongOptionsAndUnreadableInputExitWithTwo) {
    // In turn: an unknown format, an option without its count, an unknown option and a missing
    // file.
    EXPECT_EQ(run_calc("--format xml", "").status, 2);
    EXPECT_EQ(run_calc("--bench", "").status, 2);
    EXPECT_EQ(run_calc("--frobnicate", "").status, 2);
    EXPECT_EQ(run_calc("/no/such/file.txt", "").status, 2);
    const run_result bad = run_calc("", "A\t1\t\tnot-a-number\n");
    EXPECT_EQ(bad.status, 2);
    // The message gives the source, the line and the column, so a bad value can be found in a long
    // sheet.
    EXPECT_THAT(bad.err, ::testing::HasSubstr("standard input:1: VALUE1 'not-a-number'"));
    // What a message quotes reaches the terminal as escapes.
    const run_result quoted = run_calc("", "A\t1\t\t\x1B]0;x\x07\n");
    EXPECT_EQ(quoted.status, 2);
    EXPECT_THAT(quoted.err, ::testing::HasSubstr("standard input:1: VALUE1 '\\x1B]0;x\\x07'"));
}

}  // namespace
}  // namespace numora

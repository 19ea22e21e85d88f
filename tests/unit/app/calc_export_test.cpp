// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc --export, run as the built program: the export text and the
// odt document written from a sheet, and the usage of the option.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_folders.h"
#include "support/program_run.h"
#include "support/zip_entries.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using numora::testing::read_text_file;
using numora::testing::run_result;
using numora::testing::write_text_file;
using ::testing::HasSubstr;

// Runs numora-calc with --export in a temporary folder and compares its exit status, its captured
// streams and the files it leaves with what is expected. The calc method hands arguments and input
// to the shared runner, which keeps the three streams as files in that same folder. The written
// method leaves those and the input sheet out, so a test can show that a run made exactly one file
// or none. Checks that need an odt document are passed over when the Qt module is not beside the
// program.
class CalcExport : public numora::testing::app_folders_test {
protected:
    // Runs numora-calc in the io folder with the input on standard input.
    run_result calc(const std::vector<std::string>& args, const std::string& input = {},
                    fs::path program = testing::numora_calc_program()) {
        testing::program_run p;
        p.program = std::move(program);
        p.args = args;
        p.input = input;
        p.files = {io_.path() / "stdin.txt", io_.path() / "stdout.txt", io_.path() / "stderr.txt"};
        // Running in this folder is what lets the tests use bare names such as sheet.txt and
        // out.txt in their arguments.
        p.folder = io_.path();
        return testing::run(p);
    }
    fs::path io(const char* name) const { return io_.path() / name; }
    // The files of the io folder besides the runner's own.
    std::vector<std::string> written() const {
        std::vector<std::string> out;
        // Only the top level is listed, but a new folder counts as an entry just as a file does.
        for (const auto& e : fs::directory_iterator(io_.path())) {
            const std::string n = e.path().filename().string();
            if (n != "stdin.txt" && n != "stdout.txt" && n != "stderr.txt" && n != "sheet.txt")
                out.push_back(n);
        }
        // A directory is walked in no fixed order, so the names are sorted to be comparable with a
        // fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool odt_available() {
        return fs::exists(fs::path(NUMORA_BIN_DIR) / "numora-calc-qt.so");
    }

    numora::testing::temp_folder io_;
};

const std::string sheet = "Loan\nA = 2.5\nB = A + 0.5\n\tyearly rate\tper year\n";
// Paragraphs end in a carriage return, not a line feed. A calculated line is its name, expression
// and value with two tabs between them and one after: B is 2.5 + 0.5, so its value is 3. A line
// without an expression gets a space after its text, as in "Loan ".
const std::string sheet_text =
    "Calculation\rHouse & garden\r\rLoan \rA\t\t2.5\t\t2.5\t\rB\t\tA + 0.5\t\t3\t\r"
    "yearly rate \t\tper year\r";

TEST_F(CalcExport, TextIsTheExportTextOfTheComputedSheet) {
    write_text_file(io("sheet.txt"), sheet);
    const run_result r =
        calc({"--export", "text", "--name", "House & garden", "sheet.txt", "out.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_text_file(io("out.txt")), sheet_text);
    EXPECT_EQ(written(), std::vector<std::string>{"out.txt"});  // no temporary file is left

    // From standard input, without a name, over the file written before.
    const run_result piped = calc({"--export", "text", "-", "out.txt"}, "X = 1\n");
    ASSERT_EQ(piped.status, 0) << piped.err;
    // Without a name the title paragraph is dropped and the empty one stays. Comparing the whole
    // file also shows that nothing of the longer text written before is left behind the new one.
    EXPECT_EQ(read_text_file(io("out.txt")), "Calculation\r\rX\t\t1\t\t1\t\r");
}

TEST_F(CalcExport, OdtIsADocumentWhoseContentHoldsTheText) {
    if (!odt_available()) GTEST_SKIP() << "built without Qt";
    write_text_file(io("sheet.txt"), sheet);
    const run_result r =
        calc({"--export", "odt", "--name", "House & garden", "sheet.txt", "out.odt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // Qt's notes about the environment stay out of scripts
    EXPECT_EQ(written(), std::vector<std::string>{"out.odt"});
    EXPECT_EQ(testing::read_zip_entry(io("out.odt"), "mimetype"),
              "application/vnd.oasis.opendocument.text");
    const auto content = testing::read_zip_entry(io("out.odt"), "content.xml");
    // The entry is dereferenced below, so the test has to stop here if the archive has none.
    ASSERT_TRUE(content);
    // One paragraph per line; tabs are the document's tabs.
    for (const char* held : {">Calculation<", ">House &amp; garden<", ">Loan <",
                             ">A<text:tab/><text:tab/>2.5<text:tab/><text:tab/>2.5<text:tab/><",
                             ">B<text:tab/><text:tab/>A + 0.5<text:tab/><text:tab/>3<text:tab/><",
                             ">yearly rate <text:tab/><text:tab/>per year<"})
        EXPECT_THAT(*content, HasSubstr(held));
    // The carriage returns that end paragraphs in the text format must not reach the document.
    EXPECT_EQ(content->find('\r'), std::string::npos);
}

TEST_F(CalcExport, AnOutputThatCannotBeWrittenFailsAndLeavesNothing) {
    write_text_file(io("sheet.txt"), sheet);
    for (const char* format : {"text", "odt"}) {
        // Only odt is passed over here, so a build without Qt still checks the text format.
        if (std::string(format) == "odt" && !odt_available()) continue;
        // The folder named missing does not exist, and the program must report that instead of
        // creating it.
        const run_result r = calc({"--export", format, "sheet.txt", "missing/out"});
        EXPECT_EQ(r.status, 1) << format;
        EXPECT_THAT(r.err, HasSubstr("missing/out")) << format;
        EXPECT_FALSE(fs::exists(io("missing"))) << format;
    }
    EXPECT_TRUE(written().empty());
}

// A copy of the program without the module beside it, as an installation
// that lost it.
TEST_F(CalcExport, OdtWithoutTheQtModuleFailsAndSaysWhy) {
    if (!odt_available()) GTEST_SKIP() << "built without Qt";
    // A folder of its own keeps the copied program out of the list that written returns.
    numora::testing::temp_folder lone;
    fs::copy_file(fs::path(NUMORA_BIN_DIR) / "numora-calc", lone.path() / "numora-calc");
    write_text_file(io("sheet.txt"), sheet);
    const run_result r = calc({"--export", "odt", "sheet.txt", "out.odt"}, {},
                              (lone.path() / "numora-calc").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("cannot write odt: "));
    // The message has to name the module, not just the format, so that a user can tell what is
    // absent.
    EXPECT_THAT(r.err, HasSubstr("numora-calc-qt.so"));
    EXPECT_TRUE(written().empty());
}

TEST_F(CalcExport, UsageMistakesSayWhatIsWrong) {
    // The sheet exists, so the cases that name it fail for their own mistake and not for an
    // unreadable input.
    write_text_file(io("sheet.txt"), sheet);
    struct {
        std::vector<std::string> args;
        const char* message;
    } const cases[] = {
        {{"--export"}, "--export needs a format: "},
        {{"--export", "doc", "sheet.txt", "out"},
         "unknown export format 'doc' (this build writes "},
        {{"--export", "text", "sheet.txt"}, "--export needs a FILE and an OUT file"},
        {{"--export", "text", "sheet.txt", "a", "b"}, "--export needs a FILE and an OUT file"},
        {{"--name", "x", "sheet.txt"}, "--name and --layout can only be given with --export"},
        {{"--export", "text", "--name"}, "--name needs a NAME"},
        {{"--export", "text", "--bench", "2", "sheet.txt", "out"}, "--export cannot be given"},
        {{"--export", "text", "--export", "text", "sheet.txt", "out"},
         "--export can be given once"},
        {{"--export", "text", "nothing.txt", "out"}, "cannot read nothing.txt"},
        {{"--export", "text", "--format", "json", "sheet.txt", "out"}, "--format chooses how"},
        {{"--export", "text", "--list", "sheet.txt", "out"}, "--export cannot be given"},
    };
    for (const auto& c : cases) {
        const run_result r = calc(c.args);
        // Mistakes of usage and an unreadable input give 2, while an output that cannot be written
        // gives 1.
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    // Checked once after the loop: had a single case written its out, a or b, the list would not
    // be empty.
    EXPECT_TRUE(written().empty());
    EXPECT_THAT(calc({"--help"}).out, HasSubstr("--export "));
}

}  // namespace
}  // namespace numora

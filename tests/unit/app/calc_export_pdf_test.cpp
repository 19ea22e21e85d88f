// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc --export pdf, run as the built program: the sheet printed with
// each of the three layouts into a PDF file that a PDF reader renders, with
// the calculation's texts in it as they were typed; and the mistakes of its
// command line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "support/app_folders.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using numora::testing::read_text_file;
using numora::testing::write_text_file;
using ::testing::HasSubstr;

// Each test writes a sheet into the fixture's temporary folder, passes its quoted path through
// export_pdf to shell, and gets back a run_result with the exit status and the text of standard
// error. What a PDF holds is judged from outside: poppler's tools are started through the same
// shell function, and the text or picture they write is looked up in that folder. Arguments travel
// as one piece of shell text, so a path has to go through quoted before it is joined to a command.
struct run_result {
    int status = -1;
    std::string err;
};

// Within single quotes the shell treats only the single quote as special. An inner one therefore
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// string becomes '', which is still one argument.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a command line of the shell; its exit status and standard error.
run_result shell(const std::string& command, const fs::path& err) {
    // The redirection is put after the whole text, so the command must be a single one without its
    // own 2>. The shell creates the file even when nothing is written to it, which gives the read
    // below something to open.
    const int raw = std::system((command + " 2>" + quoted(err.string())).c_str());
    // std::system returns a wait status that has to be decoded. An end without a normal exit
    // becomes -1, which no exit status equals, so a comparison with 0, 1 or 2 fails.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text_file(err)};
}

// The name goes to the shell unquoted and must be a plain word. The shell's own lookup is used, so
// the program itself is not started.
bool have_program(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The characters <, > and & would show up wrongly if the text were taken for markup. TOTAL is
// 120.5 + 3 = 123.5, which is over 100, so the DISCOUNT line inside the IF is calculated too.
constexpr const char* sheet =
    "Costs of the <kitchen> & more\n"
    "WOOD = 120.5\n"
    "NAILS = 3\n"
    "TOTAL\tWOOD + NAILS\tthe sum & <all>\n"
    "IF TOTAL > 100\n"
    "DISCOUNT = TOTAL / 3\n"
    "ENDIF\n";

class calc_export_pdf : public numora::testing::app_folders_test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test's body from running, so a build without the module
        // reports these tests as skipped, not failed.
        if (!fs::exists(fs::path(NUMORA_BIN_DIR) / "numora-calc-qt.so"))
            GTEST_SKIP() << "built without Qt: numora-calc writes no PDF files";
    }
    fs::path file(const char* name) const { return io_.path() / name; }
    // The args are added as they stand, so callers quote their paths. Each run overwrites err.txt,
    // whose text is already copied into the result.
    run_result export_pdf(const std::string& args) {
        return shell(quoted(std::string(NUMORA_BIN_DIR) + "/numora-calc") + " --export pdf " + args,
                     file("err.txt"));
    }
    numora::testing::temp_folder io_;
};

TEST_F(calc_export_pdf, each_layout_writes_a_pdf_that_renders_with_the_sheet_in_it) {
    ASSERT_TRUE(have_program("pdftoppm") && have_program("pdftotext"))
        << "poppler-utils is missing: scripts/install-deps installs it";
    write_text_file(file("Kitchen.txt"), sheet);
    for (const char* layout : {"1", "2", "3"}) {
        SCOPED_TRACE(layout);
        const fs::path pdf = file("kitchen.pdf");
        // The layouts share one file name; without this, the PDF of the layout before could
        // satisfy the checks for the next.
        fs::remove(pdf);
        const run_result r =
            export_pdf(std::string("--layout ") + layout + " " +
                       quoted(file("Kitchen.txt").string()) + " " + quoted(pdf.string()));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_TRUE(fs::exists(pdf));
        EXPECT_EQ(read_text_file(pdf).substr(0, 5), "%PDF-");
        // A reader draws its page, and its text is the sheet's, not markup.
        EXPECT_EQ(shell("pdftoppm -png -r 20 -f 1 -l 1 " + quoted(pdf.string()) + " " +
                            quoted(file("page").string()),
                        file("pdftoppm.txt"))
                      .status,
                  0);
        // pdftoppm adds a dash and the page number to the prefix it is given, so page becomes
        // page-1.png for this one-page document.
        EXPECT_TRUE(fs::exists(file("page-1.png")));
        fs::remove(file("page-1.png"));
        ASSERT_EQ(shell("pdftotext -layout " + quoted(pdf.string()) + " " +
                            quoted(file("text.txt").string()),
                        file("pdftotext.txt"))
                      .status,
                  0);
        const std::string text = read_text_file(file("text.txt"));
        EXPECT_THAT(text, HasSubstr("Kitchen"));  // the caption: the file's name
        // Form 2 sets its headings in capitals.
        std::string lower = text;
        // The cast matters where char is signed: a byte above 127 would be negative, and
        // std::tolower is undefined for that.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_THAT(lower, HasSubstr("costs of the <kitchen> & more"));
        EXPECT_THAT(text, HasSubstr("123.5"));
        // 123.5 / 3 rounded to seven decimals. It can only appear if the IF let its line through.
        EXPECT_THAT(text, HasSubstr("41.1666667"));
        EXPECT_THAT(text, HasSubstr("DISCOUNT"));
        EXPECT_THAT(text, HasSubstr("Page 1 of 1"));
    }
}

TEST_F(calc_export_pdf, a_long_sheet_runs_over_numbered_pages_each_with_the_column_captions) {
    ASSERT_TRUE(have_program("pdftotext")) << "scripts/install-deps installs poppler-utils";
    std::string lines = "Long\n";
    for (int i = 1; i <= 150; ++i)
        lines += "L" + std::to_string(i) + " = " + std::to_string(i) + " * 2\n";
    write_text_file(file("long.txt"), lines);
    const run_result r =
        export_pdf(quoted(file("long.txt").string()) + " " + quoted(file("long.pdf").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> pages;
    // The loop has no limit of its own: it ends when pdftotext fails for a page past the last. A
    // PDF that cannot be read fails at page 1, leaves the list empty and is caught by the size
    // check below.
    for (int page = 1;; ++page) {
        const fs::path text = file("page.txt");
        fs::remove(text);
        const std::string n = std::to_string(page);
        if (shell("pdftotext -f " + n + " -l " + n + " " + quoted(file("long.pdf").string()) + " " +
                      quoted(text.string()),
                  file("pdftotext.txt"))
                .status != 0)
            break;
        pages.push_back(read_text_file(text));
    }
    ASSERT_GE(pages.size(), 3u);
    std::string all;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_THAT(pages[i], HasSubstr("Expression"));
        // The total is taken from the pages actually extracted, so the printed count is compared
        // with the real one.
        EXPECT_THAT(pages[i], HasSubstr("Page " + std::to_string(i + 1) + " of " +
                                        std::to_string(pages.size())));
        all += pages[i];
    }
    // Every line once, none lost at a page's end.
    for (int i = 1; i <= 150; ++i) {
        // The line breaks on both sides make the name stand alone; without them L1 would also be
        // found in L10 and L150.
        const std::string name = "\nL" + std::to_string(i) + "\n";
        EXPECT_NE(all.find(name), std::string::npos) << name;
        // The first and the last hit are at the same place only if the name occurs once.
        EXPECT_EQ(all.find(name), all.rfind(name)) << name;
    }
}

TEST_F(calc_export_pdf, the_caption_can_be_given_and_an_empty_sheet_still_prints) {
    ASSERT_TRUE(have_program("pdftotext")) << "scripts/install-deps installs poppler-utils";
    write_text_file(file("empty.txt"), "");
    const run_result r = export_pdf("--name 'Plan B' " + quoted(file("empty.txt").string()) + " " +
                                    quoted(file("empty.pdf").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(shell("pdftotext " + quoted(file("empty.pdf").string()) + " " +
                        quoted(file("empty-text.txt").string()),
                    file("pdftotext.txt"))
                  .status,
              0);
    const std::string text = read_text_file(file("empty-text.txt"));
    EXPECT_THAT(text, HasSubstr("Plan B"));
    EXPECT_THAT(text, HasSubstr("This calculation has no lines."));
}

TEST_F(calc_export_pdf, mistakes_are_reported_and_write_nothing) {
    write_text_file(file("Kitchen.txt"), sheet);
    const std::string in = quoted(file("Kitchen.txt").string());
    const std::string out = quoted(file("out.pdf").string());
    struct mistake {
        std::string args;
        int status;
        std::string message;
    };
    // Status 2 goes with a faulty command line or a sheet that cannot be read, status 1 with an
    // output that cannot be written.
    const std::vector<mistake> mistakes = {
        {in, 2, "numora-calc: --export needs a FILE and an OUT file"},
        {"--layout 4 " + in + " " + out, 2, "numora-calc: --layout needs 1, 2 or 3, not '4'"},
        {"--layout", 2, "numora-calc: --layout needs 1, 2 or 3"},
        {"--format json " + in + " " + out, 2,
         "numora-calc: --format chooses how a sheet is printed, not an --export"},
        {quoted(file("missing.txt").string()) + " " + out, 2,
         "numora-calc: cannot read " + file("missing.txt").string()},
        {in + " " + quoted(file("no-such-folder/out.pdf").string()), 1,
         "numora-calc: cannot write " + file("no-such-folder/out.pdf").string()},
    };
    for (const mistake& m : mistakes) {
        SCOPED_TRACE(m.args);
        const run_result r = export_pdf(m.args);
        EXPECT_EQ(r.status, m.status);
        EXPECT_THAT(r.err, HasSubstr(m.message));
        // No row may create out.pdf, so a file left by one mistake would also fail the rows after
        // it.
        EXPECT_FALSE(fs::exists(file("out.pdf")));
    }
}

TEST_F(calc_export_pdf, a_sheet_that_cannot_be_read_is_refused_with_its_line) {
    write_text_file(file("bad.txt"), "A = 1\nB = \xff\n");
    const run_result r =
        export_pdf(quoted(file("bad.txt").string()) + " " + quoted(file("out.pdf").string()));
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("bad.txt:2: the line is not valid UTF-8 text"));
    EXPECT_FALSE(fs::exists(file("out.pdf")));
}

}  // namespace
}  // namespace numora

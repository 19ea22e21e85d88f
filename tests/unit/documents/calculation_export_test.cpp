// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation document's Export_Word, Send_Email and Export_Excel, and
// the menu commands WORD, EMAIL and EXCEL that run them: what reaches the
// desktop, under which name, from the sheet as it is shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "_hollin/es_objects/es_grid_export.h"
#include "documents/e_calculator_object.h"
#include "platform/office/text_document_writer.h"
#include "support/document_fixture.h"
#include "support/zip_entries.h"

namespace numora {
namespace {

using testing::document_fixture;
using ::testing::ElementsAre;

// Fields not set here keep the defaults of line_record; a result appears once calc_line has run
// over the sheet. The strings are taken by value and moved, so callers can pass literals.
line_record line(std::string name, std::string expression, std::string comments = {}) {
    line_record l;
    l.VARIABLE = std::move(name);
    l.EXPRESSION = std::move(expression);
    l.COMMENTS = std::move(comments);
    return l;
}

// Takes the word processor's place and writes the text byte for byte, so that a test can compare
// the file with the export text. The extension only names the file; the content is no real ODT
// document.
class plain_writer final : public office::text_document_writer {
public:
    std::string extension() const override { return ".odt"; }
    std::string write(std::string_view text, const std::filesystem::path& file) override {
        // Binary mode keeps the carriage returns as they are. The temporary stream closes at the
        // end of this statement, so the file is complete when write returns.
        std::ofstream(file, std::ios::binary) << text;
        return {};
    }
};

// A file that cannot be opened reads as an empty string, so a missing export shows up as a failed
// comparison.
std::string read_file(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The shared strings of a workbook in the order the cells first use them
// (our workbooks are written row by row).
std::vector<std::string> workbook_strings(const std::filesystem::path& file) {
    const auto xml = testing::read_zip_entry(file, "xl/sharedStrings.xml");
    if (!xml) return {};
    std::vector<std::string> out;
    // Matches a bare t element and one with attributes; the blank demanded after the t keeps out
    // longer tag names. Entities stay escaped in the captured text.
    const std::regex t("<t(?: [^>]*)?>([^<]*)</t>");
    for (auto it = std::sregex_iterator(xml->begin(), xml->end(), t); it != std::sregex_iterator();
         ++it)
        out.push_back((*it)[1]);
    return out;
}

// Members are built in the order fx, writer, doc and destroyed in reverse, so the document goes
// before the fixture and the writer it works with.
class CalculationExport : public ::testing::Test {
protected:
    CalculationExport() : doc(fx.context(), fx.form()) {
        fx.set_word_processor(&writer);
        // EXPECT, because the ASSERT macros return from their function and cannot be used in a
        // constructor.
        EXPECT_TRUE(doc.Init_Calculator(std::nullopt));
    }
    // Fills the sheet with a number, a text line and a formula: A is 2.5, so B = A*2 gives 5. The
    // middle line's comment looks like a formula on purpose. Calculating comes before any export,
    // since the exported text holds results.
    void write(std::string name) {
        doc.Calculation.assign_lines(
            {line("A", "2.5"), line("", "Costs", "=1+1"), line("B", "A*2", "twice")});
        doc.Calculation.calc_line();
        // A middle line is made current, so a test notices an export that walks through the lines
        // and does not come back.
        doc.Calculation.set_current(1);
        doc.Name_.Value = std::move(name);
    }
    document_fixture fx;
    plain_writer writer;
    e_calculator_object doc;
};

// Title, name and an empty line come first, then the lines, with a carriage return after each.
// Tabs separate variable, expression, result and comment: B shows A*2, then 5, then its comment.
constexpr const char* loan_text =
    "Calculation\rLoan\r\rA\t\t2.5\t\t2.5\t\rCosts \t\t=1+1\rB\t\tA*2\t\t5\t\t\ttwice\r";

TEST_F(CalculationExport, WordGetsANewDocumentOfTheExportTextInTheWorkingFolder) {
    write("Loan");
    doc.Menu_Selected("WORD");
    const std::filesystem::path file = fx.working_folder() / "Loan.odt";
    EXPECT_THAT(fx.launcher().opened, ElementsAre("file " + file.string()));
    EXPECT_EQ(read_file(file), loan_text);
    EXPECT_EQ(doc.Calculation.current(), 1u);
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(fx.prompter().messages().empty());
}

TEST_F(CalculationExport, MailGetsTheExportTextUnderTheCalculationsName) {
    write("Loan");
    doc.Menu_Selected("EMAIL");
    // The same document sends again, now without a name, to show what becomes of the subject and
    // of the name line.
    write("");
    doc.Menu_Selected("EMAIL");
    ASSERT_EQ(fx.launcher().mails.size(), 2u);
    // The reference is taken after both mails are in the list, so a growing list cannot invalidate
    // it.
    const mail_message& named = fx.launcher().mails[0];
    EXPECT_EQ(named.subject, "Calculation: Loan");
    EXPECT_EQ(named.body, loan_text);
    EXPECT_EQ(named.cc, "");
    EXPECT_TRUE(named.attachment.empty());
    EXPECT_EQ(fx.launcher().mails[1].subject, "Calculation: ");
    // rfind from position 0 tests for a prefix. With an empty name the name line is left out
    // altogether, where the named mail has it between title and empty line.
    EXPECT_EQ(fx.launcher().mails[1].body.rfind("Calculation\r\rA\t\t", 0), 0u);
    EXPECT_EQ(doc.Calculation.current(), 1u);
}

TEST_F(CalculationExport, WithoutAWordProcessorTheWarningSaysSo) {
    // Replaces the writer that the constructor set; the document already exists and still has to
    // notice the change.
    fx.set_word_processor(nullptr);
    write("Loan");
    EXPECT_FALSE(doc.Export_Word());
    EXPECT_TRUE(fx.launcher().opened.empty());
    ASSERT_EQ(fx.prompter().messages().size(), 1u);
    EXPECT_EQ(fx.prompter().messages()[0].title, "Problem !");
    // Compares the beginning only; whatever follows the line break is left open.
    EXPECT_EQ(fx.prompter().messages()[0].text.rfind(
                  "Could not create a MS Word document ! Check MS Office installed on your "
                  "computer !\n",
                  0),
              0u);
}

TEST_F(CalculationExport, ExcelGetsTheShownColumnsUnderTheNameWithoutAQuestion) {
    write("Loan");
    doc.Menu_Selected("EXCEL");
    // The workbook has a fixed file name. The calculation's name goes into the sheet as its first
    // text instead.
    const std::filesystem::path file = fx.working_folder() / excel_export_file_name;
    EXPECT_THAT(fx.launcher().opened, ElementsAre("file " + file.string()));
    // The name, the captions of the default layout, then the lines; a text
    // that looks like a formula stays a text.
    EXPECT_THAT(workbook_strings(file),
                ElementsAre("Loan", "Variable", "Expression/Text", "Result", "Comments", "Value1",
                            "Value2", "Value3", "Value4", "Value5", "A", "2.5", "Costs", "=1+1",
                            "B", "A*2", "twice"));
    EXPECT_EQ(doc.Calculation.current(), 1u);
    // No question; the passing message only.
    for (const auto& m : fx.prompter().messages()) EXPECT_EQ(m.kind, "passing") << m.text;
    // The working copy's table is gone with the export.
    EXPECT_FALSE(fx.session().is_open("_sheet_export"));
}

// The calorie layout shows the comments as Food/Dish and leaves out variable and expression, so of
// the three lines just two comments remain as texts. With an empty name the captions come first.
TEST_F(CalculationExport, ExcelFollowsTheLayoutsColumnsAndTheirOrder) {
    write("");
    doc.Calculation.set_style(calorie_style);
    ASSERT_TRUE(doc.Export_Excel());
    EXPECT_THAT(workbook_strings(fx.working_folder() / excel_export_file_name),
                ElementsAre("Food/Dish", "Food energy", "Food weight", "Dish weight",
                            "Calories sum", "=1+1", "twice"));
}

TEST_F(CalculationExport, TheCommandsAreOffered) {
    for (const char* id : {"WORD", "EXCEL", "EMAIL"}) EXPECT_TRUE(doc.has_command(id)) << id;
}

}  // namespace
}  // namespace numora

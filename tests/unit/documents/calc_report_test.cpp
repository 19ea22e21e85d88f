// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a calculation: the print menu's positions, the report table, the
// three layouts of the program as they print a sheet, and the way to the
// printer or, without one, to a PDF file.
#include "documents/calc_report.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/report/report_printer.h"
#include "support/app_folders.h"
#include "support/document_fixture.h"
#include "support/sheet_harness.h"

namespace {

using namespace numora;

// Follows a small sample calculation through the stages of printing: the lines are copied into a
// report table, turned into records of texts with a section each, filled into a layout as HTML,
// and handed on by report(). Where they end up is recorded: the printer keeps previews and PDF
// requests, the launcher what was opened, the prompter what was said. A test that prints lines
// calls compute() first, since the results are read from the sheet. Layouts come from the source
// folder, except in the test that supplies a broken one.
const std::filesystem::path program_folder(NUMORA_SOURCE_DIR);

// Stands in for the desktop's printing and records what reached it.
class recording_printer final : public report_printer {
public:
    bool printer_installed() override { return installed; }
    void preview(const printable_report& report) override { previewed.push_back(report); }
    // The offered name is recorded before the answer, so a test can see that the dialog was
    // reached even when it is cancelled. An empty answer is the cancelled dialog.
    std::optional<std::filesystem::path> choose_pdf_file(std::string_view name) override {
        offered_names.emplace_back(name);
        return chosen;
    }
    // Creates no file; it notes title and target and reports success or failure as the test has
    // set it. A failed attempt is noted too.
    bool write_pdf(const printable_report& report, const std::filesystem::path& file) override {
        written.push_back({report.title, file});
        return writes;
    }

    bool installed = true;
    std::optional<std::filesystem::path> chosen;
    bool writes = true;
    std::vector<printable_report> previewed;
    std::vector<std::string> offered_names;
    std::vector<std::pair<std::string, std::filesystem::path>> written;
};

// A calculation with a heading, indented lines in an IF block, a skipped
// branch, results the grid trims, and texts that are markup.
constexpr std::string_view kitchen =
    "Costs of the <kitchen> & more\n"
    "WOOD = 2.5\n"
    "NAILS = 3\n"
    "TOTAL\tWOOD + NAILS\tsum of <b>wood</b> & nails\n"
    "IF TOTAL > 5\n"
    "DISCOUNT = TOTAL / 3\n"
    "ELSE\n"
    "SURCHARGE = 1\n"
    "ENDIF\n";

class calc_report_test : public numora::testing::sheet_test {
protected:
    calc_report_test() : sheet_test(program_folder) {}

    // A null printer stands for a program that cannot print at all, which differs from a printer
    // object that says none is installed. The last member stays empty here; the test of the
    // spreadsheet sets the working folder itself.
    report_services services(report_printer* printer) {
        return {prompter_, launcher_, printer, program_folder, {}};
    }
    // Takes the sheet through table and layout without report(), so no printer or prompter is
    // involved. The default caption contains an ampersand, so the escaping of captions is tested
    // along the way.
    std::string rendered(report_kind kind, std::string_view caption = "Kitchen & Co") {
        const rendered_report r =
            render_calc_report(layout_file(program_folder, kind), report_lines(sheet_), caption);
        EXPECT_EQ(r.error, "");
        return r.html;
    }

    numora::testing::recording_launcher launcher_;
    recording_printer printer_;
};

// The empty prompt is the separator. It takes up position 4, which is why "In Excel" is 5 and not
// 4.
TEST(print_menu, offers_the_three_forms_a_separator_and_in_excel) {
    std::vector<std::string> prompts;
    for (const print_menu_entry& e : print_menu_entries()) prompts.emplace_back(e.prompt);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Calculation", "Calculation (form 2)",
                                                 "Calculation (form 3)", "", "In Excel"}));
}

TEST(print_menu, a_position_names_its_report_and_the_separator_none) {
    EXPECT_EQ(report_kind_at(1), report_kind::calculation);
    EXPECT_EQ(report_kind_at(2), report_kind::form_2);
    EXPECT_EQ(report_kind_at(3), report_kind::form_3);
    EXPECT_EQ(report_kind_at(5), report_kind::in_excel);
    // Position 4 is the separator; 0, 6 and -1 lie outside the menu and are answered in the same
    // way instead of being an error.
    for (int none : {0, 4, 6, -1}) EXPECT_EQ(report_kind_at(none), std::nullopt) << none;
    EXPECT_EQ(layout_name(report_kind::calculation), "Numora");
    EXPECT_EQ(layout_name(report_kind::form_2), "Numora2");
    EXPECT_EQ(layout_name(report_kind::form_3), "Numora3");
}

TEST_F(calc_report_test, the_report_table_holds_every_line_in_order_and_the_current_line_stays) {
    compute(kitchen);
    // Puts the current line in the middle of the sheet. Reading the lines one after another could
    // move it, and a line left at either end would then be noticed.
    sheet_.set_current(5);
    const std::vector<line_record> table = report_lines(sheet_);
    ASSERT_EQ(table.size(), sheet_.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].VARIABLE, sheet_.line(i).VARIABLE) << i;
        EXPECT_EQ(table[i].EXPRESSION, sheet_.line(i).EXPRESSION) << i;
        EXPECT_EQ(table[i].RESULT, sheet_.line(i).RESULT) << i;
        EXPECT_EQ(table[i].COMMENTS, sheet_.line(i).COMMENTS) << i;
        EXPECT_EQ(table[i].IF_OUT, sheet_.line(i).IF_OUT) << i;
    }
    // The complete report is run as well, so the check below covers both ways of reading the
    // sheet.
    EXPECT_TRUE(report(sheet_, report_kind::form_2, "Kitchen", services(&printer_)));
    EXPECT_EQ(sheet_.current(), 5u);
}

TEST_F(calc_report_test, records_carry_the_grid_texts_and_the_section_of_their_kind) {
    compute(kitchen);
    const std::vector<report_record> r = report_records(report_lines(sheet_));
    ASSERT_EQ(r.size(), 9u);
    std::vector<std::string> kinds;
    for (const report_record& x : r) kinds.push_back(x.section);
    // The section decides which part of a layout prints the line: the first line is a text, the
    // assignments and TOTAL are variables, and IF, ELSE and ENDIF are control lines.
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"text", "variable", "variable", "variable", "control",
                                        "variable", "control", "variable", "control"}));
    EXPECT_EQ(r[1].fields.at("RESULT"), "2.5");
    EXPECT_EQ(r[2].fields.at("RESULT"), "3");
    // TOTAL is 2.5 + 3 = 5.5, and 5.5 / 3 is cut to seven decimals as in the grid. The results
    // above show that trailing zeros are dropped.
    EXPECT_EQ(r[5].fields.at("RESULT"), "1.8333333");
    EXPECT_EQ(r[5].fields.at("VARIABLE"), "   DISCOUNT");
    // The skipped branch shows no result, as in the grid.
    EXPECT_EQ(r[7].fields.at("IF_OUT"), "1");
    EXPECT_EQ(r[7].fields.at("RESULT"), "");
    EXPECT_EQ(r[0].fields.at("RESULT"), "");
    EXPECT_EQ(r[3].fields.at("COMMENTS"), "sum of <b>wood</b> & nails");
    EXPECT_EQ(r[0].fields.at("LINE"), "1");
    EXPECT_EQ(r[0].fields.at("ODD"), "1");
    EXPECT_EQ(r[1].fields.at("ODD"), "");
}

// Joins the sheet fixture with a parameter, so that each test below runs once for each of the
// three layouts.
class each_layout : public calc_report_test, public ::testing::WithParamInterface<report_kind> {};

TEST_P(each_layout, prints_caption_indented_names_headings_results_and_escaped_texts) {
    compute(kitchen);
    const std::string html = rendered(GetParam());
    EXPECT_NE(html.find("Kitchen &amp; Co"), std::string::npos);
    // The heading: the text line in a heading cell of its own.
    const std::size_t heading = html.find(">Costs of the &lt;kitchen&gt; &amp; more</td>");
    ASSERT_NE(heading, std::string::npos);
    // Searches backwards from the text for the nearest cell and the nearest heading class. "<td"
    // and a blank are four characters, so the positions agree only if the class is the first
    // attribute of the very cell that holds the text.
    EXPECT_EQ(html.rfind("<td", heading) + 4, html.rfind("class=\"heading\"", heading));
    // The name inside the IF block keeps its three blanks of indentation.
    EXPECT_NE(html.find(">&#160;&#160;&#160;DISCOUNT<"), std::string::npos);
    // Results as the grid shows them, right-aligned.
    for (const char* result : {"2.5", "3", "1.8333333"})
        EXPECT_NE(html.find(std::string("align=\"right\">") + result + "</td>"), std::string::npos)
            << result;
    // The untrimmed form of 2.5 must not appear anywhere.
    EXPECT_EQ(html.find("2.5000000"), std::string::npos);
    // No user text reaches the document as markup.
    EXPECT_EQ(html.find("<kitchen>"), std::string::npos);
    // The comment of the TOTAL line contains this tag. Not every layout need print comments, but
    // none may let the tag through unescaped.
    EXPECT_EQ(html.find("<b>wood"), std::string::npos);
    EXPECT_EQ(html.find("This calculation has no lines."), std::string::npos);
}

TEST_P(each_layout, an_empty_sheet_prints_its_caption_and_says_it_has_no_lines) {
    // compute() is not called, so the sheet has no lines to print, and the caption is empty as
    // well.
    const std::string html = rendered(GetParam(), "");
    EXPECT_NE(html.find("This calculation has no lines."), std::string::npos);
    EXPECT_NE(html.find("</html>"), std::string::npos);
    // The closing quote belongs to the search: it matches a heading cell's class attribute, but
    // not a style rule that merely mentions the word.
    EXPECT_EQ(html.find("heading\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(layouts, each_layout,
                         ::testing::Values(report_kind::calculation, report_kind::form_2,
                                           report_kind::form_3),
                         [](const auto& info) { return std::string(layout_name(info.param)); });

TEST_F(calc_report_test, the_three_layouts_are_three_different_forms) {
    compute(kitchen);
    const std::string one = rendered(report_kind::calculation);
    const std::string two = rendered(report_kind::form_2);
    const std::string three = rendered(report_kind::form_3);
    EXPECT_NE(one, two);
    EXPECT_NE(two, three);
    EXPECT_NE(one, three);
    // Form 2 states the results without the expressions; form 3 numbers the
    // lines.
    EXPECT_NE(one.find("WOOD + NAILS"), std::string::npos);
    EXPECT_EQ(two.find("WOOD + NAILS"), std::string::npos);
    // The sample has nine lines, so the last number in form 3 is 9. None of its results is 9, so
    // the match cannot come from there.
    EXPECT_NE(three.find(">9</td>"), std::string::npos);
}

TEST_F(calc_report_test, with_a_printer_the_report_goes_to_the_preview_under_its_name) {
    compute(kitchen);
    // The blanks around the caption are removed both from the title of the preview and from the
    // text in the report.
    EXPECT_TRUE(report(sheet_, report_kind::calculation, "  Kitchen  ", services(&printer_)));
    ASSERT_EQ(printer_.previewed.size(), 1u);
    EXPECT_EQ(printer_.previewed[0].title, "Kitchen");
    EXPECT_NE(printer_.previewed[0].html.find(">Kitchen<"), std::string::npos);
    EXPECT_TRUE(prompter_.messages().empty());
    EXPECT_TRUE(printer_.written.empty());
}

TEST_F(calc_report_test, without_a_printer_it_warns_and_writes_a_pdf_that_the_desktop_opens) {
    compute(kitchen);
    printer_.installed = false;
    // No file is created at this path, since the recording printer just notes it.
    printer_.chosen = "/tmp/Kitchen.pdf";
    // The answer belongs to the second message. The first is a warning and takes none.
    prompter_.answer_yes();
    EXPECT_TRUE(report(sheet_, report_kind::form_3, "Kitchen", services(&printer_)));
    EXPECT_EQ(
        prompter_.lines(),
        (std::vector<std::string>{"Can not print a document !\tPrinter not installed !",
                                  "Confirm !\tWrite the calculation into a PDF file instead ?"}));
    EXPECT_EQ(printer_.offered_names, std::vector<std::string>{"Kitchen.pdf"});
    ASSERT_EQ(printer_.written.size(), 1u);
    EXPECT_EQ(printer_.written[0].second, "/tmp/Kitchen.pdf");
    // The launcher records the kind of thing opened before its path, here a file.
    EXPECT_EQ(launcher_.opened, std::vector<std::string>{"file /tmp/Kitchen.pdf"});
    EXPECT_TRUE(printer_.previewed.empty());
}

TEST_F(calc_report_test, without_a_printer_declining_or_cancelling_writes_nothing) {
    compute(kitchen);
    printer_.installed = false;
    // No to the question ends the matter before the file dialog, so no name is offered.
    prompter_.answer_no();
    EXPECT_FALSE(report(sheet_, report_kind::calculation, "Kitchen", services(&printer_)));
    EXPECT_TRUE(printer_.offered_names.empty());

    // Drops the messages of the first half, so that the second starts with an empty script.
    prompter_.clear();
    prompter_.answer_yes();  // and then the file dialog is cancelled
    EXPECT_FALSE(report(sheet_, report_kind::calculation, "Kitchen", services(&printer_)));
    // One name in all: the dialog was reached in the second half and its empty answer ended the
    // report there.
    EXPECT_EQ(printer_.offered_names.size(), 1u);
    EXPECT_TRUE(printer_.written.empty());
    EXPECT_TRUE(launcher_.opened.empty());
}

TEST_F(calc_report_test, a_pdf_that_cannot_be_written_is_reported_and_not_opened) {
    compute(kitchen);
    printer_.installed = false;
    printer_.chosen = "/read-only/Kitchen.pdf";
    printer_.writes = false;
    prompter_.answer_yes();
    EXPECT_FALSE(report(sheet_, report_kind::calculation, "Kitchen", services(&printer_)));
    // The warning and the PDF question come first, so the failure is looked for in the last
    // message.
    EXPECT_EQ(prompter_.lines().back(),
              "Problem !\tCould not write the file /read-only/Kitchen.pdf !");
    EXPECT_TRUE(launcher_.opened.empty());
}

TEST_F(calc_report_test, without_any_printing_only_the_warning_is_shown) {
    compute(kitchen);
    // Without a printer object there is nothing that could write a PDF, so the question about it
    // is left out and the warning stands alone.
    EXPECT_FALSE(report(sheet_, report_kind::calculation, "Kitchen", services(nullptr)));
    EXPECT_EQ(prompter_.lines(),
              std::vector<std::string>{"Can not print a document !\tPrinter not installed !"});
}

TEST_F(calc_report_test, a_broken_layout_file_is_named_and_nothing_is_printed) {
    const numora::testing::temp_folder folder;
    // Rebuilds the folders in which the layouts are looked up below the program folder. The file
    // written there names a field that does not exist, in its second line, and the block around
    // the stream closes it before the report reads it.
    std::filesystem::create_directories(folder.path() / "data" / "reports");
    { std::ofstream(folder.path() / "data" / "reports" / "Numora.layout") << "[text]\n{{NAME}}\n"; }
    compute(kitchen);
    report_services s = services(&printer_);
    // Leads the report to the broken layout; prompter, launcher and printer stay those of the
    // fixture.
    s.program_folder = folder.path();
    EXPECT_FALSE(report(sheet_, report_kind::calculation, "Kitchen", s));
    EXPECT_EQ(prompter_.lines(),
              std::vector<std::string>{"Error !\tThe report layout can not be used: "
                                       "Numora.layout, line 2: unknown name \"NAME\""});
    EXPECT_TRUE(printer_.previewed.empty());
}

// "In Excel" prints nothing: it fills the spreadsheet template in the
// working folder and hands the workbook to the desktop.
TEST_F(calc_report_test, in_excel_fills_the_spreadsheet_template_and_opens_it) {
    const numora::testing::temp_folder working;
    compute(kitchen);
    report_services s = services(&printer_);
    // The workbook is written here, so the test uses a temporary folder that does not mix with
    // other files.
    s.working_folder = working.path();
    EXPECT_TRUE(report(sheet_, report_kind::in_excel, "Kitchen", s));
    EXPECT_TRUE(printer_.previewed.empty());
    // Only the progress of the filling is shown; nothing is asked or warned.
    for (const auto& m : prompter_.messages()) EXPECT_EQ(m.kind, "progress") << m.text;
    const std::filesystem::path workbook = working.path() / "excel_report.xlsx";
    EXPECT_TRUE(std::filesystem::exists(workbook));
    // The path handed to the desktop is that of the workbook just checked, and it is opened
    // exactly once.
    EXPECT_EQ(launcher_.opened, std::vector<std::string>{"file " + workbook.string()});
}

struct file_name_case {
    const char* caption;
    const char* file;
};

class pdf_file_name_of : public ::testing::TestWithParam<file_name_case> {};

// Slash, backslash, colon, asterisk and question mark each become an underscore: a/b\c:d*? turns
// into a_b_c_d__ with two at the end. Outer blanks are removed, inner ones and letters such as ö
// and ß stay. A caption of which nothing usable is left, empty, blank or two dots, gives
// Calculation.pdf.
TEST_P(pdf_file_name_of, is_the_name_made_safe_for_a_file) {
    EXPECT_EQ(pdf_file_name(GetParam().caption), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(captions, pdf_file_name_of,
                         ::testing::Values(file_name_case{"", "Calculation.pdf"},
                                           file_name_case{"   ", "Calculation.pdf"},
                                           file_name_case{" Budget 2024 ", "Budget 2024.pdf"},
                                           file_name_case{"a/b\\c:d*?", "a_b_c_d__.pdf"},
                                           file_name_case{"..", "Calculation.pdf"},
                                           file_name_case{"Größe", "Größe.pdf"}));

}  // namespace

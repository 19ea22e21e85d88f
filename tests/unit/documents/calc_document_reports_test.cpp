// SPDX-License-Identifier: GPL-3.0-or-later
// Reports of the calculation document: the print menu's choice leads to the
// report of its position under the calculation's name; no choice, the
// separator and the calorie layout print nothing.
#include <gtest/gtest.h>

#include "documents/calc_report.h"
#include "documents/e_calculator_object.h"
#include "platform/report/report_printer.h"
#include "sheet/sheet_text.h"
#include "support/document_fixture.h"

namespace {

using namespace numora;

// The main window as the document sees it when printing: the print menu
// answers from the script, and the printer records what it previews.
class printing_window final : public calc_document_window, public report_printer {
public:
    void show_properties(e_calc_properties&) override {}
    void close_window() override {}
    void focus_name_box() override {}
    void style_applied(int) override {}
    // Counting the calls lets a test tell a menu that was left without a choice from a menu that
    // was not shown at all.
    std::optional<int> choose_print_menu() override {
        ++menus;
        return choice;
    }
    // The window is its own printer, so a report that the document prints ends up in previewed of
    // this same object.
    report_printer* printer() override { return this; }

    // With a printer present the report goes to preview(). The two PDF functions below just
    // complete the interface.
    bool printer_installed() override { return true; }
    void preview(const printable_report& report) override { previewed.push_back(report); }
    std::optional<std::filesystem::path> choose_pdf_file(std::string_view) override { return {}; }
    bool write_pdf(const printable_report&, const std::filesystem::path&) override { return false; }

    // Empty stands for a menu left without choosing; otherwise the position, counted from 1.
    std::optional<int> choice;
    int menus = 0;
    std::vector<printable_report> previewed;
};

class CalculationReports : public ::testing::Test {
protected:
    // Prepares a sheet of two lines, the text Rent and RENT = 800, and calculates it so that there
    // is a result to print. Lines and name are set directly, which leaves Modified false; the
    // first test relies on that.
    CalculationReports() : doc(fx.context(), fx.form()) {
        doc.set_window(&window);
        EXPECT_TRUE(doc.Init_Calculator(std::nullopt));
        doc.Calculation.assign_lines(parse_sheet_text("Rent\nRENT = 800\n").lines);
        doc.Calculation.calc_line();
        doc.Name_.Value = "Flat";
    }

    numora::testing::document_fixture fx;
    // Declared before doc, which is given a pointer to it: members are destroyed in reverse order,
    // so the window outlives the document.
    printing_window window;
    e_calculator_object doc;
};

TEST_F(CalculationReports, each_form_of_the_menu_previews_its_layout_under_the_name) {
    // Each mark is a text looked for in the layout of that menu position, so a position that led
    // to the wrong form would show up.
    const std::array<std::pair<int, const char*>, 3> forms = {
        {{1, "Expression"}, {2, "Amount"}, {3, "Worksheet of the calculation"}}};
    for (const auto& [position, mark] : forms) {
        window.choice = position;
        EXPECT_TRUE(doc.Reports()) << position;
    }
    // Stops the test on a wrong count, since the loop below indexes previewed.
    ASSERT_EQ(window.previewed.size(), 3u);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        EXPECT_EQ(window.previewed[i].title, "Flat");
        EXPECT_NE(window.previewed[i].html.find(forms[i].second), std::string::npos) << i;
        EXPECT_NE(window.previewed[i].html.find(">800</td>"), std::string::npos) << i;
    }
    EXPECT_TRUE(fx.prompter().messages().empty());
    EXPECT_FALSE(doc.Modified);  // printing changes nothing
}

TEST_F(CalculationReports, no_choice_and_the_separator_print_nothing) {
    for (std::optional<int> choice : {std::optional<int>(), std::optional<int>(4)}) {
        window.choice = choice;
        EXPECT_FALSE(doc.Reports());
    }
    // The menu was shown in both rounds, so nothing was printed because of the answer and not
    // because the document refused to ask.
    EXPECT_EQ(window.menus, 2);
    EXPECT_TRUE(window.previewed.empty());
    EXPECT_TRUE(fx.prompter().messages().empty());
}

TEST_F(CalculationReports, the_calorie_layout_offers_no_print_menu) {
    doc.Cb_Style = calorie_style;
    doc.Set_Style(calorie_style);
    window.choice = 1;
    EXPECT_FALSE(doc.Reports());
    // The refusal comes before the menu: the count stays 0 although a valid choice, 1, was
    // waiting.
    EXPECT_EQ(window.menus, 0);
    EXPECT_TRUE(window.previewed.empty());
}

TEST_F(CalculationReports, the_print_command_and_button_are_there_once_the_window_prints) {
    EXPECT_FALSE(doc.has_command("PRINT"));
    // PRINT is no command of the document itself; it is added from outside. The button becomes
    // visible with the next Show_Status, and Menu_Selected then runs this function.
    doc.add_command("PRINT", [this] { (void)doc.Reports(); });
    doc.Show_Status();
    EXPECT_TRUE(doc.CM_Reports.visible);
    window.choice = 2;
    doc.Menu_Selected("PRINT");
    EXPECT_EQ(window.previewed.size(), 1u);
}

}  // namespace

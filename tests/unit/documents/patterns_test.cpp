// SPDX-License-Identifier: GPL-3.0-or-later
// Patterns: the mortgage calculation's checks, figures and lines, and the
// calculation document's pattern commands (save, load, delete, generate)
// against the pattern tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "documents/e_calculator_object.h"
#include "documents/mortgage_pattern.h"
#include "support/document_fixture.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using namespace tablestore;
using testing::document_fixture;

// Years are whole and the other two figures are in tenths of a year, so figures(30, 25, 25) means
// 30 years, 2.5 fixed years and periods of 2.5 years.
mortgage_figures figures(int years, int fixed_tenths, int adjusted_tenths) {
    return {years, fixed_tenths, adjusted_tenths};
}

// --- the checks --------------------------------------------------------------------

struct refusal_case {
    const char* name;
    mortgage_figures figures;
    const char* text;  // nullptr: accepted
    // The default serves the rows for the sum and the multiple, which name no field: those two
    // refusals are expected to point at the years.
    mortgage_field field = mortgage_field::years;
};

class MortgageChecks : public ::testing::TestWithParam<refusal_case> {};

// The checks run in a fixed order and the first that fails is the one reported: years, fixed,
// adjusted, sum, multiple. The row of three zeros would fail several of them and must come back as
// the years refusal.
TEST_P(MortgageChecks, RefuseInTheirOrderWithTheirTextAndField) {
    const refusal_case& c = GetParam();
    const auto refused = check_mortgage_figures(c.figures);
    // An accepted row has no text to compare, so it ends here. The streamed refused->text is
    // evaluated just when the expectation fails, which is when there is a refusal to read.
    if (!c.text) {
        EXPECT_FALSE(refused) << refused->text;
        return;
    }
    // Fatal, because the next two lines dereference the result.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, c.text);
    EXPECT_EQ(refused->field, c.field);
}

// The five texts are compared character for character, spelling and the blank before the mark
// included, so a change to the wording in the checks has to be made here too.
constexpr const char* years_text = "Enter years total !";
constexpr const char* fixed_text = "Enter fixed rate years !";
constexpr const char* adjusted_text = "Enter adjusted rate peruid years !";
// The sum may equal the term but not exceed it: 9 + 1 = 10 of 10 years passes, while 5 + 30 = 35
// of 30 is refused.
constexpr const char* sum_text =
    "Sum of fixed rate years and adjusted rate period years can not be greater than years total !";
// The rest of the term must divide into whole periods. With 30, 7 and 2 years the rest is 23,
// which leaves 1 over; with 5 and 1.5 years it is 250 tenths, which 15 does not divide.
constexpr const char* multiple_text =
    "A difference between years total and fixed rate years must be multiple to adjusted rate "
    "period years !";

// The row sum_before_multiple breaks two rules at once: 80 + 30 = 110 tenths exceed 100, and the
// remaining 20 tenths are no multiple of 30. It fixes which text wins. The lambda at the end turns
// each row's name into part of the test name, so names must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Figures, MortgageChecks,
    ::testing::Values(
        refusal_case{"defaults", figures(30, 50, 10), nullptr},
        refusal_case{"one_period", figures(15, 100, 50), nullptr},
        refusal_case{"halves", figures(30, 25, 25), nullptr},
        // 29.7 years are 297 periods of 0.1 exactly, which binary fractions
        // would not say.
        refusal_case{"tenths_are_exact", figures(30, 3, 1), nullptr},
        refusal_case{"all_of_the_term", figures(10, 90, 10), nullptr},
        refusal_case{"no_years", figures(0, 50, 10), years_text, mortgage_field::years},
        refusal_case{"nothing_at_all", figures(0, 0, 0), years_text, mortgage_field::years},
        refusal_case{"no_fixed_years", figures(30, 0, 0), fixed_text, mortgage_field::fixed},
        refusal_case{"no_period", figures(30, 50, 0), adjusted_text, mortgage_field::adjusted},
        refusal_case{"period_longer_than_the_rest", figures(30, 50, 300), sum_text},
        refusal_case{"fixed_as_long_as_the_term", figures(30, 300, 10), sum_text},
        refusal_case{"sum_before_multiple", figures(10, 80, 30), sum_text},
        refusal_case{"23_is_no_multiple_of_2", figures(30, 70, 20), multiple_text},
        refusal_case{"tenths_that_do_not_fit", figures(30, 50, 15), multiple_text}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the fields' texts ----------------------------------------------------------------

TEST(MortgageFigures, FieldTextsAsTheDialogAndTheCommandLineGiveThem) {
    // Years are read as a whole number of at most three digits, with blanks around it ignored. An
    // empty field reads as 0 and is not refused here; the figure checks then refuse that 0 with
    // the years text.
    struct years_case {
        const char* text;
        // nullopt means the text is refused, which is different from a text that reads as 0.
        std::optional<int> years;
    };
    for (const years_case& c :
         {years_case{"30", 30}, years_case{"", 0}, years_case{" 15 ", 15}, years_case{"999", 999},
          years_case{"1000", std::nullopt}, years_case{"2.5", std::nullopt},
          years_case{"-1", std::nullopt}, years_case{"x", std::nullopt}})
        EXPECT_EQ(parse_years_total(c.text), c.years) << c.text;

    // The value is held in tenths, so "2.5" gives 25. One decimal is the most that is taken:
    // "2.55" is refused rather than rounded. Digits may be absent on either side of the point, as
    // in "2." and ".5", but a comma, an exponent, a sign or a second point is refused.
    struct tenths_case {
        const char* text;
        std::optional<int> tenths;
    };
    for (const tenths_case& c :
         {tenths_case{"5", 50}, tenths_case{"2.5", 25}, tenths_case{"2.", 20}, tenths_case{".5", 5},
          tenths_case{"", 0}, tenths_case{"999.9", 9999}, tenths_case{"2.55", std::nullopt},
          tenths_case{"1000", std::nullopt}, tenths_case{"1.2.3", std::nullopt},
          tenths_case{"1e2", std::nullopt}, tenths_case{"2,5", std::nullopt},
          tenths_case{"-1", std::nullopt}})
        EXPECT_EQ(parse_tenths(c.text), c.tenths) << c.text;

    // Whole years are written without a decimal, and a value below one year gets its leading zero.
    // Reading and writing therefore need not return the same characters: ".5" reads as 5 and is
    // written "0.5".
    EXPECT_EQ(tenths_text(50), "5");
    EXPECT_EQ(tenths_text(25), "2.5");
    EXPECT_EQ(tenths_text(5), "0.5");
    EXPECT_EQ(tenths_text(9999), "999.9");
}

// --- the lines -------------------------------------------------------------------------

struct cells {
    std::string VARIABLE;
    std::string EXPRESSION;
    std::string COMMENTS;
    // The defaulted comparison covers all three texts, so leading blanks count: "   PAYMENT" in
    // the IF block differs from "PAYMENT".
    friend bool operator==(const cells&, const cells&) = default;
    // gtest uses this operator to print both sides of a failed comparison; the bars make empty
    // cells and leading blanks visible.
    friend std::ostream& operator<<(std::ostream& os, const cells& c) {
        return os << '[' << c.VARIABLE << "|" << c.EXPRESSION << "|" << c.COMMENTS << ']';
    }
};

// Takes just the texts of a line, leaving out RESULT, ERROR and the other calculated state, so
// that lines can be compared before and after a recalculation.
cells of(const line_record& l) {
    return {l.VARIABLE, l.EXPRESSION, l.COMMENTS};
}

// The parentheses matter: with braces std::string would take 62 and '*' as a list of two
// characters. Both rules are 62 characters wide, the dashed one as 1 + 61.
const std::string stars(62, '*');
const std::string dashes = "*" + std::string(61, '-');

// The table has 31 lines before the periods, 7 for each period and 9 after them. Here the rest is
// 150 - 100 = 50 tenths, one period of 5 years, so 31 + 7 + 9 = 47 lines.
TEST(MortgageLines, OnePeriodGivesTheWholeTableIn47Lines) {
    const std::vector<line_record> l = mortgage_lines(figures(15, 100, 50));
    const std::vector<cells> want = {
        {"", stars, ""},
        {"", "*         Fixed / Adjustable rates mortgage calculation      *", ""},
        {"", stars, ""},
        {"", "", ""},
        {"", "*============ Fixed rate mortgage calculation ================", ""},
        {"YEARS", "15", ""},
        {"INTEREST", "7.5", "%"},
        {"",
         "Type YES in next line if PRINCIPAL is known. Type NO if you plan a monthly payment sum",
         ""},
        {"IF", "YES", ""},
        {"   PRINCIPAL", "100000", ""},
        {"   PAYMENT", "PAYMENT(PRINCIPAL,INTEREST/1200,YEARS*12)", "Monthly payment"},
        {"ELSE", "", ""},
        {"   PAYMENT", "700", "Monthly payment"},
        {"   PRINCIPAL", "PV(PAYMENT,INTEREST/1200,YEARS*12)", ""},
        {"ENDIF", "", ""},
        {"DOWNPAYMENT", "5000", ""},
        {"TAXRATE", "28", "Income tax rate %"},
        {"TOTAL", "PAYMENT*YEARS*12+DOWNPAYMENT",
         "Total sum with fixed rate INTEREST and DOWNPAYMENT"},
        {"TAXES", "(TOTAL-PRINCIPAL-DOWNPAYMENT)*TAXRATE/100", "Income tax sum"},
        {"COST", "TOTAL-TAXES", ""},
        {"", "*========= end of fixed rate mortgage calculation ============", ""},
        {"", "", ""},
        {"", "Adjusted rates mortgage initial data", ""},
        {"FIXEDYEARS", "10", "Fixed rate years (first)"},
        {"ADJUSTEDPERIOD", "5", "Adjusted rate period years"},
        {"INTERESTFALL", "0.03", "Forecasted annual interest rate fall"},
        {"", dashes, ""},
        {"", "", ""},
        {"", "Fixed rate period", ""},
        {"FIXEDPAYED", "PAYMENT*FIXEDYEARS*12", "Fixed rate period sum"},
        {"", dashes, ""},
        {"", "", ""},
        {"", "1 period with adjasted rate", ""},
        {"INTEREST1", "INTEREST-INTERESTFALL*(FIXEDYEARS+ADJUSTEDPERIOD*1)",
         "Adjusted rate for 1 period"},
        {"PAYMENT1", "PAYMENT(PRINCIPAL,INTEREST1/1200,YEARS*12)", "Monthly payment for 1 perion"},
        {"TOTAL1", "PAYMENT1*ADJUSTEDPERIOD*12", ""},
        {"ECONOMY1", "PAYMENT*ADJUSTEDPERIOD*12-TOTAL1", ""},
        {"", dashes, ""},
        {"", "", ""},
        {"", stars, ""},
        {"", "*                     TOTAL SUMS CALCULATION                 *", ""},
        {"", stars, ""},
        {"ADJUSTEDTOTALS", "FIXEDPAYED+SUM('TOTAL*',20)+DOWNPAYMENT",
         "ARM total sum with DOWNPAYMENT and INTEREST"},
        {"ECONOMY", "SUM('ECONOMY*')", "Difference between FRM and ARM total sums"},
        {"ADJUSTEDTAXES", "(ADJUSTEDTOTALS-PRINCIPAL-DOWNPAYMENT)*TAXRATE/100",
         "ARM. Income tax deduction sum"},
        {"ADJUSTEDCOST", "ADJUSTEDTOTALS-ADJUSTEDTAXES", "Total sum after income tax deduction"},
        {"COSTECONOMY", "COST-ADJUSTEDCOST",
         "Difference FRM-ARM totals after income tax deduction"},
    };
    // Fatal, because the loop below runs over the expected rows and would read past the end of a
    // shorter result.
    ASSERT_EQ(l.size(), 47u);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(of(l[i]), want[i]) << "line " << i + 1;
    // The generator writes texts and leaves the results at zero; the numbers appear when a sheet
    // recalculates the lines.
    for (const line_record& r : l) {
        EXPECT_EQ(r.RESULT, 0);
        EXPECT_FALSE(r.ERROR);
    }
}

// With 30 years, 5 fixed and periods of 1 year, (300 - 50) / 10 = 25 periods, and 40 + 7 * 25 =
// 215 lines.
TEST(MortgageLines, TheDefaultsGive25PeriodsIn215Lines) {
    const std::vector<line_record> l = mortgage_lines(mortgage_figures{});
    ASSERT_EQ(l.size(), 215u);
    EXPECT_EQ(mortgage_periods(mortgage_figures{}), 25);
    // Lines 31 + 7(i - 1) + k, counted from 1.
    auto at = [&](int i, int k) {
        // The final - 1 turns the line number into an index. For at(25, 3) that is 31 + 168 + 3 =
        // 202, so index 201.
        return of(l[static_cast<std::size_t>(31 + 7 * (i - 1) + k - 1)]);
    };
    EXPECT_EQ(at(1, 2), (cells{"", "1 period with adjasted rate", ""}));
    EXPECT_EQ(at(25, 3),
              (cells{"INTEREST25", "INTEREST-INTERESTFALL*(FIXEDYEARS+ADJUSTEDPERIOD*25)",
                     "Adjusted rate for 25 period"}));
    EXPECT_EQ(at(25, 4), (cells{"PAYMENT25", "PAYMENT(PRINCIPAL,INTEREST25/1200,YEARS*12)",
                                "Monthly payment for 25 perion"}));
    EXPECT_EQ(at(25, 6), (cells{"ECONOMY25", "PAYMENT*ADJUSTEDPERIOD*12-TOTAL25", ""}));
    EXPECT_EQ(at(25, 7), (cells{"", dashes, ""}));
    EXPECT_EQ(of(l[31 + 7 * 25 + 5 - 1]).VARIABLE, "ADJUSTEDTOTALS");
    EXPECT_EQ(of(l[6]).VARIABLE, "INTEREST");
    // mortgage_current_line counts from 0, so 6 is the seventh line, the INTEREST one checked just
    // above. A line added or removed before it would have to move this constant as well.
    EXPECT_EQ(mortgage_current_line, 6u);
}

TEST(MortgageLines, FiguresWithADecimalAreWrittenWithIt) {
    const std::vector<line_record> l = mortgage_lines(figures(30, 25, 25));
    // (300 - 25) / 25 = 11 periods of 7 lines each, plus the 40 lines that do not depend on the
    // periods.
    ASSERT_EQ(l.size(), 40u + 7u * 11u);
    EXPECT_EQ(of(l[5]), (cells{"YEARS", "30", ""}));
    EXPECT_EQ(of(l[23]), (cells{"FIXEDYEARS", "2.5", "Fixed rate years (first)"}));
    EXPECT_EQ(of(l[24]), (cells{"ADJUSTEDPERIOD", "2.5", "Adjusted rate period years"}));
}

TEST(MortgageLines, EveryLineFitsTheFieldsOfTheLineRecordAndTheItemsTable) {
    // The most periods the fields admit: 999 years, 0.1 fixed, periods of 0.1.
    const std::vector<line_record> l = mortgage_lines(figures(999, 1, 1));
    // 9990 - 1 = 9989 periods of one tenth. This is also where the numbers appended to the names,
    // such as INTEREST9989, are at their longest.
    ASSERT_EQ(l.size(), 40u + 7u * 9989u);
    const auto* items = find_schema_table("numora_pattern_items");
    ASSERT_TRUE(items);
    // The cast gives both arguments of the std::min below the same type, which it needs to deduce
    // its template parameter. A text has to fit the narrower of the table's field and the line
    // record's.
    const std::size_t comments = static_cast<std::size_t>(items->def.field("COMMENTS")->width);
    const std::size_t variable = static_cast<std::size_t>(items->def.field("VARIABLE")->width);
    std::size_t longest_comment = 0;
    for (const line_record& r : l) {
        // Indented by a recalculation inside the IF block at most once.
        EXPECT_LE(r.VARIABLE.size() + 3, std::min(variable, line_record::variable_width));
        EXPECT_LE(r.EXPRESSION.size(), line_record::expression_width);
        EXPECT_LE(r.COMMENTS.size(), std::min(comments, line_record::comments_width));
        longest_comment = std::max(longest_comment, r.COMMENTS.size());
    }
    // The longest comment is the one of the last line, COSTECONOMY, and has the same length for
    // any number of periods. Pinning it shows how much width the items table must keep.
    EXPECT_EQ(longest_comment, 52u);
}

// Runs the generated expressions through a real sheet without a document around it. One period
// keeps the sums traceable: INTEREST1 is 7.5 - 0.03 * (10 + 5 * 1) = 7.05.
TEST(MortgageLines, RecalculateWithoutAFailureAndTheTotalsCountOnlyThePeriods) {
    testing::scripted_prompter messages;
    program_registry registry;
    fixed_clock clock(civil_date{2024, 3, 15});
    e_calculator_items sheet(messages, registry, clock);
    sheet.assign_lines(mortgage_lines(figures(15, 100, 50)));
    sheet.calc_line();
    EXPECT_TRUE(messages.messages().empty());
    // PAYMENT and PRINCIPAL each stand in both branches of the IF block, so a search by name has
    // to skip the lines marked IF_OUT. The names are trimmed because the lines of that block are
    // indented.
    auto result = [&](std::string_view name) {
        for (const line_record& l : sheet.lines())
            if (trim_blanks(l.VARIABLE) == name && !l.IF_OUT) return l.RESULT;
        // A missing name is reported without a fatal assertion, which cannot be used in a lambda
        // that returns a value; the 0.0 just completes the return.
        ADD_FAILURE() << name;
        return 0.0;
    };
    for (const line_record& l : sheet.lines()) EXPECT_FALSE(l.ERROR) << l.VARIABLE;
    // The monthly payment on 100000 at 7.5 % a year over 15 * 12 = 180 months, which shows that
    // the YES branch was taken and not the 700 of the ELSE branch.
    EXPECT_NEAR(result("PAYMENT"), 927.01236, 1e-7);
    // SUM('TOTAL*',20) takes TOTAL1, not the fixed-rate TOTAL of line 18.
    EXPECT_NEAR(result("ADJUSTEDTOTALS"),
                result("FIXEDPAYED") + result("TOTAL1") + result("DOWNPAYMENT"), 1e-6);
    // With a single period the sum over the economies is that period's own value.
    EXPECT_NEAR(result("ECONOMY"), result("ECONOMY1"), 1e-7);
}

// --- the document's commands ------------------------------------------------------------

// The main window as the document sees it: the properties dialog stores or
// is cancelled as the script says.
class scripted_window final : public calc_document_window {
public:
    void show_properties(e_calc_properties& dialog) override {
        // Counted before the script is looked at, so a cancelled dialog counts as shown too.
        ++shown;
        if (cancel_next) {
            // The cancellation holds for one dialog; the next one stores again unless the test
            // sets the flag anew.
            cancel_next = false;
            dialog.CM_Cancel();
            return;
        }
        dialog.CM_Save();
    }
    void close_window() override {}
    // Lets a test see that the user was led to the name box after a refusal to save without a
    // name.
    void focus_name_box() override { ++name_box_focused; }
    void style_applied(int) override {}

    int shown = 0;
    int name_box_focused = 0;
    bool cancel_next = false;
};

// The pattern lists and the mortgage dialog: a list chooses the pattern
// with the Identifier given (none: the user cancels), the dialog gives the
// figures given.
class scripted_patterns final : public pattern_window {
public:
    explicit scripted_patterns(es_data_session& session) : session_(session) {}

    // Stands in for a list the user picks from: it finds the row by its IDENT, makes it the
    // current row of the open table and then tells the receiver which table was chosen.
    void show_pattern_list(std::string_view caption, es_pform& receiver) override {
        // Recorded before the early return, so a cancelled list still leaves its caption behind.
        captions.emplace_back(caption);
        if (!choose) return;
        es_data_session::open_table* t = session_.find_alias("numora_pattern_headers");
        ASSERT_TRUE(t);
        database* db = session_.database_of("numora_pattern_headers");
        auto r = db->first(query("numora_pattern_headers")
                               .where_equal("IDENT", value::of_text(*choose))
                               .with_rowid());
        // Two conditions: the query itself succeeded, and it found a row. The assertion leaves
        // this function alone, so set_found is not called and the test goes on as if nothing had
        // been chosen.
        ASSERT_TRUE(r && r.value());
        // The position is set before set_found, so that the chosen row is already in place when
        // the receiver is told.
        t->current = r.value()->rowid();
        receiver.set_found("numora_pattern_headers");
    }
    std::optional<mortgage_figures> ask_mortgage_figures(const mortgage_figures& start) override {
        // Checks on each call that the dialog is opened with the default figures, not with those
        // of an earlier generation.
        EXPECT_EQ(start, mortgage_figures{});
        // Returned unchecked, so a test can hand the document figures that the checks refuse.
        return given;
    }

    std::optional<std::string> choose;
    std::optional<mortgage_figures> given;
    std::vector<std::string> captions;

private:
    es_data_session& session_;
};

class Patterns : public ::testing::Test {
protected:
    // Both windows are attached before Init_Calculator, so each test begins with an initialised
    // document that has its pattern commands.
    Patterns() : doc(fx.context(), fx.form()), patterns(fx.session()) {
        doc.set_window(&window);
        doc.patterns().set_window(&patterns);
        EXPECT_TRUE(doc.Init_Calculator(std::nullopt));
    }
    // Puts a calculation on the sheet as if it had been typed: recalculated, marked as modified
    // and named, but not stored. The Identifier is left alone, so two writes without a New between
    // them are two versions of one calculation.
    void write(std::string name, std::vector<line_record> lines) {
        doc.Calculation.assign_lines(std::move(lines));
        doc.Calculation.calc_line();
        doc.Set_Modified();
        doc.Name_.Value = std::move(name);
    }
    static line_record line(std::string name, std::string expression) {
        line_record l;
        l.VARIABLE = std::move(name);
        l.EXPRESSION = std::move(expression);
        return l;
    }
    // What the pattern tables hold, and the calculation tables, for one Identifier.
    std::int64_t count(const std::string& table, const std::string& ident) {
        return fx.count(table, {{"IDENT", compare::equal, value::of_text(ident)}});
    }
    // Reads through a connection of its own and returns a copy of the row, so the result outlives
    // the local database object. It throws when there is no header, since a fatal assertion is not
    // possible in a function that returns a value.
    row header(const std::string& table, const std::string& ident) {
        auto db = fx.open_data();
        auto r = db.first(query(table).where_equal("IDENT", value::of_text(ident)));
        if (!r || !r.value()) throw std::runtime_error("no header " + ident);
        return *r.value();
    }
    // Gives the expression texts, not the results, so "RENT/2" shows whether the lines themselves
    // were replaced.
    std::vector<std::string> expressions() const {
        std::vector<std::string> out;
        for (const line_record& l : doc.Calculation.lines()) out.push_back(l.EXPRESSION);
        return out;
    }
    // The pattern commands work on the pattern tables through the same document. A name left
    // pointing there would send the next ordinary save into the patterns.
    void expect_bound_to_calculations() {
        EXPECT_EQ(doc.Main_Table, "numora_headers");
        EXPECT_EQ(doc.Calculation.items_table(), "numora_items");
        EXPECT_EQ(doc.Calculation.expressions_table(), "numora_expressions");
    }
    // Saves the calculation shown as a pattern, the dialog storing it.
    bool save_as_pattern() {
        // The answer is given beforehand because the command asks its question while it runs.
        fx.prompter().answer_yes();
        return doc.Save_As_Pattern();
    }

    // Members are built in the order declared: the fixture must come first, as the document and
    // the pattern window are constructed from its context, form and session.
    document_fixture fx;
    scripted_window window;
    e_calculator_object doc;
    scripted_patterns patterns;
};

TEST_F(Patterns, TheCommandsAreTheDocumentsOnlyWhileAWindowShowsTheirLists) {
    for (const char* id :
         {"SAVE_AS_PATTERN", "LOAD_PATTERN", "DELETE_PATTERN", "GEN_MORTGAGE_PATTERN"})
        EXPECT_TRUE(doc.has_command(id)) << id;
    // Taking the window away withdraws all four commands, the generator included, although it
    // shows a dialog and not a list.
    doc.patterns().set_window(nullptr);
    for (const char* id :
         {"SAVE_AS_PATTERN", "LOAD_PATTERN", "DELETE_PATTERN", "GEN_MORTGAGE_PATTERN"})
        EXPECT_FALSE(doc.has_command(id)) << id;
}

// A pattern is stored under the calculation's Identifier, so the second save replaces the first
// even though the name has changed. Going from three lines to two also shows that the old third
// row is removed and not left behind.
TEST_F(Patterns, SavingTheSameCalculationTwiceLeavesOnePatternTheSecondVersion) {
    write("Budget", {line("A", "1"), line("B", "A+1"), line("C", "B*2")});
    const std::string ident = doc.Calculation.Ident();
    ASSERT_TRUE(save_as_pattern());
    EXPECT_THAT(fx.prompter().lines(), ElementsAre("Confirm !\tSave as pattern ?"));
    write("Budget 2", {line("A", "5"), line("B", "A*3")});
    ASSERT_TRUE(save_as_pattern());

    EXPECT_EQ(window.shown, 2);
    EXPECT_EQ(fx.count("numora_pattern_headers"), 1);
    EXPECT_EQ(count("numora_pattern_items", ident), 2);
    EXPECT_EQ(header("numora_pattern_headers", ident).text("NAME"), "Budget 2");
    // Nothing went to the calculations, and the document is bound back.
    EXPECT_EQ(fx.count("numora_headers"), 0);
    EXPECT_EQ(fx.count("numora_items"), 0);
    expect_bound_to_calculations();
}

// New gives the calculation another Identifier, and that is what separates patterns; equal names
// do not collide.
TEST_F(Patterns, TwoCalculationsGiveTwoPatternsAlsoUnderOneName) {
    write("Same", {line("A", "1")});
    ASSERT_TRUE(save_as_pattern());
    doc.New();
    write("Same", {line("A", "2")});
    ASSERT_TRUE(save_as_pattern());
    EXPECT_EQ(fx.count("numora_pattern_headers"), 2);
}

TEST_F(Patterns, APatternStoredIsNoStoreOfTheCalculation) {
    // Closing must still ask about a calculation that only went into the
    // patterns: it stays new and changed.
    write("Never saved", {line("A", "1")});
    ASSERT_TRUE(save_as_pattern());
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(doc.ThisIs_Blank);
    EXPECT_TRUE(doc.CM_Save.enabled);
}

// Three ways out, in the order the user meets them or by a missing name: No to the question, a
// cancelled properties dialog, and an empty name.
TEST_F(Patterns, WhatStoresNothingAsAPattern) {
    write("Kept", {line("A", "1")});
    fx.prompter().answer_no();
    EXPECT_FALSE(doc.Save_As_Pattern());
    EXPECT_EQ(window.shown, 0);

    // The question is answered with yes here, so the command gets as far as the dialog; the count
    // of 1 proves it.
    window.cancel_next = true;
    EXPECT_FALSE(save_as_pattern());
    EXPECT_EQ(window.shown, 1);

    doc.Name_.Value.clear();
    fx.prompter().answer_yes();
    EXPECT_FALSE(doc.Save_As_Pattern());
    EXPECT_EQ(fx.prompter().lines().back(), "Sorry !\tCan not save a calculation without name !");
    EXPECT_EQ(window.name_box_focused, 1);

    // Checked after all three attempts, so that none of them may leave a header or items behind.
    EXPECT_EQ(fx.count("numora_pattern_headers"), 0);
    EXPECT_EQ(fx.count("numora_pattern_items"), 0);
    expect_bound_to_calculations();
}

TEST_F(Patterns, TheCalorieLayoutStoresAPatternAtOnceAndStaysAsModified) {
    doc.Cb_Style = calorie_style;
    doc.Set_Style(calorie_style);
    write("LUNCH", {line("DISH_1", "0")});
    ASSERT_TRUE(save_as_pattern());
    // This layout skips the properties dialog and stores directly, yet the calculation still
    // counts as changed.
    EXPECT_EQ(window.shown, 0);
    EXPECT_EQ(header("numora_pattern_headers", doc.Calculation.Ident()).text("STYLE"),
              "CALORIE_CL");
    EXPECT_TRUE(doc.Modified);
    expect_bound_to_calculations();
}

TEST_F(Patterns, LoadingAPatternKeepsTheCalculationsNameAndIdentifier) {
    // A pattern with its own properties.
    write("Template", {line("RENT", "800"), line("FOOD", "RENT/2")});
    // The same copy is edited again further down for the second calculation, so what is not
    // changed there carries over from the pattern's values.
    calc_properties p = doc.Properties_Object()->values();
    p.THEME = "THEME00001";
    p.GROUP = "GROUP00001";
    p.PLAN = 1;
    p.INCOME = 2;
    doc.Properties_Object()->set_values(p);
    // Taken before New, after which the document has another Identifier.
    const std::string pattern = doc.Calculation.Ident();
    ASSERT_TRUE(save_as_pattern());

    // A stored calculation of its own, with other properties.
    doc.New();
    // Theme, group, plan and income all differ from the pattern's, so each one taken over by the
    // load is visible. CODE and DATE are set to show the opposite: they belong to the calculation
    // and must survive.
    p.THEME.clear();
    p.GROUP.clear();
    p.PLAN = 3;
    p.INCOME = 3;
    p.CODE = "        42";
    p.DATE = civil_date{2023, 1, 2};
    doc.Properties_Object()->set_values(p);
    write("March", {line("A", "1")});
    doc._CM_Save();
    const std::string ident = doc.Calculation.Ident();
    ASSERT_FALSE(doc.Modified);
    // Forgets the questions asked while saving, so the empty list checked later speaks for the
    // load alone.
    fx.prompter().clear();

    patterns.choose = pattern;
    EXPECT_TRUE(doc.Load_Pattern());
    EXPECT_THAT(patterns.captions, ElementsAre("Numora patterns"));
    EXPECT_EQ(doc.Calculation.Ident(), ident);
    EXPECT_EQ(doc.Name_.Value, "March");
    EXPECT_THAT(expressions(), ElementsAre("800", "RENT/2"));
    // Lines count from 0 here: the second line is RENT/2 = 800 / 2 = 400.
    EXPECT_EQ(doc.Calculation.line(1).RESULT, 400);  // recalculated
    const calc_properties now = doc.Properties_Object()->values();
    EXPECT_EQ(now.THEME, "THEME00001");
    EXPECT_EQ(now.GROUP, "GROUP00001");
    EXPECT_EQ(now.PLAN, 1);
    EXPECT_EQ(now.INCOME, 2);
    EXPECT_EQ(now.CODE, "        42");
    EXPECT_EQ(now.DATE, (civil_date{2023, 1, 2}));
    EXPECT_TRUE(doc.Modified);
    // The load changes a calculation that is already stored; it does not turn it into a new one,
    // so a later save writes to the same Identifier.
    EXPECT_FALSE(doc.ThisIs_Blank);
    expect_bound_to_calculations();
    EXPECT_TRUE(fx.prompter().messages().empty());

    // Storing writes the pattern's lines under the calculation; the pattern
    // stays as it was.
    doc._CM_Save();
    EXPECT_EQ(count("numora_items", ident), 2);
    EXPECT_EQ(header("numora_headers", ident).text("NAME"), "March");
    EXPECT_EQ(header("numora_headers", ident).text("THEME"), "THEME00001");
    EXPECT_EQ(count("numora_pattern_items", pattern), 2);
    // No pattern row may appear under the calculation's own Identifier, which would happen if the
    // save still went to the pattern tables.
    EXPECT_EQ(count("numora_pattern_items", ident), 0);
}

// Replacing one line by three must be a single entry in the undo history: one undo brings the old
// line back, and one redo restores all three.
TEST_F(Patterns, APatternLoadedIsOneStepThatAnUndoTakesBack) {
    write("Template", {line("A", "10"), line("B", "A*2"), line("C", "B+1")});
    const std::string pattern = doc.Calculation.Ident();
    ASSERT_TRUE(save_as_pattern());
    doc.New();
    write("Own", {line("X", "7")});
    patterns.choose = pattern;
    ASSERT_TRUE(doc.Load_Pattern());
    ASSERT_EQ(doc.Calculation.size(), 3u);
    ASSERT_TRUE(doc.Calculation.undo());
    EXPECT_THAT(expressions(), ElementsAre("7"));
    ASSERT_TRUE(doc.Calculation.redo());
    EXPECT_THAT(expressions(), ElementsAre("10", "A*2", "B+1"));
}

// Nothing is chosen, so both lists are cancelled. The captions show that each command did open its
// list before giving up.
TEST_F(Patterns, CancellingTheListLoadsAndDeletesNothing) {
    write("Own", {line("X", "7")});
    ASSERT_TRUE(save_as_pattern());
    EXPECT_FALSE(doc.Load_Pattern());
    EXPECT_FALSE(doc.Delete_Pattern());
    EXPECT_THAT(patterns.captions, ElementsAre("Numora patterns", "Pattern to delete"));
    EXPECT_THAT(expressions(), ElementsAre("7"));
    EXPECT_EQ(fx.count("numora_pattern_headers"), 1);
}

TEST_F(Patterns, DeletingAPatternAsksAndNoDeletesNothing) {
    // A long expression, so that the pattern has continuation rows.
    write("  Old budget ", {line("A", std::string(150, '1')), line("B", "A+1")});
    const std::string pattern = doc.Calculation.Ident();
    ASSERT_TRUE(save_as_pattern());
    // Without continuation rows to begin with, the zero expected after the deletion would prove
    // nothing.
    ASSERT_GT(count("numora_pattern_expressions", pattern), 0);
    fx.prompter().clear();

    patterns.choose = pattern;
    fx.prompter().answer_no();
    EXPECT_FALSE(doc.Delete_Pattern());
    // The stored name has blanks around it; the question shows it trimmed.
    EXPECT_THAT(fx.prompter().lines(), ElementsAre("Confirm !\tDelete a pattern \"Old budget\" ?"));
    // The question must have No as its default, so that a hasty Enter does not delete the pattern.
    EXPECT_EQ(fx.prompter().messages()[0].kind, "yes_no_default_no");
    EXPECT_EQ(count("numora_pattern_headers", pattern), 1);

    fx.prompter().answer_yes();
    EXPECT_TRUE(doc.Delete_Pattern());
    EXPECT_THAT(patterns.captions, ElementsAre("Pattern to delete", "Pattern to delete"));
    EXPECT_EQ(count("numora_pattern_headers", pattern), 0);
    EXPECT_EQ(count("numora_pattern_items", pattern), 0);
    EXPECT_EQ(count("numora_pattern_expressions", pattern), 0);
    // The calculation shown is not touched.
    EXPECT_EQ(doc.Calculation.size(), 2u);
}

// Follows the generated lines the whole way: onto the sheet, into the calculation tables and back
// through Load.
TEST_F(Patterns, TheMortgageReplacesTheLinesOfAStoredCalculationThatKeepsItsIdentity) {
    write("House", {line("A", "1"), line("B", "2")});
    doc._CM_Save();
    const std::string ident = doc.Calculation.Ident();
    ASSERT_EQ(count("numora_items", ident), 2);

    patterns.given = mortgage_figures{};
    ASSERT_TRUE(doc.Gen_Mortgage_Pattern());
    EXPECT_EQ(doc.Calculation.size(), 215u);
    EXPECT_EQ(doc.Calculation.Ident(), ident);
    EXPECT_EQ(doc.Name_.Value, "House");
    // Index 6 is the INTEREST line, with the cursor in its expression, ready for the rate to be
    // typed.
    EXPECT_EQ(doc.Calculation.current(), 6u);
    EXPECT_EQ(doc.Calculation.active_column(), sheet_column::expression);
    // Index 10 is the PAYMENT line of the YES branch: 100000 at 7.5 % over 30 * 12 = 360 months.
    EXPECT_NEAR(doc.Calculation.line(10).RESULT, 699.2145086, 1e-7);  // recalculated
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(fx.prompter().messages().empty());

    // Stored whole under the calculation's own Identifier and name, and
    // read back the same, its longest comment included.
    const std::vector<line_record> generated = doc.Calculation.lines();
    doc._CM_Save();
    EXPECT_EQ(fx.count("numora_headers"), 1);
    // The two rows stored at the start are replaced, not added to: 215 and not 217.
    EXPECT_EQ(count("numora_items", ident), 215);
    EXPECT_EQ(header("numora_headers", ident).text("NAME"), "House");
    ASSERT_TRUE(doc.Load(ident));
    ASSERT_EQ(doc.Calculation.size(), 215u);
    for (std::size_t i = 0; i < generated.size(); ++i)
        EXPECT_EQ(of(doc.Calculation.line(i)), of(generated[i])) << "line " << i + 1;
    EXPECT_EQ(doc.Calculation.line(214).COMMENTS,
              "Difference FRM-ARM totals after income tax deduction");
}

TEST_F(Patterns, ACancelledMortgageDialogChangesNothing) {
    write("Own", {line("X", "7")});
    // write marks the document as modified, so the flag is reset by hand; if it is set afterwards,
    // the command did it.
    doc.Modified = false;
    EXPECT_FALSE(doc.Gen_Mortgage_Pattern());
    EXPECT_THAT(expressions(), ElementsAre("7"));
    EXPECT_FALSE(doc.Modified);
    // Figures that would not pass write nothing either.
    patterns.given = figures(30, 70, 20);
    // The command applies the checks itself and does not rely on the dialog: 30 - 7 = 23 years do
    // not divide into periods of 2.
    EXPECT_FALSE(doc.Gen_Mortgage_Pattern());
    EXPECT_THAT(expressions(), ElementsAre("7"));
}

// All 47 generated lines come and go as one step, so a single undo returns the one line that was
// there before.
TEST_F(Patterns, AMortgageGeneratedIsOneStepThatAnUndoTakesBack) {
    write("Own", {line("X", "7")});
    patterns.given = figures(15, 100, 50);
    ASSERT_TRUE(doc.Gen_Mortgage_Pattern());
    ASSERT_EQ(doc.Calculation.size(), 47u);
    ASSERT_TRUE(doc.Calculation.undo());
    EXPECT_THAT(expressions(), ElementsAre("7"));
}

}  // namespace
}  // namespace numora

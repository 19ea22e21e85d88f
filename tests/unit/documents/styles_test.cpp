// SPDX-License-Identifier: GPL-3.0-or-later
// Styles: the styles table read in the order of its codes with the built-in
// records written back, a user style's changes applied to the sheet's
// layout through the document, the style a calculation opens in, and the
// new record of the list "Styles".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "documents/e_calculator_object.h"
#include "documents/style_table.h"
#include "support/document_fixture.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using namespace tablestore;
using testing::document_fixture;
using c = sheet_column;

// A record of the styles table: its IDENT, CODE and NAME and whichever
// other fields the test fills.
struct style_record {
    std::string ident;
    std::string code;
    std::string name;
    // The empty default lets a test write a record as three strings alone; whatever stands here is
    // inserted after the three named fields.
    std::vector<std::pair<std::string, value>> fields = {};
};

// The database object lives only until this function returns, so each call is done with the data
// before the code under test reads it. A failed ASSERT_TRUE leaves this function but not the
// calling test, which goes on, marked as failed.
void add_styles(document_fixture& fx, const std::vector<style_record>& records) {
    auto db = fx.open_data();
    for (const style_record& r : records) {
        std::vector<std::pair<std::string, value>> f = {{"IDENT", value::of_text(r.ident)},
                                                        {"CODE", value::of_text(r.code)},
                                                        {"NAME", value::of_text(r.name)}};
        f.insert(f.end(), r.fields.begin(), r.fields.end());
        ASSERT_TRUE(db.insert("numora_styles", f));
    }
}

value text(const char* s) {
    return value::of_text(s);
}
value number(double n) {
    return value::of_number(n);
}
value flag(bool b) {
    return value::of_logical(b);
}

// --- the styles table ------------------------------------------------------------

TEST(StyleTable, UserStylesAreReadByCodeAndTheBuiltInRecordsWrittenBack) {
    document_fixture fx;
    // The records are stored out of order, so the order expected below can only come from sorting.
    // Codes are right-aligned in ten characters because they are compared as text: "         2"
    // sorts before "        10", whereas a bare "10" would sort before "2".
    add_styles(fx, {{"WIDE000001", "        10", "  Wide  "},
                    {"NUMORA", "         5", "my own name"},
                    {"NONAME0001", "         1", "   "},
                    {"NARROW0001", "         2", "Narrow"},
                    // The built-in identifiers, whatever their case, are no user styles.
                    {"calorie_cl", "         3", "Calories again"},
                    {"FIRST00001", "", "First"}});
    // One call does two things: it returns the user styles and it repairs the built-in records in
    // the table. The first half of the test checks the returned rows, the second half the stored
    // records.
    const auto styles = style_table(fx.form()).read();
    ASSERT_TRUE(styles);
    std::vector<std::string> names;
    for (const style_row& r : *styles) names.push_back(r[2]);
    // An empty code sorts first; a record without a name is not offered.
    EXPECT_THAT(names, ElementsAre("First", "Narrow", "Wide"));
    // Cells 0, 1 and 2 hold IDENT, CODE and NAME. The name has lost its surrounding blanks, while
    // the code keeps its padding.
    EXPECT_EQ((*styles)[2][0], "WIDE000001");
    EXPECT_EQ((*styles)[2][1], "        10");  // a code as stored, right-aligned

    auto db = fx.open_data();
    auto builtin = db.fetch(
        query("numora_styles").where("IDENT", compare::equal, text("NUMORA")).order_by_rowid());
    ASSERT_TRUE(builtin);
    // Exactly one record means that the one stored as "my own name" was replaced or overwritten,
    // not joined by a second. Its code is emptied too.
    ASSERT_EQ(builtin->size(), 1u);
    EXPECT_EQ((*builtin)[0].text("NAME"), "Numora (Default style. Do not change!)");
    EXPECT_EQ((*builtin)[0].text("CODE"), "");
    // The test stored this identifier in lower case; after reading, the table holds one record
    // under the upper-case form.
    EXPECT_EQ(fx.count("numora_styles", {{"IDENT", compare::equal, text("CALORIE_CL")}}), 1);
    EXPECT_TRUE(fx.prompter().messages().empty());
    // Reading must not leave the table open in the session.
    EXPECT_FALSE(fx.session().is_open("numora_styles"));
}

TEST(StyleTable, ARowHoldsCaptionsPositionsAndFlagsAsCellsOfText) {
    document_fixture fx;
    // The fields are chosen in pairs, one value that counts and one that stands for "not set": a
    // true and a false flag, a position above 0 and one of 0.
    add_styles(fx, {{"TAX0000001",
                     "         1",
                     "Tax",
                     {{"RES_NAME", text("  Tax due ")},
                      {"RES_ORDER", number(1)},
                      {"EXP_VISIBL", flag(true)},
                      {"V5_VISIBLE", flag(false)},
                      {"V1_ORDER", number(0)},
                      {"V2_ORDER", number(12)}}}});
    const auto styles = style_table(fx.form()).read();
    ASSERT_TRUE(styles);
    ASSERT_EQ(styles->size(), 1u);
    const style_row& r = (*styles)[0];
    // The cells checked here fit runs of three for a column, in the order caption, position, flag:
    // Result has its caption in r[9] and its position in r[10], and the position of Value2 in
    // r[19] comes three cells after that of Value1 in r[16]. The indexes count from 0, the cell
    // numbers in the remarks from 1.
    EXPECT_EQ(r[9], "Tax due");  // cell 10: the Result column's caption
    EXPECT_EQ(r[10], "1");
    // Although the field is called EXP_VISIBL, a true value hides the column, as the changes read
    // from this row confirm.
    EXPECT_EQ(r[8], "true");  // cell 9: the Expression column hidden
    EXPECT_EQ(r[29], "");     // a false flag is an empty cell
    EXPECT_EQ(r[16], "");     // a position of 0 too
    EXPECT_EQ(r[19], "12");

    // changes_of turns the cells of text back into a caption, a number and a flag for each column.
    // The result is indexed by the value of sheet_column, hence the casts.
    const style_changes changes = changes_of(r);
    EXPECT_EQ(changes[static_cast<std::size_t>(c::result)], (column_change{"Tax due", 1, false}));
    EXPECT_TRUE(changes[static_cast<std::size_t>(c::expression)].hidden);
    // Only positions up to 9 count.
    EXPECT_EQ(changes[static_cast<std::size_t>(c::value2)].position, 0);
    // The false flag of Value5 became an empty cell, so the column ends up equal to a default
    // column_change, which asks for nothing.
    EXPECT_EQ(changes[static_cast<std::size_t>(c::value5)], column_change{});
}

TEST(StyleTable, ATableThatCannotBeOpenedReadsNothing) {
    document_fixture fx;
    {
        // The block ends the life of this database object before the styles are read.
        auto db = fx.open_data();
        ASSERT_TRUE(db.drop_table("numora_styles"));
    }
    // The answer has to be queued before the read, because the question comes up during it.
    fx.prompter().answer_no();  // the error handler: go on
    // No value at all is a failed reading; a table without user styles would give an empty list
    // instead.
    EXPECT_EQ(style_table(fx.form()).read(), std::nullopt);
    EXPECT_EQ(fx.prompter().messages().size(), 1u);
}

TEST(StyleTable, ANewStyleGetsTheCodeAfterTheHighestSoThatItComesLast) {
    document_fixture fx;
    // Compared as text, "       ABC" is the highest of these codes, since a letter stands where
    // the 7 has a blank. The code expected below is 8, so codes that are not numbers, and empty
    // ones, do not count towards the highest.
    add_styles(fx, {{"A000000001", "         7", "Seven"},
                    {"A000000002", "       ABC", "Letters"},
                    {"A000000003", "", "No code"}});
    auto db = fx.open_data();
    auto added = style_table::append_new(db, "numora_styles");
    ASSERT_TRUE(added);
    auto r = db.first(query("numora_styles").where("NAME", compare::equal, text("New")));
    ASSERT_TRUE(r && r.value());
    // 7 + 1 = 8, padded on the left to ten characters so that it sorts after the 7 as text.
    EXPECT_EQ(r.value()->text("CODE"), "         8");
    EXPECT_EQ(r.value()->text("IDENT").size(), 10u);

    // A second fixture brings a styles table without records, where counting starts at 1.
    document_fixture empty;
    auto db2 = empty.open_data();
    ASSERT_TRUE(style_table::append_new(db2, "numora_styles"));
    auto first = db2.first(query("numora_styles"));
    ASSERT_TRUE(first && first.value());
    EXPECT_EQ(first.value()->text("CODE"), "         1");
}

// --- styles in the document -------------------------------------------------------

// The main window as the document sees it: the properties dialog stores.
class storing_window final : public calc_document_window {
public:
    // Confirms the dialog at once instead of showing it, so a test can save a calculation without
    // anyone answering.
    void show_properties(e_calc_properties& dialog) override { dialog.CM_Save(); }
    void close_window() override {}
    void focus_name_box() override {}
    // Keeps the numbers in the order they arrive, so a test can check both which style was
    // reported and how often.
    void style_applied(int n) override { applied.push_back(n); }
    std::vector<int> applied;
};

class DocumentStyles : public ::testing::Test {
protected:
    // The window is attached before start() runs, so the document already has it while it is being
    // initialised.
    DocumentStyles() : doc(fx.context(), fx.form()) { doc.set_window(&window); }
    // Kept apart from the constructor so that a test can fill the styles table first, as the
    // document reads it when it starts. Without an argument no style is asked for. The check needs
    // a void function, because a failed ASSERT_TRUE returns without a value.
    void start(std::optional<double> style = std::nullopt) {
        ASSERT_TRUE(doc.Init_Calculator(style));
    }
    // Saves a small calculation under the name; gives its Identifier.
    std::string save(const std::string& name) {
        // The calculation is the single line A = 1. It is computed, marked as changed and named
        // before the save; the expectation on Modified afterwards shows that the save went
        // through.
        line_record l;
        l.VARIABLE = "A";
        l.EXPRESSION = "1";
        doc.Calculation.assign_lines({l});
        doc.Calculation.calc_line();
        doc.Set_Modified();
        doc.Name_.Value = name;
        doc._CM_Save();
        EXPECT_FALSE(doc.Modified);
        return doc.Calculation.Ident();
    }
    // Reads the header from the database and not from the document, so tests see what was really
    // written. A missing record or a failed query gives "(none)", which differs from a header
    // whose STYLE is empty.
    std::string stored_style(const std::string& ident) {
        auto db = fx.open_data();
        auto r = db.first(query("numora_headers").where_equal("IDENT", value::of_text(ident)));
        if (!r || !r.value()) return "(none)";
        return r.value()->text("STYLE");
    }
    const sheet_layout& layout() const { return doc.Calculation.layout(); }

    // The order of these members matters. The document is built from the fixture and holds a
    // pointer to the window, so both must be declared before it: members are created from top to
    // bottom and destroyed in reverse.
    document_fixture fx;
    storing_window window;
    e_calculator_object doc;
};

// Listed against the order of their codes: "Tax" has code 1 and becomes style 3, "Result first"
// has code 2 and becomes style 4, as numbers 1 and 2 belong to the built-in layouts. The position
// 12 of Value1 is out of range on purpose.
const std::vector<style_record> two_styles = {
    {"BBBBBBBBB1", "         2", "Result first", {{"RES_ORDER", number(1)}}},
    {"AAAAAAAAA1",
     "         1",
     "Tax",
     {{"RES_NAME", text("Tax due")},
      {"V1_ORDER", number(12)},
      {"V4_VISIBLE", flag(true)},
      {"V5_VISIBLE", flag(true)}}},
};

TEST_F(DocumentStyles, TheStyleBoxOffersTheUserStylesFromThreeOnInTheOrderOfTheirCodes) {
    add_styles(fx, two_styles);
    start();
    EXPECT_THAT(doc.Cb_Style_List,
                ElementsAre("Numora", "Calorie calculator", "Tax", "Result first"));
    // Styles holds the user styles alone, while the box also lists the two built-in ones. Style
    // number n is therefore found at Styles[n - 3]: "Tax", number 3, is at index 0.
    ASSERT_EQ(doc.Styles.size(), 2u);
    EXPECT_EQ(doc.Styles[0][0], "AAAAAAAAA1");
    EXPECT_EQ(doc.Cb_Style, 1);
    EXPECT_EQ(layout(), default_sheet_layout());
}

TEST_F(DocumentStyles, AUserStyleIsTheDefaultLayoutWithItsFilledCellsChanged) {
    add_styles(fx, two_styles);
    start();
    // Starting may already have reported a style; clearing the list leaves only what choose_style
    // reports.
    window.applied.clear();
    doc.choose_style(3);
    EXPECT_EQ(doc.CStyle, "AAAAAAAAA1");
    EXPECT_EQ(doc.Calculation._style(), 3);
    EXPECT_THAT(window.applied, ElementsAre(3));
    EXPECT_TRUE(doc.Modified);
    // The expected layout starts as a full copy of the default one, so the comparison also catches
    // a change to any column the style does not mention.
    sheet_layout expected = default_sheet_layout();
    expected.columns[static_cast<std::size_t>(c::result)].caption = "Tax due";
    for (sheet_column hidden : {c::value4, c::value5}) {
        expected.columns[static_cast<std::size_t>(hidden)].hidden = true;
        // Hiding a column also sets its width to 0, so both have to be changed for the layouts to
        // be equal.
        expected.columns[static_cast<std::size_t>(hidden)].width = 0;
    }
    // The position of 12 of Value1 is ignored.
    EXPECT_EQ(layout(), expected);

    // The next user style starts from the default layout again.
    doc.choose_style(4);
    EXPECT_EQ(doc.CStyle, "BBBBBBBBB1");
    // Nothing of "Tax" may remain: its caption and its hidden columns are gone, although "Result
    // first" says nothing about either.
    EXPECT_EQ(layout()[c::result].caption, "Result");
    EXPECT_FALSE(layout()[c::value5].hidden);
    // Only Result has a position, 1, and moves to the front. The other columns keep their default
    // order behind it.
    EXPECT_THAT(visual_order(layout()),
                ElementsAre(c::result, c::variable, c::expression, c::comments, c::value1,
                            c::value2, c::value3, c::value4, c::value5));
    doc.choose_style(1);
    EXPECT_EQ(layout(), default_sheet_layout());
    EXPECT_EQ(doc.CStyle, "NUMORA");
}

TEST_F(DocumentStyles, ChoosingAStyleSeedsANewUnchangedCalculation) {
    add_styles(fx, two_styles);
    // 2 is the built-in calorie layout.
    start(2.0);
    EXPECT_EQ(doc.Calculation.size(), 0u);  // the calorie layout starts empty
    // The document is still new and unchanged, so the change of style fills in the two starting
    // lines: a comment line and the first variable, A. This does not count as a change by the
    // user.
    doc.Set_Style(3);
    ASSERT_EQ(doc.Calculation.size(), 2u);
    EXPECT_EQ(doc.Calculation.line(0).EXPRESSION, "Beginning of calculation");
    EXPECT_EQ(doc.Calculation.line(1).VARIABLE, "A");
    EXPECT_TRUE(doc.ThisIs_Blank);
    EXPECT_FALSE(doc.Modified);

    // A calculation with changes keeps its lines.
    doc.Calculation.assign_lines({});
    doc.Set_Modified();
    // The calculation is empty again but marked as changed. That it stays at 0 lines shows that
    // the mark, not the number of lines, prevents the starting lines.
    doc.Set_Style(4);
    EXPECT_EQ(doc.Calculation.size(), 0u);
}

TEST_F(DocumentStyles, TheCommandLineMayNameAUserStyleAndANumberBeyondTheLastGivesTheDefault) {
    add_styles(fx, two_styles);
    // Two built-in and two user styles make 4 the last valid number.
    start(4.0);
    EXPECT_EQ(doc.Cb_Style, 4);
    EXPECT_EQ(doc.CStyle, "BBBBBBBBB1");
    EXPECT_EQ(doc.Calculation._style(), 4);
    EXPECT_EQ(doc.Calculation.size(), 2u);
    EXPECT_FALSE(doc.Modified);

    // A second document over the same data starts with 5, one beyond the last style, and falls
    // back to style 1 without failing.
    e_calculator_object other(fx.context(), fx.form());
    ASSERT_TRUE(other.Init_Calculator(5.0));
    EXPECT_EQ(other.Cb_Style, 1);
    EXPECT_EQ(other.CStyle, "NUMORA");
    EXPECT_EQ(other.Calculation.layout(), default_sheet_layout());
}

TEST_F(DocumentStyles, ACalculationOpensInTheUserStyleItWasSavedIn) {
    add_styles(fx, two_styles);
    start();
    doc.choose_style(3);
    const std::string tax = save("Tax calculation");
    // The header stores the style's identifier, not its number 3, which depends on the order of
    // the codes.
    EXPECT_EQ(stored_style(tax), "AAAAAAAAA1");

    // Opened from the default layout and from another user style alike.
    for (int shown : {1, 4}) {
        doc._CM_New();
        doc.choose_style(shown);
        // choose_style marks the document as changed; the mark is cleared so that loading starts
        // from a document with nothing to save and the last check below speaks of the load alone.
        doc.Modified = false;
        ASSERT_TRUE(doc.Load_Chosen(tax)) << shown;
        EXPECT_EQ(doc.Cb_Style, 3) << shown;
        EXPECT_EQ(doc.CStyle, "AAAAAAAAA1") << shown;
        EXPECT_EQ(layout()[c::result].caption, "Tax due") << shown;
        EXPECT_FALSE(doc.Modified) << shown;
    }
}

TEST_F(DocumentStyles, ACalculationWithADishLineOpensInTheCalorieLayoutWhateverItsStyle) {
    add_styles(fx, two_styles);
    start();
    const std::string ident = save("Lunch");
    {
        // The records are edited directly: the header names "Tax", while the only line gets the
        // variable DISH_1. The two now disagree, and the dish line has to win.
        auto db = fx.open_data();
        ASSERT_TRUE(db.update_where("numora_headers", {{"STYLE", value::of_text("AAAAAAAAA1")}},
                                    {{"IDENT", compare::equal, value::of_text(ident)}}));
        ASSERT_TRUE(db.update_where("numora_items", {{"VARIABLE", value::of_text("DISH_1")}},
                                    {{"IDENT", compare::equal, value::of_text(ident)}}));
    }
    // From the default layout and from the calorie layout alike.
    for (int shown : {1, 2}) {
        doc._CM_New();
        doc.choose_style(shown);
        doc.Modified = false;
        ASSERT_TRUE(doc.Load_Chosen(ident)) << shown;
        EXPECT_EQ(doc.Cb_Style, 2) << shown;
        EXPECT_EQ(doc.CStyle, "CALORIE_CL") << shown;
        EXPECT_EQ(layout(), calorie_sheet_layout()) << shown;
    }
}

TEST_F(DocumentStyles, ACalculationOfADeletedStyleOpensInTheDefaultLayoutAndIsStoredSo) {
    add_styles(fx, two_styles);
    start();
    doc.choose_style(4);
    const std::string ident = save("Ordered");
    doc._CM_New();
    {
        auto db = fx.open_data();
        ASSERT_TRUE(db.remove_where("numora_styles",
                                    {{"IDENT", compare::equal, value::of_text("BBBBBBBBB1")}}));
    }
    // Deleted in the list "Styles", which reads the styles again when it closes.
    doc.styles_edited();
    EXPECT_THAT(doc.Cb_Style_List, ElementsAre("Numora", "Calorie calculator", "Tax"));
    // The header still names the deleted identifier. Loading succeeds all the same and shows style
    // 1.
    ASSERT_TRUE(doc.Load_Chosen(ident));
    EXPECT_EQ(doc.Cb_Style, 1);
    EXPECT_EQ(doc.CStyle, "NUMORA");
    EXPECT_EQ(layout(), default_sheet_layout());
    // The document is marked as changed and saved so that the header takes over the style now
    // shown.
    doc.Set_Modified();
    doc._CM_Save();
    EXPECT_EQ(stored_style(ident), "NUMORA");

    // So too in the next run, which reads the styles when it starts.
    {
        auto db = fx.open_data();
        // Puts the deleted identifier back into the header, so the second document meets the same
        // dangling reference.
        ASSERT_TRUE(db.update_where("numora_headers", {{"STYLE", value::of_text("BBBBBBBBB1")}},
                                    {{"IDENT", compare::equal, value::of_text(ident)}}));
    }
    e_calculator_object next(fx.context(), fx.form());
    ASSERT_TRUE(next.Init_Calculator(std::nullopt));
    ASSERT_TRUE(next.Load_Chosen(ident));
    EXPECT_EQ(next.Cb_Style, 1);
    EXPECT_EQ(next.CStyle, "NUMORA");
}

TEST_F(DocumentStyles, AStyleAddedSinceTheLastReadingIsFoundWhenACalculationNamesIt) {
    // The document starts while the table has no user styles, so the two added further down are
    // unknown to it.
    start();
    const std::string ident = save("Later");
    {
        auto db = fx.open_data();
        ASSERT_TRUE(db.update_where("numora_headers", {{"STYLE", value::of_text("AAAAAAAAA1")}},
                                    {{"IDENT", compare::equal, value::of_text(ident)}}));
    }
    // styles_edited() is deliberately not called after this; only the load can notice the new
    // records.
    add_styles(fx, two_styles);
    doc._CM_New();
    ASSERT_TRUE(doc.Load_Chosen(ident));
    EXPECT_EQ(doc.Cb_Style, 3);
    // The two built-in styles plus both new ones: the whole list was read again, not just the
    // style that was named.
    EXPECT_EQ(doc.Cb_Style_List.size(), 4u);
}

TEST_F(DocumentStyles, AfterTheListOfStylesTheStyleShownFollowsItsChanges) {
    add_styles(fx, two_styles);
    start();
    doc.choose_style(3);
    doc.Modified = false;
    {
        auto db = fx.open_data();
        // The code is left alone, so the style keeps its number 3 while its name and two captions
        // change.
        ASSERT_TRUE(db.update_where("numora_styles",
                                    {{"NAME", value::of_text("Taxes")},
                                     {"RES_NAME", value::of_text("")},
                                     {"COM_NAME", value::of_text("Note")}},
                                    {{"IDENT", compare::equal, value::of_text("AAAAAAAAA1")}}));
    }
    doc.styles_edited();
    EXPECT_EQ(doc.Cb_Style, 3);
    EXPECT_EQ(doc.Cb_Style_List[2], "Taxes");
    // An emptied caption goes back to the default one.
    EXPECT_EQ(layout()[c::result].caption, "Result");
    EXPECT_EQ(layout()[c::comments].caption, "Note");
    // Following an edited style changes the layout shown, but not the calculation.
    EXPECT_FALSE(doc.Modified);

    {
        auto db = fx.open_data();
        ASSERT_TRUE(db.remove_where("numora_styles",
                                    {{"IDENT", compare::equal, value::of_text("AAAAAAAAA1")}}));
    }
    doc.styles_edited();
    // With the shown style gone, the document falls back to the default, and "Result first" moves
    // up from number 4 to 3.
    EXPECT_EQ(doc.Cb_Style, 1);
    EXPECT_EQ(doc.CStyle, "NUMORA");
    EXPECT_EQ(layout(), default_sheet_layout());
    EXPECT_THAT(doc.Cb_Style_List, ElementsAre("Numora", "Calorie calculator", "Result first"));
}

TEST_F(DocumentStyles, WithoutAStylesTableTheBoxOffersTheBuiltInLayouts) {
    add_styles(fx, two_styles);
    start();
    {
        auto db = fx.open_data();
        ASSERT_TRUE(db.drop_table("numora_styles"));
    }
    // The list read at the start still offers this style, so the failed reading below has a user
    // style to give up.
    doc.choose_style(3);
    fx.prompter().answer_no();  // the error handler: go on
    // A failed reading reports false and also drops the styles read earlier, leaving the two
    // built-in entries and style 1.
    EXPECT_FALSE(doc.Read_Styles());
    EXPECT_THAT(doc.Cb_Style_List, ElementsAre("Numora", "Calorie calculator"));
    EXPECT_EQ(doc.Cb_Style, 1);
    EXPECT_EQ(layout(), default_sheet_layout());
}

}  // namespace
}  // namespace numora

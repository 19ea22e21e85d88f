// SPDX-License-Identifier: GPL-3.0-or-later
// The function document: the template of a new function, the three checks
// before a store with their messages and the line they make current, the
// name box's rules, the stored form (UDF_ and the name), load, rename,
// delete, its commands and the picker of its sheet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "documents/document_storage.h"
#include "documents/e_calculator_function.h"
#include "sheet/sheet_text.h"
#include "support/document_fixture.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace tablestore;
using testing::document_fixture;

// The editor window as the document sees it.
class recording_window final : public function_document_window {
public:
    void focus_grid() override { events.push_back("grid"); }
    void focus_name_box() override { events.push_back("name box"); }
    void close_window() override { events.push_back("close"); }
    std::vector<std::string> events;
};

constexpr const char* tax_sheet = "FA = ARGUMENT1*0.2\nRETURN = FA\n";

class FunctionDocument : public ::testing::Test {
protected:
    FunctionDocument() : doc(fx.context(), fx.form()) {
        doc.set_window(&window);
        EXPECT_TRUE(doc.Init());
    }
    // Types the lines and a name into the editor, as leaving the name box
    // hands it over.
    void write(const std::string& name, const char* text) {
        doc.Calculation.assign_lines(parse_sheet_text(text).lines);
        doc.Set_Modified();
        rename(name);
    }
    void rename(const std::string& name) {
        doc.Name_.GotFocus();
        doc.Name_.Value = name;
        ASSERT_TRUE(doc.Name_.LostFocus());
    }
    // Stores the function through the framework's Save and gives back its
    // identifier.
    std::string store(const std::string& name, const char* text = tax_sheet) {
        write(name, text);
        doc._CM_Save();
        EXPECT_FALSE(doc.Modified);
        return trimmed(doc.Calculation.Ident());
    }
    std::vector<std::string> stored_names() {
        std::vector<std::string> out;
        const auto headers = list_headers(fx.form(), tables::numora_functions_headers);
        EXPECT_TRUE(headers);
        if (headers)
            for (const auto& h : *headers) out.push_back(trimmed(h.NAME));
        return out;
    }
    std::int64_t records_of(const char* table, const std::string& ident) {
        return fx.count(table, {condition{"IDENT", compare::equal, value::of_text(ident)}});
    }

    document_fixture fx;
    recording_window window;
    e_calculator_function doc;
};

TEST_F(FunctionDocument, ANewFunctionIsTheTemplateWithLineSevenCurrentAndNothingComputed) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", "Beginning of calculation"},
        {"FA", "ARGUMENT1"},
        {"FB", "ARGUMENT2"},
        {"FC", "ARGUMENT3"},
        {"", "Write lines of a function here"},
        {"", "You can use up to 10 arguments"},
        {"FD", "FA+FB+FC"},
        {"RETURN", "FD"}};
    std::vector<std::pair<std::string, std::string>> shown;
    for (const line_record& l : doc.Calculation.lines()) {
        shown.emplace_back(l.VARIABLE, l.EXPRESSION);
        // Not recalculated: FD would be 3 with the arguments all 1.
        EXPECT_EQ(l.RESULT, 0) << l.VARIABLE;
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(doc.Calculation.current(), 6u);
    EXPECT_TRUE(doc.Calculation.Function());
    EXPECT_TRUE(doc.ThisIs_Blank);
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(doc.Name_.Value.empty());
    EXPECT_TRUE(doc.Name_.Enabled);
    EXPECT_FALSE(doc.CM_Save.enabled);
    EXPECT_FALSE(doc.CM_Find.visible);
    EXPECT_FALSE(doc.CM_Properties.visible);
    EXPECT_FALSE(doc.CM_Reports.visible);
    EXPECT_FALSE(doc.Calculation.can_undo());
}

TEST_F(FunctionDocument, TheTemplateSavedAsTaxIsStoredAsUdfTax) {
    rename("tax");
    EXPECT_EQ(doc.Name_.Value, "TAX");
    EXPECT_TRUE(doc.Modified);
    doc._CM_Save();
    EXPECT_THAT(fx.prompter().lines(), IsEmpty());
    EXPECT_THAT(stored_names(), ElementsAre("UDF_TAX"));
    const std::string ident = trimmed(doc.Calculation.Ident());
    EXPECT_EQ(records_of(tables::numora_functions_items, ident), 8);
    EXPECT_FALSE(doc.Modified);
    EXPECT_FALSE(doc.ThisIs_Blank);
    // The current line is where it was before the checks.
    EXPECT_EQ(doc.Calculation.current(), 6u);
    // Stored: the name box waits for a double click on a label.
    EXPECT_FALSE(doc.Name_.Enabled);
}

// Each failing check shows its message, stores nothing and leaves the line
// it names current.
struct refused_save {
    const char* case_name;
    const char* name;
    const char* sheet;
    std::size_t current_before;
    std::vector<std::string> messages;
    std::size_t current_after;
    std::vector<std::string> window_events;
};

class FunctionSaveChecks : public FunctionDocument,
                           public ::testing::WithParamInterface<refused_save> {};

TEST_P(FunctionSaveChecks, RefuseWithTheirMessageAndStoreNothing) {
    const refused_save& c = GetParam();
    doc.Calculation.assign_lines(parse_sheet_text(c.sheet).lines);
    doc.Calculation.set_current(c.current_before);
    doc.Set_Modified();
    if (*c.name) rename(c.name);
    window.events.clear();
    doc._CM_Save();
    EXPECT_EQ(fx.prompter().lines(), c.messages);
    EXPECT_EQ(doc.Calculation.current(), c.current_after);
    EXPECT_EQ(window.events, c.window_events);
    EXPECT_THAT(stored_names(), IsEmpty());
    EXPECT_EQ(fx.count(tables::numora_functions_items), 0);
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(doc.ThisIs_Blank);
}

const std::string no_return =
    "Can not save a function with error !\tA function must to have a line with \"RETURN\" word "
    "in \"Variable\" cell ! A result of expression of this line will be returned into "
    "calculation or calling function!";

INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionSaveChecks,
    ::testing::Values(
        refused_save{
            "EmptyName", "", tax_sheet, 1, {"!\tEnter a function name !"}, 1, {"name box"}},
        refused_save{
            "BlankName", "   ", tax_sheet, 1, {"!\tEnter a function name !"}, 1, {"name box"}},
        // The first of two failing lines becomes current and the grid gets
        // the keyboard; the sheet's own message for the line comes first.
        refused_save{"UndefinedName",
                     "TAX",
                     "FA = ARGUMENT1\nFB = NOWHERE*2\nFC = ALSO_NOWHERE\nRETURN = FA\n",
                     3,
                     {"!\tLine 2 - syntax error (NOWHERE*2) ! Variable 'NOWHERE' is not found. "
                      "(12)",
                      "!\tLine 3 - syntax error (ALSO_NOWHERE) ! Variable 'ALSO_NOWHERE' is not "
                      "found. (12)",
                      "Can not save a function with error !\tA function has an error !"},
                     1,
                     {"grid"}},
        // With every argument 1 the root is of -1.
        refused_save{"FailsForArgumentsOne",
                     "TAX",
                     "RETURN = SQRT(ARGUMENT1-2)\n",
                     0,
                     {"!\tLine 1 - syntax error (SQRT(ARGUMENT1-2)) ! Function SQRT: argument 1 "
                      "must not be negative. (11)",
                      "Can not save a function with error !\tA function has an error !"},
                     0,
                     {"grid"}},
        // The RETURN line was deleted: the current line stays where it was.
        refused_save{
            "NoReturnLine", "TAX", "FA = ARGUMENT1\nFB = FA*2\nFC = FB\n", 2, {no_return}, 2, {}}),
    [](const auto& info) { return std::string(info.param.case_name); });

TEST_F(FunctionDocument, AFunctionFailingOnlyForOtherArgumentsIsStored) {
    // SQRT(ARGUMENT1-1) fails for arguments below 1 only; the checks try
    // the arguments all 1.
    store("ROOT", "RETURN = SQRT(ARGUMENT1-1)\n");
    EXPECT_THAT(fx.prompter().lines(), IsEmpty());
    EXPECT_THAT(stored_names(), ElementsAre("UDF_ROOT"));
}

TEST_F(FunctionDocument, AReturnLineCountsWhateverItsCaseAndBlanks) {
    store("ID", "FA = ARGUMENT1\n  return = FA\n");
    EXPECT_THAT(fx.prompter().lines(), IsEmpty());
    EXPECT_THAT(stored_names(), ElementsAre("UDF_ID"));
}

TEST(FunctionName, LettersAndDigitsAtMostSixtySix) {
    struct row {
        std::string name;
        std::string problem;
    };
    const std::string letters = "A function name can have only letters and digits !";
    const std::vector<row> rows = {
        {"TAX", ""},
        {"AREA2", ""},
        {"2X", ""},
        {std::string(66, 'A'), ""},
        {std::string(67, 'A'), "A function name can have at most 66 characters !"},
        {"A_B", letters},
        {"A B", letters},
        {"NET-PRICE", letters},
        {"\xc3\x84RA", letters},  // a letter beyond ASCII: no name of the evaluator
    };
    for (const row& r : rows) EXPECT_EQ(function_name_problem(r.name), r.problem) << r.name;
}

TEST_F(FunctionDocument, TheNameBoxPutsCapitalsAndRefusesOtherCharacters) {
    rename("  Net2  ");
    EXPECT_EQ(doc.Name_.Value, "NET2");
    doc.Name_.GotFocus();
    doc.Name_.Value = "net price";
    EXPECT_FALSE(doc.Name_.LostFocus());
    // The old value is back and the message was shown.
    EXPECT_EQ(doc.Name_.Value, "NET2");
    EXPECT_THAT(fx.prompter().lines(),
                ElementsAre("!\tA function name can have only letters and digits !"));
}

TEST_F(FunctionDocument, LoadShowsTheNameWithoutUdfAndTheStoredLines) {
    const std::string ident = store("AREA", "FA = ARGUMENT1*ARGUMENT2\nRETURN = FA\n");
    doc._CM_New();
    ASSERT_EQ(doc.Calculation.size(), 8u);
    ASSERT_TRUE(doc.Load_Chosen(ident));
    EXPECT_EQ(doc.Name_.Value, "AREA");
    ASSERT_EQ(doc.Calculation.size(), 2u);
    EXPECT_EQ(doc.Calculation.line(0).EXPRESSION, "ARGUMENT1*ARGUMENT2");
    EXPECT_EQ(trimmed(doc.Calculation.Ident()), ident);
    EXPECT_FALSE(doc.ThisIs_Blank);
    EXPECT_FALSE(doc.Modified);
    EXPECT_FALSE(doc.Name_.Enabled);
}

TEST_F(FunctionDocument, RenamingAfterADoubleClickStoresTheNewNameUnderTheSameIdentifier) {
    const std::string ident = store("AREA");
    ASSERT_FALSE(doc.Name_.Enabled);
    doc.name_label_double_click();
    EXPECT_TRUE(doc.Name_.Enabled);
    EXPECT_THAT(window.events, ElementsAre("name box"));
    rename("surface");
    EXPECT_TRUE(doc.Modified);
    doc.name_box_left();
    EXPECT_FALSE(doc.Name_.Enabled);
    doc._CM_Save();
    EXPECT_THAT(stored_names(), ElementsAre("UDF_SURFACE"));
    EXPECT_EQ(trimmed(doc.Calculation.Ident()), ident);
}

TEST_F(FunctionDocument, TheNameBoxOfANewFunctionStaysEnabledWhenLeft) {
    rename("TAX");
    doc.name_box_left();
    EXPECT_TRUE(doc.Name_.Enabled);
}

TEST_F(FunctionDocument, DeleteEmptiesTheThreeTablesAndShowsANewTemplate) {
    // A function with an expression long enough for continuation rows.
    std::string sum = "ARGUMENT1";
    while (sum.size() < 190) sum += "+ARGUMENT1";
    const std::string long_sheet = "FA = " + sum + "\nRETURN = FA\n";
    const std::string kept = store("KEEP");
    doc._CM_New();
    const std::string gone = store("GONE", long_sheet.c_str());
    ASSERT_GT(records_of(tables::numora_functions_expressions, gone), 0);
    fx.prompter().answer_yes();
    doc.Menu_Selected("DELETE");
    EXPECT_THAT(fx.prompter().lines(), ElementsAre("Confirm !\tDelete a current document ?"));
    for (const char* table : {tables::numora_functions_headers, tables::numora_functions_items,
                              tables::numora_functions_expressions})
        EXPECT_EQ(records_of(table, gone), 0) << table;
    EXPECT_EQ(records_of(tables::numora_functions_items, kept), 2);
    EXPECT_THAT(stored_names(), ElementsAre("UDF_KEEP"));
    EXPECT_TRUE(doc.ThisIs_Blank);
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(doc.Calculation.size(), 8u);
    EXPECT_TRUE(doc.Name_.Value.empty());
}

TEST_F(FunctionDocument, DeclinedDeleteKeepsTheFunction) {
    const std::string ident = store("KEEP");
    fx.prompter().answer_no();
    doc.Menu_Selected("DELETE");
    EXPECT_EQ(records_of(tables::numora_functions_headers, ident), 1);
    EXPECT_FALSE(doc.ThisIs_Blank);
}

TEST_F(FunctionDocument, CommandsReachTheFrameworkAndWhatTheWindowAdds) {
    EXPECT_TRUE(doc.has_command("NEW"));
    EXPECT_TRUE(doc.has_command("SAVE"));
    EXPECT_TRUE(doc.has_command("DELETE"));
    // No window lists the functions here, so there is no Open.
    EXPECT_FALSE(doc.has_command("OPEN"));
    EXPECT_FALSE(doc.has_command("DELETE_LINE"));
    int deleted = 0;
    doc.add_command("DELETE_LINE", [&] { ++deleted; });
    EXPECT_TRUE(doc.has_command("DELETE_LINE"));
    doc.Menu_Selected("DELETE_LINE");
    doc.Menu_Selected("NO_SUCH_COMMAND");
    doc.Menu_Selected("OPEN");
    EXPECT_EQ(deleted, 1);

    write("TAX", tax_sheet);
    doc.Menu_Selected("SAVE");
    EXPECT_THAT(stored_names(), ElementsAre("UDF_TAX"));
    // New on a changed function asks first; Cancel keeps it.
    doc.Calculation.set_modified();
    fx.prompter().answer_next(answer::cancel);
    doc.Menu_Selected("NEW");
    EXPECT_EQ(doc.Name_.Value, "TAX");
    EXPECT_THAT(fx.prompter().lines(), ElementsAre("Document was modified !\tSave changes ?"));
}

TEST_F(FunctionDocument, CloseAsksAboutChangesAndClosesTheWindowWhenItMay) {
    write("TAX", tax_sheet);
    window.events.clear();
    fx.prompter().answer_next(answer::cancel);
    EXPECT_FALSE(doc.CM_Close_Click());
    EXPECT_THAT(window.events, IsEmpty());
    fx.prompter().answer_no();
    EXPECT_TRUE(doc.CM_Close_Click());
    EXPECT_THAT(window.events, ElementsAre("close"));
    EXPECT_THAT(stored_names(), IsEmpty());
}

TEST_F(FunctionDocument, ThePickerOfItsSheetListsEveryOtherFunctionAndNoEditorRow) {
    store("TAX");
    doc._CM_New();
    const std::string area = store("AREA");
    doc._CM_New();
    store("ZONE");
    ASSERT_TRUE(doc.Load_Chosen(area));

    auto listed = [this] {
        EXPECT_TRUE(doc.Calculation.insert_function());
        std::vector<std::string> names;
        bool editor_row = false;
        for (const function_row& r : doc.Calculation.allfunctions()) {
            if (r.NAME.starts_with("UDF_")) names.push_back(r.NAME);
            editor_row |= r.COMMENTS == "Create or edit user-defined functions ...";
        }
        EXPECT_FALSE(editor_row);
        return names;
    };
    EXPECT_THAT(listed(), ElementsAre("UDF_TAX()", "UDF_ZONE()"));
    // Renamed but not saved yet: the function is still left out by its
    // identifier, and so is the function whose name it takes now.
    rename("TAX");
    EXPECT_THAT(listed(), ElementsAre("UDF_ZONE()"));
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// Line editing of the sheet: insertions, moves, deletion, the function
// picker's insertion, the keys of the expression cell and the rules of
// leaving a cell.
#include "sheet/line_editing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/tablestore/database.h"
#include "support/app_folders.h"
#include "support/sheet_harness.h"

namespace numora {
namespace {

using ::testing::ElementsAre;

// Records what the sheet tells the grid and the document.
struct recording_observer : sheet_observer {
    // The counters add up until start() resets them, so a test that begins with start() reads what
    // its own edits caused.
    int modified = 0;
    int refreshed = 0;
    int changes = 0;
    // Rows count from 0. Tests compare the whole list, so a second, unwanted focus request fails
    // them as well.
    std::vector<std::pair<std::size_t, sheet_column>> focus;
    void sheet_modified() override { ++modified; }
    void refresh_buttons() override { ++refreshed; }
    void lines_changed(std::size_t, std::size_t) override { ++changes; }
    void focus_cell(std::size_t row, sheet_column column) override {
        focus.emplace_back(row, column);
    }
};

// Gives each test a sheet with an observer already listening. A test loads its lines with start(),
// makes one edit or more through sheet_, and then compares the lines, the current row and what
// seen_ recorded.
class LineEditing : public testing::sheet_test {
protected:
    // The folder is handed on to the base for tests that need the program's data files;
    // FunctionPicker passes the source tree.
    explicit LineEditing(std::filesystem::path program_folder = {})
        : sheet_test(std::move(program_folder)), listening_(sheet_.subscribe(seen_)) {}

    // Loads the lines, computes them, and makes a line (1-based) current.
    void start(std::string_view text, std::size_t current_line = 1) {
        // The order matters: computing may box messages and notifies the observer, so both records
        // are cleared after it. Choosing the current cell refreshes the buttons, so that counter
        // is cleared last.
        compute(text);
        prompter_.clear();
        // Assigning into the same object keeps its address, so the subscription made in the
        // constructor stays good.
        seen_ = {};
        sheet_.set_current_cell(current_line - 1, sheet_column::expression);
        seen_.refreshed = 0;
    }
    std::vector<std::string> expressions() const {
        std::vector<std::string> out;
        for (const auto& l : sheet_.lines()) out.push_back(l.EXPRESSION);
        return out;
    }

    // Declared before the subscription, so it exists when the constructor subscribes it and is
    // destroyed after the subscription has ended.
    recording_observer seen_;
    subscription listening_;
};

// --- insertions ---------------------------------------------------------------------

TEST_F(LineEditing, AVariableLineGoesBelowTheCurrentLineWithTheNextName) {
    start("A = 1\nB = 2\n", 1);
    sheet_.insert_line();
    // A and B are taken, so the new line is named C although it stands above B.
    EXPECT_THAT(names(), ElementsAre("A", "C", "B"));
    EXPECT_EQ(sheet_.current(), 1u);
    EXPECT_THAT(seen_.focus, ElementsAre(std::pair{std::size_t{1}, sheet_column::expression}));
    // insert_line() does not mark the document itself; expression_enter(), which adds the same
    // kind of line, does.
    EXPECT_EQ(seen_.modified, 0);
    EXPECT_EQ(seen_.changes, 0);  // no recalculation
    EXPECT_GE(seen_.refreshed, 1);
}

// There is no current line to go below, so the first insertion becomes row 0 and the second
// follows it. The text line is the one with the empty name.
TEST_F(LineEditing, InsertionsIntoAnEmptySheetAppend) {
    sheet_.insert_line();
    sheet_.insert_comments();
    EXPECT_THAT(names(), ElementsAre("A", ""));
    EXPECT_EQ(sheet_.current(), 1u);
}

TEST_F(LineEditing, ATextLineGoesBelowTheCurrentLine) {
    start("A = 1\nB = 2\n", 1);
    sheet_.insert_comments();
    EXPECT_THAT(names(), ElementsAre("A", "", "B"));
    EXPECT_EQ(sheet_.current(), 1u);
    EXPECT_THAT(seen_.focus, ElementsAre(std::pair{std::size_t{1}, sheet_column::expression}));
    EXPECT_EQ(seen_.modified, 0);
}

TEST_F(LineEditing, TheIfConstructionIsAppendedWithOneNameTwice) {
    start("A = 1\nB = 2\n", 1);
    sheet_.insert_if_else();
    EXPECT_THAT(names(), ElementsAre("A", "B", "IF", "C", "ELSE", "C", "ENDIF"));
    EXPECT_EQ(sheet_.current(), 3u);
    EXPECT_THAT(seen_.focus, ElementsAre(std::pair{std::size_t{3}, sheet_column::expression}));
    EXPECT_EQ(seen_.modified, 0);
    // The IF is inserted with an empty condition; the recalculation below fills in "YES", so the
    // first branch is the one computed.
    EXPECT_EQ(line(3).EXPRESSION, "");
    sheet_.calc_line();
    EXPECT_EQ(line(3).EXPRESSION, "YES");
    // The ELSE branch is skipped and keeps the name as it was.
    EXPECT_THAT(names(), ElementsAre("A", "B", "IF", "   C", "ELSE", "C", "ENDIF"));
}

// --- moves ----------------------------------------------------------------------------

struct move_case {
    const char* name;
    const char* sheet;
    std::size_t current;  // 1-based
    bool up;
    // The value the call must return. False also stands for no change of the current row, no mark
    // and no notification.
    bool moved;
    std::vector<std::string> names_after;  // blanks removed
};

// Runs each case through start() and one move, with the line to move made current first.
class Moves : public LineEditing, public ::testing::WithParamInterface<move_case> {};

TEST_P(Moves, SwapWithTheNeighbourUnlessTheBlockWouldBreak) {
    const move_case& c = GetParam();
    start(c.sheet, c.current);
    const bool moved = c.up ? sheet_.move_up() : sheet_.move_down();
    EXPECT_EQ(moved, c.moved);
    std::vector<std::string> after;
    // A recalculation indents names inside a block, so blanks are taken out before the order is
    // compared.
    for (const auto& n : names()) after.push_back(without_blanks(n));
    EXPECT_EQ(after, c.names_after);
    if (moved) {
        const std::size_t at = c.up ? c.current - 2 : c.current;
        EXPECT_EQ(sheet_.current(), at);
        EXPECT_EQ(seen_.modified, 1);
        EXPECT_GE(seen_.changes, 2);  // the swap and the recalculation
        EXPECT_THAT(seen_.focus, ElementsAre(std::pair{at, sheet_column::expression}));
    } else {
        EXPECT_EQ(sheet_.current(), c.current - 1);
        EXPECT_EQ(seen_.modified, 0);
        // A refused move must not recalculate either, and a recalculation would be counted here.
        EXPECT_EQ(seen_.changes, 0);
    }
    EXPECT_TRUE(messages().empty());
}

// A variable line stands between the control lines, so an ELSE or ENDIF has something it may pass.
const char* const block = "IF\tYES\nX = 1\nELSE\nX = 2\nENDIF\n";
// Control lines touch here, so a single step brings a line against its own partner or against the
// next block.
const char* const empty_block = "IF\tYES\nELSE\nENDIF\nIF\tYES\nENDIF\n";
const char* const block_and_more = "IF\tYES\nX = 1\nELSE\nX = 2\nENDIF\nY = 3\n";

INSTANTIATE_TEST_SUITE_P(
    LineEditing, Moves,
    ::testing::Values(
        move_case{"FirstLineUp", "A = 1\nB = 2\n", 1, true, false, {"A", "B"}},
        move_case{"LastLineDown", "A = 1\nB = 2\n", 2, false, false, {"A", "B"}},
        move_case{"VariableLinesSwap", "A = 1\nB = 2\n", 2, true, true, {"B", "A"}},
        move_case{"ElseUpUnderItsIf",
                  empty_block,
                  2,
                  true,
                  false,
                  {"IF", "ELSE", "ENDIF", "IF", "ENDIF"}},
        move_case{"IfDownOverItsElse",
                  empty_block,
                  1,
                  false,
                  false,
                  {"IF", "ELSE", "ENDIF", "IF", "ENDIF"}},
        move_case{"EndifUpUnderItsElse",
                  empty_block,
                  3,
                  true,
                  false,
                  {"IF", "ELSE", "ENDIF", "IF", "ENDIF"}},
        move_case{"IfDownOverItsEndif",
                  empty_block,
                  4,
                  false,
                  false,
                  {"IF", "ELSE", "ENDIF", "IF", "ENDIF"}},
        move_case{"EndifUpUnderItsIf",
                  empty_block,
                  5,
                  true,
                  false,
                  {"IF", "ELSE", "ENDIF", "IF", "ENDIF"}},
        move_case{"EndifDownOverAnIf",
                  empty_block,
                  3,
                  false,
                  true,
                  {"IF", "ELSE", "IF", "ENDIF", "ENDIF"}},
        move_case{
            "VariableLineUpPastAnIf", block, 2, true, true, {"X", "IF", "ELSE", "X", "ENDIF"}},
        move_case{
            "ElseUpOverAVariableLine", block, 3, true, true, {"IF", "ELSE", "X", "X", "ENDIF"}},
        move_case{"EndifDownPastAVariableLine",
                  block_and_more,
                  5,
                  false,
                  true,
                  {"IF", "X", "ELSE", "X", "Y", "ENDIF"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty sheet has no current line, so both calls must return before they touch any row.
TEST_F(LineEditing, NoMoveWithoutLines) {
    EXPECT_FALSE(sheet_.move_up());
    EXPECT_FALSE(sheet_.move_down());
    EXPECT_EQ(seen_.modified, 0);
}

TEST_F(LineEditing, AMovedLineIsRecalculatedInItsNewPlace) {
    // Sum() adds the results above its own line. B is 2 at first; once C stands above it, B is 2+5
    // = 7, which shows that the move recalculated.
    start("A = 2\nB = Sum()\nC = 5\n", 3);
    ASSERT_TRUE(sheet_.move_up());
    EXPECT_THAT(names(), ElementsAre("A", "C", "B"));
    EXPECT_EQ(result(3), 7);
    // Every field moves with the line.
    EXPECT_EQ(line(2).EXPRESSION, "5");
    EXPECT_EQ(line(2).RESULT, 5);
}

// --- deletion -------------------------------------------------------------------------

TEST_F(LineEditing, DeletingAsksAndRecalculatesOnYes) {
    start("A = 2\nB = 3\nC = Sum()\n", 2);
    // The answer has to be set beforehand, because delete_line() asks its question and acts on the
    // reply within the one call.
    prompter_.answer_yes();
    EXPECT_TRUE(sheet_.delete_line());
    EXPECT_THAT(messages(), ElementsAre("Confirm !\tDelete current line ?"));
    EXPECT_EQ(prompter_.messages()[0].kind, "yes_no");
    EXPECT_THAT(names(), ElementsAre("A", "C"));
    // C was 2+3 = 5 with B above it and is 2 without.
    EXPECT_EQ(result(2), 2);
    EXPECT_EQ(seen_.modified, 0);  // the button or menu marks it
}

TEST_F(LineEditing, NoToTheQuestionChangesNothing) {
    start("A = 2\nB = 3\n", 2);
    prompter_.answer_no();
    EXPECT_FALSE(sheet_.delete_line());
    EXPECT_THAT(names(), ElementsAre("A", "B"));
    EXPECT_EQ(seen_.changes, 0);
}

// Deleting does not look after blocks as moving does: the IF goes and its ENDIF stays behind.
TEST_F(LineEditing, AnyLineMayBeDeletedAloneAndAnEmptySheetAsksNothing) {
    start("IF\tYES\nX = 1\nENDIF\n", 1);
    prompter_.answer_yes();
    EXPECT_TRUE(sheet_.delete_line());
    EXPECT_THAT(names(), ElementsAre("X", "ENDIF"));
    // Takes the first deletion's question out of the record, so that the last check sees whether
    // the empty sheet asked anything.
    prompter_.clear();
    sheet_.zap();
    EXPECT_FALSE(sheet_.delete_line());
    EXPECT_TRUE(messages().empty());
}

// --- the function picker ----------------------------------------------------------------

struct skeleton_case {
    // The function as the picker lists it, with its parameter names.
    const char* entry;
    // What goes into the expression: the same call with empty places for the arguments.
    const char* call;
};

class Skeletons : public ::testing::TestWithParam<skeleton_case> {};

TEST_P(Skeletons, KeepOnlyCommasAndParentheses) {
    EXPECT_EQ(function_call_skeleton(GetParam().entry), GetParam().call);
}

// Blanks around the entry go, and the name up to the first "(" stays. Of "F(g(x), y)" the inner
// "(" is dropped with the names but its ")" is kept, which gives "F(),)". Entries without a ")"
// come back as they are: "PI", "F(a" and "F(".
INSTANTIATE_TEST_SUITE_P(
    LineEditing, Skeletons,
    ::testing::Values(skeleton_case{"NAME(a, b)", "NAME(,)"},
                      skeleton_case{"  SUM(pattern, from, to)  ", "SUM(,,)"},
                      skeleton_case{"UDF_TAX()", "UDF_TAX()"},
                      skeleton_case{"JULIAN_DAY(yyyy, mm, dd)", "JULIAN_DAY(,,)"},
                      skeleton_case{"F(g(x), y)", "F(),)"}, skeleton_case{"PI", "PI"},
                      skeleton_case{"F(a", "F(a"}, skeleton_case{"F(", "F("}));

TEST_F(LineEditing, APickedFunctionGoesInAtTheCaretWithTheCaretAfterTheParenthesis) {
    start("A = 1\nB = 2\n", 2);
    // Caret 2 lies between "+" and "*". The skeleton "MAX(,,)" goes in there, and the caret moves
    // by the 4 characters of "MAX(" to 6, ready for the first argument.
    EXPECT_EQ(sheet_.ins_func("MAX(pattern, from, to)", "A+*2", 2), (text_edit{"A+MAX(,,)*2", 6}));
    // The sheet is marked at once, although the new text exists only in the returned edit until
    // the cell is left.
    EXPECT_EQ(seen_.modified, 1);
    EXPECT_EQ(line(2).EXPRESSION, "2");  // stored when the cell is left
    EXPECT_EQ(seen_.changes, 0);
}

// A caret past the end counts as the end: for 99 in "1" the call goes in at 1, and the 8
// characters of "UDF_TAX(" put the caret at 9.
TEST_F(LineEditing, TheCaretStaysWithinTheTextAndOnWholeCharacters) {
    start("A = 1\n", 1);
    // A call without "(" leaves the caret after it.
    EXPECT_EQ(sheet_.ins_func("UDF_TAX()", "1", 99), (text_edit{"1UDF_TAX()", 9}));
    // With no parenthesis to stop after, the caret goes behind the name: 1+2 = 3.
    EXPECT_EQ(sheet_.ins_func("PI", "1", 1), (text_edit{"1PI", 3}));
    // "\xC3\xA9" is one character of two bytes; a caret inside it moves to its start.
    EXPECT_EQ(sheet_.ins_func("ABS(x)", "\xC3\xA9", 1), (text_edit{"ABS()\xC3\xA9", 4}));
    EXPECT_EQ(line(1).EXPRESSION, "1");
}

// A choice of blanks alone counts as no choice, so neither the text nor the modified mark changes.
TEST_F(LineEditing, AnEmptyChoiceInsertsNothing) {
    start("A = 1\n", 1);
    EXPECT_EQ(sheet_.ins_func("  ", "1", 1), std::nullopt);
    EXPECT_EQ(seen_.modified, 0);
    EXPECT_EQ(line(1).EXPRESSION, "1");
}

TEST_F(LineEditing, ACallThatDoesNotFitIsNotInserted) {
    start("A = 1\n", 1);
    // The field holds 200 characters, and 195 plus the 7 of "SUM(,,)" would make 202. The call is
    // refused whole, since a cut one would leave a broken expression.
    EXPECT_EQ(sheet_.ins_func("SUM(pattern, from, to)", std::string(195, '1'), 195), std::nullopt);
    EXPECT_EQ(seen_.modified, 0);
    sheet_.zap();
    EXPECT_EQ(sheet_.ins_func("SUM()", "", 0), std::nullopt);  // no current line
}

// Both lists are given out of order and come out sorted by name, each within its own part. Two
// catalogue rows, the heading, two user functions and the editor's row make 6.
TEST(AllFunctions, CatalogueHeadingUserFunctionsAndTheEditorRow) {
    const std::vector<catalogue_function> catalogue = {{"SUM(pattern)", "Sum"},
                                                       {"ABS(x)", "Absolute"}};
    const std::vector<stored_function> stored = {{"ID2", "UDF_TAX"}, {"ID1", "UDF_AREA  "}};
    const auto rows = build_allfunctions(catalogue, stored, false, "");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].NAME, "ABS(x)");
    EXPECT_EQ(rows[0].COMMENTS, "Absolute");
    EXPECT_EQ(rows[1].NAME, "SUM(pattern)");
    EXPECT_EQ(rows[2].NAME, "");
    EXPECT_EQ(rows[2].COMMENTS, "User-defined functions:");
    // A user function keeps its stored key. Blanks after its name are removed before "()" is
    // added.
    EXPECT_EQ(rows[3], (function_row{"ID1", "UDF_AREA()", ""}));
    EXPECT_EQ(rows[4], (function_row{"ID2", "UDF_TAX()", ""}));
    EXPECT_EQ(rows[5].NAME, "");
    EXPECT_EQ(rows[5].COMMENTS, "Create or edit user-defined functions ...");
    // Catalogue functions have no stored key, so the builder gives them one of 10 characters; the
    // keys must differ for rows to be told apart.
    EXPECT_EQ(rows[0].IDENT.size(), 10u);
    EXPECT_NE(rows[0].IDENT, rows[1].IDENT);
}

TEST(AllFunctions, AFunctionsSheetLeavesOutTheFunctionBeingEditedAndTheEditorRow) {
    const std::vector<stored_function> stored = {{"ID1", "UDF_AREA"}, {"ID2", "UDF_TAX"}};
    // "tax " still means UDF_TAX: the prefix is missing, the letters are small and a blank
    // follows. Without that row and the editor's row, three are left: ABS, the heading and
    // UDF_AREA.
    const auto rows = build_allfunctions({{"ABS(x)", "Absolute"}}, stored, true, "tax ");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].COMMENTS, "User-defined functions:");
    EXPECT_EQ(rows[2].NAME, "UDF_AREA()");
}

// The picker over the catalogue and the user-defined functions of the data
// folder.
class FunctionPicker : public LineEditing {
protected:
    // The catalogue is read from data/functions.tsv below the program folder, here the source
    // tree.
    FunctionPicker() : LineEditing(NUMORA_SOURCE_DIR) {}

    // Builds a data folder in a temporary place, points the registry at it and fills the database
    // before the session that will read it is made.
    void SetUp() override {
        data_ = folder_.path() / "DATA";
        std::filesystem::create_directories(data_);
        registry_.set_text("HOLLINSET_Path", data_.string() + "/");
        tablestore::open_options o;
        // The folder is new, so opening has to create the database file.
        o.create = true;
        auto db = tablestore::database::open(data_ / "numora.db", o);
        ASSERT_TRUE(db) << db.error().message;
        ASSERT_TRUE(create_missing_tables(*db, database_kind::data));
        // Stored in the reverse order of names and keys, so a sorted list cannot come from the
        // order of storage.
        ASSERT_TRUE(db->insert("numora_functions_headers", {{"IDENT", value::of_text("F000000002")},
                                                            {"NAME", value::of_text("UDF_TAX")}}));
        ASSERT_TRUE(db->insert("numora_functions_headers", {{"IDENT", value::of_text("F000000001")},
                                                            {"NAME", value::of_text("UDF_AREA")}}));
        session_ = std::make_shared<es_data_session>(registry_, prompter_);
        form_.emplace(session_);
        sheet_.set_table_access(&*form_);
    }
    // The sheet belongs to the base class and outlives form_, so it must give up its pointer
    // before form_ is destroyed.
    void TearDown() override { sheet_.set_table_access(nullptr); }

    // Declared first and so destroyed last: the folder is still there while the session and the
    // form are taken down.
    testing::temp_folder folder_;
    std::filesystem::path data_;
    std::shared_ptr<es_data_session> session_;
    std::optional<es_form_data> form_;
};

TEST_F(FunctionPicker, ListsTheCatalogueAndTheUserFunctions) {
    start("A = 1\n", 1);
    ASSERT_TRUE(sheet_.insert_function());
    const std::vector<function_row>& shown = sheet_.allfunctions();
    ASSERT_FALSE(shown.empty());
    const auto catalogue =
        load_function_catalogue(std::string(NUMORA_SOURCE_DIR) + "/data/functions.tsv");
    ASSERT_TRUE(catalogue);
    // The 4 further rows are the heading, the two user functions and the row for the function
    // editor.
    ASSERT_EQ(shown.size(), catalogue->size() + 4);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.begin() + catalogue->size(),
                               [](const auto& a, const auto& b) { return a.NAME < b.NAME; }));
    const std::size_t heading = catalogue->size();
    EXPECT_EQ(shown[heading].COMMENTS, "User-defined functions:");
    EXPECT_EQ(shown[heading + 1], (function_row{"F000000001", "UDF_AREA()", ""}));
    EXPECT_EQ(shown[heading + 2], (function_row{"F000000002", "UDF_TAX()", ""}));
    EXPECT_EQ(shown.back().COMMENTS, "Create or edit user-defined functions ...");
    EXPECT_FALSE(session_->is_open("numora_functions_headers"));  // given back

    // The rows are also a table of the window's session, for the list dialogs.
    auto* db = session_->database_of("allfunctions");
    ASSERT_NE(db, nullptr);
    // The table must hold as many rows as the vector, so that a dialog reading the table offers
    // the same choice.
    auto count = db->count(session_->table_of("allfunctions"));
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, static_cast<std::int64_t>(shown.size()));
    EXPECT_EQ(seen_.modified, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(FunctionPicker, AFunctionsSheetHasNoRowForTheFunctionEditor) {
    sheet_.set_Function(true);
    ASSERT_TRUE(sheet_.insert_function());
    // The last row is a user function, so the editor's row, which would have followed it, is left
    // out.
    EXPECT_EQ(sheet_.allfunctions().back(), (function_row{"F000000002", "UDF_TAX()", ""}));
}

TEST_F(FunctionPicker, AMissingCatalogueOpensNothingAndSaysNothing) {
    // A second sheet is needed because the program folder is given at construction; the temporary
    // folder holds no catalogue.
    e_calculator_items elsewhere(prompter_, registry_, clock_, folder_.path());
    elsewhere.set_table_access(&*form_);
    EXPECT_FALSE(elsewhere.insert_function());
    EXPECT_TRUE(elsewhere.allfunctions().empty());
    // The failure comes before the table for the list dialogs is opened, so nothing is left to
    // close.
    EXPECT_FALSE(session_->is_open("allfunctions"));
    EXPECT_TRUE(messages().empty());
}

// --- keys of the expression cell ----------------------------------------------------------

TEST_F(LineEditing, EnterAtTheEndOfAVariableLineAddsANamedLineBelow) {
    start("A = 1\nB = 2\n", 1);
    // Caret 1 is the end of "1", which is what makes Enter add a line instead of just going on.
    sheet_.expression_enter(0, "1", 1);
    EXPECT_THAT(names(), ElementsAre("A", "C", "B"));
    EXPECT_THAT(expressions(), ElementsAre("1", "", "2"));
    EXPECT_EQ(sheet_.current(), 1u);
    EXPECT_THAT(seen_.focus, ElementsAre(std::pair{std::size_t{1}, sheet_column::expression}));
    // Enter marks the sheet, unlike insert_line(), which leaves that to its caller.
    EXPECT_EQ(seen_.modified, 1);
}

TEST_F(LineEditing, EnterWithTextAfterTheCaretGoesToTheNextLine) {
    start("A = 1+2\nIF\tYES\nB = 2\n", 1);
    // "+2" follows the caret, so Enter adds no line and does not split the expression; it goes to
    // the row below.
    sheet_.expression_enter(0, "1+2", 1);
    EXPECT_EQ(sheet_.size(), 3u);
    EXPECT_EQ(sheet_.current(), 1u);
    EXPECT_THAT(seen_.focus, ElementsAre(std::pair{std::size_t{1}, sheet_column::expression}));
    // A control line goes on to the next line wherever the caret is.
    seen_.focus.clear();
    sheet_.expression_enter(1, "YES", 3);
    EXPECT_EQ(sheet_.size(), 3u);
    EXPECT_THAT(seen_.focus, ElementsAre(std::pair{std::size_t{2}, sheet_column::expression}));
    // On the last line the cell stays where Enter took it.
    seen_.focus.clear();
    // There is no row below, so the focus moves within the row, to the comments.
    sheet_.expression_enter(2, "2", 0);
    EXPECT_EQ(sheet_.size(), 3u);
    EXPECT_THAT(seen_.focus, ElementsAre(std::pair{std::size_t{2}, sheet_column::comments}));
    EXPECT_EQ(seen_.modified, 0);
}

TEST_F(LineEditing, EnterInATextLineSplitsItsText) {
    start("Hello world\nA = 1\n", 1);
    // The text is cut at 6, after the blank. The first part loses that blank and is stored as
    // "Hello", and "world" becomes a text line of its own.
    sheet_.expression_enter(0, "Hello world", 6);
    EXPECT_THAT(names(), ElementsAre("", "", "A"));
    EXPECT_THAT(expressions(), ElementsAre("Hello", "world", "1"));
    EXPECT_EQ(sheet_.current(), 1u);
    EXPECT_THAT(seen_.focus, ElementsAre(std::pair{std::size_t{1}, sheet_column::expression}));
    EXPECT_EQ(seen_.modified, 1);
    // At the end of the text, an empty text line follows.
    sheet_.expression_enter(1, "world", 5);
    // Nothing is left to carry over from the end of the text, yet a line is added, ready for
    // typing.
    EXPECT_THAT(expressions(), ElementsAre("Hello", "world", "", "1"));
}

TEST_F(LineEditing, TabIndentsTextLinesOnly) {
    start("Heading\nA = 1\n", 1);
    // Tab puts in three blanks at the caret and moves it behind them, from 0 to 3 here and from 4
    // to 7 below.
    EXPECT_EQ(sheet_.expression_tab(0, "Heading", 0), (text_edit{"   Heading", 3}));
    EXPECT_EQ(sheet_.expression_tab(0, "Heading", 4), (text_edit{"Head   ing", 7}));
    EXPECT_EQ(sheet_.expression_tab(1, "1", 1), std::nullopt);
    const std::string full(200, 'x');
    // A full field of 200 returns the text and caret unchanged, which differs from the empty
    // result for a line that is not a text line.
    EXPECT_EQ(sheet_.expression_tab(0, full, 10), (text_edit{full, 10}));
    EXPECT_EQ(seen_.modified, 0);
}

TEST_F(LineEditing, DeleteAtTheEndJoinsTheNextTextLine) {
    start("First part\nsecond part\nA = 1\n", 1);
    // The joined text is only returned, for the cell being edited. The sheet's own line keeps
    // "First part" until the cell is left, while the line below is removed at once.
    EXPECT_EQ(sheet_.join_next_line(0, "First part", 10), "First part  second part");
    EXPECT_THAT(expressions(), ElementsAre("First part", "1"));
    EXPECT_EQ(seen_.modified, 1);
    // The next line is no text line: nothing is joined.
    EXPECT_EQ(sheet_.join_next_line(0, "First part", 10), std::nullopt);
    // Nor when text follows the caret, or on the last line.
    EXPECT_EQ(sheet_.join_next_line(0, "First part", 4), std::nullopt);
    // Row 1 is now the last one, so there is nothing to join.
    EXPECT_EQ(sheet_.join_next_line(1, "1", 1), std::nullopt);
    EXPECT_EQ(sheet_.size(), 2u);
}

TEST_F(LineEditing, AJoinTakesWhatFitsIntoTheField) {
    const std::string long_text(190, 'a');
    auto text_line = [](std::string t) {
        line_record l;
        l.EXPRESSION = std::move(t);
        return l;
    };
    sheet_.assign_lines(
        {text_line(long_text), text_line("   abcdefghijkl"), text_line(""), text_line("end")});
    // 190 + 2 blanks + 8 characters make the 200 of the field.
    EXPECT_EQ(sheet_.join_next_line(0, long_text + "  ", 190), long_text + "  abcdefgh");
    // The leading blanks of the second line are dropped, 8 of its 12 letters are taken, and the
    // other 4 stay behind as a line of their own, so no text is lost.
    EXPECT_THAT(expressions(), ElementsAre(long_text, "ijkl", "", "end"));
    // No room left: nothing is joined.
    EXPECT_EQ(sheet_.join_next_line(0, long_text + "  abcdefgh", 200), std::nullopt);
    // A text with nothing in it goes, and nothing is added.
    EXPECT_EQ(sheet_.join_next_line(1, "ijkl", 4), "ijkl");
    // The empty line is removed although it had nothing to give; the returned text gets no
    // separating blanks.
    EXPECT_THAT(expressions(), ElementsAre(long_text, "ijkl", "end"));
    // The partial join and the removal of the empty line count, the refused join does not.
    EXPECT_EQ(seen_.modified, 2);
}

// It is the next line that has to be a text line; the line joined to may have a name.
TEST_F(LineEditing, AVariableLinesExpressionMayJoinATextLine) {
    start("B = 1\nnext\n", 1);
    EXPECT_EQ(sheet_.join_next_line(0, "1", 1), "1  next");
    EXPECT_EQ(sheet_.size(), 1u);
}

// --- leaving cells ------------------------------------------------------------------------

// Counts the recalculations of a sheet: each one announces every line.
struct pass_counter : sheet_observer {
    explicit pass_counter(const e_calculator_items& s) : sheet(s) {}
    void lines_changed(std::size_t first, std::size_t last) override {
        // The last row is included in the range, so a range from 0 to size-1 covers the sheet. In
        // a sheet of one line a single change would look the same as a recalculation.
        if (first == 0 && last + 1 == sheet.size()) ++passes;
    }
    // A reference, so the size is that of the sheet at the time of each notification, after lines
    // came or went.
    const e_calculator_items& sheet;
    std::size_t passes = 0;
};

// Adds a second observer that tells recalculations from changes of a single line, which the plain
// count in seen_ cannot do.
class Leaving : public LineEditing {
protected:
    Leaving() : counting_(sheet_.subscribe(counter_)) {}
    // A sheet of at least two lines, so that a recalculation, which
    // announces every line, differs from the change of the line left.
    void start_counted(std::string_view text, std::size_t current_line) {
        // The added line takes the last place, so line numbers used by a test stay those of its
        // own text.
        start(std::string(text) + "Z = 0\n", current_line);
        // start() has computed the sheet, and that pass was counted.
        counter_.passes = 0;
    }
    // Plays a whole visit to a cell, entering it and leaving it with the given text. Lines count
    // from 1 here.
    void type(std::size_t line_no, sheet_column column, std::string_view text) {
        sheet_.enter_cell(line_no - 1, column);
        sheet_.leave_cell(line_no - 1, column, text);
    }
    std::size_t recalculations() const { return counter_.passes; }

    // Members are made in the order of declaration, so the counter exists before it is subscribed
    // and outlives its subscription.
    pass_counter counter_{sheet_};
    subscription counting_;
};

TEST_F(Leaving, ANewNameIsPutInCapitalsAndRecalculated) {
    start_counted("A = 2\nB = A*3\n", 1);
    type(1, sheet_column::variable, "  price ");
    EXPECT_EQ(line(1).VARIABLE, "PRICE");
    EXPECT_EQ(recalculations(), 1u);
    // Renaming A does not rewrite the expressions that use it, so B now asks for a name that is
    // gone.
    EXPECT_THAT(messages(),
                ElementsAre("!\tLine 2 - syntax error (A*3) ! Variable 'A' is not found. (12)"));
    EXPECT_EQ(seen_.modified, 1);

    counter_.passes = 0;
    // The new text is trimmed and put in capitals before it is compared, so neither of these two
    // counts as a change.
    type(1, sheet_column::variable, " PRICE ");  // unchanged
    type(1, sheet_column::variable, "price");    // the same once in capitals
    EXPECT_EQ(recalculations(), 0u);
    EXPECT_EQ(seen_.modified, 1);

    type(1, sheet_column::variable, "");  // now a text line
    EXPECT_EQ(line(1).VARIABLE, "");
    EXPECT_EQ(seen_.modified, 2);
}

TEST_F(Leaving, AnIndentedNameLeftUnchangedKeepsItsIndentation) {
    start("IF\tYES\nA = 1\nENDIF\n", 2);
    // The three blanks come from the recalculation, which indents lines inside a block.
    ASSERT_EQ(line(2).VARIABLE, "   A");
    type(2, sheet_column::variable, "A");
    // The name is compared without its blanks and, being the same, is not written back; storing
    // "A" would lose the indentation.
    EXPECT_EQ(line(2).VARIABLE, "   A");
    EXPECT_EQ(seen_.modified, 0);
}

TEST_F(Leaving, AnExpressionIsPutInCapitalsAndRecalculated) {
    start_counted("A = 2\nB = 1\n", 2);
    // The blanks around the text go and the letters become capitals before it is stored and
    // computed: 2*3 = 6.
    type(2, sheet_column::expression, " a*3 ");
    EXPECT_EQ(line(2).EXPRESSION, "A*3");
    EXPECT_EQ(result(2), 6);
    EXPECT_EQ(recalculations(), 1u);
    EXPECT_EQ(seen_.modified, 1);

    counter_.passes = 0;
    type(2, sheet_column::expression, "A*3  ");
    type(2, sheet_column::expression, "a*3");
    EXPECT_EQ(recalculations(), 0u);
    EXPECT_EQ(seen_.modified, 1);
}

TEST_F(Leaving, AControlLinesConditionIsPutInCapitals) {
    start("IF\tYES\nX = 1\nENDIF\n", 1);
    type(1, sheet_column::expression, "no");
    EXPECT_EQ(line(1).EXPRESSION, "NO");
    // IF_OUT marks a line that the recalculation skips, so the new condition took effect when the
    // cell was left.
    EXPECT_TRUE(line(2).IF_OUT);
    EXPECT_EQ(seen_.modified, 1);
}

TEST_F(Leaving, ATextLineKeepsItsLettersAndIsNotRecalculated) {
    start_counted("Heading\n", 1);
    type(1, sheet_column::expression, "  Costs of May  ");
    // Blanks in front are part of a text line's layout and stay, unlike those of an expression;
    // the blanks at the end are dropped.
    EXPECT_EQ(line(1).EXPRESSION, "  Costs of May");
    EXPECT_EQ(recalculations(), 0u);
    EXPECT_EQ(seen_.modified, 1);
    type(1, sheet_column::expression, "  Costs of May");
    EXPECT_EQ(seen_.modified, 1);
    // Indenting counts as a change.
    type(1, sheet_column::expression, "     Costs of May");
    EXPECT_EQ(line(1).EXPRESSION, "     Costs of May");
    EXPECT_EQ(seen_.modified, 2);
}

TEST_F(Leaving, BeforeTheFunctionButtonTheTextIsOnlyAccepted) {
    start_counted("A = 1\n", 1);
    // While this is set, leaving the cell stores the text as typed, without capitals,
    // recalculation or mark. "a+" is half an expression, and computing it would report an error
    // before a function could be picked.
    sheet_.set_Mouse_on_functions(true);
    type(1, sheet_column::expression, "a+");
    EXPECT_EQ(line(1).EXPRESSION, "a+");
    EXPECT_EQ(recalculations(), 0u);
    EXPECT_EQ(seen_.modified, 0);
    sheet_.set_Mouse_on_functions(false);
}

TEST_F(Leaving, CommentsMarkModifiedWithoutRecalculating) {
    start_counted("A = 1\n", 1);
    type(1, sheet_column::comments, "net price");
    EXPECT_EQ(line(1).COMMENTS, "net price");
    EXPECT_EQ(recalculations(), 0u);
    EXPECT_EQ(seen_.modified, 1);
    // A blank at the end is no change, so the mark is not set a second time.
    type(1, sheet_column::comments, "net price ");
    EXPECT_EQ(seen_.modified, 1);
}

TEST_F(Leaving, ValuesRecalculateAndMarkModified) {
    start_counted("A\tVALUE1*2\n", 1);
    // VALUE[0] is what the expression reads as VALUE1: 5*2 = 10.
    type(1, sheet_column::value1, "5");
    EXPECT_EQ(line(1).VALUE[0], 5);
    EXPECT_EQ(result(1), 10);
    EXPECT_EQ(recalculations(), 1u);
    EXPECT_EQ(seen_.modified, 1);

    counter_.passes = 0;
    // The numbers are compared, not their texts, so another way to write 5 changes nothing.
    type(1, sheet_column::value1, "5.000");
    EXPECT_EQ(recalculations(), 0u);
    type(1, sheet_column::value2, "");  // empty is 0, as it was
    EXPECT_EQ(recalculations(), 0u);
    EXPECT_EQ(seen_.modified, 1);

    type(1, sheet_column::value3, "1.123456789");  // no number a value cell takes
    // With 9 decimals, 2 more than a value cell takes, the text is refused and the old value
    // stays.
    EXPECT_EQ(line(1).VALUE[2], 0);
    EXPECT_EQ(seen_.modified, 1);
}

TEST_F(Leaving, AValueTooLargeForTheFieldIsReportedAndNotStored) {
    start("A\tVALUE1*2\n", 1);
    type(1, sheet_column::value1, "-999999999999");
    // The old value stays and the user gets one message, so a number that does not fit is not cut
    // or rounded in silence.
    EXPECT_EQ(line(1).VALUE[0], 0);
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(seen_.modified, 0);
}

// --- buttons, inputs and sizes ----------------------------------------------------------

TEST_F(LineEditing, ButtonsFollowTheCurrentCell) {
    // With no line in the sheet, all three buttons are off.
    EXPECT_EQ(sheet_.button_states(), (sheet_button_states{false, false, false}));
    start("A = 1\n", 1);
    sheet_.set_current_cell(0, sheet_column::comments);
    // The first two buttons need the expression cell; the third is on in the comments cell too,
    // since there is a line.
    EXPECT_EQ(sheet_.button_states(), (sheet_button_states{false, false, true}));
    EXPECT_EQ(seen_.refreshed, 1);
    sheet_.set_current_cell(0, sheet_column::expression);
    // The public variables' button goes with the function button.
    EXPECT_EQ(sheet_.button_states(), (sheet_button_states{true, true, true}));
}

// The empty text is accepted so that a name can be cleared. Otherwise a letter comes first,
// letters, digits and underscores follow, and 30 characters are the limit.
TEST(LineInput, NamesBeginWithALetter) {
    EXPECT_TRUE(is_name_input(""));
    EXPECT_TRUE(is_name_input("A"));
    EXPECT_TRUE(is_name_input("price2"));
    EXPECT_TRUE(is_name_input("UDV_RATE"));
    EXPECT_TRUE(is_name_input(std::string(30, 'X')));
    EXPECT_FALSE(is_name_input(std::string(31, 'X')));
    EXPECT_FALSE(is_name_input("2A"));
    EXPECT_FALSE(is_name_input("_A"));
    EXPECT_FALSE(is_name_input("A B"));
    EXPECT_FALSE(is_name_input("A-B"));
}

TEST(LineInput, ValuesAreDecimalNumbers) {
    // A check made during typing must accept unfinished numbers such as "-". Twelve digits before
    // the point and seven after it are the most that pass here; the list below goes one over each
    // limit.
    for (const char* ok : {"", "-", "12", "-12.5", ".5", "123456789012", "1.1234567"})
        EXPECT_TRUE(is_value_input(ok)) << ok;
    for (const char* bad : {"1e5", "1,5", "1234567890123", "1.12345678", "--1", "1.2.3", "+1"})
        EXPECT_FALSE(is_value_input(bad)) << bad;
    EXPECT_EQ(parse_value_input(""), 0.0);
    // An unfinished "-" passes the input check, so it needs a value: 0, like the empty text.
    EXPECT_EQ(parse_value_input("-"), 0.0);
    EXPECT_EQ(parse_value_input("-.5"), -0.5);
    EXPECT_EQ(parse_value_input(" 12.25 "), 12.25);
    EXPECT_EQ(parse_value_input("abc"), std::nullopt);
}

TEST(LineInput, InsertionsStayWithinTheWidthAndWholeCharacters) {
    EXPECT_EQ(insert_at_caret("ab", 1, "X", 3), (text_edit{"aXb", 2}));
    // A caret of 9 is taken back to the end of the text, and the result fills the width of 3
    // exactly.
    EXPECT_EQ(insert_at_caret("ab", 9, "X", 3), (text_edit{"abX", 3}));
    // Two characters and two more make 4, over the width of 3, so nothing is inserted, not even
    // the part that would fit.
    EXPECT_EQ(insert_at_caret("ab", 1, "XY", 3), std::nullopt);
    // "é" is two bytes and one character; a caret inside it moves to its start.
    EXPECT_EQ(insert_at_caret("\xC3\xA9", 1, "X", 2), (text_edit{"X\xC3\xA9", 1}));
    // Widths count characters and carets count bytes: these two characters are three bytes.
    EXPECT_EQ(first_characters("\xC3\xA9xyz", 2), "\xC3\xA9x");
    EXPECT_EQ(character_count("\xC3\xA9xyz"), 4u);
}

struct size_case {
    const char* name;
    sheet_size_input in;
    sheet_sizes out;
};

class Sizes : public ::testing::TestWithParam<size_case> {};

// The chosen column gets the window's width less the other columns and 27. With the default widths
// the others take 649, and 1280-649-27 = 604. At 800 just 124 would be left, less than the style's
// 159, so 159 stays.
TEST_P(Sizes, OneColumnTakesTheWidthThatIsLeft) {
    EXPECT_EQ(e_calculator_items::check_sizes(GetParam().in), GetParam().out);
}

// Columns count from 0: names come first, the expression is column 1 and the comments are column
// 3.
constexpr std::array<int, 9> default_widths{74, 159, 125, 75, 75, 75, 75, 75, 75};
// A width of 0 takes no room, so the others beside the comments come to 125+3*75 = 350, and at 800
// the comments get 800-350-27 = 423.
constexpr std::array<int, 9> calorie_widths{0, 0, 125, 75, 75, 75, 75, 0, 0};

// In the input, style 2 widens column 3, while styles 1 and 4 widen column 1. The height is the
// window's less 3, so 400 gives 397; with the drawer of 60 slid up it is 400-60 = 340. A drawer
// slid down takes nothing away.
INSTANTIATE_TEST_SUITE_P(
    LineEditing, Sizes,
    ::testing::Values(
        // The Value columns keep their widths beside the widened expression:
        // at 1280 pixels every column shows.
        size_case{"WideShowsTheValueColumns",
                  {1280, 400, 0, false, 1, default_widths},
                  {1280, 397, 397, 1, 604}},
        size_case{
            "UserStylesToo", {1280, 400, 0, false, 4, default_widths}, {1280, 397, 397, 1, 604}},
        size_case{"CalorieWidensComments",
                  {800, 400, 0, false, 2, calorie_widths},
                  {800, 397, 397, 3, 423}},
        size_case{
            "DrawerSlidUp", {1280, 400, 60, true, 1, default_widths}, {1280, 340, 340, 1, 604}},
        size_case{
            "DrawerSlidDown", {1280, 400, 60, false, 1, default_widths}, {1280, 397, 397, 1, 604}},
        // Narrower, the column keeps the style's width and the grid scrolls.
        size_case{"NarrowKeepsTheStylesWidth",
                  {800, 300, 0, false, 1, default_widths},
                  {800, 297, 297, 1, 159}},
        size_case{"CalorieNarrowKeepsTheStylesWidth",
                  {300, 300, 0, false, 2, calorie_widths},
                  {300, 297, 297, 3, 75}},
        // Wider names or comments take their room from the expression.
        size_case{"WiderNamesNarrowTheExpression",
                  {1280, 400, 0, false, 1, {200, 159, 125, 75, 75, 75, 75, 75, 75}},
                  {1280, 397, 397, 1, 478}}),
    [](const auto& info) { return std::string(info.param.name); });

// The limits are 1.2*780 = 936 across and 1.2*500 = 600 down, and each direction is judged for
// itself. In the first case x is 100+(800-400)/2 = 300 and y is 50+(600-300)/2 = 200.
TEST(ListDialogPlace, CentredOnTheWindowWhenSmallerThanTheSheet) {
    const screen_rect window{100, 50, 800, 600};
    // Smaller than 1.2 times the sheet both ways: centred both ways.
    EXPECT_EQ(place_over_sheet({0, 0, 400, 300}, window, 780, 500),
              (screen_rect{300, 200, 400, 300}));
    // Higher than 1.2 times the sheet: only the horizontal place changes.
    EXPECT_EQ(place_over_sheet({5, 7, 400, 700}, window, 780, 500),
              (screen_rect{300, 7, 400, 700}));
    // Both 1000 and 700 are over their limits, so the dialog keeps the place it came with.
    EXPECT_EQ(place_over_sheet({5, 7, 1000, 700}, window, 780, 500),
              (screen_rect{5, 7, 1000, 700}));
}

}  // namespace
}  // namespace numora

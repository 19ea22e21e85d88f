// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation document: its start in a layout, Save through the
// properties dialog or at once in the calorie layout, Load with the layout
// chosen from the lines, Delete, the properties that carry over, the name
// box, the close button, the rebuild of indexes and the command dispatcher.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "documents/e_calculator_object.h"
#include "support/document_fixture.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using namespace tablestore;
using testing::document_fixture;

// Leaves VARIABLE empty, which makes a line of plain text: layout_for_lines, for one, does not
// look for a dish in its EXPRESSION.
line_record text_line(std::string text) {
    line_record l;
    l.EXPRESSION = std::move(text);
    return l;
}
// The result handed in is just a starting value. Once write() has run calc_line the sheet holds
// the computed one, so a line B with A*2 after A = 100 shows 200 although 0 was passed.
line_record variable_line(std::string name, std::string expression, double result = 0) {
    line_record l;
    l.VARIABLE = std::move(name);
    l.EXPRESSION = std::move(expression);
    l.RESULT = result;
    return l;
}

// What the properties dialog's user does when it is shown.
enum class dialog_action { save, cancel, close };

// The main window as the document sees it: the properties dialog's user
// acts from a script, and everything the document asks is written down.
class scripted_window final : public calc_document_window {
public:
    // The whole visit of the user happens inside this call: when it returns, the dialog has
    // already been saved, cancelled or closed. The state is noted first, because the dialog goes
    // back to viewing once it has been acted on.
    void show_properties(e_calc_properties& dialog) override {
        shown.push_back(dialog.State() == e_calc_properties::state::storing ? "storing"
                                                                            : "viewing");
        EXPECT_TRUE(dialog.visible());
        // An empty script closes the dialog, so a test that expects a store has to put a save
        // action in before the call that shows it.
        if (actions.empty()) return dialog.CM_Close();
        const dialog_action a = actions.front();
        // Each showing uses up one action. A test that saves twice therefore fills the script
        // again before the second Save.
        actions.erase(actions.begin());
        if (a == dialog_action::save) dialog.CM_Save();
        if (a == dialog_action::cancel) dialog.CM_Cancel();
        if (a == dialog_action::close) dialog.CM_Close();
    }
    void close_window() override { events.push_back("close window"); }
    void focus_name_box() override { events.push_back("focus name"); }
    void style_applied(int n) override { events.push_back("style " + std::to_string(n)); }

    std::vector<dialog_action> actions;
    std::vector<std::string> shown;
    std::vector<std::string> events;
};

// Gives each test a fresh document over its own storage, with a scripted window in place of the
// real one. A test calls start() first, then write() to get a named and changed calculation, and
// afterwards compares the stored rows, the questions asked and the calls made to the window.
class CalculationDocument : public ::testing::Test {
protected:
    // The document gets a plain pointer to the window, so the window has to outlive it; the order
    // of the members below sees to that.
    CalculationDocument() : doc(fx.context(), fx.form()) { doc.set_window(&window); }
    // An ASSERT in a helper leaves just the helper, not the test that called it. Tests of a
    // failing start call Init_Calculator themselves.
    void start(std::optional<double> style = std::nullopt) {
        ASSERT_TRUE(doc.Init_Calculator(style));
        // Drops what the start itself reported to the window, so that a test sees the events of
        // its own steps alone.
        events.clear();
    }
    // Types a small calculation and names it.
    void write(std::string name, std::vector<line_record> lines) {
        doc.Calculation.assign_lines(std::move(lines));
        // Works out the results of the new lines; the load test relies on this when it expects 200
        // for A*2 with A = 100.
        doc.Calculation.calc_line();
        doc.Set_Modified();
        // The name goes in as from the keyboard: focus, value, leaving the box. The checks and
        // conversions of LostFocus run this way, which setting Value alone would pass by. An empty
        // name gets through here and is refused later by Save.
        doc.Name_.GotFocus();
        doc.Name_.Value = std::move(name);
        ASSERT_TRUE(doc.Name_.LostFocus());
    }
    // Counts stored rows rather than asking the document, so a Save that merely clears the changed
    // mark does not pass for a store.
    std::int64_t headers_of(const std::string& ident) {
        return fx.count("numora_headers", {{"IDENT", compare::equal, value::of_text(ident)}});
    }
    std::int64_t items_of(const std::string& ident) {
        return fx.count("numora_items", {{"IDENT", compare::equal, value::of_text(ident)}});
    }
    // Reads the stored header of one calculation. Both a failed query and a query without a row
    // end in an exception, since the tests use the returned row at once and have nothing to check
    // when it is absent.
    row header(const std::string& ident) {
        auto db = fx.open_data();
        auto r = db.first(query("numora_headers").where_equal("IDENT", value::of_text(ident)));
        if (!r || !r.value()) throw std::runtime_error("no header " + ident);
        return *r.value();
    }
    // True for a calculation that has not been stored or loaded yet: Save and Load clear it,
    // Delete sets it again with the new calculation it shows.
    bool blank() const { return doc.ThisIs_Blank; }
    bool modified() const { return doc.Modified; }

    document_fixture fx;
    scripted_window window;
    // Declared after the storage and the window because it is built from the one and points to the
    // other. Members are destroyed in reverse order, so the document goes first.
    e_calculator_object doc;
    // These three are references to the window's own lists, not copies: filling actions here
    // scripts the dialog, and clearing events here clears them in the window.
    std::vector<dialog_action>& actions = window.actions;
    std::vector<std::string>& shown = window.shown;
    std::vector<std::string>& events = window.events;
};

// --- start -------------------------------------------------------------------------

struct start_case {
    // Becomes the last part of the test's name, so it must be unique and hold letters, digits and
    // underscores alone.
    const char* name;
    std::optional<double> argument;
    int style;
    const char* cstyle;
    // Number of seed lines the layout begins with: two in the default layout, none in the calorie
    // layout.
    std::size_t lines;
};

class CalculationStart : public CalculationDocument,
                         public ::testing::WithParamInterface<start_case> {};

TEST_P(CalculationStart, StartsNewAndUnchangedInTheLayoutOfTheArgument) {
    const start_case& c = GetParam();
    ASSERT_TRUE(doc.Init_Calculator(c.argument));
    EXPECT_EQ(doc.Cb_Style, c.style);
    EXPECT_EQ(doc.CStyle, c.cstyle);
    EXPECT_EQ(doc.Calculation._style(), c.style);
    EXPECT_TRUE(blank());
    EXPECT_FALSE(modified());
    EXPECT_FALSE(doc.CM_Save.enabled);
    EXPECT_TRUE(doc.Name_.Enabled);
    // Stops the test on a wrong count, because the lines below are read by index.
    ASSERT_EQ(doc.Calculation.size(), c.lines);
    if (c.lines) {
        EXPECT_EQ(doc.Calculation.line(0).EXPRESSION, "Beginning of calculation");
        EXPECT_EQ(doc.Calculation.line(1).VARIABLE, "A");
    }
    // Identifiers are ten characters long; the ones made up by hand in the tests below, such as
    // LARGE00001, keep to that length.
    EXPECT_EQ(doc.Calculation.Ident().size(), 10u);
    EXPECT_TRUE(fx.prompter().messages().empty());
    for (const char* t :
         {"numora_headers", "numora_items", "numora_expressions", "numora_pattern_headers",
          "numora_pattern_items", "numora_pattern_expressions", "numora_functions_headers",
          "numora_functions_items", "numora_functions_expressions"})
        EXPECT_TRUE(fx.session().is_open(t)) << t;
}

// Of these arguments 2.0 alone selects the calorie layout. Nothing, zero, a negative number and a
// number beyond the known styles all fall back to style 1 with its two seed lines.
INSTANTIATE_TEST_SUITE_P(Arguments, CalculationStart,
                         ::testing::Values(start_case{"none", std::nullopt, 1, "NUMORA", 2},
                                           start_case{"zero", 0.0, 1, "NUMORA", 2},
                                           start_case{"default", 1.0, 1, "NUMORA", 2},
                                           start_case{"calorie", 2.0, 2, "CALORIE_CL", 0},
                                           start_case{"no_such_style", 7.0, 1, "NUMORA", 2},
                                           start_case{"negative", -2.0, 1, "NUMORA", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalculationDocument, StartWritesTheBuiltInStylesAgainWhateverWasChangedInThem) {
    {
        auto db = fx.open_data();
        // A changed copy of a built-in style, put there before the document starts. The start has
        // to replace it, not add to it.
        ASSERT_TRUE(db.insert("numora_styles", {{"IDENT", value::of_text("NUMORA")},
                                                {"CODE", value::of_text("1")},
                                                {"NAME", value::of_text("mine")}}));
    }
    start();
    auto db = fx.open_data();
    auto rows = db.fetch(query("numora_styles").order_by_rowid());
    ASSERT_TRUE(rows);
    // Two rows, not three: the row named "mine" is gone. The check also guards the indexing below.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].text("IDENT"), "NUMORA");
    EXPECT_EQ((*rows)[0].text("CODE"), "");
    EXPECT_EQ((*rows)[0].text("NAME"), "Numora (Default style. Do not change!)");
    EXPECT_EQ((*rows)[1].text("IDENT"), "CALORIE_CL");
    EXPECT_EQ((*rows)[1].text("NAME"), "Calorie calculator (Default style. Do not change!)");
    EXPECT_THAT(doc.Cb_Style_List, ElementsAre("Numora", "Calorie calculator"));
}

TEST_F(CalculationDocument, AStorageTableThatCannotBeOpenedStopsTheStart) {
    {
        auto db = fx.open_data();
        // The table is taken away before the start, which then fails while opening its storage.
        ASSERT_TRUE(db.drop_table("numora_pattern_items"));
    }
    // The answer must be waiting before the call, because the error question is asked from inside
    // Init_Calculator.
    fx.prompter().answer_no();  // the error handler: go on
    EXPECT_FALSE(doc.Init_Calculator(std::nullopt));
    ASSERT_EQ(fx.prompter().messages().size(), 1u);
    // The message gives the table in capitals although it was dropped under its lower-case name.
    EXPECT_NE(fx.prompter().messages()[0].text.find("NUMORA_PATTERN_ITEMS"), std::string::npos);
}

TEST_F(CalculationDocument, TheCalorieLayoutAddsItsThemeOnceAndPutsItIntoTheProperties) {
    start(2.0);
    EXPECT_EQ(doc.Properties_Object()->Theme, "CALORIESCL");
    // Leaving the calorie layout and entering it again gives its theme a second chance to be
    // added; the count must still be one.
    doc.choose_style(1);
    doc.choose_style(2);
    EXPECT_EQ(fx.count("themes", {{"IDENT", compare::equal, value::of_text("CALORIESCL")}}), 1);
    auto db = fx.open_data();
    auto r = db.first(query("themes"));
    ASSERT_TRUE(r && r.value());
    EXPECT_EQ(r.value()->text("NAME"), "Calorie calculation");
}

TEST_F(CalculationDocument, SwitchingANewUntouchedCalculationChangesItsSeedLines) {
    start();
    // Set_Style swaps the seed of an untouched calculation: from two lines to none, and back to
    // two with style 1. Unlike choose_style below, it stands for a change of layout that is not
    // the user's own.
    doc.Set_Style(2);
    EXPECT_EQ(doc.Calculation.size(), 0u);
    doc.Set_Style(1);
    EXPECT_EQ(doc.Calculation.size(), 2u);
    // A choice in the style box is a change of its own.
    doc.choose_style(2);
    EXPECT_TRUE(modified());
    EXPECT_EQ(doc.CStyle, "CALORIE_CL");
    EXPECT_FALSE(doc.CM_Properties.visible);
}

// --- save -------------------------------------------------------------------------

TEST_F(CalculationDocument, SavingWithoutANameIsRefused) {
    start();
    write("", {variable_line("A", "2")});
    // The refusal comes before the dialog is shown. Nothing is stored, the calculation stays
    // changed, and the window is asked to put the focus into the name box.
    doc._CM_Save();
    EXPECT_THAT(fx.prompter().lines(),
                ElementsAre("Sorry !\tCan not save a calculation without name !"));
    EXPECT_THAT(events, ElementsAre("focus name"));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(fx.count("numora_headers"), 0);
    EXPECT_TRUE(modified());
}

TEST_F(CalculationDocument, ANameWithALineBreakOrAControlCharacterIsRefused) {
    start();
    // One name each with a line feed, a tab and an escape character. The hexadecimal escape ends
    // at the bracket, which is not a hexadecimal digit, so the rest of the text stays as written.
    for (const std::string name : {"Budget\n3N66FAKE01", "Budget\t2026", "\x1B[31mBudget"}) {
        // The box itself accepts such a name, as write() insists on a successful LostFocus; it is
        // Save that checks for control characters.
        write(name, {variable_line("A", "2")});
        doc._CM_Save();
        EXPECT_THAT(
            fx.prompter().lines(),
            ElementsAre(
                "Sorry !\tThe name cannot hold line breaks, tabs or other control characters !"));
        EXPECT_THAT(events, ElementsAre("focus name"));
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(fx.count("numora_headers"), 0);
        // Messages and events pile up, so both are emptied for the next name; otherwise its exact
        // comparisons would also meet those of the name before.
        fx.prompter().clear();
        events.clear();
    }
}

TEST_F(CalculationDocument, SaveInTheDefaultLayoutStoresOnlyFromThePropertiesDialog) {
    start();
    write("Budget", {text_line("Beginning of calculation"), variable_line("A", "2*3")});
    const std::string ident = doc.Calculation.Ident();

    // Cancelling must leave everything as it was before Save: no rows, the changed mark set, the
    // calculation still new, and the dialog hidden and back in its viewing state.
    actions = {dialog_action::cancel};
    doc._CM_Save();
    EXPECT_THAT(shown, ElementsAre("storing"));
    EXPECT_EQ(fx.count("numora_headers"), 0);
    EXPECT_EQ(fx.count("numora_items"), 0);
    EXPECT_TRUE(modified());
    EXPECT_TRUE(blank());
    EXPECT_FALSE(doc.Properties_Object()->visible());
    EXPECT_EQ(doc.Properties_Object()->State(), e_calc_properties::state::viewing);

    actions = {dialog_action::save};
    // The same call as above, now with a user who saves. The rows appear under the identifier
    // taken before the cancelled attempt, so cancelling did not give the calculation a new one.
    doc._CM_Save();
    EXPECT_EQ(headers_of(ident), 1);
    EXPECT_EQ(items_of(ident), 2);
    EXPECT_FALSE(modified());
    EXPECT_FALSE(blank());
    EXPECT_FALSE(doc.CM_Save.enabled);
    EXPECT_FALSE(doc.Name_.Enabled);
    EXPECT_FALSE(doc.Properties_Object()->visible());
    EXPECT_EQ(doc.Properties_Object()->State(), e_calc_properties::state::viewing);

    const row h = header(ident);
    EXPECT_EQ(h.text("NAME"), "Budget");
    EXPECT_EQ(h.text("STYLE"), "NUMORA");
    // Plan and income are 3 and the date is 15 March 2024 because those are the values the
    // properties hold after a start; nobody changed them in the dialog. The date is stored as a
    // Julian day number.
    EXPECT_EQ(h.number("PLAN"), 3);
    EXPECT_EQ(h.number("INCOME"), 3);
    EXPECT_EQ(h.get("DATE").date, julian_day({2024, 3, 15}));
    EXPECT_TRUE(fx.prompter().messages().empty());
}

TEST_F(CalculationDocument, SaveInTheCalorieLayoutStoresAtOnce) {
    start(2.0);
    write("LUNCH", {variable_line("DISH_1", "0")});
    doc._CM_Save();
    // No dialog was shown, yet the header has its theme: the layout put it into the properties at
    // the start.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(headers_of(doc.Calculation.Ident()), 1);
    EXPECT_EQ(header(doc.Calculation.Ident()).text("STYLE"), "CALORIE_CL");
    EXPECT_EQ(header(doc.Calculation.Ident()).text("THEME"), "CALORIESCL");
    EXPECT_FALSE(modified());
    EXPECT_FALSE(blank());
}

TEST_F(CalculationDocument, SavingAgainRewritesTheSameRecords) {
    start();
    write("Twice", {variable_line("A", "1"), variable_line("B", "A+1")});
    actions = {dialog_action::save};
    doc._CM_Save();
    // The first Save cleared the changed mark, so it is set again as an edit would do.
    doc.Set_Modified();
    actions = {dialog_action::save};
    doc._CM_Save();
    // One header and two items, not two and four: the second Save replaces the rows of the same
    // identifier.
    EXPECT_EQ(fx.count("numora_headers"), 1);
    EXPECT_EQ(fx.count("numora_items"), 2);
}

TEST_F(CalculationDocument, TheDialogsValuesAreWhatIsStored) {
    start();
    write("Rent", {variable_line("A", "700")});
    // This is the dialog that Save shows later, so what is chosen here is still in it when the
    // script presses save.
    e_calc_properties& p = *doc.Properties_Object();
    p.choose_theme("THEME00001");
    p.choose_group("GROUP00001");
    p.choose_plan(1);
    p.choose_income(2);
    ASSERT_TRUE(p.leave_date(civil_date{2023, 12, 31}));
    p.Code.GotFocus();
    p.Code.Value = "12";
    ASSERT_TRUE(p.Code.LostFocus());
    actions = {dialog_action::save};
    doc._CM_Save();
    const row h = header(doc.Calculation.Ident());
    EXPECT_EQ(h.text("THEME"), "THEME00001");
    EXPECT_EQ(h.text("GROUP"), "GROUP00001");
    EXPECT_EQ(h.number("PLAN"), 1);
    EXPECT_EQ(h.number("INCOME"), 2);
    EXPECT_EQ(h.get("DATE").date, julian_day({2023, 12, 31}));
    // The code is stored right-aligned in ten characters: "12" becomes eight blanks and the two
    // digits.
    EXPECT_EQ(h.text("CODE"), "        12");
}

TEST_F(CalculationDocument, ClosingWithChangesInTheDefaultLayoutAsksAndYesOpensTheDialog) {
    start();
    write("Open", {variable_line("A", "1")});
    fx.prompter().answer_next(answer::yes);
    actions = {dialog_action::save};
    // Yes to the question opens the dialog, and even a successful store there does not close the
    // window. The call returns false and the window hears nothing; the second call finds no
    // changes and closes.
    EXPECT_FALSE(doc.CM_Close_Click());  // the user closes again once stored
    EXPECT_THAT(shown, ElementsAre("storing"));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(modified());
    EXPECT_TRUE(doc.CM_Close_Click());
    EXPECT_THAT(events, ElementsAre("close window"));
}

// --- load -------------------------------------------------------------------------

TEST_F(CalculationDocument, LoadBringsBackLinesNameAndPropertiesAsStoredAndUnchanged) {
    start();
    write("Holiday", {text_line("Costs"), variable_line("A", "100", 0), variable_line("B", "A*2")});
    e_calc_properties& p = *doc.Properties_Object();
    p.choose_plan(2);
    p.choose_group("GROUP00007");
    actions = {dialog_action::save};
    doc._CM_Save();
    // A copy, since New gives the document another identifier and this one is needed for loading.
    const std::string first = doc.Calculation.Ident();
    const double b_result = doc.Calculation.line(2).RESULT;
    // 100 times 2, worked out by calc_line before the store; after loading, the same number must
    // come back.
    EXPECT_EQ(b_result, 200);

    doc._CM_New();
    EXPECT_NE(doc.Calculation.Ident(), first);
    EXPECT_EQ(doc.Name_.Value, "");
    // Other values than the stored ones, because New carries properties over. Without this,
    // finding plan 2 and GROUP00007 after the load would prove nothing.
    p.choose_plan(3);
    p.choose_group("");

    ASSERT_TRUE(doc.Load_Chosen(first));
    EXPECT_EQ(doc.Calculation.Ident(), first);
    EXPECT_EQ(doc.Name_.Value, "Holiday");
    ASSERT_EQ(doc.Calculation.size(), 3u);
    EXPECT_EQ(doc.Calculation.line(0).EXPRESSION, "Costs");
    EXPECT_EQ(doc.Calculation.line(2).EXPRESSION, "A*2");
    EXPECT_EQ(doc.Calculation.line(2).RESULT, 200);
    EXPECT_EQ(p.Plan_Report.Value, 2);
    EXPECT_EQ(p.Group, "GROUP00007");
    EXPECT_FALSE(blank());
    EXPECT_FALSE(modified());
    EXPECT_FALSE(doc.Name_.Enabled);
    EXPECT_EQ(doc.Cb_Style, 1);
}

TEST_F(CalculationDocument, ALoadThatRunsOutOfMemoryKeepsTheCalculationShown) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer ends the program itself when memory runs out";
#endif
    start();
    write("Shown", {text_line("Costs"), variable_line("A", "100", 0)});
    actions = {dialog_action::save};
    doc._CM_Save();
    const std::string shown_ident = doc.Calculation.Ident();
    // A stored calculation of 300,000 lines: more than 150 MB to load.
    const std::string large = "LARGE00001";
    {
        auto db = fx.open_data();
        // One transaction around the header and all the items keeps 300,000 inserts from being
        // committed one by one.
        auto tx = db.begin_immediate();
        ASSERT_TRUE(db.insert("numora_headers", {{"IDENT", value::of_text(large)},
                                                 {"NAME", value::of_text("Large")}}));
        auto items = db.writer("numora_items", {"IDENT", "ITEM_IDENT", "VARIABLE", "EXPRESSION"});
        ASSERT_TRUE(items);
        for (int i = 0; i < 300000; ++i)
            ASSERT_TRUE(items->insert(
                {value::of_text(large), value::of_text("I" + std::to_string(i)),
                 value::of_text("L" + std::to_string(i)), value::of_text(std::string(90, '1'))}));
        ASSERT_TRUE(tx->commit());
    }

    // In a child process, whose memory is held to 150 MB above what it uses.
    int out[2];
    // Made before the fork so that both processes have its ends; the child's findings can come
    // back no other way, as its changes to memory do not reach the parent.
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    // The child works on its own copy of the document and leaves through _exit, which runs no
    // destructors and no exit handlers. It thus neither tears down the fixture nor goes on with
    // the remaining tests.
    if (pid == 0) {
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        // The first number in statm is the size of the address space in pages, so it is multiplied
        // by the page size to get bytes, the unit of the limit.
        const rlim_t used = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        // 150u << 20 is 157,286,400 bytes on top of what is in use. Just the soft limit is
        // lowered; the hard one stays unlimited so that the soft one can be raised again.
        rlimit limit{used + (150u << 20), RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        std::string said = "loaded";
        try {
            doc.Load_Chosen(large);
            said = "not out of memory";
        } catch (const std::bad_alloc&) {
            said = "out of memory";
        }
        // The limit is lifted before the answer is put together, because building that string
        // needs memory too.
        limit.rlim_cur = RLIM_INFINITY;
        ::setrlimit(RLIMIT_AS, &limit);
        // Identifier, number of lines and name are reported together: a load that stopped halfway
        // could have replaced one and not the others.
        said += " " + doc.Calculation.Ident() + " " + std::to_string(doc.Calculation.size()) + " " +
                doc.Name_.Value;
        (void)!::write(out[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(out[1]);
    // The parent has closed its own writing end above. Otherwise the loop below would wait
    // forever, since read reports the end when no writer is left.
    std::string said;
    char buf[256];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) said.append(buf, static_cast<std::size_t>(n));
    ::waitpid(pid, nullptr, 0);
    // Whether SQLite or the sheet ran out first: the calculation shown stays
    // as it was, under its own identifier, so that saving it again cannot
    // write its lines over the large one.
    EXPECT_EQ(said, "out of memory " + shown_ident + " 2 Shown");
    // The failed load must not have touched the stored lines either.
    EXPECT_EQ(items_of(large), 300000);
}

TEST_F(CalculationDocument, ACalculationWithADishLineOpensInTheCalorieLayout) {
    start();
    // Written and stored in the default layout; the variable DISH_1 alone makes Load choose the
    // calorie layout.
    write("Dinner", {variable_line("DISH_1", "0"), variable_line("A", "1")});
    actions = {dialog_action::save};
    doc._CM_Save();
    const std::string ident = doc.Calculation.Ident();
    const std::size_t stored_lines = doc.Calculation.size();
    doc._CM_New();
    ASSERT_TRUE(doc.Load_Chosen(ident));
    EXPECT_EQ(doc.Cb_Style, 2);
    EXPECT_EQ(doc.CStyle, "CALORIE_CL");
    EXPECT_EQ(doc.Calculation.size(),
              stored_lines);  // the stored lines, not the seed of the layout
    // Changing the layout to suit the lines belongs to loading and does not count as a change by
    // the user.
    EXPECT_FALSE(modified());
}

TEST_F(CalculationDocument, AMissingHeaderLeavesNameThemeGroupAndCodeBlankAndKeepsTheRest) {
    start();
    e_calc_properties& p = *doc.Properties_Object();
    p.choose_theme("THEME00001");
    p.choose_plan(1);
    p.Code.Value = p.Code.Last_Value = "         5";
    ASSERT_TRUE(p.leave_date(civil_date{2020, 1, 2}));
    doc.Name_.Value = "shown";
    // An unknown identifier is not an error for Load: it succeeds without a message and shows a
    // calculation with no lines.
    ASSERT_TRUE(doc.Load_Chosen("NOSUCHDOC1"));
    EXPECT_EQ(doc.Calculation.size(), 0u);
    EXPECT_EQ(doc.Name_.Value, "");
    EXPECT_EQ(p.Theme, "");
    EXPECT_EQ(p.Code.Value, "");
    // Plan and date have no blank form in this case and keep what was chosen before the load.
    EXPECT_EQ(p.Plan_Report.Value, 1);
    EXPECT_EQ(p.Date, (civil_date{2020, 1, 2}));
    EXPECT_TRUE(fx.prompter().messages().empty());
}

TEST_F(CalculationDocument, ANewCalculationCarriesTheLastPropertiesOver) {
    start();
    e_calc_properties& p = *doc.Properties_Object();
    p.choose_theme("THEME00002");
    p.choose_income(1);
    ASSERT_TRUE(p.leave_date(civil_date{2022, 5, 6}));
    // The choices above marked the calculation as changed, and New would ask about saving it.
    // Clearing the mark by hand leaves the carrying over as the one thing tested.
    doc.Modified = false;
    doc._CM_New();
    EXPECT_EQ(p.Theme, "THEME00002");
    EXPECT_EQ(p.Inc_Exp.Value, 1);
    EXPECT_EQ(p.Date, (civil_date{2022, 5, 6}));
}

// --- delete ------------------------------------------------------------------------

TEST_F(CalculationDocument, DeleteRemovesTheStoredCalculationAndShowsANewOne) {
    start();
    // A text of 200 characters also needs rows in numora_expressions, which lets the test see that
    // Delete clears that table as well. The count is checked before deleting so that the later
    // zero means something.
    write("Gone", {text_line(std::string(200, 'x')), variable_line("B", "2")});
    actions = {dialog_action::save};
    doc._CM_Save();
    const std::string ident = doc.Calculation.Ident();
    ASSERT_GT(fx.count("numora_expressions"), 0);

    fx.prompter().answer_yes();
    doc.Menu_Selected("DELETE");
    EXPECT_EQ(headers_of(ident), 0);
    EXPECT_EQ(items_of(ident), 0);
    EXPECT_EQ(fx.count("numora_expressions"), 0);
    EXPECT_TRUE(blank());
    EXPECT_FALSE(modified());
    EXPECT_NE(doc.Calculation.Ident(), ident);
    EXPECT_EQ(doc.Calculation.size(), 2u);
    EXPECT_THAT(fx.prompter().lines(), ElementsAre("Confirm !\tDelete a current document ?"));
}

TEST_F(CalculationDocument, DeleteIsRefusedForANewCalculation) {
    start();
    write("New one", {variable_line("A", "1")});
    doc.Menu_Selected("DELETE");
    // There is nothing stored to delete, so not even the question is asked and the unsaved work
    // stays.
    EXPECT_TRUE(fx.prompter().messages().empty());
    EXPECT_TRUE(modified());
}

TEST_F(CalculationDocument, OnlyTheDeletedCalculationGoes) {
    start();
    write("Keep", {variable_line("A", "1")});
    actions = {dialog_action::save};
    doc._CM_Save();
    const std::string kept = doc.Calculation.Ident();
    // Gives the second calculation an identifier of its own; without it, Drop would be stored over
    // Keep.
    doc._CM_New();
    write("Drop", {variable_line("A", "2")});
    actions = {dialog_action::save};
    doc._CM_Save();
    fx.prompter().answer_yes();
    doc._CM_Delete();
    EXPECT_EQ(headers_of(kept), 1);
    EXPECT_EQ(items_of(kept), 1);
}

// --- the properties dialog -----------------------------------------------------------

TEST_F(CalculationDocument, PropertiesShowsTheDialogForViewingAndAChangeThereMarksTheCalculation) {
    start();
    e_calc_properties& p = *doc.Properties_Object();
    EXPECT_EQ(p.Plan_Report.Value, 3);
    EXPECT_EQ(p.Inc_Exp.Value, 3);
    EXPECT_EQ(p.Date, (civil_date{2024, 3, 15}));
    EXPECT_EQ(p.Code.Value, "");
    // No action is scripted, so the window closes the dialog at once, and looking alone must not
    // mark the calculation as changed.
    doc.Menu_Selected("PROPERTIES");
    EXPECT_THAT(shown, ElementsAre("viewing"));
    EXPECT_FALSE(modified());

    p.choose_plan(1);
    // A choice takes effect in the document immediately, without a save in the dialog, which is
    // why closing cannot take it back.
    EXPECT_TRUE(modified());
    EXPECT_TRUE(doc.CM_Save.enabled);
    p.CM_Close();  // closing does not undo it
    EXPECT_TRUE(modified());
    EXPECT_EQ(p.Plan_Report.Value, 1);
}

TEST_F(CalculationDocument, AFailedStoreLeavesTheDialogOpenForStoring) {
    start();
    write("Locked", {variable_line("A", "1")});
    {
        auto db = fx.open_data();
        ASSERT_TRUE(db.drop_table("numora_headers"));
    }
    e_calc_properties& p = *doc.Properties_Object();
    // Shown directly and not through Save, so the scripted user does not act and the dialog stays
    // open for the checks.
    p.show(e_calc_properties::state::storing);
    fx.prompter().answer_no();  // the error handler: go on
    EXPECT_FALSE(p.CM_Save());
    // After a failed store the dialog keeps its save and cancel buttons, so the user can try again
    // or give up, and the calculation remains marked as changed.
    EXPECT_TRUE(p.visible());
    EXPECT_TRUE(p.save_shown());
    EXPECT_TRUE(p.cancel_shown());
    EXPECT_FALSE(p.close_shown());
    EXPECT_TRUE(modified());
}

TEST(CalcProperties, ValuesThatCannotBeStoredAreNamed) {
    calc_properties ok;
    // An empty result means the values can be stored; any content is the complaint.
    EXPECT_EQ(check_properties(ok), std::nullopt);
    calc_properties bad_plan;
    // One bad value at a time: a plan beyond the 1 to 3 used elsewhere, 29 February in 2023, which
    // is not a leap year, and a code of eleven characters where ten fit.
    bad_plan.PLAN = 4;
    EXPECT_TRUE(check_properties(bad_plan));
    calc_properties bad_date;
    bad_date.DATE = civil_date{2023, 2, 29};
    EXPECT_TRUE(check_properties(bad_date));
    calc_properties long_code;
    long_code.CODE = "12345678901";
    EXPECT_TRUE(check_properties(long_code));
}

TEST_F(CalculationDocument, AnInvalidDateIsRefusedWithAMessage) {
    start();
    e_calc_properties& p = *doc.Properties_Object();
    // A refused date changes nothing: the earlier one stays, the calculation is not marked, and
    // one message is shown.
    EXPECT_FALSE(p.leave_date(civil_date{2023, 2, 30}));
    EXPECT_EQ(p.Date, (civil_date{2024, 3, 15}));
    EXPECT_FALSE(modified());
    EXPECT_EQ(fx.prompter().messages().size(), 1u);
}

TEST_F(CalculationDocument, TheDocumentTakingTheFocusPutsTheDialogBackToViewing) {
    start();
    e_calc_properties& p = *doc.Properties_Object();
    p.show(e_calc_properties::state::storing);
    doc.GotFocus();
    EXPECT_FALSE(p.visible());
    EXPECT_TRUE(p.close_shown());
}

// --- the name box -------------------------------------------------------------------

TEST_F(CalculationDocument, TheNameBoxIsOpenOnlyForANewCalculationOrAfterADoubleClick) {
    start();
    write("Named", {variable_line("A", "1")});
    actions = {dialog_action::save};
    doc._CM_Save();
    EXPECT_FALSE(doc.Name_.Enabled);
    // The double click opens the box for renaming a stored calculation, and leaving the box shuts
    // it again.
    doc.name_label_double_click();
    EXPECT_TRUE(doc.Name_.Enabled);
    EXPECT_THAT(events, ElementsAre("focus name"));
    doc.name_box_left();
    EXPECT_FALSE(doc.Name_.Enabled);
}

TEST_F(CalculationDocument, InTheCalorieLayoutANameNotUsedBeforeIsAskedAbout) {
    {
        auto db = fx.open_data();
        ASSERT_TRUE(db.insert("numora_headers", {{"IDENT", value::of_text("AAAAAAAAA1")},
                                                 {"NAME", value::of_text("BREAKFAST")}}));
    }
    start(2.0);
    doc.Name_.GotFocus();
    // Turned into capitals first, then looked for inside the earlier names: BREAK is part of
    // BREAKFAST, so no question is asked.
    doc.Name_.Value = "break";
    EXPECT_TRUE(doc.Name_.LostFocus());  // part of a name used before
    EXPECT_EQ(doc.Name_.Value, "BREAK");

    doc.Name_.GotFocus();
    doc.Name_.Value = "supper";
    fx.prompter().answer_no();
    // After a No the box does not let go of the focus and returns to the last accepted name,
    // BREAK.
    EXPECT_FALSE(doc.Name_.LostFocus());
    EXPECT_EQ(doc.Name_.Value, "BREAK");
    EXPECT_THAT(
        fx.prompter().lines(),
        ElementsAre(
            "Confirm !\tThis name is not found in previous calculations ! Is SUPPER a new name ?"));

    fx.prompter().answer_yes();
    // No GotFocus this time, because the refused LostFocus left the user in the box.
    doc.Name_.Value = "supper";
    EXPECT_TRUE(doc.Name_.LostFocus());
    EXPECT_EQ(doc.Name_.Value, "SUPPER");
}

TEST_F(CalculationDocument, InTheDefaultLayoutEveryNameIsTakenAsTyped) {
    start();
    doc.Name_.GotFocus();
    doc.Name_.Value = "my budget";
    EXPECT_TRUE(doc.Name_.LostFocus());
    EXPECT_EQ(doc.Name_.Value, "my budget");
    EXPECT_TRUE(modified());
    EXPECT_EQ(doc.Changed_Object, &doc.Name_);
}

// --- closing, the rebuild of indexes, the dispatcher -----------------------------------

TEST_F(CalculationDocument, TheRebuildOfIndexesClosesTheWindowAfterItsQuestions) {
    start();
    // No to the first question ends it there, and the registry entry that asks for the rebuild is
    // not set.
    fx.prompter().answer_no();
    EXPECT_FALSE(doc.Recreate_Indexes());
    EXPECT_FALSE(fx.registry().logical_or("__Recreate_Indexes", false));

    write("Unsaved", {variable_line("A", "1")});
    fx.prompter().clear();
    fx.prompter().answer_yes();
    // Two answers are lined up in the order of the questions: yes to closing, then cancel at
    // saving. The cancel must undo the yes, so neither the window nor the registry entry changes.
    fx.prompter().answer_next(answer::cancel);
    doc.Menu_Selected("INDEXES");
    EXPECT_THAT(fx.prompter().lines(),
                ElementsAre("Confirm !\tCalculator will be closed ! Continue ?",
                            "Document was modified !\tSave changes ?"));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(fx.registry().logical_or("__Recreate_Indexes", false));

    fx.prompter().answer_yes();
    // With No the changes are given up, and now both follow: the entry is set and the window is
    // closed.
    fx.prompter().answer_next(answer::no);
    EXPECT_TRUE(doc.Recreate_Indexes());
    EXPECT_TRUE(fx.registry().logical_or("__Recreate_Indexes", false));
    EXPECT_THAT(events, ElementsAre("close window"));
}

TEST_F(CalculationDocument, TheCloseButtonAsksOnlyAboutChanges) {
    start();
    EXPECT_TRUE(doc.CM_Close_Click());
    EXPECT_TRUE(fx.prompter().messages().empty());
    write("x", {variable_line("A", "1")});
    fx.prompter().answer_next(answer::cancel);
    EXPECT_FALSE(doc.CM_Close_Click());
    // The single event comes from the first call; the cancelled one adds none.
    EXPECT_THAT(events, ElementsAre("close window"));
}

TEST_F(CalculationDocument, TheDispatcherRunsKnownCommandsAndIgnoresTheRest) {
    start();
    write("x", {variable_line("A", "1")});
    doc.Menu_Selected("NO_SUCH_COMMAND");
    doc.Menu_Selected("new");  // identifiers are upper-case words
    EXPECT_TRUE(fx.prompter().messages().empty());
    EXPECT_FALSE(doc.has_command("NO_SUCH_COMMAND"));
    EXPECT_FALSE(doc.has_command("FIND"));  // no query window in this build
    EXPECT_TRUE(doc.has_command("NEW"));

    int helped = 0;
    doc.add_command("HELP", [&] { ++helped; });
    EXPECT_TRUE(doc.has_command("HELP"));
    doc.Menu_Selected("HELP");
    EXPECT_EQ(helped, 1);

    // No discards the changes, so New goes ahead and ends with the two seed lines and no changed
    // mark.
    fx.prompter().answer_next(answer::no);
    doc.Menu_Selected("NEW");
    EXPECT_THAT(fx.prompter().lines(), ElementsAre("Document was modified !\tSave changes ?"));
    EXPECT_FALSE(modified());
    EXPECT_EQ(doc.Calculation.size(), 2u);
}

TEST_F(CalculationDocument, ASuppliedCommandTakesThePlaceOfTheDocumentsOwn) {
    start();
    write("x", {variable_line("A", "1")});
    int supplied = 0;
    // Replaces the entry instead of running beside it: the document's own New does not run, so no
    // question comes up and the changes stay.
    doc.add_command("NEW", [&] { ++supplied; });
    doc.Menu_Selected("NEW");
    EXPECT_EQ(supplied, 1);
    EXPECT_TRUE(fx.prompter().messages().empty());  // the document's New would have asked
    EXPECT_TRUE(modified());

    // A command supplied empty is there and does nothing.
    doc.add_command("NEW", nullptr);
    EXPECT_TRUE(doc.has_command("NEW"));
    doc.Menu_Selected("NEW");
    // Still 1: the empty command has replaced the counting one, and the document's own New has not
    // come back in its place.
    EXPECT_EQ(supplied, 1);
    EXPECT_TRUE(modified());
}

TEST_F(CalculationDocument, TheCalorieMenusStyleCommandPutsTheDefaultLayoutBack) {
    start(2.0);
    doc.Menu_Selected("NUMORA_STYLE");
    EXPECT_EQ(doc.Cb_Style, 1);
    EXPECT_EQ(doc.CStyle, "NUMORA");
    // One event, because start() cleared those of entering the calorie layout.
    EXPECT_THAT(events, ElementsAre("style 1"));
}

// --- rules without a document ----------------------------------------------------------

TEST(CalculationLayout, ADishLineChoosesTheCalorieLayout) {
    // Only the VARIABLE of a line is searched, for DISH in capitals at any position. MYDISHES
    // therefore counts, while the same word in an expression or in small letters does not; no
    // lines at all give the default layout.
    EXPECT_EQ(layout_for_lines({}), 1);
    EXPECT_EQ(layout_for_lines({variable_line("A", "1"), text_line("DISH in a text")}), 1);
    EXPECT_EQ(layout_for_lines({variable_line("A", "1"), variable_line("DISH_2", "0")}), 2);
    EXPECT_EQ(layout_for_lines({variable_line("MYDISHES", "0")}), 2);
    EXPECT_EQ(layout_for_lines({variable_line("dish", "0")}), 1);  // capitals only
}

TEST(CalculationLayout, TheStartStyleIsTheArgumentWhenSuchAStyleExists) {
    // The second argument is the number of styles there are. The fraction is cut off, so 2.9 gives
    // 2, while 3.0 is accepted when three styles exist and falls back to 1 when there are two.
    EXPECT_EQ(start_style(std::nullopt, 2), 1);
    EXPECT_EQ(start_style(0.0, 2), 1);
    EXPECT_EQ(start_style(2.0, 2), 2);
    EXPECT_EQ(start_style(2.9, 2), 2);
    EXPECT_EQ(start_style(3.0, 2), 1);
    EXPECT_EQ(start_style(3.0, 3), 3);
}

}  // namespace
}  // namespace numora

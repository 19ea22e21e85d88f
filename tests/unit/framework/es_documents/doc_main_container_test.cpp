// SPDX-License-Identifier: GPL-3.0-or-later
// The document container: its states, the unsaved-changes question, the
// commands New, Save, Delete, Open and the choice of a list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "_hollin/es_documents/es_doc_main_container.h"
#include "support/document_fixture.h"

namespace numora {
namespace {

using testing::document_fixture;
using ::testing::ElementsAre;

// A document whose operations succeed or fail as the test says and that
// records what was called.
class scripted_document final : public es_doc_main_container {
public:
    using es_doc_main_container::es_doc_main_container;

    bool New() override { return note("New", new_ok); }
    bool Save() override { return note("Save", save_ok); }
    // The ident becomes part of the entry, so a test can tell which document was asked for.
    bool Load(std::string_view ident) override {
        return note("Load " + std::string(ident), load_ok);
    }
    bool Delete() override { return note("Delete", delete_ok); }
    void Set_Explorer_Properties(explorer_form&) override {
        calls.push_back("Set_Explorer_Properties");
    }

    bool new_ok = true, save_ok = true, load_ok = true, delete_ok = true;
    std::vector<std::string> calls;

private:
    // The call is recorded before its result is returned, so a failing operation leaves its trace
    // too.
    bool note(std::string call, bool ok) {
        calls.push_back(std::move(call));
        return ok;
    }
};

// Both flags are compared as one value, so an expectation covers the whole state of the document
// at once.
struct state {
    bool blank;
    bool modified;
    friend bool operator==(const state&, const state&) = default;
};
state state_of(const es_doc_main_container& d) {
    return {d.ThisIs_Blank, d.Modified};
}
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages: {false,
// true} prints as "stored, changed".
void PrintTo(const state& s, std::ostream* os) {
    *os << (s.blank ? "new" : "stored") << (s.modified ? ", changed" : ", unchanged");
}

// Counts the status changes a view would show.
class status_count final : public document_observer {
public:
    void status_changed() override { ++shown; }
    int shown = 0;
};

class DocContainer : public ::testing::Test {
protected:
    // The order of the members below matters: doc needs the prompter and launcher of fx, and
    // watching needs doc and status. On the way out watching goes first, so the subscription ends
    // while both of its sides still exist.
    DocContainer() : doc(fx.prompter(), fx.launcher()), watching(doc.subscribe(status)) {}
    // Sets the flags directly instead of going through a command or Change_Event, so a test can
    // start from any of the four states.
    void make(state s) {
        doc.ThisIs_Blank = s.blank;
        doc.Modified = s.modified;
    }
    // An entry is the title, a tab and the text. Entries pile up over a test, so later
    // expectations include the earlier questions.
    std::vector<std::string> questions() { return fx.prompter().lines(); }

    document_fixture fx;
    scripted_document doc;
    status_count status;
    subscription watching;
};

TEST_F(DocContainer, StartsNewAndUntouchedAndAChangeEnablesSave) {
    EXPECT_EQ(state_of(doc), (state{true, false}));
    EXPECT_FALSE(doc.CM_Save.enabled);
    EXPECT_EQ(doc.View.size(), 10u);
    doc.Change_Event();
    EXPECT_EQ(state_of(doc), (state{true, true}));
    EXPECT_TRUE(doc.CM_Save.enabled);
    // One change gives one notice to the view.
    EXPECT_EQ(status.shown, 1);
}

TEST_F(DocContainer, AViewThatGoesFirstIsToldNoMoreAndTheOthersStillAre) {
    {
        // The view is declared before its subscription, so at the end of the block the
        // subscription ends first and the container is left with no reference to a view that is
        // gone.
        status_count closed_view;
        const subscription s = doc.subscribe(closed_view);
        doc.Change_Event();
        EXPECT_EQ(closed_view.shown, 1);
    }
    doc.Change_Event();
    // The fixture's own view has counted both changes, the one before the other view closed and
    // the one after.
    EXPECT_EQ(status.shown, 2);
}

TEST(DocContainerViews, EveryContainerHasAViewNameOfItsOwn) {
    document_fixture fx;
    scripted_document a(fx.prompter(), fx.launcher()), b(fx.prompter(), fx.launcher());
    EXPECT_NE(a.View, b.View);
    // The find query's result is opened under this name: it must be one an
    // alias can have, beginning with a letter.
    EXPECT_TRUE(tablestore::is_plain_name(a.View)) << a.View;
    EXPECT_TRUE(tablestore::is_plain_name(b.View)) << b.View;
}

// One row of the table: the state before, the answer given, and what QueryUnload must return,
// leave behind and have called.
struct unload_case {
    const char* name;
    bool modified;
    std::optional<answer> reply;  // nothing: no question expected
    bool save_ok;
    bool goes_on;
    state after;
    std::vector<std::string> calls;
};

// DocContainer is already a test class, so just the parameter interface is added; TestWithParam
// would bring in a second Test base.
class QueryUnloadCases : public DocContainer, public ::testing::WithParamInterface<unload_case> {};

TEST_P(QueryUnloadCases, AsksOnlyForChangesAndStoresOnYes) {
    const unload_case& c = GetParam();
    make({false, c.modified});
    doc.save_ok = c.save_ok;
    if (c.reply) fx.prompter().answer_next(*c.reply);
    EXPECT_EQ(doc.QueryUnload(), c.goes_on);
    EXPECT_EQ(state_of(doc), c.after);
    EXPECT_EQ(doc.calls, c.calls);
    if (c.reply) {
        EXPECT_THAT(questions(), ElementsAre("Document was modified !\tSave changes ?"));
        EXPECT_EQ(fx.prompter().messages()[0].kind, "yes_no_cancel");
    } else {
        EXPECT_TRUE(questions().empty());
    }
}

// Two rows are easy to confuse. After No the caller may go on, yet Modified stays true, because
// the question itself discards nothing. After Yes with a failing Save the caller is stopped and
// the document stays changed, so the work is not lost.
INSTANTIATE_TEST_SUITE_P(
    Answers, QueryUnloadCases,
    ::testing::Values(
        unload_case{"unchanged", false, std::nullopt, true, true, {false, false}, {}},
        unload_case{"yes_stores", true, answer::yes, true, true, {false, false}, {"Save"}},
        unload_case{"yes_but_save_fails", true, answer::yes, false, false, {false, true}, {"Save"}},
        unload_case{"no_keeps_changes", true, answer::no, true, true, {false, true}, {}},
        unload_case{"cancel_stops", true, answer::cancel, true, false, {false, true}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The document is stored and changed, so New has to ask. Cancel leaves it alone and New is not
// called; No goes on without a Save, and the successful New makes the state blank and unchanged.
TEST_F(DocContainer, NewAsksFirstAndStartsANewDocumentUnlessStopped) {
    make({false, true});
    fx.prompter().answer_next(answer::cancel);
    doc._CM_New();
    EXPECT_EQ(state_of(doc), (state{false, true}));
    EXPECT_TRUE(doc.calls.empty());

    fx.prompter().answer_next(answer::no);
    doc._CM_New();
    EXPECT_EQ(state_of(doc), (state{true, false}));
    EXPECT_THAT(doc.calls, ElementsAre("New"));
}

// The flags follow the result of the operation, not the command. A failed New keeps the document
// stored, and a failed Save keeps it new and changed; the repeated Save then succeeds, clears both
// flags and disables the command.
TEST_F(DocContainer, AFailedNewOrSaveLeavesTheStateAsItWas) {
    make({false, false});
    doc.new_ok = false;
    doc._CM_New();
    EXPECT_EQ(state_of(doc), (state{false, false}));

    make({true, true});
    doc.save_ok = false;
    doc._CM_Save();
    EXPECT_EQ(state_of(doc), (state{true, true}));
    doc.save_ok = true;
    doc._CM_Save();
    EXPECT_EQ(state_of(doc), (state{false, false}));
    EXPECT_FALSE(doc.CM_Save.enabled);
}

// A new document has no stored record to remove, so the command ends before the question, whether
// or not something was typed.
TEST_F(DocContainer, DeleteDoesNothingForANewDocument) {
    for (bool modified : {false, true}) {
        make({true, modified});
        doc._CM_Delete();
        EXPECT_TRUE(doc.calls.empty());
        EXPECT_TRUE(questions().empty());
    }
}

// Three rounds on one changed document: No calls nothing, Yes with a failing Delete leaves the
// state alone, and Yes with a successful Delete goes on to New.
TEST_F(DocContainer, DeleteAsksAndStartsANewDocumentAfterASuccessfulDelete) {
    make({false, true});
    fx.prompter().answer_no();
    doc._CM_Delete();
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_EQ(state_of(doc), (state{false, true}));

    doc.delete_ok = false;
    fx.prompter().answer_yes();
    doc._CM_Delete();
    EXPECT_THAT(doc.calls, ElementsAre("Delete"));
    EXPECT_EQ(state_of(doc), (state{false, true}));

    doc.calls.clear();
    doc.delete_ok = true;
    fx.prompter().answer_yes();
    doc._CM_Delete();
    EXPECT_THAT(doc.calls, ElementsAre("Delete", "New"));
    EXPECT_EQ(state_of(doc), (state{true, false}));
    // One confirmation for each round, and no "Save changes ?" among them, although the document
    // was changed when it was deleted.
    EXPECT_THAT(questions(), ElementsAre("Confirm !\tDelete a current document ?",
                                         "Confirm !\tDelete a current document ?",
                                         "Confirm !\tDelete a current document ?"));
}

// --- choosing a document --------------------------------------------------------------

class DocContainerChoice : public DocContainer {
protected:
    // This is SetUp and not a constructor because ASSERT needs a function that returns void. The
    // two records get row numbers 1 and 2 in the order of insertion, which choose_record relies
    // on. The form opens the table before the document is tied to the session, so the alias is
    // there to be found.
    void SetUp() override {
        auto db = fx.open_data();
        ASSERT_TRUE(db.insert("numora_headers", {{"IDENT", value::of_text("AAAAAAAAA1")},
                                                 {"NAME", value::of_text("first")}}));
        ASSERT_TRUE(db.insert("numora_headers", {{"IDENT", value::of_text("BBBBBBBBB2")},
                                                 {"NAME", value::of_text("second")}}));
        ASSERT_TRUE(fx.form().Use("numora_headers"));
        doc.set_session(&fx.session());
        doc.Main_Table = doc.Alias = "numora_headers";
    }
    // The list moves the alias to the chosen record.
    void choose_record(std::int64_t rowid) {
        fx.session().find_alias("numora_headers")->current = rowid;
    }
};

// The document starts out new, so the state after the choice shows that a successful load marks it
// as stored. The ident passed to Load is read from the record the alias stands on, here the
// second.
TEST_F(DocContainerChoice, AChoiceLoadsTheChosenDocumentAsStoredAndUnchanged) {
    choose_record(2);
    EXPECT_TRUE(doc.Set_Found("numora_headers"));
    EXPECT_THAT(doc.calls, ElementsAre("Load BBBBBBBBB2"));
    EXPECT_EQ(state_of(doc), (state{false, false}));
    EXPECT_TRUE(questions().empty());
}

// The question comes before the load, so Cancel leaves the typed work in place. No lets the same
// choice go through, and the changes are given up without a Save.
TEST_F(DocContainerChoice, AChoiceAsksAboutChangesFirstAndCancelLoadsNothing) {
    make({true, true});
    choose_record(1);
    fx.prompter().answer_next(answer::cancel);
    EXPECT_FALSE(doc.Set_Found("numora_headers"));
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_EQ(state_of(doc), (state{true, true}));

    fx.prompter().answer_next(answer::no);
    EXPECT_TRUE(doc.Set_Found("numora_headers"));
    EXPECT_THAT(doc.calls, ElementsAre("Load AAAAAAAAA1"));
}

// Three ways to fail. Without a current record, or with an alias that is not open, Load is not
// reached. When Load itself fails, the document keeps the new and unchanged state it started with.
TEST_F(DocContainerChoice, NoRecordOrAFailedLoadChangesNothing) {
    fx.session().find_alias("numora_headers")->current.reset();
    EXPECT_FALSE(doc.Set_Found("numora_headers"));
    EXPECT_FALSE(doc.Set_Found("not_open"));
    EXPECT_TRUE(doc.calls.empty());

    choose_record(1);
    doc.load_ok = false;
    EXPECT_FALSE(doc.Set_Found("numora_headers"));
    EXPECT_EQ(state_of(doc), (state{true, false}));
}

// --- Open --------------------------------------------------------------------------------

// What the windows were asked to do. The explorer writes to it too, and the
// container may release the explorer as late as its own end: the log is
// shared, so that it is there for as long as anybody writes to it.
using shared_log = std::shared_ptr<std::vector<std::string>>;

class fake_explorer final : public explorer_form {
public:
    fake_explorer(shared_log log, bool init_ok) : log_(std::move(log)), init_ok_(init_ok) {}
    // The destructor writes to the log, so a test can see when the container lets go of the window
    // and in which order.
    ~fake_explorer() override { log_->push_back("explorer released"); }
    bool alive() const override { return alive_flag; }
    bool Init_Explorer() override {
        log_->push_back("Init_Explorer");
        return init_ok_;
    }
    void associate(es_doc_main_container&) override { log_->push_back("associate"); }
    void present() override { log_->push_back("present"); }
    // Set to false to play a window that the user has closed while the container still holds the
    // object.
    bool alive_flag = true;

private:
    shared_log log_;
    bool init_ok_;
};

class fake_find_form final : public find_form {
public:
    explicit fake_find_form(shared_log log) : log_(std::move(log)) {}
    ~fake_find_form() override { log_->push_back("query released"); }
    bool alive() const override { return alive_flag; }
    void present() override { log_->push_back("present query"); }
    bool alive_flag = true;

private:
    shared_log log_;
};

// The windows a build has, as the test says.
class fake_windows final : public document_windows {
public:
    // Shares the log with the windows made here, so their entries stand in one sequence with those
    // of the factory.
    explicit fake_windows(shared_log log) : log_(std::move(log)) {}

    std::string caption() const override { return "Numora. Calculation"; }
    bool has_explorer() const override { return explorer; }
    bool tree_view_available() const override { return tree_view; }
    std::unique_ptr<explorer_form> make_explorer() override {
        log_->push_back("make explorer");
        auto e = std::make_unique<fake_explorer>(log_, init_ok);
        // Kept for the tests to look at; the caller owns the explorer, so the pointer is good only
        // until the container releases it.
        last = e.get();
        return e;
    }
    bool has_fallback_list() const override { return fallback_list; }
    // Puts the request into one line, as caption, alias, key and left-out fields, so a test can
    // compare all of it at once.
    void show_fallback_list(es_doc_main_container& d, const fallback_list_request& r) override {
        list_parent = &d;
        log_->push_back("list " + r.caption + "|" + r.alias + "|" + r.key + "|" + r.except);
    }
    bool has_find_form() const override { return find; }
    std::unique_ptr<find_form> make_find_form(es_doc_main_container& d) override {
        query_parent = &d;
        log_->push_back("make query");
        auto f = std::make_unique<fake_find_form>(log_);
        last_query = f.get();
        return f;
    }

    // With the defaults there is no window of any kind; a test switches on what its build should
    // have.
    bool explorer = false, tree_view = false, init_ok = true, fallback_list = false, find = false;
    fake_explorer* last = nullptr;
    fake_find_form* last_query = nullptr;
    es_doc_main_container* list_parent = nullptr;
    es_doc_main_container* query_parent = nullptr;

private:
    shared_log log_;
};

class DocContainerOpen : public DocContainer {
protected:
    DocContainerOpen() { doc.set_windows(&windows); }
    void with_fallback_list() { windows.fallback_list = true; }
    void with_explorer(bool tree_view, bool init_ok = true) {
        windows.explorer = true;
        windows.tree_view = tree_view;
        windows.init_ok = init_ok;
    }
    // The order counts: log refers to the vector that shared owns, and windows takes its own share
    // of it.
    shared_log shared = std::make_shared<std::vector<std::string>>();
    std::vector<std::string>& log = *shared;
    fake_windows windows{shared};
};

// Six calls go past the fifth, where a build with an explorer but no tree control would ask about
// the download. Without an explorer there is nothing to download for, so no question comes.
TEST_F(DocContainerOpen, WithoutAnExplorerOpenListsTheDocumentsAndAsksNothing) {
    doc.Alias = "numora_headers";
    doc.Except_Fields = "PARENT_ID";
    with_fallback_list();
    // Open returns false even though the list is shown, so the result does not tell whether a
    // window came up.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(doc.Open());
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], "list Numora. Calculation|numora_headers|IDENT|PARENT_ID");
    EXPECT_EQ(windows.list_parent, &doc);  // a choice there comes back to the document
    EXPECT_TRUE(questions().empty());
    EXPECT_TRUE(doc.calls.empty());
}

// MScomctl_asked rises by one with each Open and the question comes when it reaches 5, so opens 6
// and 7 are silent again. Yes opens the page once. The list stands in for the explorer on all
// seven calls, including the fifth.
TEST_F(DocContainerOpen, WithoutTheTreeControlTheDownloadQuestionComesOnTheFifthOpenOnly) {
    with_fallback_list();
    with_explorer(false);
    fx.prompter().answer_yes();
    for (int i = 1; i <= 7; ++i) {
        EXPECT_FALSE(doc.Open());
        EXPECT_EQ(doc.MScomctl_asked, i);
        EXPECT_EQ(questions().size(), i >= 5 ? 1u : 0u) << "open " << i;
    }
    EXPECT_EQ(questions()[0],
              std::string("?\t") + std::string(es_doc_main_container::common_controls_question));
    EXPECT_THAT(fx.launcher().opened, ElementsAre("url " + doc.Common_Controls_Page));
    EXPECT_EQ(std::count(log.begin(), log.end(), "make explorer"), 0);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.starts_with("list "); }),
              7);
}

TEST_F(DocContainerOpen, NoOnTheDownloadQuestionOpensNoPage) {
    with_fallback_list();
    with_explorer(false);
    // Four opens are taken as done, so the next one is the fifth and asks.
    doc.MScomctl_asked = 4;
    fx.prompter().answer_no();
    doc.Open();
    EXPECT_TRUE(fx.launcher().opened.empty());
}

// The second Open only presents the explorer that is already there. Its properties are set once
// too, but that call lands in doc.calls, a separate list, so its place among the window steps is
// not fixed here.
TEST_F(DocContainerOpen, TheExplorerIsMadeOnceAndShownAgain) {
    with_explorer(true);
    doc.Open();
    doc.Open();
    EXPECT_THAT(log,
                ElementsAre("make explorer", "Init_Explorer", "associate", "present", "present"));
    EXPECT_THAT(doc.calls, ElementsAre("Set_Explorer_Properties"));
    EXPECT_EQ(doc.Explorer_Object(), windows.last);
}

// When Init_Explorer fails, the explorer is released at once and neither associated nor presented,
// so the next Open starts afresh. One that is no longer alive is released before its successor is
// made.
TEST_F(DocContainerOpen, AnExplorerThatFailsToBuildIsReleasedAndAGoneOneIsMadeAgain) {
    with_explorer(true, false);
    doc.Open();
    EXPECT_THAT(log, ElementsAre("make explorer", "Init_Explorer", "explorer released"));
    EXPECT_EQ(doc.Explorer_Object(), nullptr);

    log.clear();
    with_explorer(true, true);
    doc.Open(true);  // not associated with the window
    EXPECT_THAT(log, ElementsAre("make explorer", "Init_Explorer", "present"));
    windows.last->alive_flag = false;
    log.clear();
    doc.Open();
    EXPECT_THAT(log, ElementsAre("explorer released", "make explorer", "Init_Explorer", "associate",
                                 "present"));
}

// Destroy can be called while the document object lives on, so it has to clear the pointer as well
// as release the window.
TEST_F(DocContainerOpen, DestroyReleasesTheExplorer) {
    with_explorer(true);
    doc.Open();
    log.clear();
    doc.Destroy();
    EXPECT_THAT(log, ElementsAre("explorer released"));
    EXPECT_EQ(doc.Explorer_Object(), nullptr);
}

// Either the fallback list or the explorer is enough for can_open, while can_find depends on the
// find form alone. Calling Open or Find without a window is allowed and does nothing.
TEST_F(DocContainerOpen, OpenAndFindAreThereOnlyWhenTheirWindowsAre) {
    EXPECT_FALSE(doc.can_open());
    EXPECT_FALSE(doc.can_find());
    EXPECT_FALSE(doc.Open());
    EXPECT_FALSE(doc.Find());
    EXPECT_TRUE(log.empty());
    with_fallback_list();
    EXPECT_TRUE(doc.can_open());
    windows.fallback_list = false;
    with_explorer(true);
    EXPECT_TRUE(doc.can_open());
    EXPECT_FALSE(doc.can_find());
    windows.find = true;
    EXPECT_TRUE(doc.can_find());

    // A document shown by no window has neither.
    scripted_document headless(fx.prompter(), fx.launcher());
    EXPECT_FALSE(headless.can_open());
    EXPECT_FALSE(headless.can_find());
    EXPECT_FALSE(headless.Open());
    EXPECT_FALSE(headless.Find());
}

// The query window follows the same rule as the explorer: made at the first call, presented again
// while alive, replaced once gone. Find also returns false when it has shown the window.
TEST_F(DocContainerOpen, TheQueryWindowIsMadeOnceShownAgainAndMadeAgainWhenGone) {
    windows.find = true;
    EXPECT_FALSE(doc.Find());
    EXPECT_FALSE(doc.Find());
    EXPECT_THAT(log, ElementsAre("make query", "present query", "present query"));
    EXPECT_EQ(windows.query_parent, &doc);  // a choice there comes back to the document
    EXPECT_EQ(doc.Find_Object(), windows.last_query);

    log.clear();
    windows.last_query->alive_flag = false;
    doc.Find();
    EXPECT_THAT(log, ElementsAre("query released", "make query", "present query"));
    log.clear();
    doc.Destroy();
    EXPECT_THAT(log, ElementsAre("query released"));
    EXPECT_EQ(doc.Find_Object(), nullptr);
}

TEST_F(DocContainerOpen, TheWindowsAreReleasedWhenTheDocumentGoes) {
    with_explorer(true);
    windows.find = true;
    {
        // A document of its own is needed, since the fixture's one outlives the test body. The log
        // is cleared just before the block ends, so what remains was written by the destructor.
        scripted_document other(fx.prompter(), fx.launcher());
        other.set_windows(&windows);
        other.Open();
        other.Find();
        log.clear();
    }
    EXPECT_THAT(log, ElementsAre("explorer released", "query released"));
}

// --- placing the windows -------------------------------------------------------------

TEST(WindowPlacement, DialogsAreCentredOverTheWindow) {
    // Half the difference in size is added to the window's corner: 100 + (600 - 200) / 2 = 300
    // across and 50 + (400 - 100) / 2 = 200 down. A larger dialog makes the difference negative:
    // 100 + (600 - 700) / 2 = 50.
    EXPECT_EQ(centred_over({0, 0, 200, 100}, {100, 50, 600, 400}), (form_rect{300, 200, 200, 100}));
    // A dialog larger than the window hangs over both sides.
    EXPECT_EQ(centred_over({0, 0, 700, 500}, {100, 50, 600, 400}), (form_rect{50, 0, 700, 500}));
}

// Each direction is judged by itself against 1.2 times the window, which is 600 across and 480
// down; reaching the limit already counts as too large. With a width of 599 the left edge is 100 +
// (500 - 599) / 2, and as integer division drops the half, that gives 100 - 49 = 51.
TEST(WindowPlacement, TheExplorerIsCentredOnlyWhereItIsSmallerThanOneAndAFifthOfTheWindow) {
    const form_rect window{100, 100, 500, 400};
    struct {
        form_rect form;
        bool normal;
        form_rect placed;
    } cases[] = {
        {{7, 9, 300, 200}, true, {200, 200, 300, 200}},  // smaller both ways
        {{7, 9, 600, 200},
         true,
         {7, 200, 600, 200}},  // exactly 1.2 times as wide: not centred across
        {{7, 9, 599, 480},
         true,
         {51, 9, 599, 480}},  // exactly 1.2 times as high: not centred up and down
        {{7, 9, 300, 200}, false, {7, 9, 300, 200}},  // minimized or maximized: left where it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(centred_where_smaller(c.form, window, c.normal), c.placed);
}

}  // namespace
}  // namespace numora

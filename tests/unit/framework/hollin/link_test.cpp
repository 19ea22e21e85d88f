// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_extended_objects/es_link.h"
#include "_hollin/es_objects/es_form_data.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

using namespace tablestore;
using testing::framework_tables;

// The widget's side of a control, as each test scripts it.
class scripted_window final : public link_window {
public:
    // Without a script the answer is nullopt, the same as a menu closed without a choice.
    std::optional<std::size_t> choose_match(const std::vector<es_link::match>& m) override {
        return choose ? choose(m) : std::nullopt;
    }
    void open_list(const es_link::list_request& r) override {
        if (list) list(r);
    }
    void open_query() override { ++queries; }

    // Both scripts may stay empty; a test sets the one it needs before the control calls it.
    std::function<std::optional<std::size_t>(const std::vector<es_link::match>&)> choose;
    std::function<void(const es_link::list_request&)> list;
    int queries = 0;
};

// Gives each test a lookup table of four themes and a control over it that is not yet bound to a
// field. The fixture is itself the observer, so changes_ counts the change events the control
// raises.
class LookupControl : public ::testing::Test, private link_observer {
protected:
    void SetUp() override {
        // Codes are stored right aligned in ten characters, so the searches below have to use the
        // same form. seven_ keeps the identifier of the "Household" record.
        seven_ = t_.add_lookup("themes", "         7", "Household");
        t_.add_lookup("themes", "         8", "holidays abroad");
        t_.add_lookup("themes", "         9", "Health");
        t_.add_lookup("themes", "        10", "Car");
        // The order matters: the control is built on the form, and the form on the session.
        form_.emplace(t_.session);
        link_.emplace(*form_);
        link_->Child_Table = "themes";
        listening_ = link_->subscribe(*this);
    }
    void change_event_raised() override { ++changes_; }

    framework_tables t_;
    std::optional<es_form_data> form_;
    // Declared before link_ and so destroyed after it, which keeps the window alive as long as the
    // control that may point to it.
    scripted_window window_;  // attached by the tests that need it
    std::optional<es_link> link_;
    std::string seven_;
    int changes_ = 0;
    // The last member is destroyed first, so the subscription ends while the control still exists.
    subscription listening_;
};

// The typed "7" is padded to nine blanks and a 7 before the search. The record found then fills
// Code, Value and Name, with a single change event for all three.
TEST_F(LookupControl, ACodeTypedAs7IsLookedUpRightAligned) {
    link_->code_entered();
    ASSERT_TRUE(link_->code_left("7", false));
    EXPECT_EQ(link_->Code, "         7");
    EXPECT_EQ(link_->Value, seven_);
    EXPECT_EQ(link_->Name, "Household");
    EXPECT_EQ(changes_, 1);
    EXPECT_TRUE(t_.prompter.messages().empty());
}

// code_entered notes the code, and " 7 " comes to the same code once trimmed and aligned. Value
// was left empty on purpose: a search would have filled it.
TEST_F(LookupControl, AnUnchangedCodeIsNotLookedUpAgain) {
    link_->Code = "         7";
    link_->code_entered();
    EXPECT_TRUE(link_->code_left(" 7 ", false));
    EXPECT_EQ(changes_, 0);
    EXPECT_TRUE(link_->Value.empty());
}

// A false result keeps the user in the box, and Code goes back to what it was on entering. The
// second argument tells that the user is leaving by a click elsewhere, which is let through even
// with an unknown code. The one change counted is from the first, successful search.
TEST_F(LookupControl, AnUnknownCodeIsRefusedAndTheOldCodeComesBack) {
    ASSERT_TRUE(link_->code_left("7", false));
    link_->code_entered();
    EXPECT_FALSE(link_->code_left("77", false));
    EXPECT_EQ(link_->Code, "         7");
    EXPECT_EQ(link_->Value, seven_);
    ASSERT_EQ(t_.prompter.lines(), std::vector<std::string>{"Error !\tValue not found !"});
    // The user clicking elsewhere is let go.
    EXPECT_TRUE(link_->code_left("77", true));
    EXPECT_EQ(changes_, 1);
}

// Two records share the code, so the window is asked to choose. The answer is an index from 0 into
// the matches offered, so 1 means "Hobbies".
TEST_F(LookupControl, SeveralRecordsWithTheCodeOfferEveryName) {
    const std::string second = t_.add_lookup("themes", "         7", "Hobbies");
    std::vector<std::string> offered;
    std::optional<std::size_t> answer = 1;
    window_.choose = [&](const std::vector<es_link::match>& m) {
        offered.clear();
        for (const auto& x : m) offered.push_back(x.name);
        return answer;
    };
    link_->set_window(&window_);
    ASSERT_TRUE(link_->Find_For_Code("         7"));
    EXPECT_EQ(offered, (std::vector<std::string>{"Household", "Hobbies"}));
    EXPECT_EQ(link_->Value, second);

    answer.reset();  // the menu closed without a choice: the last match stays
    // Cleared so that the value checked below must come from this second search.
    link_->Value.clear();
    ASSERT_TRUE(link_->Find_For_Code("         7"));
    EXPECT_EQ(link_->Value, second);
    EXPECT_EQ(link_->Name, "Hobbies");
}

// The menu runs an event loop of its own, in which the focus may reach
// the Name box, whose entering searches the names anew.
TEST_F(LookupControl, TheChoiceIsTakenFromTheMenuShownWhateverHappensWhileItIsOpen) {
    const std::string second = t_.add_lookup("themes", "         7", "Hobbies");
    // Entering the Name box rebuilds the control's own match list while the menu is open. The
    // index 1 belongs to the matches passed in here, so it has to be applied to those and not to
    // the newer list.
    window_.choose = [&](const std::vector<es_link::match>&) -> std::optional<std::size_t> {
        (void)link_->name_entered("");
        return 1;
    };
    link_->set_window(&window_);
    ASSERT_TRUE(link_->Find_For_Code("         7"));
    EXPECT_EQ(link_->Value, second);
    EXPECT_EQ(link_->Name, "Hobbies");
}

// With no window set, nobody can be asked: the last match is taken, and Select and Find do
// nothing. The single change event comes from the search by code.
TEST_F(LookupControl, WithoutAWidgetTheLastRecordOfACodeIsTakenAndNoWindowOpens) {
    const std::string second = t_.add_lookup("themes", "         7", "Hobbies");
    ASSERT_TRUE(link_->Find_For_Code("         7"));
    EXPECT_EQ(link_->Value, second);
    link_->Select();
    link_->Find();
    EXPECT_EQ(changes_, 1);
}

TEST_F(LookupControl, FindOpensTheQueryWindowOnlyOverALookupTable) {
    link_->set_window(&window_);
    link_->Find();
    EXPECT_EQ(window_.queries, 1);
    link_->Child_Table.clear();
    // The count stays at 1, as without a lookup table there is nothing to query.
    link_->Find();
    EXPECT_EQ(window_.queries, 1);
}

// The filter is applied along with the code. A record with code 7 exists, but none of that code is
// named "Nobody", so the search ends as for an unknown code.
TEST_F(LookupControl, AFilterNarrowsTheLookupByCode) {
    link_->Filter_Conditions = {{"NAME", compare::equal, value::of_text("Nobody")}};
    EXPECT_FALSE(link_->Find_For_Code("         7"));
    EXPECT_EQ(t_.prompter.lines(), std::vector<std::string>{"Error !\tValue not found !"});
}

// The macro gets the code already aligned, and its result becomes that of code_left. Value stays
// empty because the built-in search is not run as well.
TEST_F(LookupControl, AMacroReplacesTheLookupByCode) {
    std::string seen;
    link_->Find_For_Code_Macro = [&](es_link&, std::string_view code) {
        seen = code;
        return false;
    };
    link_->code_entered();
    EXPECT_FALSE(link_->code_left("7", false));
    EXPECT_EQ(seen, "         7");
    EXPECT_TRUE(link_->Value.empty());
}

// Reduces a match list to its names in the order offered, so that the tests check the order too.
std::vector<std::string> names(const es_link::match_list& l) {
    std::vector<std::string> out;
    for (const auto& m : l.matches) out.push_back(m.name);
    return out;
}

// Case is ignored in matching but not in sorting: "Household" comes before "holidays abroad"
// because capitals sort before small letters.
TEST_F(LookupControl, NamesMatchTheirBeginningIgnoringCase) {
    EXPECT_EQ(names(link_->Show_Matches("HO", "")),
              (std::vector<std::string>{"Household", "holidays abroad"}));
    EXPECT_EQ(names(link_->Show_Matches("he", "")), (std::vector<std::string>{"Health"}));
    // The text left of the cursor is what is searched.
    EXPECT_EQ(names(link_->Show_Matches("Hexx", "He")), (std::vector<std::string>{"Health"}));
    // An empty search text offers nothing rather than the whole table.
    EXPECT_TRUE(link_->Show_Matches("", "").matches.empty());
    EXPECT_TRUE(link_->Show_Matches("Zed", "").matches.empty());
    // The size was counted by the searches above; it is the number of records, not of matches.
    EXPECT_EQ(link_->Child_Size, 4);
}

// In mode 2 the text may stand anywhere in the name, so "ABRO" finds "holidays abroad". The quotes
// around 'a' are not searched for, as none of the names found has one.
TEST_F(LookupControl, SearchModeTwoMatchesAPartAnywhere) {
    t_.registry.set_number("Grid_Search_SFor", 2);
    EXPECT_EQ(names(link_->Show_Matches("ABRO", "")),
              (std::vector<std::string>{"holidays abroad"}));
    EXPECT_EQ(names(link_->Show_Matches("'a'", "")),
              (std::vector<std::string>{"Car", "Health", "holidays abroad"}));
}

// All 120 names begin with the text, so the list is cut at max_matches.
TEST_F(LookupControl, AtMostAHundredNamesAreOffered) {
    for (int i = 0; i < 120; ++i)
        t_.add_lookup("themes", std::to_string(100 + i), "Item " + std::to_string(i));
    EXPECT_EQ(link_->Show_Matches("item", "").matches.size(), es_link::max_matches);
}

// too_large is the expected outcome for a table of that size under that search mode.
struct size_case {
    const char* name;
    int mode;
    std::int64_t size;
    bool too_large;
};

class TableSize : public LookupControl, public ::testing::WithParamInterface<size_case> {};

// Both limits are inclusive: 30000 records for a search anywhere in the name, 100000 for one at
// its beginning. So 30001 is too large in mode 2 but not in mode 1. Above the limit the list is
// empty and too_large tells this apart from a search without a match.
TEST_P(TableSize, ALargeTableOffersTheExplicitFindInstead) {
    const size_case& c = GetParam();
    t_.registry.set_number("Grid_Search_SFor", c.mode);
    // Setting the count beforehand lets the four records pass for a large table.
    link_->Child_Size = c.size;  // counted once; a count taken earlier
    const auto l = link_->Show_Matches("H", "");
    EXPECT_EQ(l.too_large, c.too_large);
    EXPECT_EQ(l.matches.empty(), c.too_large);
    // The forced search runs whatever the size.
    EXPECT_FALSE(link_->Show_Matches("H", "", true).matches.empty());
}

INSTANTIATE_TEST_SUITE_P(Lookups, TableSize,
                         ::testing::Values(size_case{"substring_30000", 2, 30000, false},
                                           size_case{"substring_30001", 2, 30001, true},
                                           size_case{"beginning_30001", 1, 30001, false},
                                           size_case{"beginning_100000", 1, 100000, false},
                                           size_case{"beginning_100001", 1, 100001, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Filling the control from its Value raises no event. Picking "Health" from the list already shows
// its name and code and sets Match_Ok; the count is checked once the box is left, when the whole
// edit has made one change.
TEST_F(LookupControl, APickedNameIsTakenWhenTheBoxIsLeft) {
    link_->Value = seven_;
    link_->Locate_Properties();
    EXPECT_EQ(changes_, 0);
    const auto l = link_->name_entered("Household");
    EXPECT_EQ(names(l), std::vector<std::string>{"Household"});
    ASSERT_EQ(names(link_->Show_Matches("Hea", "")), std::vector<std::string>{"Health"});
    link_->Select_From_Popup(0);
    EXPECT_TRUE(link_->Match_Ok);
    EXPECT_EQ(link_->Name, "Health");
    EXPECT_EQ(link_->Code, "         9");
    link_->name_left(false);
    EXPECT_EQ(changes_, 1);
    EXPECT_NE(link_->Value, seven_);
}

// The first pass picks a name and then escapes, the second leaves without a pick. Either way
// Value, Code and Name return to "Household", Match_Ok is cleared and no change is raised. The
// second pass also shows that the first one left nothing behind.
TEST_F(LookupControl, LeavingTheNameBoxWithEscOrWithoutAPickRestoresTheChoice) {
    link_->Value = seven_;
    link_->Locate_Properties();
    for (bool escaped : {true, false}) {
        link_->name_entered("Household");
        link_->Show_Matches("Hea", "");
        if (escaped) link_->Select_From_Popup(0);
        link_->name_left(escaped);
        EXPECT_EQ(link_->Value, seven_);
        EXPECT_EQ(link_->Code, "         7");
        EXPECT_EQ(link_->Name, "Household");
        EXPECT_FALSE(link_->Match_Ok);
    }
    EXPECT_EQ(changes_, 0);
}

// Code and Name are emptied so that they do not show another record, but Value is kept, and with
// it the reference that could not be found.
TEST_F(LookupControl, LocatePropertiesShowsNothingForAnUnknownValue) {
    link_->Value = "NOSUCHONE0";
    link_->Code = "x";
    link_->Name = "y";
    link_->Locate_Properties();
    EXPECT_EQ(link_->Code, "");
    EXPECT_EQ(link_->Name, "");
    EXPECT_EQ(link_->Value, "NOSUCHONE0");
}

TEST_F(LookupControl, ABoundControlWritesEveryNewValueIntoItsField) {
    const std::string header = new_identifier();
    t_.add("numora_headers",
           {{"IDENT", value::of_text(header)}, {"THEME", value::of_text(seven_)}});
    ASSERT_TRUE(form_->Use("numora_headers"));
    // The control writes to the record its alias stands on, so the alias is placed on the new
    // header first.
    t_.session->find_alias("numora_headers")->current =
        (*t_.db().first(query("numora_headers").with_rowid()))->rowid();
    link_->Alias = "numora_headers";
    link_->Field = "THEME";
    // Binding reads the field into the control, which is why the name appears without a search by
    // the test.
    link_->Set_Control_Source();
    EXPECT_EQ(link_->Name, "Household");
    ASSERT_TRUE(link_->Find_For_Code("         9"));
    EXPECT_EQ(t_.text_of("numora_headers", header, "THEME"), link_->Value);
    // Blanking writes through to the record as well; it does not just empty the display.
    link_->Blank();
    EXPECT_EQ(t_.text_of("numora_headers", header, "THEME"), "");
}

// Select hands the window a request with the caption, the lookup alias and the key field. The
// answer comes back through the alias: the list moves its current record, and set_found then reads
// Value, Code and Name from there.
TEST_F(LookupControl, TheListIsOpenedOverTheLookupAliasAndItsChoiceFillsTheControl) {
    es_link::list_request asked;
    link_->Select_caption = "Select a theme";
    link_->set_window(&window_);
    window_.list = [&](const es_link::list_request& r) {
        asked = r;
        // What the list dialog does on "Ok": the alias stands on the choice.
        auto* t = t_.session->find_alias(r.alias);
        t->current = (*t_.db().first(
                          query("themes").where_equal("NAME", value::of_text("Car")).with_rowid()))
                         ->rowid();
        link_->set_found(r.alias);
    };
    // ReadOnly is passed on in the request; the choice made in the list is still taken over.
    link_->ReadOnly = true;
    link_->Select();
    EXPECT_EQ(asked.caption, "Select a theme");
    EXPECT_EQ(asked.alias, link_->Child_Alias);
    EXPECT_EQ(asked.key, "IDENT");
    EXPECT_TRUE(asked.read_only);
    EXPECT_EQ(link_->Name, "Car");
    EXPECT_EQ(link_->Code, "        10");
    EXPECT_EQ(changes_, 1);
}

// Child_open gives the alias it opens a name of its own, and Release closes that alias again.
// Child_Used marks an alias that was already open, so the second control works on "theirs" and
// leaves it open.
TEST_F(LookupControl, ReleaseGivesBackTheLookupAliasItOpened) {
    ASSERT_TRUE(link_->Child_open());
    const std::string alias = link_->Child_Alias;
    EXPECT_EQ(alias.size(), 10u);
    ASSERT_TRUE(t_.session->is_open(alias));
    link_->Release();
    EXPECT_FALSE(t_.session->is_open(alias));

    // An alias that belongs to someone else stays.
    ASSERT_TRUE(form_->Use("themes", "theirs"));
    es_link other(*form_);
    other.Child_Table = "themes";
    other.Child_Alias = "theirs";
    other.Child_Used = true;
    ASSERT_TRUE(other.Child_open());
    other.Release();
    EXPECT_TRUE(t_.session->is_open("theirs"));
}

// The variable's name is the prefix followed by Field, here m.THEME. Get_Value writes the
// control's value there, Get_Blank an empty text, and Set_Value reads it back and looks up the
// name.
TEST_F(LookupControl, ValuesPassThroughProgramWideVariables) {
    link_->Field = "THEME";
    link_->Value = seven_;
    link_->Get_Value("m.");
    EXPECT_EQ(t_.registry.find("m.THEME")->text, seven_);
    link_->Get_Blank("m.");
    EXPECT_EQ(t_.registry.find("m.THEME")->text, "");
    t_.registry.set_text("m.THEME", seven_);
    // Emptied first, so that the value can come only from the variable.
    link_->Value.clear();
    link_->Set_Value("m.");
    EXPECT_EQ(link_->Value, seven_);
    EXPECT_EQ(link_->Name, "Household");
}

// In_Document holds back the macro but not the observers: two events are counted and the macro
// runs once.
TEST_F(LookupControl, AControlOutsideADocumentRunsTheChangeMacro) {
    int runs = 0;
    link_->Change_Event_Macro = [&](es_link&) { ++runs; };
    link_->change_event();
    link_->In_Document = true;
    link_->change_event();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(changes_, 2);
}

}  // namespace
}  // namespace numora

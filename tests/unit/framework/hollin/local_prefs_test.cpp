// SPDX-License-Identifier: GPL-3.0-or-later
// The preference store in local.db of the working folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_app/program_registry.h"
#include "platform/tablestore/database.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
namespace ts = tablestore;
using ::testing::ElementsAre;

// Each test works on a store opened in SetUp within the folders of the base fixture. Tests that
// need a second program start or data session build their own registry or session over the same
// folder.
class LocalPrefs : public testing::app_folders_test {
protected:
    void SetUp() override { ASSERT_TRUE(ES_Prefs_Init(session_)); }
    tablestore::database* db() { return session_.database_of("es_lprefs"); }

    // The DATA rows of an object, in record order.
    std::vector<std::string> data_of(const std::string& object) {
        auto found = db()->first(ts::query("ostrand_es_local_preferences")
                                     .where_equal("OBJECT", value::of_text(object)));
        EXPECT_TRUE(found && *found);
        // An object's row holds the IDENT that its data rows share. The value block is cut into
        // pieces of up to 30 characters, so the rows have to be read in record order to give the
        // text back.
        auto rows = db()->fetch(ts::query("ostrand_es_local_preferences_data")
                                    .where_equal("IDENT", value::of_text((*found)->text("IDENT")))
                                    .order_by_rowid());
        std::vector<std::string> out;
        for (const auto& r : *rows) out.push_back(r.text("DATA"));
        return out;
    }
    // Counts the pieces of all objects together, so rows left behind by a shorter save or a failed
    // one show up here.
    std::int64_t data_rows() { return *db()->count("ostrand_es_local_preferences_data"); }

    // Declared before the session, which is constructed from both of them; members are initialised
    // in this order and destroyed in reverse.
    program_registry registry_;
    testing::scripted_prompter prompter_;
    es_data_session session_{registry_, prompter_};
};

TEST_F(LocalPrefs, InitCreatesBothTablesWithTheirTagsInTheWorkingFolder) {
    EXPECT_TRUE(fs::exists(working() / "local.db"));
    EXPECT_THAT(session_.aliases(), ElementsAre("es_lprefs", "es_lprefs_data"));
    auto objects = db()->table("ostrand_es_local_preferences");
    ASSERT_TRUE(objects);
    EXPECT_EQ(objects->width("OBJECT"), 50);
    EXPECT_EQ(objects->width("GROUP"), 30);
    EXPECT_EQ(objects->width("IDENT"), 10);
    for (const char* tag : {"code", "group", "ident"}) EXPECT_TRUE(objects->index(tag)) << tag;
    auto data = db()->table("ostrand_es_local_preferences_data");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->width("DATA"), 30);
    EXPECT_TRUE(data->index("ident"));
    // A second call in the same session succeeds without opening the two aliases again.
    EXPECT_TRUE(ES_Prefs_Init(session_));  // open already
    EXPECT_EQ(session_.aliases().size(), 2u);
}

// Saving takes just the registry entries under the given prefix. Loading writes the stored entries
// over those of the same name and leaves the others alone, so a caller can set defaults first: Top
// goes from 1 to 120, while Height keeps its 7. Numbers, logicals and trailing blanks come back
// unchanged.
TEST_F(LocalPrefs, ValuesComeBackWithTheirTypesInTheNextSession) {
    registry_.set_number("ESPREFS_Top", 120);
    registry_.set_number("ESPREFS_Width", 640.5);
    registry_.set_logical("ESPREFS_Max", true);
    registry_.set_text("ESPREFS_Title", "Ends in blanks  ");
    registry_.set_text("OTHER_Value", "not under the mask");
    ASSERT_TRUE(ES_Prefs_Save(session_, "e_calculator_form", std::nullopt, "ESPREFS"));

    // An empty registry with its own session stands for the next program start, so whatever it
    // finds must come from local.db.
    program_registry next;
    es_data_session next_session(next, prompter_);
    next.set_number("ESPREFS_Top", 1);     // a default the stored value replaces
    next.set_number("ESPREFS_Height", 7);  // a default nothing replaces
    ASSERT_TRUE(ES_Prefs_Init(next_session));
    ASSERT_TRUE(ES_Prefs_Load(next_session, "e_calculator_form", std::nullopt));
    EXPECT_EQ(next.find("ESPREFS_Top")->number, 120);
    EXPECT_EQ(next.find("ESPREFS_Width")->number, 640.5);
    EXPECT_TRUE(next.find("ESPREFS_Max")->is_logical());
    EXPECT_TRUE(next.find("ESPREFS_Max")->logical);
    EXPECT_EQ(next.find("ESPREFS_Title")->text, "Ends in blanks  ");
    EXPECT_EQ(next.find("ESPREFS_Height")->number, 7);
    EXPECT_FALSE(next.contains("OTHER_Value"));
}

// For an unknown object the load returns false and the defaults already in the registry stay.
TEST_F(LocalPrefs, AnObjectNeverSavedLoadsNothing) {
    registry_.set_number("ESPREFS_Top", 5);
    EXPECT_FALSE(ES_Prefs_Load(session_, "never_saved", std::nullopt));
    EXPECT_EQ(registry_.find("ESPREFS_Top")->number, 5);
}

// One entry is a type letter, the name, "=", the value and ";". With 100 letters that is 106
// characters, or four rows of at most 30; with 10 letters 16 characters, one row; with 60 letters
// 66 characters, three rows. Saving reuses the object's rows and must delete the surplus,
// otherwise the tail of an older, longer block would be read as part of the new one.
TEST_F(LocalPrefs, AShorterBlockDeletesTheSurplusRowsAndALongerOneAddsRows) {
    auto text_of = [](std::size_t n) {
        return named_values{{"M_T", value::of_text(std::string(n, 'a'))}};
    };
    ASSERT_TRUE(ES_Local_Prefs_Save(session_, "form", std::nullopt, text_of(100)));
    EXPECT_EQ(data_of("form").size(), 4u);  // "CM_T=" + 100 + ";" = 106 characters
    ASSERT_TRUE(ES_Local_Prefs_Save(session_, "form", std::nullopt, text_of(10)));
    EXPECT_THAT(data_of("form"), ElementsAre("CM_T=aaaaaaaaaa;"));
    EXPECT_EQ(data_rows(), 1);
    ASSERT_TRUE(ES_Local_Prefs_Save(session_, "form", std::nullopt, text_of(60)));
    EXPECT_EQ(data_of("form").size(), 3u);

    ASSERT_TRUE(ES_Local_Prefs_Load(session_, "form", std::nullopt));
    EXPECT_EQ(registry_.find("M_T")->text, std::string(60, 'a'));
}

// An object is identified by its name and its group together: "query" in group a and in group b
// hold different values for the same entry, and the unused group c loads nothing.
TEST_F(LocalPrefs, ObjectsAndGroupsAreKeptApart) {
    ASSERT_TRUE(ES_Local_Prefs_Save(session_, "ESDL_THEMES", std::nullopt,
                                    {{"M_RecNo", value::of_number(3)}}));
    ASSERT_TRUE(ES_Local_Prefs_Save(session_, "ESDL_GROUPS", std::nullopt,
                                    {{"M_RecNo", value::of_number(9)}}));
    ASSERT_TRUE(ES_Local_Prefs_Save(session_, "query", std::string_view("a"),
                                    {{"M_X", value::of_number(1)}}));
    ASSERT_TRUE(ES_Local_Prefs_Save(session_, "query", std::string_view("b"),
                                    {{"M_X", value::of_number(2)}}));

    // Each load overwrites the same registry name, so the value has to be read again after every
    // load.
    auto number = [&](const char* name) { return registry_.find(name)->number; };
    ASSERT_TRUE(ES_Local_Prefs_Load(session_, "ESDL_THEMES", std::nullopt));
    EXPECT_EQ(number("M_RecNo"), 3);
    ASSERT_TRUE(ES_Local_Prefs_Load(session_, "query", std::string_view("b")));
    EXPECT_EQ(number("M_X"), 2);
    ASSERT_TRUE(ES_Local_Prefs_Load(session_, "query", std::string_view("a")));
    EXPECT_EQ(number("M_X"), 1);
    EXPECT_FALSE(ES_Local_Prefs_Load(session_, "query", std::string_view("c")));
    // Trailing blanks of the object do not count; a shorter name is another object.
    ASSERT_TRUE(ES_Local_Prefs_Load(session_, "ESDL_THEMES  ", std::nullopt));
    EXPECT_FALSE(ES_Local_Prefs_Load(session_, "ESDL_THEME", std::nullopt));
}

// The two sessions share a registry, but aliases belong to a session. Until ES_Prefs_Init has run
// in the second one, both saving and loading return false; afterwards it reads what the first one
// stored.
TEST_F(LocalPrefs, EachDataSessionOpensTheStoreForItself) {
    registry_.set_number("ESPREFS_Top", 1);
    ASSERT_TRUE(ES_Prefs_Save(session_, "form", std::nullopt, "ESPREFS"));
    es_data_session other(registry_, prompter_);
    EXPECT_FALSE(ES_Prefs_Save(other, "form", std::nullopt, "ESPREFS"));
    EXPECT_FALSE(ES_Prefs_Load(other, "form", std::nullopt));
    ASSERT_TRUE(ES_Prefs_Init(other));
    EXPECT_TRUE(ES_Prefs_Load(other, "form", std::nullopt));
}

TEST_F(LocalPrefs, AStoreThatCannotBeCreatedDoesNotOpen) {
    program_registry r;
    r.set_text("__appdatadir", "blocked/inside");
    // "blocked" is a plain file, so no folder can be created beneath it and the store has no place
    // to go. Neither of the two aliases may stay open after that.
    testing::write_text_file(appdata() / "blocked", "a file where the folder belongs");
    es_data_session session(r, prompter_);
    EXPECT_FALSE(ES_Prefs_Init(session));
    EXPECT_TRUE(session.aliases().empty());
}

TEST_F(LocalPrefs, AFailedSaveChangesNothing) {
    ASSERT_TRUE(
        ES_Local_Prefs_Save(session_, "form", std::nullopt, {{"M_A", value::of_number(1)}}));
    // An object name longer than its field cannot be stored.
    EXPECT_FALSE(ES_Local_Prefs_Save(session_, std::string(51, 'o'), std::nullopt,
                                     {{"M_A", value::of_number(2)}}));
    EXPECT_EQ(*db()->count("ostrand_es_local_preferences"), 1);
    EXPECT_EQ(data_rows(), 1);
}

TEST_F(LocalPrefs, ADamagedEntryKeepsItsDefaultAndTheRestIsRestored) {
    ASSERT_TRUE(ES_Local_Prefs_Save(session_, "form", std::nullopt,
                                    {{"M_A", value::of_number(1)}, {"M_B", value::of_number(2)}}));
    auto rows = db()->fetch(ts::query("ostrand_es_local_preferences_data").with_rowid());
    // Both entries together are short enough for one row, so replacing that row replaces the whole
    // block.
    ASSERT_EQ(rows->size(), 1u);
    // "x1" is not a number, so M_A is skipped and keeps its default of 10, while reading goes on
    // to M_B.
    ASSERT_TRUE(db()->update("ostrand_es_local_preferences_data", (*rows)[0].rowid(),
                             {{"DATA", value::of_text("NM_A=x1;NM_B=2;")}}));
    registry_.set_number("M_A", 10);
    // Erased so that the 2 found afterwards can only have come from the store. The load still
    // reports success despite the damaged entry.
    registry_.erase("M_B");
    EXPECT_TRUE(ES_Local_Prefs_Load(session_, "form", std::nullopt));
    EXPECT_EQ(registry_.find("M_A")->number, 10);
    EXPECT_EQ(registry_.find("M_B")->number, 2);
}

}  // namespace
}  // namespace numora

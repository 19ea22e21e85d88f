// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder kept in the local settings table, and the decisions of the
// dialog "Public settings".
#include "_hollin/HollinProc/local_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/es_app_local_settings.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "platform/tablestore/database.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
namespace ts = tablestore;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::temp_folder;
using testing::write_text_file;

class LocalSettings : public testing::app_folders_test {
protected:
    // Creates the working folder up front, so that a test can put a local.db of its own there
    // before the code under test runs.
    LocalSettings() { fs::create_directories(working()); }

    fs::path local_db() const { return working() / "local.db"; }
    std::string data_folder() {
        auto d = E_GetDataPath(registry_);
        return d ? *d : "<none>";
    }
    // The rows of es_local_settings as OBJECT=PROPERTY.
    std::vector<std::string> rows() {
        // Opens the file afresh for each call, so the rows are those on disk.
        auto db = ts::database::open(local_db());
        EXPECT_TRUE(db);
        auto r = db->fetch(ts::query("es_local_settings").order_by_rowid());
        EXPECT_TRUE(r);
        std::vector<std::string> out;
        for (const auto& row : *r) out.push_back(row.text("OBJECT") + "=" + row.text("PROPERTY"));
        return out;
    }

    program_registry registry_;
    testing::scripted_prompter prompter_;
};

// A missing local.db is no error: loading goes on and sets no HOLLINSET_Path. E_GetDataPath then
// falls back to DATA in the working folder and returns it with a closing slash.
TEST_F(LocalSettings, WithoutATableTheDefaultDataFolderIsUsed) {
    EXPECT_EQ(ES_Load_Local_Settings(registry_, prompter_), error_action::go_on);
    EXPECT_FALSE(registry_.contains("HOLLINSET_Path"));
    EXPECT_FALSE(fs::exists(local_db()));  // reading creates nothing
    EXPECT_EQ(data_folder(), (working() / "DATA").string() + "/");
}

// A stored full path replaces the default entirely, so DATA is not created in the working folder.
TEST_F(LocalSettings, AStoredFolderOutsideTheWorkingFolderBecomesTheDataFolder) {
    temp_folder elsewhere;
    ASSERT_EQ(store_data_path(working().string(), elsewhere.str()), "");
    EXPECT_EQ(ES_Load_Local_Settings(registry_, prompter_), error_action::go_on);
    EXPECT_EQ(data_folder(), elsewhere.str() + "/");
    EXPECT_FALSE(fs::exists(working() / "DATA"));
    EXPECT_TRUE(prompter_.messages().empty());
}

// The setting is kept under the object DATA_PATH, and the second call changes that row instead of
// adding another.
TEST_F(LocalSettings, StoringAgainReplacesTheOneRow) {
    ASSERT_EQ(store_data_path(working().string(), "/srv/a"), "");
    ASSERT_EQ(store_data_path(working().string(), "/srv/b"), "");
    EXPECT_THAT(rows(), ElementsAre("DATA_PATH=/srv/b"));
}

// A path of blanks can be stored, but loading treats it as not set, so the registry gets no path
// and the default applies.
TEST_F(LocalSettings, ABlankStoredFolderIsPassedOver) {
    ASSERT_EQ(store_data_path(working().string(), "   "), "");
    ES_Load_Local_Settings(registry_, prompter_);
    EXPECT_FALSE(registry_.contains("HOLLINSET_Path"));
}

TEST_F(LocalSettings, ADamagedTableGoesToTheErrorHandlerAndTheDefaultIsUsed) {
    std::string garbage(4096, 'x');
    // The file starts like a SQLite database but continues with filler, so it exists and yet
    // cannot be read as one.
    write_text_file(local_db(), "SQLite format 3" + garbage);
    // The error handler asks "Cancel a program ?", so no means go on with the default folder and
    // yes, further down, gives end_program.
    prompter_.answer_no();  // go on
    EXPECT_EQ(ES_Load_Local_Settings(registry_, prompter_), error_action::go_on);
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(prompter_.messages()[0].title, "Error !");
    EXPECT_THAT(prompter_.messages()[0].text, HasSubstr("Cancel a program ?"));
    EXPECT_FALSE(registry_.contains("HOLLINSET_Path"));
    EXPECT_EQ(testing::read_text_file(local_db()), "SQLite format 3" + garbage);  // left as it was

    prompter_.answer_yes();
    EXPECT_EQ(ES_Load_Local_Settings(registry_, prompter_), error_action::end_program);
}

// A folder named relative to wherever the program was started, or a name
// that SQLite would read as a URI, never becomes the data folder.
class StoredFolderNoFullPath : public LocalSettings,
                               public ::testing::WithParamInterface<const char*> {};

// store_data_path takes any text; it is loading that checks it. The refused folder is named in the
// message, is not put into the registry, and the default folder is used instead.
TEST_P(StoredFolderNoFullPath, GoesToTheErrorHandlerAndTheDefaultIsUsed) {
    const std::string folder = GetParam();
    ASSERT_EQ(store_data_path(working().string(), folder), "");
    prompter_.answer_no();  // go on
    EXPECT_EQ(ES_Load_Local_Settings(registry_, prompter_), error_action::go_on);
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(prompter_.messages()[0].title, "Error !");
    EXPECT_THAT(prompter_.messages()[0].text,
                ::testing::StartsWith("The data folder " + folder +
                                      " of the local settings is not a full path ! (14)"));
    EXPECT_FALSE(registry_.contains("HOLLINSET_Path"));
    EXPECT_EQ(data_folder(), (working() / "DATA").string() + "/");
}

// Puts the path into the registry directly, bypassing the check made on loading. E_GetDataPath
// checks again and returns nothing instead of falling back to DATA, so the session cannot open a
// table and no folder is created by mistake.
TEST_P(StoredFolderNoFullPath, IsNoDataFolderWhenItIsSetAnyway) {
    registry_.set_text("HOLLINSET_Path", GetParam());
    EXPECT_EQ(data_folder(), "<none>");
    es_data_session session(registry_, prompter_);
    EXPECT_EQ(session.data_folder(), std::nullopt);
    EXPECT_FALSE(session.open("numora_headers"));
    EXPECT_FALSE(fs::exists(working() / "DATA"));
}

// None of these starts at the root: a URI, a bare name, a path from the current folder, and one
// with "~", which is not expanded.
INSTANTIATE_TEST_SUITE_P(Folders, StoredFolderNoFullPath,
                         ::testing::Values("file:data?mode=memory&z=", "data", "./DATA", "~/data"));

class PublicSettings : public LocalSettings {};

// Constructing the settings settles the data folder and creates it. That folder is also kept as
// last_path, the value against which a change is judged.
TEST_F(PublicSettings, ShowsTheDataFolderItDeterminedOnCreation) {
    es_app_local_settings settings(registry_, prompter_);
    EXPECT_EQ(settings.Path(), (working() / "DATA").string());
    EXPECT_EQ(settings.last_path(), settings.Path());
    EXPECT_TRUE(fs::is_directory(working() / "DATA"));
    EXPECT_FALSE(settings.changed());
}

TEST_F(PublicSettings, ANewFolderIsCreatedAndStoredForTheNextStart) {
    es_app_local_settings settings(registry_, prompter_);
    const std::string running = settings.Path();
    // Neither "shared" nor the folder inside it exists yet, so set() has to create both levels.
    // The blank within the name must survive, while those put around the path below are cut off.
    const fs::path chosen = appdata() / "shared" / "numora data";
    settings.folder_chosen("  " + chosen.string() + " ");
    EXPECT_TRUE(settings.changed());
    EXPECT_TRUE(settings.set());  // the dialog closes
    // After a successful set() the new folder is the one compared against, so a second call would
    // have nothing to save.
    EXPECT_FALSE(settings.changed());
    EXPECT_TRUE(fs::is_directory(chosen));
    EXPECT_THAT(rows(), ElementsAre("DATA_PATH=" + chosen.string()));
    // The running program keeps its folder; the next start takes the new one.
    EXPECT_EQ(registry_.find("HOLLINSET_Path")->text, running);
    // A fresh registry plays the next start and picks up the stored folder, which the running one
    // deliberately did not.
    program_registry next;
    ES_Load_Local_Settings(next, prompter_);
    EXPECT_EQ(E_GetDataPath(next), chosen.string() + "/");
    EXPECT_TRUE(prompter_.messages().empty());
}

// folder_chosen only notes the choice, and without a folder it leaves the old one in place.
// Creating the folder and writing local.db both wait for set(), so leaving the dialog before that
// has no effect on disk.
TEST_F(PublicSettings, CancellingThePickerOrTheDialogStoresNothing) {
    es_app_local_settings settings(registry_, prompter_);
    settings.folder_chosen(std::nullopt);  // the picker was cancelled
    EXPECT_FALSE(settings.changed());
    EXPECT_TRUE(settings.set());  // nothing to save: closes
    EXPECT_FALSE(fs::exists(local_db()));

    settings.folder_chosen((appdata() / "other").string());
    // "Cancel" closes the dialog without calling set().
    EXPECT_FALSE(fs::exists(appdata() / "other"));
    EXPECT_FALSE(fs::exists(local_db()));
}

// The folder is checked and created before anything is stored, so in each case local.db does not
// come into being. set() returns false and the change stays pending, which lets the user correct
// the choice. The blank path gets the same message as the relative one.
TEST_F(PublicSettings, AFolderThatCannotBeUsedKeepsTheDialogOpen) {
    write_text_file(appdata() / "a file", "x");
    struct {
        const char* name;
        std::string folder;
        std::string message;
    } cases[] = {
        {"under a file", (appdata() / "a file" / "sub").string(),
         "Error !\tCould not create the folder " + (appdata() / "a file" / "sub").string() + " !"},
        {"blank", "   ", "Error !\tChoose the folder with a full path !"},
        {"relative", "data/here", "Error !\tChoose the folder with a full path !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompter is shared by all cases, and each expects exactly one message.
        prompter_.clear();
        es_app_local_settings settings(registry_, prompter_);
        settings.folder_chosen(c.folder);
        EXPECT_FALSE(settings.set());
        EXPECT_TRUE(settings.changed());
        EXPECT_THAT(prompter_.lines(), ElementsAre(c.message));
        EXPECT_FALSE(fs::exists(local_db()));
    }
}

TEST_F(PublicSettings, ALocalDatabaseThatCannotBeWrittenKeepsTheDialogOpen) {
    std::string garbage(4096, 'y');
    write_text_file(local_db(), "SQLite format 3" + garbage);
    es_app_local_settings settings(registry_, prompter_);
    // This folder can be created, so the failure comes from the later step of writing the path to
    // local.db. The message names the database, and the file must remain byte for byte as it was.
    settings.folder_chosen((appdata() / "new").string());
    EXPECT_FALSE(settings.set());
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(prompter_.messages()[0].title, "Error !");
    EXPECT_THAT(prompter_.messages()[0].text, HasSubstr(local_db().string()));
    EXPECT_EQ(testing::read_text_file(local_db()), "SQLite format 3" + garbage);
}

}  // namespace
}  // namespace numora

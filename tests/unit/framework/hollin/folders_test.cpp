// SPDX-License-Identifier: GPL-3.0-or-later
// The shell folders, the working and data folders, and E_RMDIR.
#include "_hollin/HollinProc/folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "_hollin/es_app/program_registry.h"
#include "support/app_folders.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using testing::scoped_env;
using testing::temp_folder;
using testing::write_text_file;

// Checks how folder names become paths and how folders are made and removed on the real file
// system. The CommonFolder tests steer EV_GetCommonFolder through environment variables. The
// WorkingFolder tests share a registry: ES_AppDataDir makes the working folder below the
// application data folder, and E_GetDataPath makes DATA inside it and stores that path under
// HOLLINSET_Path, which is used in place of the default once it is set. The RemoveFolder tests
// build small trees in a temporary folder, call E_RMDIR and look at what is left.
TEST(CommonFolder, ApplicationDataFollowsTheEnvironment) {
    struct {
        const char* name;
        // nullopt leaves a variable unset while "" sets it to an empty text; they are separate
        // cases because both must fall through to the next source.
        std::optional<std::string> numora_appdata, xdg_data_home, home;
        std::string expected;
    } cases[] = {
        {"override wins", "/tmp/a", "/tmp/x", "/home/u", "/tmp/a"},
        {"override trailing slash", "/tmp/a/", std::nullopt, "/home/u", "/tmp/a"},
        {"xdg data home", std::nullopt, "/tmp/x", "/home/u", "/tmp/x"},
        {"empty override ignored", "", "/tmp/x", "/home/u", "/tmp/x"},
        {"default under home", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share"},
        {"relative xdg ignored", std::nullopt, "rel/dir", "/home/u", "/home/u/.local/share"},
        {"empty xdg ignored", std::nullopt, "", "/home/u/", "/home/u/.local/share"},
    };
    // The first usable source wins: NUMORA_APPDATA, then an absolute XDG_DATA_HOME, then HOME with
    // /.local/share. So "rel/dir" is passed over, and a HOME of /home/u/ gives
    // /home/u/.local/share without a doubled slash.
    for (const auto& c : cases) {
        // All three variables are set or unset in each case, so none of them leaks in from the
        // environment of the test run.
        scoped_env a("NUMORA_APPDATA", c.numora_appdata);
        scoped_env x("XDG_DATA_HOME", c.xdg_data_home);
        scoped_env h("HOME", c.home);
        EXPECT_EQ(EV_GetCommonFolder("APPDATA"), c.expected) << c.name;
    }
}

TEST(CommonFolder, NamesAreTrimmedAndOfAnyCase) {
    scoped_env a("NUMORA_APPDATA", "/tmp/numora-appdata");
    EXPECT_EQ(EV_GetCommonFolder("  appdata "), "/tmp/numora-appdata");
    EXPECT_EQ(EV_GetCommonFolder("AppData"), "/tmp/numora-appdata");
    EXPECT_FALSE(EV_GetCommonFolder("PROGRAM_FILES").empty());
    EXPECT_FALSE(EV_GetCommonFolder("common_program_files").empty());
}

// Relative entries are skipped, so of relative:/opt/share:/usr/share the second is taken. With the
// variable unset the answer is /usr/local/share.
TEST(CommonFolder, CommonApplicationDataIsTheFirstSystemDataFolder) {
    {
        scoped_env d("XDG_DATA_DIRS", "relative:/opt/share:/usr/share");
        EXPECT_EQ(EV_GetCommonFolder("COMMON_APPDATA"), "/opt/share");
    }
    scoped_env d("XDG_DATA_DIRS", std::nullopt);
    EXPECT_EQ(EV_GetCommonFolder("COMMON_APPDATA"), "/usr/local/share");
}

// After trimming, the whole name must match: a known name with a 2 added or a blank inside is as
// unknown as an empty one.
TEST(CommonFolder, AnUnknownNameGivesAnEmptyText) {
    for (const char* name : {"", "  ", "DESKTOP", "APPDATA2", "APP DATA"})
        EXPECT_EQ(EV_GetCommonFolder(name), "") << name;
}

class WorkingFolder : public testing::app_folders_test {
protected:
    program_registry registry_;
};

TEST_F(WorkingFolder, FirstStartCreatesNumora2AndItsDataFolder) {
    ASSERT_FALSE(fs::exists(working()));
    EXPECT_EQ(ES_AppDataDir(registry_), working().string());
    EXPECT_TRUE(fs::is_directory(working()));
    // Making the working folder stores nothing; the entry appears with the first E_GetDataPath,
    // and without the separator that the returned path ends in.
    EXPECT_FALSE(registry_.contains("HOLLINSET_Path"));

    const auto data = E_GetDataPath(registry_);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, (working() / "DATA").string() + "/");
    EXPECT_TRUE(fs::is_directory(working() / "DATA"));
    ASSERT_TRUE(registry_.find("HOLLINSET_Path"));
    EXPECT_EQ(registry_.find("HOLLINSET_Path")->text, (working() / "DATA").string());
}

TEST_F(WorkingFolder, XdgDataHomeIsUsedWithoutTheOverrideAndMissingParentsAreMade) {
    temp_folder xdg;
    scoped_env off("NUMORA_APPDATA", std::nullopt);
    scoped_env x("XDG_DATA_HOME", (xdg.path() / "not" / "yet").string());
    EXPECT_EQ(ES_AppDataDir(registry_), (xdg.path() / "not" / "yet" / "Numora2").string());
    EXPECT_TRUE(fs::is_directory(xdg.path() / "not" / "yet" / "Numora2"));
    // Made for the user alone.
    EXPECT_EQ(fs::status(xdg.path() / "not" / "yet" / "Numora2").permissions() & fs::perms::all,
              fs::perms::owner_all);
}

TEST_F(WorkingFolder, AppdatadirNamesAnotherWorkingFolder) {
    registry_.set_text("__appdatadir", "Other");
    EXPECT_EQ(ES_AppDataDir(registry_), (appdata() / "Other").string());
    registry_.set_number("__appdatadir", 3);  // not a text: the default name
    EXPECT_EQ(ES_AppDataDir(registry_), working().string());
}

// A plain file under the folder's name makes the creation fail. ES_AppDataDir reports this as an
// empty text, E_GetDataPath as an empty optional, and no path is stored that a later call would
// take up.
TEST_F(WorkingFolder, AFolderThatCannotBeCreatedGivesNothing) {
    write_text_file(appdata() / "Numora2", "a file where the folder belongs");
    EXPECT_EQ(ES_AppDataDir(registry_), "");
    EXPECT_FALSE(E_GetDataPath(registry_));
    EXPECT_FALSE(registry_.contains("HOLLINSET_Path"));
}

TEST_F(WorkingFolder, AGivenWorkingFolderIsMadeOrItsProblemNamed) {
    const fs::path given = appdata() / "Given" / "Numora2";
    // The parent Given is missing as well, so both levels are made, and the trailing slash is
    // dropped from the result.
    const working_folder_check made = check_working_folder(given.string() + "/");
    EXPECT_EQ(made.folder, given.string());
    EXPECT_EQ(made.problem, "");
    EXPECT_TRUE(fs::is_directory(given));

    write_text_file(appdata() / "File", "a file where the folder belongs");
    const working_folder_check refused = check_working_folder((appdata() / "File").string());
    EXPECT_EQ(refused.folder, "");
    EXPECT_EQ(refused.problem,
              "Could not create the working folder " + (appdata() / "File").string() + " !");
    EXPECT_EQ(check_working_folder(registry_).folder, working().string());
}

TEST_F(WorkingFolder, AMissingDataFolderThatCannotBeCreatedGivesNothing) {
    // Writing the file makes working() on the way, so here the failure comes from DATA alone.
    write_text_file(working() / "DATA", "a file where the folder belongs");
    EXPECT_FALSE(E_GetDataPath(registry_));
}

TEST_F(WorkingFolder, AStoredDataFolderEndsInASeparatorEitherWay) {
    // A stored path replaces the default; a separator is added where it is missing and not doubled
    // where it is there.
    for (const char* stored : {"/srv/numora/data", "/srv/numora/data/"}) {
        registry_.set_text("HOLLINSET_Path", stored);
        EXPECT_EQ(E_GetDataPath(registry_), "/srv/numora/data/") << stored;
    }
    EXPECT_FALSE(fs::exists(working() / "DATA"));  // the default is not made
}

TEST(RemoveFolder, RemovesANestedTreeWithHiddenEntries) {
    temp_folder t;
    const fs::path root = t.path() / "tree";
    write_text_file(root / "a.txt", "a");
    write_text_file(root / ".hidden", "h");
    write_text_file(root / "sub" / "b.txt", "b");
    write_text_file(root / "sub" / ".deeper" / "c" / "d.txt", "d");
    fs::create_directories(root / "empty");

    EXPECT_TRUE(E_RMDIR(root.string()));
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists(t.path()));
}

TEST(RemoveFolder, KeepEmptiesTheFolderButLeavesIt) {
    temp_folder t;
    write_text_file(t.path() / "x" / "y" / "z.txt", "z");
    write_text_file(t.path() / "w.txt", "w");
    EXPECT_TRUE(E_RMDIR(t.str(), true));
    EXPECT_TRUE(fs::is_directory(t.path()));
    EXPECT_TRUE(fs::is_empty(t.path()));
}

TEST(RemoveFolder, ALinkIsRemovedAndWhatItPointsToIsKept) {
    temp_folder t;
    write_text_file(t.path() / "outside" / "precious.txt", "keep me");
    write_text_file(t.path() / "tree" / "f.txt", "f");
    // Both links lead out of the tree. A removal that followed link_to_folder would delete
    // precious.txt as well.
    fs::create_directory_symlink(t.path() / "outside", t.path() / "tree" / "link_to_folder");
    fs::create_symlink(t.path() / "outside" / "precious.txt", t.path() / "tree" / "link_to_file");

    EXPECT_TRUE(E_RMDIR((t.path() / "tree").string()));
    // symlink_status looks at the entry itself, so even a dangling link left under this name would
    // be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(t.path() / "tree")));
    EXPECT_EQ(testing::read_text_file(t.path() / "outside" / "precious.txt"), "keep me");
}

TEST(RemoveFolder, AMissingFolderOrAFileIsNoSuccess) {
    temp_folder t;
    EXPECT_FALSE(E_RMDIR((t.path() / "missing").string()));
    write_text_file(t.path() / "plain.txt", "p");
    EXPECT_FALSE(E_RMDIR((t.path() / "plain.txt").string()));
    EXPECT_TRUE(fs::exists(t.path() / "plain.txt"));
}

}  // namespace
}  // namespace numora

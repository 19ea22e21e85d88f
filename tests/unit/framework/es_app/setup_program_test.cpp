// SPDX-License-Identifier: GPL-3.0-or-later
// numora-setup, run the way start-up runs it (es_setup).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "_hollin/HollinProc/local_settings.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/es_setup.h"
#include "_hollin/es_app/program_registry.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
namespace ts = tablestore;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::read_text_file;
using testing::temp_folder;
using testing::write_text_file;

// Runs the setup program that find_setup_program locates against the test's working folder and
// checks what is left on disk: tables, marker file and messages. A test arranges the folder, calls
// run_setup, then looks at the files and opens the database through tablestore, so the reported
// success is not the sole evidence. The expected tables come from the schema, not from a list kept
// here. Registry and prompter belong to the fixture, so a second run in one test sees what the
// first left in them.
class SetupProgram : public testing::app_folders_test {
protected:
    SetupProgram() { fs::create_directories(working()); }

    // The result is read back from the registry entry "setupok", and a missing entry counts as
    // failure. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    bool run_setup() {
        const std::string program = find_setup_program(NUMORA_BIN_DIR);
        EXPECT_FALSE(program.empty());
        es_setup(registry_, prompter_, program, working().string()).setup();
        return registry_.logical_or("setupok", false);
    }
    fs::path data_db() const { return working() / "DATA" / "numora.db"; }
    // Upper case and sorting match tables_in, so neither the spelling in the schema nor the order
    // of creation can make the comparison fail.
    std::vector<std::string> setup_tables() const {
        std::vector<std::string> names;
        for (const auto& t : schema_tables())
            if (t.where == database_kind::data && t.created_by_setup)
                names.push_back(to_upper_ascii(t.def.name));
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> tables_in(const fs::path& file) {
        auto db = ts::database::open(file);
        EXPECT_TRUE(db) << db.error().message;
        auto names = db->table_names();
        std::vector<std::string> out;
        for (const auto& n : *names) out.push_back(to_upper_ascii(n));
        std::sort(out.begin(), out.end());
        return out;
    }

    program_registry registry_;
    testing::scripted_prompter prompter_;
};

TEST_F(SetupProgram, CreatesEveryDataTableAndTheMarker) {
    ASSERT_TRUE(run_setup());
    // The streamed front() is evaluated only when the expectation fails, so it is not reached with
    // an empty list.
    EXPECT_TRUE(prompter_.messages().empty()) << prompter_.lines().front();
    EXPECT_EQ(tables_in(data_db()), setup_tables());
    EXPECT_TRUE(fs::exists(working() / "Setup.Ok"));
    EXPECT_TRUE(setup_marker_found(working().string(), ""));
}

TEST_F(SetupProgram, ASecondRunChangesNothing) {
    ASSERT_TRUE(run_setup());
    const std::string db_before = read_text_file(data_db());
    const auto marker_time = fs::last_write_time(working() / "Setup.Ok");
    const std::string marker_before = read_text_file(working() / "Setup.Ok");

    ASSERT_TRUE(run_setup());
    EXPECT_EQ(read_text_file(data_db()), db_before);
    EXPECT_EQ(read_text_file(working() / "Setup.Ok"), marker_before);
    // Rewriting the marker with the same text would pass the content check above; the time stamp
    // shows that it was not written at all.
    EXPECT_EQ(fs::last_write_time(working() / "Setup.Ok"), marker_time);
    EXPECT_TRUE(prompter_.messages().empty());
}

TEST_F(SetupProgram, ExistingTablesKeepTheirRecordsAndOnlyMissingOnesAreMade) {
    ASSERT_TRUE(run_setup());
    {
        // The inner block closes this handle before the setup runs on the same file.
        auto db = ts::database::open(data_db());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->insert("themes", {{"IDENT", value::of_text("THEME00001")},
                                          {"CODE", value::of_text("         1")},
                                          {"NAME", value::of_text("Household")}}));
        ASSERT_TRUE(db->drop_table("groups"));
    }
    fs::remove(working() / "Setup.Ok");
    ASSERT_TRUE(run_setup());
    EXPECT_EQ(tables_in(data_db()), setup_tables());
    auto db = ts::database::open(data_db());
    // One record shows that the filled table was not made anew, and zero shows that the dropped
    // one came back empty.
    EXPECT_EQ(*db->count("themes"), 1);
    EXPECT_EQ(*db->count("groups"), 0);
    EXPECT_TRUE(fs::exists(working() / "Setup.Ok"));
}

TEST_F(SetupProgram, TheDataFolderOfTheLocalSettingsIsUsedAndMade) {
    temp_folder elsewhere;
    // Neither "not" nor "yet" exists, so the setup has to make more than one level of folders.
    const fs::path data = elsewhere.path() / "not" / "yet";
    ASSERT_EQ(store_data_path(working().string(), data.string()), "");
    ASSERT_TRUE(run_setup());
    EXPECT_EQ(tables_in(data / "numora.db"), setup_tables());
    EXPECT_FALSE(fs::exists(working() / "DATA"));
}

TEST_F(SetupProgram, ADamagedDatabaseIsLeftAsItIsAndTheSetupFails) {
    // The text resembles the start of a SQLite file, but 8192 letters follow it, so there is no
    // usable database behind it.
    const std::string garbage = "SQLite format 3" + std::string(8192, 'z');
    write_text_file(data_db(), garbage);
    EXPECT_FALSE(run_setup());
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(prompter_.messages()[0].title, "Error !");
    EXPECT_THAT(prompter_.messages()[0].text, HasSubstr(data_db().string()));
    EXPECT_EQ(read_text_file(data_db()), garbage);
    EXPECT_FALSE(fs::exists(working() / "Setup.Ok"));
}

TEST_F(SetupProgram, ADataFolderThatCannotBeMadeFailsWithItsName) {
    // A plain file takes the name the default data folder needs, so the folder cannot be made.
    write_text_file(working() / "DATA", "a file where the folder belongs");
    EXPECT_FALSE(run_setup());
    EXPECT_THAT(prompter_.lines(), ElementsAre("Error !\tCould not create the data folder " +
                                               working().string() + "/DATA !"));
    EXPECT_FALSE(fs::exists(working() / "Setup.Ok"));
}

}  // namespace
}  // namespace numora

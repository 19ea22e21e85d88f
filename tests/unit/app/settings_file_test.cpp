// SPDX-License-Identifier: GPL-3.0-or-later
// Numora_Settings.est: restored at start-up, then written back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_app/program_registry.h"
#include "app/numora_settings.h"
#include "app/numora_startup.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::read_text_file;
using testing::write_text_file;

// Runs the settings restore and save against real files in a working folder, and checks both the
// values left in the registry and the text left on disk. A test prepares the file or the registry,
// calls restore() or save_settings_file(), then reads the file back. The scripted prompter records
// what the user would have been told, so an empty message list means a quiet run.
class SettingsFile : public testing::app_folders_test {
protected:
    SettingsFile() { fs::create_directories(working()); }

    fs::path file() const { return working() / "Numora_Settings.est"; }
    void restore() { restore_settings(registry_, prompter_, working().string()); }
    // Gives nullopt when the value is missing or is not logical, so a comparison with true or
    // false fails in both cases instead of reading a member that does not apply.
    std::optional<bool> greeting() const {
        const value* v = registry_.find("__NUMORASET_Show_Greeting");
        if (!v || !v->is_logical()) return std::nullopt;
        return v->logical;
    }

    program_registry registry_;
    testing::scripted_prompter prompter_;
};

TEST_F(SettingsFile, AMissingFileGivesTheDefaultsAndIsWritten) {
    restore();
    EXPECT_EQ(greeting(), true);
    // The exact text pins the format: a header line, then one line per value with name, type
    // letter and content separated by tabs.
    EXPECT_EQ(read_text_file(file()), "NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tL\tT\n");
    EXPECT_TRUE(prompter_.messages().empty());
}

TEST_F(SettingsFile, AStoredFalseGreetingStaysFalse) {
    write_text_file(file(), "NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tL\tF\n");
    restore();
    EXPECT_EQ(greeting(), false);
    EXPECT_EQ(read_text_file(file()), "NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tL\tF\n");
    EXPECT_TRUE(prompter_.messages().empty());
}

TEST_F(SettingsFile, EveryNumorasetValueKeepsItsTypeAcrossRuns) {
    registry_.set_logical("__NUMORASET_Show_Greeting", false);
    // As a double this sum is 0.30000000000000004, not 0.3. The exact comparison further down
    // therefore fails if the file keeps too few digits.
    registry_.set_number("__NUMORASET_Width", 0.1 + 0.2);
    // Tab and newline also separate the fields and lines of the file, so the text has to be
    // written in a form that hides them. The blanks at both ends show that nothing is trimmed.
    registry_.set_text("__NUMORASET_Title", "  tab\there, new\nline, 100% ");
    registry_.set("__NUMORASET_Since", value::of_date(2461032));
    // These two lack the __NUMORASET_ prefix and must stay out of the file, although they sit in
    // the same registry.
    registry_.set_text("UDV_RATE", "not a setting");
    registry_.set_logical("__Recreate_Indexes", true);
    ASSERT_TRUE(save_settings_file(registry_, working().string(), prompter_));
    EXPECT_THAT(read_text_file(file()), ::testing::Not(HasSubstr("UDV_RATE")));
    EXPECT_THAT(read_text_file(file()), ::testing::Not(HasSubstr("Recreate")));

    program_registry next;  // the next run
    // The defaults go in before the load, so the false greeting found afterwards can only come
    // from the file. It overwrites the default entry, which keeps the count at four: greeting,
    // width, title and date.
    set_default_settings(next);
    EXPECT_EQ(load_settings_file(next, working().string(), prompter_), settings_read::read);
    EXPECT_EQ(next.with_prefix("__NUMORASET_").size(), 4u);
    EXPECT_FALSE(next.find("__NUMORASET_Show_Greeting")->logical);
    EXPECT_EQ(next.find("__NUMORASET_Width")->number, 0.1 + 0.2);
    EXPECT_EQ(next.find("__NUMORASET_Title")->text, "  tab\there, new\nline, 100% ");
    EXPECT_EQ(next.find("__NUMORASET_Since")->date, 2461032);
    EXPECT_FALSE(next.contains("UDV_RATE"));
    EXPECT_TRUE(prompter_.messages().empty());
}

TEST_F(SettingsFile, ADamagedFileIsReportedKeptAndRewrittenWithWhatCouldBeRead) {
    struct {
        const char* name;
        const char* text;
        // True is the default, so it means the greeting line was not accepted. False means that
        // line was read in spite of the damage around it.
        std::optional<bool> greeting_after;
    } cases[] = {
        {"empty file", "", true},
        {"no header", "__NUMORASET_Show_Greeting\tL\tF\n", true},
        {"other header", "NUMORA SETTINGS 2\n__NUMORASET_Show_Greeting\tL\tF\n", true},
        {"binary", "\x01\x02\xff\xfe garbage", true},
        {"wrong type for the greeting", "NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tN\t0\n",
         true},
        {"bad logical", "NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tL\tmaybe\n", true},
        {"a bad line beside a good one",
         "NUMORA SETTINGS 1\nnonsense\n__NUMORASET_Show_Greeting\tL\tF\n", false},
        {"a name outside the settings",
         "NUMORA SETTINGS 1\nHOLLINSET_Path\tC\t/elsewhere\n__NUMORASET_Show_Greeting\tL\tF\n",
         false},
        {"cut off in the middle",
         "NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tL\tF\n__NUMORASET_X\tN", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by the whole table, so values, messages and the kept copy of one
        // case must go before the next. Otherwise a leftover could satisfy its checks.
        registry_ = program_registry();
        prompter_.clear();
        fs::remove(working() / "Numora_Settings.est.damaged");
        write_text_file(file(), c.text);

        restore();
        EXPECT_EQ(greeting(), c.greeting_after);
        EXPECT_FALSE(registry_.contains("HOLLINSET_Path"));
        const std::string kept = file().string() + ".damaged";
        EXPECT_THAT(prompter_.lines(),
                    ElementsAre("Problem !\tThe settings file " + file().string() +
                                " is damaged. The settings that could not be read are back at "
                                "their defaults. The damaged file is kept as " +
                                kept + "."));
        EXPECT_EQ(read_text_file(kept), c.text);
        // Written anew: the next start reads it without complaint.
        program_registry next;
        EXPECT_EQ(load_settings_file(next, working().string(), prompter_), settings_read::read);
    }
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenIsReported) {
    // A folder at this path makes both halves of the restore fail: it cannot be read as a file,
    // and the new file cannot take its place.
    fs::create_directories(file());  // a folder where the file belongs
    restore();
    EXPECT_EQ(greeting(), true);
    // Stops the test here on a wrong count, because the next lines index the second message.
    ASSERT_EQ(prompter_.messages().size(), 2u);  // unreadable, then unwritable
    EXPECT_EQ(prompter_.messages()[1].title, "Problem !");
    EXPECT_THAT(prompter_.messages()[1].text,
                HasSubstr("Could not write the settings file " + file().string() + " ! "));
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(SettingsFile, WritingReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    write_text_file(file(), "NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tL\tT\n");
    registry_.set_logical("__NUMORASET_Show_Greeting", false);
    ASSERT_TRUE(save_settings_file(registry_, working().string(), prompter_));
    EXPECT_EQ(read_text_file(file()), "NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tL\tF\n");
    // The whole folder is listed, so a temporary file left by the save would show up as a second
    // name.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(working())) names.push_back(e.path().filename());
    EXPECT_THAT(names, ElementsAre("Numora_Settings.est"));
}

}  // namespace
}  // namespace numora

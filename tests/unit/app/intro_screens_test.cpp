// SPDX-License-Identifier: GPL-3.0-or-later
// The greeting, About and tutorial screens: whether the greeting shows,
// what its closing writes, the version and build the About screen shows,
// and the tutorial's steps over the help pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "_hollin/es_app/help.h"
#include "_hollin/es_app/program_registry.h"
#include "app/help_index.h"
#include "app/numora_about.h"
#include "app/numora_onstart.h"
#include "app/numora_startup.h"
#include "app/numora_tutorial.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::read_text_file;
using testing::write_text_file;

// Checks the screens around the start of the program: the greeting, About and the tutorial. The
// greeting tests pass one setting round a circle: close_greeting puts the check box into the
// registry and writes the settings file, restore_settings reads that file into another registry,
// and greeting_wanted decides from there. The About tests set the version and build in a registry
// and read back the text shown. The tutorial test replaces the help window with a recorder and
// compares the topics asked for.
class Greeting : public testing::app_folders_test {
protected:
    // The start-up has made the working folder.
    Greeting() { fs::create_directories(working()); }
    fs::path file() const { return working() / "Numora_Settings.est"; }

    program_registry registry_;
    testing::scripted_prompter prompter_;
};

TEST_F(Greeting, ShowsAtTheFirstStartAndItsCheckBoxDecidesTheStartsAfter) {
    restore_settings(registry_, prompter_, working().string());
    EXPECT_TRUE(greeting_wanted(registry_));

    // Closed with the box cleared: false in the file, no greeting next time.
    EXPECT_TRUE(close_greeting(registry_, prompter_, false));
    // The whole file is compared: a heading line, then the name, a type letter and the value with
    // tabs between them. L marks a logical, written as T or F.
    EXPECT_EQ(read_text_file(file()), "NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tL\tF\n");
    // A new registry stands for the next start of the program, so the value can only have come
    // from the file.
    program_registry second;
    restore_settings(second, prompter_, working().string());
    EXPECT_FALSE(greeting_wanted(second));

    // Checked again: the greeting is back from the next start.
    EXPECT_TRUE(close_greeting(second, prompter_, true));
    EXPECT_EQ(read_text_file(file()), "NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tL\tT\n");
    program_registry third;
    restore_settings(third, prompter_, working().string());
    EXPECT_TRUE(greeting_wanted(third));
    EXPECT_THAT(prompter_.messages(), IsEmpty());
}

TEST_F(Greeting, ClosingWritesEveryNumorasetValueAndNothingElse) {
    registry_.set_text("__NUMORASET_Title", "kept");
    // The name lacks the __NUMORASET_ prefix, so this value must stay out of the file although it
    // is in the same registry.
    registry_.set_text("UDV_RATE", "not a setting");
    EXPECT_TRUE(close_greeting(registry_, prompter_, false));
    const std::string text = read_text_file(file());
    EXPECT_NE(text.find("__NUMORASET_Show_Greeting\tL\tF\n"), std::string::npos);
    EXPECT_NE(text.find("__NUMORASET_Title\tC\tkept\n"), std::string::npos);
    EXPECT_EQ(text.find("UDV_RATE"), std::string::npos);
}

TEST_F(Greeting, ASettingThatIsNoLogicalCountsAsTrue) {
    EXPECT_TRUE(greeting_wanted(registry_));  // none yet
    // The number 0 is not a logical false. Only a stored logical can switch the greeting off, so a
    // missing or mistyped setting shows it.
    registry_.set_number("__NUMORASET_Show_Greeting", 0);
    EXPECT_TRUE(greeting_wanted(registry_));
    registry_.set_logical("__NUMORASET_Show_Greeting", false);
    EXPECT_FALSE(greeting_wanted(registry_));
}

TEST_F(Greeting, AWorkingFolderThatCannotBeMadeIsToldAndTheValueKeptForTheRun) {
    // A file where the working folder should be.
    fs::remove(working());
    write_text_file(working(), "in the way");
    // The return value tells that nothing was saved, but the registry has been changed all the
    // same. The greeting therefore stays off for this run, as the last line of the test checks.
    EXPECT_FALSE(close_greeting(registry_, prompter_, false));
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(prompter_.messages()[0].kind, "warning");
    EXPECT_FALSE(greeting_wanted(registry_));
}

// Halves are rounded away from zero: 30.5 shows as 31 and -2.5 as -3. A value of the wrong type, a
// NaN and a number too large for a whole number show as an empty text, so they must be caught
// before the conversion to an integer, which would be undefined for them.
TEST(AboutScreen, TheVersionTrimmedAndTheBuildAsAWholeNumber) {
    struct {
        const char* name;
        value version;
        value build;
        const char* shown_version;
        const char* shown_build;
    } cases[] = {
        {"the window's own", value::of_text("2.0"), value::of_number(30), "2.0", "30"},
        {"blanks round the version", value::of_text("  2.1 "), value::of_number(0), "2.1", "0"},
        {"a build with decimals", value::of_text("2.0"), value::of_number(30.5), "2.0", "31"},
        {"a negative build", value::of_text("2.0"), value::of_number(-2.5), "2.0", "-3"},
        {"values of other types", value::of_number(2), value::of_text("30"), "", ""},
        {"a build that is no number", value::of_text("2.0"),
         value::of_number(std::numeric_limits<double>::quiet_NaN()), "2.0", ""},
        {"a build too large for a whole number", value::of_text("2.0"), value::of_number(1e300),
         "2.0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        program_registry registry;
        registry.set("___ES_Version", c.version);
        registry.set("___ES_Build", c.build);
        EXPECT_EQ(about_version(registry), c.shown_version);
        EXPECT_EQ(about_build(registry), c.shown_build);
    }
    program_registry empty;
    // With neither value in the registry both texts are empty, and nothing is put in their place.
    EXPECT_EQ(about_version(empty), "");
    EXPECT_EQ(about_build(empty), "");
}

class recording_help final : public help_viewer {
public:
    // The topic is copied into a string, because a string_view does not keep the text it points to
    // alive after the call.
    void show_help(std::string_view topic) override { shown.emplace_back(topic); }
    std::vector<std::string> shown;
};

TEST(Tutorial, SevenStepsOverTheTutorialPagesOfTheHelp) {
    const help_index index = help_index::load(fs::path(NUMORA_SOURCE_DIR) / "data" / "help");
    recording_help help;
    numora_tutorial tutorial;
    // The viewer is set before the first step is asked for, so that no topic is missed by the
    // recorder.
    tutorial.Chm = &help;
    tutorial.Init();
    for (int i = 0; i < 8; ++i) tutorial.Next();  // the last one changes nothing
    EXPECT_EQ(tutorial.Steps(), 7);
    EXPECT_THAT(help.shown, ElementsAre("Tutorial. Step 1", "Tutorial. Step 2", "Tutorial. Step 3",
                                        "Tutorial. Step 4", "Tutorial. Step 5", "Tutorial. Step 6",
                                        "Tutorial. Step 7"));
    for (const std::string& topic : help.shown) {
        SCOPED_TRACE(topic);
        // A topic that the index does not know would lead to the start page, so a different page
        // shows that each step has one of its own in the help.
        EXPECT_NE(index.page_for(topic), index.start_page());
    }
}

}  // namespace
}  // namespace numora

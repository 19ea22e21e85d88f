// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up routine: the first-run setup decision, the setup program,
// the main window and the index rebuild at shutdown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "_hollin/es_app/es_setup.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "app/numora_startup.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"
#include "support/udf_fixture.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::read_text_file;
using testing::temp_folder;
using testing::write_text_file;

// Checks the start-up routine by its outcome, the order in which its hooks are called and the
// files it leaves in the working folder. The setup decision is tested as a plain table of flags.
// Most other tests run numora_startup with a shell script in the setup program's place, a scripted
// prompter and hooks that append to events_; one runs the built desktop program instead. Registry,
// prompter and event list belong to the fixture, so a second start in the same test sees what the
// first one left. Scripts, markers and hooks have to be in place before start() is called.
TEST(SetupDecision, RunsWhenAskedOrNotSetUpAndOnlyWhenTheProgramIsThere) {
    struct {
        bool requested, marker, program, due;
    } cases[] = {
        {false, false, true, true},    // first start
        {false, true, true, false},    // set up already
        {true, true, true, true},      // asked for again
        {true, false, true, true},     // asked for on a first start
        {false, false, false, false},  // no setup program: start normally
        {true, false, false, false},   // asked for, but no setup program
        {true, true, false, false},    // asked for again, but no setup program
        {false, true, false, false},   // set up, and no setup program
    };
    // A failure prints the three flags run together in the order requested, marker, program, for
    // example truetruefalse for the last case but one.
    for (const auto& c : cases)
        EXPECT_EQ(setup_due(c.requested, c.marker, c.program), c.due)
            << c.requested << c.marker << c.program;
}

// A program folder with a stand-in for the setup program: a shell script.
class Startup : public testing::app_folders_test {
protected:
    // Some tests write Setup.Ok into the working folder before the first start, so the folder has
    // to exist before the routine gets a chance to make it.
    Startup() { fs::create_directories(working()); }

    // Turns the body into a sh script named numora-setup in program_, the folder that start()
    // hands over as the program folder. The exit status of the body is what the routine sees as
    // the result of the setup.
    void put_setup_program(const std::string& body) {
        const fs::path p = program_.path() / "numora-setup";
        write_text_file(p, "#!/bin/sh\n" + body + "\n");
        // Without the execute right the script could not be started as a program.
        fs::permissions(p, fs::perms::owner_all);
    }
    // The stand-in that only writes the marker, as a setup that made no
    // tables would.
    void put_marker_only_setup_program() {
        // The script insists on --working-folder as its first argument and takes the folder from
        // the second; any other call ends with 3 and leaves no marker. The colon command prints
        // nothing, so the redirection creates an empty Setup.Ok.
        put_setup_program("[ \"$1\" = --working-folder ] || exit 3\n: > \"$2/Setup.Ok\"\nexit 0");
    }
    // The real setup program, started through the stand-in.
    void put_succeeding_setup_program() {
        // exec replaces the shell by the real program, so the caller receives that program's own
        // exit status. The quoted "$@" passes each argument on unsplit, even when a folder name
        // contains blanks.
        put_setup_program(std::string("exec '") + NUMORA_BIN_DIR + "/numora-setup' \"$@\"");
    }
    // Runs the whole routine once with the fixture's registry, prompter and hooks. An element of
    // the list may be nullopt, an argument position without a value.
    startup_outcome start(std::vector<std::optional<std::string>> args = {}) {
        return numora_startup(registry_, prompter_, read_startup_arguments(args),
                              startup_folders{program_.str()}, hooks_);
    }
    // Replaces the window, the event loop, the closing of the tables and the rebuild by functions
    // that add a word to events_, so that a test can compare the order of the calls. A test that
    // needs another behaviour overwrites a single hook after this call; the other way round its
    // hook would be lost.
    void record_window_and_loop() {
        hooks_.open_main_window = [this](std::optional<double> style) {
            // The style is cut to a whole number for the record: 5.0 becomes "window 5", while a
            // start without a style leaves just "window".
            events_.push_back(style ? "window " + std::to_string(static_cast<int>(*style))
                                    : "window");
            // Brings the flag into a known state before the loop runs. A test that wants the
            // rebuild sets it to true from its own loop hook, which runs later.
            registry_.set_logical("__Recreate_Indexes", false);
            return true;
        };
        hooks_.run_event_loop = [this] { events_.push_back("loop"); };
        hooks_.close_all_tables = [this] { events_.push_back("close tables"); };
        hooks_.recreate_indexes = [this](program_registry&, prompter&) {
            events_.push_back("rebuild");
        };
    }

    temp_folder program_;
    program_registry registry_;
    testing::scripted_prompter prompter_;
    startup_hooks hooks_;
    std::vector<std::string> events_;
};

TEST_F(Startup, AFirstStartRunsTheSetupAndThenOpensTheWindow) {
    put_succeeding_setup_program();
    record_window_and_loop();
    EXPECT_EQ(start(), startup_outcome::ran);
    EXPECT_TRUE(registry_.logical_or("setupok", false));
    EXPECT_TRUE(fs::exists(working() / "Setup.Ok"));
    // No style was given, so the entry has no number, and no rebuild was asked for, so neither
    // "close tables" nor "rebuild" follows the loop.
    EXPECT_THAT(events_, ElementsAre("window", "loop"));
    // The settings file appears when the routine goes on past the setup. The test of the desktop
    // program checks the reverse: a run that ends after the setup leaves none.
    EXPECT_TRUE(fs::exists(working() / "Numora_Settings.est"));
    EXPECT_TRUE(prompter_.messages().empty());

    events_.clear();  // "numora SETUP" sets up again and only that
    EXPECT_EQ(start({"SETUP"}), startup_outcome::setup_ran);
    EXPECT_TRUE(registry_.logical_or("setupok", false));
    EXPECT_TRUE(events_.empty());
}

// The desktop program itself: "numora SETUP" sets up and ends, without a
// window that would keep it running.
TEST_F(Startup, TheProgramTakesSetupAsItsFirstArgument) {
    const fs::path program = fs::path(NUMORA_BIN_DIR) / "numora";
    if (!fs::exists(program)) GTEST_SKIP() << "built without the desktop program";
    // The variables hold for this one command: offscreen lets Qt run without a display, and
    // NUMORA_APPDATA leads the program to the test's folder. The time limit keeps a program that
    // stays open from blocking the whole test run.
    const std::string command = "QT_QPA_PLATFORM=offscreen NUMORA_APPDATA='" + appdata().string() +
                                "' timeout 30 '" + program.string() + "' SETUP >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. WEXITSTATUS has a meaning only after a
    // normal exit, so the test stops here otherwise.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // 124 when it waited with a window open
    EXPECT_TRUE(fs::exists(working() / "Setup.Ok"));
    EXPECT_FALSE(fs::exists(working() / "Numora_Settings.est"));  // ended before the settings
}

TEST_F(Startup, AFailedSetupBuildsNothingAndEndsWithoutAMessageOfItsOwn) {
    put_setup_program("exit 1");
    record_window_and_loop();
    EXPECT_EQ(start(), startup_outcome::setup_ran);
    // The default is true on purpose: a missing entry would read as true and fail, so the routine
    // must have stored false.
    EXPECT_FALSE(registry_.logical_or("setupok", true));
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(prompter_.messages().empty());
}

// The script leaves the marker but no tables. The start counts as set up and goes on to window and
// loop; the library is left out without a message.
TEST_F(Startup, FunctionTablesThatDoNotOpenLeaveTheLibraryUnbuilt) {
    put_marker_only_setup_program();
    record_window_and_loop();
    EXPECT_EQ(start(), startup_outcome::ran);
    EXPECT_TRUE(registry_.logical_or("setupok", false));
    EXPECT_THAT(events_, ElementsAre("window", "loop"));
    EXPECT_FALSE(fs::exists(udf_source_file(working())));
    EXPECT_TRUE(prompter_.messages().empty());
}

// Takes two setups, because the library is made from the functions stored in the data database.
// The first creates the tables, then a function is stored, and the second finds it and writes the
// source file.
TEST_F(Startup, ASuccessfulSetupBuildsTheLibraryOfTheFunctionsStored) {
    put_succeeding_setup_program();
    record_window_and_loop();
    ASSERT_EQ(start(), startup_outcome::ran);
    EXPECT_FALSE(fs::exists(udf_source_file(working())));  // nothing stored yet
    {
        // The database object lives in this block only, so it is gone before the second setup
        // works on the same file.
        auto db = tablestore::database::open(working() / "DATA" / data_database_file);
        ASSERT_TRUE(db) << db.error().message;
        testing::store_function(*db, "UDF_TAX", "RETURN = ARGUMENT1*0.2\n");
    }
    EXPECT_EQ(start({"SETUP"}), startup_outcome::setup_ran);
    ASSERT_TRUE(fs::exists(udf_source_file(working())));
    // Loading the library back shows that the file can be read and holds the stored function,
    // which its mere existence would not.
    udf_library loaded;
    ASSERT_TRUE(load_udf_library(working(), loaded));
    EXPECT_THAT(loaded.names(), ElementsAre("UDF_TAX"));
}

TEST_F(Startup, WhatTheSetupProgramSaysIsShownThroughThePrompter) {
    // The doubled backslashes reach the shell as \t and \n, and its printf turns them into a tab
    // and line ends. A line with a tab is split into title and text; a line without one is shown
    // under the title "Problem !".
    put_setup_program(
        "printf 'Error !\\tCould not create the data folder /x !\\nno title here\\n' >&2\nexit 1");
    record_window_and_loop();
    EXPECT_EQ(start(), startup_outcome::setup_ran);
    EXPECT_THAT(prompter_.lines(), ElementsAre("Error !\tCould not create the data folder /x !",
                                               "Problem !\tno title here"));
}

// A marker in either folder counts as set up. SETUP is also recognised after an empty first
// argument, but not in small letters, and without a setup program the start goes on normally even
// when it was asked for.
TEST_F(Startup, TheMarkerDecidesWhetherTheSetupRuns) {
    struct {
        const char* name;
        bool marker_in_working, marker_beside_program, program_present;
        std::vector<std::optional<std::string>> args;
        startup_outcome outcome;
    } cases[] = {
        {"set up", true, false, true, {}, startup_outcome::ran},
        {"marker beside the program", false, true, true, {}, startup_outcome::ran},
        {"asked for again", true, false, true, {std::nullopt, "SETUP"}, startup_outcome::setup_ran},
        {"small letters ask nothing", true, false, true, {"setup"}, startup_outcome::ran},
        {"no setup program, asked for", true, false, false, {"SETUP"}, startup_outcome::ran},
        {"no setup program, no marker", false, false, false, {}, startup_outcome::ran},
    };
    record_window_and_loop();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so each round first clears both markers and the script of
        // the round before. fs::remove merely returns false for a file that is not there, which
        // lets the first round pass through here too.
        fs::remove(working() / "Setup.Ok");
        fs::remove(program_.path() / "Setup.Ok");
        fs::remove(program_.path() / "numora-setup");
        if (c.marker_in_working) write_text_file(working() / "Setup.Ok", "");
        if (c.marker_beside_program) write_text_file(program_.path() / "Setup.Ok", "");
        if (c.program_present) put_setup_program("exit 0");
        EXPECT_EQ(start(c.args), c.outcome);
    }
}

TEST_F(Startup, TheStyleArgumentReachesTheMainWindow) {
    write_text_file(working() / "Setup.Ok", "");
    record_window_and_loop();
    // With two style arguments the later one wins, and small letters and blanks around the equals
    // sign are accepted: 2 and then 5 give 5. A value that is no number, abc, arrives as 0, and a
    // start without the argument passes no style at all.
    start({"STYLE=2", std::nullopt, "style = 5"});
    start({"STYLE=abc"});
    start();
    EXPECT_THAT(events_, ElementsAre("window 5", "loop", "window 0", "loop", "window", "loop"));
}

TEST_F(Startup, TheRebuildRunsAfterTheLoopWithEveryTableClosed) {
    write_text_file(working() / "Setup.Ok", "");
    record_window_and_loop();
    // Replaces the recording loop hook. The window hook has already cleared the flag by now, so
    // the value found after the loop can only come from here.
    hooks_.run_event_loop = [this] {
        events_.push_back("loop");
        registry_.set_logical("__Recreate_Indexes", true);  // the user's command
    };
    EXPECT_EQ(start(), startup_outcome::ran);
    EXPECT_THAT(events_, ElementsAre("window", "loop", "close tables", "rebuild"));
}

TEST_F(Startup, TheDefaultRebuildRecreatesTheIndexesOfTheDataFolder) {
    put_succeeding_setup_program();
    // The setup runs alone first, before the recording hooks are set, so that there are tables
    // whose indexes can be recreated.
    ASSERT_EQ(start({"SETUP"}), startup_outcome::setup_ran);
    record_window_and_loop();
    // With an empty hook the routine falls back on its own rebuild. Its progress messages and
    // steps are the evidence that it ran.
    hooks_.recreate_indexes = nullptr;
    hooks_.run_event_loop = [this] { registry_.set_logical("__Recreate_Indexes", true); };
    EXPECT_EQ(start(), startup_outcome::ran);
    ASSERT_FALSE(prompter_.messages().empty());
    EXPECT_EQ(prompter_.messages()[0].kind, "progress");
    EXPECT_EQ(prompter_.messages()[0].title, "Indexes creation. Tables packing.");
    EXPECT_GT(prompter_.progress_steps, 0);
}

// A window hook that returns false ends the routine at once: the loop, the closing of the tables
// and the rebuild leave no entry.
TEST_F(Startup, AWindowThatDoesNotOpenEndsTheProgramWithoutTheLoop) {
    write_text_file(working() / "Setup.Ok", "");
    record_window_and_loop();
    hooks_.open_main_window = [this](std::optional<double>) {
        events_.push_back("window refused");
        return false;
    };
    EXPECT_EQ(start(), startup_outcome::window_not_opened);
    EXPECT_THAT(events_, ElementsAre("window refused"));
}

TEST_F(Startup, NoWorkingFolderIsReportedAndNothingRuns) {
    // A regular file takes the place of the parent folder, so creating a folder below it fails
    // whatever rights the user has.
    write_text_file(appdata() / "Numora2x", "");
    registry_.set_text("__appdatadir", "Numora2x/inside");  // below a file: cannot be made
    // The setup program is there, so its absence cannot be the reason for the outcome.
    put_marker_only_setup_program();
    record_window_and_loop();
    EXPECT_EQ(start(), startup_outcome::no_working_folder);
    EXPECT_TRUE(events_.empty());
    EXPECT_THAT(prompter_.lines(), ElementsAre("Error !\tCould not create the working folder " +
                                               appdata().string() + "/Numora2x/inside !"));
}

}  // namespace
}  // namespace numora

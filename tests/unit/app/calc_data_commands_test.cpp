// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc's commands on the saved calculations, run as the built
// program: --list, --save, --open and --delete, the first-run setup they
// run, and data folders that cannot be used.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "_hollin/HollinProc/local_settings.h"
#include "platform/tablestore/database.h"
#include "support/app_folders.h"
#include "support/program_run.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using namespace tablestore;
using numora::testing::read_text_file;
using numora::testing::run_result;
using numora::testing::write_text_file;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Runs numora-calc as a child process and checks its exit status, its output and what it leaves on
// disk. Most tests save a calculation first, which also makes the data folder, then change the
// database, the settings or the permissions behind the program's back and run it again. Tests of
// failures compare the database's bytes or rows before and after, to show that nothing was lost.
// Status 1 stands for a command that failed or was refused, 2 for wrong use or unusable text. The
// number below serves as both the user and the group of the unprivileged runs.
constexpr uid_t nobody = 65534;

class CalcDataCommands : public numora::testing::app_folders_test {
protected:
    fs::path data() const { return working() / "DATA"; }
    fs::path database_file() const { return data() / "numora.db"; }

    // Runs numora-calc with the arguments and the input on standard input;
    // as the unprivileged user "nobody" when asked, so that permissions
    // apply also when the tests run as root.
    run_result calc(const std::vector<std::string>& args, const std::string& input = {},
                    bool unprivileged = false, rlim_t memory_limit = RLIM_INFINITY) {
        // A relative name must never land in the folder a script runs in.
        testing::program_run p;
        p.args = args;
        p.input = input;
        // All three streams go through files, so with an empty input the program reads the end of
        // the file at once and does not wait at a terminal.
        p.files = testing::std_files_in(io_.path());
        p.folder = io_.path();
        // Runs between fork and exec, after the streams are opened and the folder is changed. Both
        // of these still happen with the rights of the user who runs the tests; only the program
        // itself is restricted.
        p.in_child = [unprivileged, memory_limit] {
            // The group goes first, because after setuid the process may no longer change it. When
            // the tests do not run as root the user stays as it is, since permissions apply to it
            // already. The status 121 is none of those that run() uses for its own failures.
            if (unprivileged && ::geteuid() == 0 &&
                (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
                return 121;
            // The limit is set in the child alone and lasts through exec, so it binds the program
            // and not the test process.
            const rlimit limit{memory_limit, memory_limit};
            if (memory_limit != RLIM_INFINITY && ::setrlimit(RLIMIT_AS, &limit) != 0) return 123;
            return 0;
        };
        return testing::run(p);
    }

    // Saves a calculation and gives back its IDENT.
    std::string save(const std::string& name, const std::string& sheet) {
        // Checks the command itself, so callers need no test of the status. The expectations do
        // not end the test, and an output shorter than ten characters gives a shorter or empty
        // identifier, not an exception.
        const run_result r = calc({"--save", name}, sheet);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_THAT(r.out, MatchesRegex("[0-9A-Z]{10}\n"));
        return r.out.substr(0, 10);
    }

    // Splits the tsv listing into one string for each record, without its newline. A newline
    // printed raw inside a name would add a record here, which the test on stored texts relies on.
    std::vector<std::string> listed_lines() {
        const run_result r = calc({"--list", "--format", "tsv"});
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> out;
        std::size_t pos = 0;
        while (pos < r.out.size()) {
            const std::size_t end = r.out.find('\n', pos);
            out.push_back(r.out.substr(pos, end - pos));
            pos = end + 1;
        }
        return out;
    }

    // Reads the table directly, so the count does not depend on what the program prints. A
    // database that cannot be opened or a table that cannot be counted gives -1, which no number
    // of rows can equal.
    std::int64_t count(const std::string& table) {
        auto db = database::open(database_file());
        EXPECT_TRUE(db) << db.error().message;
        if (!db) return -1;
        auto n = db->count(table);
        return n ? *n : -1;
    }

    // Holds the files of the streams and is the program's current folder. It is kept apart from
    // the data folders, so that whatever the program makes under a relative name shows up here.
    numora::testing::temp_folder io_;
};

// Four lines, the first of them text alone. Sum() gives 800 + 350.5 = 1150.5.
const std::string sample = "Costs\nRENT = 800\nFOOD = 350.5\nTOTAL = Sum()\n";

TEST_F(CalcDataCommands, SaveListOpenAndDeleteWorkOnTheDataFolder) {
    const std::string first = save("Household", sample);
    EXPECT_TRUE(fs::exists(working() / "Setup.Ok"));  // the first command ran the setup
    const std::string second = save("Household", "A = 2\nB = A*3\n");
    EXPECT_NE(first, second);

    const auto listed = listed_lines();
    ASSERT_EQ(listed.size(), 2u);
    // The pattern has to match the whole record. THEME and GROUP are empty, which leaves the two
    // tabs at the end.
    EXPECT_THAT(listed[0], MatchesRegex(first + "\tHousehold\t[0-9]{4}-[0-9]{2}-[0-9]{2}\t\t"));
    EXPECT_THAT(listed[1], MatchesRegex(second + "\tHousehold\t[0-9]{4}-[0-9]{2}-[0-9]{2}\t\t"));
    const run_result table = calc({"--list"});
    EXPECT_EQ(table.status, 0);
    // Each column is as wide as its longest cell plus two blanks: the identifier's 10 characters
    // make IDENT take 12 places, and the 9 of Household make NAME take 11.
    EXPECT_THAT(table.out,
                ::testing::StartsWith("IDENT       NAME       DATE        THEME  GROUP\n" + first +
                                      "  Household  "));
    const run_result json = calc({"--list", "--format=json"});
    EXPECT_THAT(json.out,
                HasSubstr("{\"IDENT\": \"" + first + "\", \"NAME\": \"Household\", \"DATE\": \""));

    // Two calculations have that name: only an IDENT tells them apart.
    const run_result ambiguous = calc({"--open", "Household"});
    EXPECT_EQ(ambiguous.status, 1);
    EXPECT_EQ(ambiguous.err, "Sorry !\tSeveral saved calculations are named Household (" + first +
                                 ", " + second + "). Open one of them by its identifier !\n");

    const run_result opened = calc({"--open", first, "--format", "tsv"});
    EXPECT_EQ(opened.status, 0) << opened.err;
    // A line of text alone has no name, so its second field is empty and the text stands in the
    // field for expressions.
    EXPECT_THAT(opened.out, HasSubstr("1\t\tCosts\t"));
    EXPECT_THAT(opened.out, HasSubstr("4\tTOTAL\tSUM()\t1150.5000000\t"));

    EXPECT_EQ(calc({"--delete", first}).status, 0);
    // The name that was ambiguous above now fits one calculation only, so it opens.
    const run_result by_name = calc({"--open", "Household"});
    EXPECT_EQ(by_name.status, 0) << by_name.err;
    EXPECT_EQ(by_name.out,
              "#  Name  Expression  Result  Comments\n1  A     2                2\n2  B     A*3    "
              "          6\n");
    EXPECT_EQ(listed_lines().size(), 1u);
    // These are the two lines of the second calculation; the four of the deleted one must be gone
    // from the items table as well, not just from the headers.
    EXPECT_EQ(count("numora_items"), 2);

    const run_result again = calc({"--delete", first});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "Sorry !\tNo saved calculation has the identifier " + first + " !\n");
    const run_result unknown = calc({"--open", "Nothing like it"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err,
              "Sorry !\tNo saved calculation has the identifier or the name Nothing like it !\n");
}

TEST_F(CalcDataCommands, OpenPrintsTheStoredSheetWithoutRecalculating) {
    // Grows by two characters at a time from 1 to 199, which makes 100 ones and so a result of
    // 100. The expression has to come back whole, however the storage cuts it.
    std::string long_expression = "1";
    while (long_expression.size() < 199) long_expression += "+1";
    const std::string ident = save("Long", "A = 2\nB = A*3\nC = " + long_expression + "\n");
    {
        auto db = database::open(database_file());
        ASSERT_TRUE(db);
        // The stored 99 contradicts A*3 = 6, so a 99 in the output can only be the stored result;
        // a recalculation would bring back 6. The block ends the test's own use of the database
        // before the program runs.
        ASSERT_TRUE(db->update_where("numora_items", {{"RESULT", value::of_number(99)}},
                                     {{"VARIABLE", compare::equal, value::of_text("B")}}));
    }
    const run_result r = calc({"--open", ident, "--format", "json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out,
                HasSubstr("\"VARIABLE\": \"B\", \"EXPRESSION\": \"A*3\", \"RESULT\": 99.0000000"));
    EXPECT_THAT(r.out,
                HasSubstr("\"EXPRESSION\": \"" + long_expression + "\", \"RESULT\": 100.0000000"));
}

TEST_F(CalcDataCommands, ListingAnEmptyDataFolderRunsTheSetupFirst) {
    const run_result r = calc({"--list"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Without rows the columns shrink to the width of their headings.
    EXPECT_EQ(r.out, "IDENT  NAME  DATE  THEME  GROUP\n");
    EXPECT_TRUE(fs::exists(working() / "Setup.Ok"));
    EXPECT_EQ(count("numora_headers"), 0);
    EXPECT_EQ(calc({"--list", "--format", "json"}).out, "[]\n");
}

TEST_F(CalcDataCommands, WrongUseOfTheCommandsExitsWithTwoAndTouchesNothing) {
    struct bad_case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each case pairs the arguments with the text that must be reported. The name of 71 characters
    // is one over the limit of 70, and the one made of two blanks counts as no name.
    const std::vector<bad_case> cases = {
        {{"--save"}, "--save needs a NAME"},
        {{"--open"}, "--open needs an IDENT"},
        {{"--list", "--delete", "X"}, "only one of --list, --save, --open, --delete, --functions"},
        {{"--list", "some.txt"}, "a FILE can only be given with --save"},
        {{"--list", "--bench", "3"}, "--bench and --function cannot be given"},
        {{"--save", "A", "--function"}, "--bench and --function cannot be given"},
        {{"--save", std::string(71, 'n')}, "a NAME has at most 70 characters"},
        {{"--save", "  "}, "Can not save a calculation without name !"},
        {{"--delete", ""}, "an empty IDENT or NAME names no calculation"},
    };
    for (const auto& c : cases) {
        const run_result r = calc(c.args, "A = 1\n");
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_THAT(r.err, HasSubstr(c.says));
    }
    // The arguments are checked ahead of the first-run setup, which would have made this folder.
    EXPECT_FALSE(fs::exists(working()));
}

TEST_F(CalcDataCommands, TheOtherOptionsStillWork) {
    const run_result r = calc({"--format", "tsv"}, "A = 2\nB = A*3\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr("2\tB\tA*3\t6.0000000\t"));
    EXPECT_FALSE(fs::exists(working()));  // computing alone needs no folder
}

// --- data folders that cannot be used ---------------------------------------------

TEST_F(CalcDataCommands, AWorkingFolderThatCannotBeMadeGivesAMessageAndStatusOne) {
    // A regular file stands where the parent folder should be, so no folder can be made below it.
    // This holds for root too, which missing permissions would not stop.
    write_text_file(appdata() / "blocker", "a file where a folder should be\n");
    numora::testing::scoped_env env("NUMORA_APPDATA", (appdata() / "blocker").string());
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--list"},
                                                 {"--save", "X"},
                                                 {"--open", "X"},
                                                 {"--delete", "X"}}) {
        const run_result r = calc(args, "A = 1\n");
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "Error !\tCould not create the working folder " +
                             (appdata() / "blocker").string() + "/Numora2 !\n")
            << args[0];
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(read_text_file(appdata() / "blocker"), "a file where a folder should be\n");
}

TEST_F(CalcDataCommands, ADataFolderThatDoesNotExistAndCannotBeMadeGivesAMessageAndStatusOne) {
    // The first save makes a real database at the usual place. The setting then points below a
    // regular file, and the commands must fail there instead of going back to the usual folder,
    // whose database is compared byte for byte at the end.
    save("Kept", sample);
    const std::string before = read_text_file(database_file());
    write_text_file(appdata() / "blocker", "x\n");
    const fs::path elsewhere = appdata() / "blocker" / "DATA";
    ASSERT_EQ(store_data_path(working().string(), elsewhere.string()), "");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--list"}, {"--save", "X"}, {"--delete", "X"}}) {
        const run_result r = calc(args, "A = 1\n");
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_THAT(r.err, HasSubstr("Error !\t"));
        EXPECT_THAT(r.err, HasSubstr(elsewhere.string()));
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(read_text_file(database_file()), before);
}

TEST_F(CalcDataCommands, AReadOnlyDataFolderRefusesEveryWriteAndStillLists) {
    const std::string ident = save("Kept", sample);
    const std::string before = read_text_file(database_file());
    // The folders belong to the user who runs the program, who may not write
    // into the data folder.
    if (::geteuid() == 0) {
        // The walk gives what lies below the folder but not the folder itself, hence the separate
        // chown after it. lchown changes a link and not its target.
        for (const auto& e : fs::recursive_directory_iterator(appdata()))
            ASSERT_EQ(::lchown(e.path().c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(appdata().c_str(), nobody, nobody), 0);
    }
    fs::permissions(database_file(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The owner may look into the folder and reach the database, but can neither make nor delete a
    // file beside it.
    fs::permissions(data(), fs::perms::owner_read | fs::perms::owner_exec);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--save", "New"}, {"--delete", ident}}) {
        const run_result r = calc(args, "A = 1\n", true);
        EXPECT_EQ(r.status, 1) << args[0] << ": " << r.err;
        EXPECT_THAT(r.err, HasSubstr("Error !\tThe data file " + database_file().string() +
                                     " cannot be written"))
            << args[0];
        EXPECT_THAT(r.err, ::testing::Not(HasSubstr("Cancel a program ?"))) << args[0];
        EXPECT_EQ(r.out, "");
    }
    // Listing and opening run with the same cut rights, so a command that only reads must not
    // insist on write access.
    const run_result listed = calc({"--list", "--format", "tsv"}, {}, true);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_THAT(listed.out, ::testing::StartsWith(ident + "\tKept\t"));
    const run_result opened = calc({"--open", ident, "--format", "tsv"}, {}, true);
    EXPECT_EQ(opened.status, 0) << opened.err;

    // The rights come back before the test ends, so that a user who is not root can remove the
    // files again.
    fs::permissions(data(), fs::perms::owner_all);
    fs::permissions(database_file(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(read_text_file(database_file()), before);
}

TEST_F(CalcDataCommands, ADatabaseLockedPastTheWaitingTimeGivesAMessageAndLosesNothing) {
    const std::string ident = save("Kept", sample);
    // Through the first pipe the holder says that it has the lock, and on the second it waits
    // until both commands have run. Without this order a command could start before the lock is
    // taken or after it is gone.
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Opened after the fork, so the connection and its lock belong to the child process alone.
        auto db = database::open(database_file());
        if (db && db->exec("BEGIN EXCLUSIVE") &&
            db->insert("numora_headers", {{"IDENT", value::of_text("HALFDONE01")}})) {
            (void)!::write(locked[1], "L", 1);
            char c;
            (void)!::read(release[0], &c, 1);
        }
        ::_exit(0);  // without a commit: its write never happened
    }
    char c = 0;
    // Blocks until the holder has written its byte, so both commands are sure to meet a locked
    // file.
    ASSERT_EQ(::read(locked[0], &c, 1), 1);

    const run_result saved = calc({"--save", "Blocked"}, "A = 1\n");
    const run_result deleted = calc({"--delete", ident});
    (void)!::write(release[1], "R", 1);
    int status = 0;
    ::waitpid(holder, &status, 0);

    for (const run_result* r : {&saved, &deleted}) {
        // Both commands have to give up by themselves while the lock is still held, because the
        // holder is released only after the second one has ended.
        EXPECT_EQ(r->status, 1) << r->err;
        EXPECT_THAT(r->err,
                    HasSubstr("Error !\tThe data file " + database_file().string() +
                              " is locked by another program and was not released in time"));
        // Nobody can answer a question here.
        EXPECT_THAT(r->err, MatchesRegex("Error !\t[^\n]*\\(5\\)\n")) << r->err;
        EXPECT_EQ(r->out, "");
    }
    const auto listed = listed_lines();
    // One record means three things: Blocked was not saved, the deletion did not happen, and the
    // holder's HALFDONE01 went with its open transaction.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_THAT(listed[0], ::testing::StartsWith(ident + "\tKept\t"));
    auto db = database::open(database_file());
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->integrity_check());
}

TEST_F(CalcDataCommands, AWorkingFolderThatExistsButCannotBeReadIsReportedAsSuch) {
    save("Kept", sample);
    // Root can read a folder whatever its permissions say, so the whole tree is handed to the
    // unprivileged user, and the program runs as that user.
    if (::geteuid() == 0) {
        for (const auto& e : fs::recursive_directory_iterator(appdata()))
            ASSERT_EQ(::lchown(e.path().c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(appdata().c_str(), nobody, nobody), 0);
    }
    fs::permissions(working(), fs::perms::none);
    const run_result r = calc({"--list"}, {}, true);
    // Given back right after the run, because the folder has to be open again before its contents
    // can be removed.
    fs::permissions(working(), fs::perms::owner_all);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error !\tCould not read the working folder " + working().string() + " !\n");
    EXPECT_EQ(r.out, "");
}

// --- what is given and what is stored ----------------------------------------------

TEST_F(CalcDataCommands, ANameThatIsNoUtf8OrHoldsControlCharactersIsRefused) {
    struct bad_name {
        std::string name;
        std::string says;
    };
    // Bytes are counted from one: three letters stand before \xFF, so it is byte 4. The second
    // name would look like two records in a tsv listing, the second with an identifier of its own.
    // The third holds an escape and a bell character, which a terminal would act on.
    const std::vector<bad_name> cases = {
        {"bad\xFFutf8", "Sorry !\tThe name is not valid UTF-8 text: byte 4 is \\xFF !\n"},
        {"x\n3N66FAKE01\tfake-entry",
         "Sorry !\tThe name cannot hold line breaks, tabs or other control characters !\n"},
        {"\x1B]0;owned\x07",
         "Sorry !\tThe name cannot hold line breaks, tabs or other control characters !\n"},
    };
    for (const auto& c : cases) {
        const run_result r = calc({"--save", c.name}, "A = 1\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.says);
    }
    EXPECT_FALSE(fs::exists(working()));
}

TEST_F(CalcDataCommands, ASheetLineThatIsNoUtf8IsRefusedWithItsLineAndNothingIsSaved) {
    // In the second line four letters and a blank come before \xFF, hence byte 6. The valid first
    // line is not saved by itself; the sheet is refused as a whole.
    const run_result r = calc({"--save", "Bytes"}, "A = 1\nNote \xFF\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        r.err,
        "numora-calc: standard input:2: the line is not valid UTF-8 text (byte 6 is \\xFF)\n");
    EXPECT_FALSE(fs::exists(working()));
}

TEST_F(CalcDataCommands, WhatADataFileHoldsIsListedAndOpenedAsWholeDocuments) {
    const std::string ident = save("Kept", sample);
    // Another program wrote texts that no input of this one lets in.
    {
        auto db = database::open(database_file());
        ASSERT_TRUE(db);
        // The hex literal puts a byte FF into a text, char(10) and char(9) add a newline and a
        // tab, and char(27) and char(7) an escape and a bell.
        ASSERT_TRUE(db->exec(
            "INSERT INTO numora_headers (IDENT, NAME) VALUES ('BADTEXT001', "
            "CAST(X'626164FF75746638' AS TEXT)), ('BADTEXT002', 'x' || char(10) || "
            "'3N66FAKE01' || char(9) || 'fake-entry'), ('BADTEXT003', char(27) || '[31mred' || "
            "char(7))"));
        ASSERT_TRUE(
            db->exec("UPDATE numora_items SET COMMENTS = char(27) || '[2J' || "
                     "CAST(X'FF' AS TEXT) WHERE IDENT = '" +
                     ident + "'"));
    }
    // The cast matters: where char is signed, the bytes EF BF BD of the replacement character are
    // negative and would count as control characters. Newline and tab may appear, since they
    // separate records and fields. The byte FF occurs nowhere in UTF-8.
    auto control_free = [](const std::string& out) {
        for (char c : out)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') return false;
        return out.find('\xFF') == std::string::npos;
    };

    const auto tsv = listed_lines();
    // One record for Kept and one for each row inserted above; a raw newline in the name of
    // BADTEXT002 would have made a fifth.
    ASSERT_EQ(tsv.size(), 4u);
    // A byte that is no UTF-8 becomes the replacement character U+FFFD. Newline and tab are
    // printed as a backslash and a letter, other control characters as \x and two hex digits.
    EXPECT_THAT(tsv[1], StartsWith("BADTEXT001\tbad\xEF\xBF\xBDutf8\t"));
    EXPECT_THAT(tsv[2], StartsWith("BADTEXT002\tx\\n3N66FAKE01\\tfake-entry\t"));
    EXPECT_THAT(tsv[3], StartsWith("BADTEXT003\t\\x1B[31mred\\x07\t"));

    const run_result table = calc({"--list"});
    EXPECT_EQ(table.status, 0) << table.err;
    // The heading and four rows, so here too no name breaks its row in two.
    EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 5);
    EXPECT_THAT(table.out, HasSubstr("BADTEXT002  x\\n3N66FAKE01\\tfake-entry"));
    EXPECT_TRUE(control_free(table.out)) << table.out;

    const run_result json = calc({"--list", "--format", "json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_THAT(json.out, HasSubstr("\"NAME\": \"bad\xEF\xBF\xBDutf8\""));
    EXPECT_THAT(json.out, HasSubstr("\"NAME\": \"x\\n3N66FAKE01\\tfake-entry\""));
    EXPECT_THAT(json.out, HasSubstr("\"NAME\": \"\\u001b[31mred\\u0007\""));
    EXPECT_TRUE(control_free(json.out)) << json.out;

    for (const char* format : {"table", "tsv", "json"}) {
        const run_result opened = calc({"--open", ident, "--format", format});
        EXPECT_EQ(opened.status, 0) << opened.err;
        EXPECT_TRUE(control_free(opened.out)) << opened.out;
        EXPECT_THAT(opened.out, HasSubstr(std::string(format) == "json" ? "\\u001b[2J\xEF\xBF\xBD"
                                                                        : "\\x1B[2J\xEF\xBF\xBD"));
    }
}

// --- the data folder of the local settings ---------------------------------------

class CalcStoredDataFolder : public CalcDataCommands,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(CalcStoredDataFolder, ThatIsNoFullPathIsRefusedAndNothingIsMadeAnywhere) {
    const std::string folder = GetParam();
    // Only the folder is made here, without Setup.Ok, so the setting is already in place when the
    // first command starts the setup.
    ASSERT_TRUE(fs::create_directories(working()));
    ASSERT_EQ(store_data_path(working().string(), folder), "");
    const std::string refused =
        "Error !\tThe data folder " + folder + " of the local settings is not a full path !\n";

    // The first command runs the setup, which stops at the setting.
    const run_result first = calc({"--save", "Lost"}, "A = 1\n");
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.err, refused + "Error !\tThe first-run setup of " + working().string() +
                             " did not succeed !\n");
    // A setup that failed must not leave its mark behind, or the next command would take the
    // folder as set up and skip the setup.
    EXPECT_FALSE(fs::exists(working() / "Setup.Ok"));

    // With the setup done before the setting changed, every command stops.
    write_text_file(working() / "Setup.Ok", "Numora is set up.\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--list"},
                                                 {"--save", "Lost"},
                                                 {"--open", "Lost"},
                                                 {"--delete", "X"}}) {
        const run_result r = calc(args, "A = 1\n");
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, refused) << args[0];
        EXPECT_EQ(r.out, "");
    }
    // A relative folder would be looked up from the program's current folder, which is this one.
    // Nothing but the files of the three streams may be in it.
    for (const auto& e : fs::directory_iterator(io_.path()))
        EXPECT_THAT(e.path().filename().string(), MatchesRegex("(in|out|err)\\.txt"));
    EXPECT_FALSE(fs::exists(working() / "DATA"));
}

// The first value has the form of a database URI, which could be opened as something other than a
// file of that name. The other two are relative paths, without and with a leading dot.
INSTANTIATE_TEST_SUITE_P(Folders, CalcStoredDataFolder,
                         ::testing::Values("file:data?mode=memory&z=", "data", "./DATA"));

TEST_F(CalcDataCommands, ASaveWaitsItsTurnBehindAHolderThatKeepsTheFileForSeconds) {
    const std::string kept = save("Kept", sample);
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        auto db = database::open(database_file());
        // The lock is held for four seconds and then given up by the commit. The save starts while
        // it is held, so it can only succeed by waiting.
        if (db && db->exec("BEGIN EXCLUSIVE")) {
            (void)!::write(locked[1], "L", 1);
            ::sleep(4);  // longer than a lock was once waited for
            (void)db->exec("COMMIT");
        }
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(locked[0], &c, 1), 1);
    // save() itself expects status 0 and an identifier, so a save that gave up too early fails at
    // this point.
    const std::string waited = save("Waited", "A = 1\n");
    int status = 0;
    ::waitpid(holder, &status, 0);
    const auto listed = listed_lines();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_THAT(listed[0], ::testing::StartsWith(kept + "\tKept\t"));
    EXPECT_THAT(listed[1], ::testing::StartsWith(waited + "\tWaited\t"));
}

TEST_F(CalcDataCommands, MemoryThatRunsOutEndsTheCommandWithAMessageAndChangesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer ends the program itself when memory runs out";
#endif
    // Saved without a memory limit, to have a database whose bytes can be compared after the
    // failures.
    save("Kept", sample);
    const std::string before = read_text_file(database_file());
    // A chain of 2,000,000 lines needs more than 300 MB.
    std::string sheet = "L0 = 0\n";
    // Each line refers to the one before it, so the sheet is valid and nothing but its size stands
    // in the way.
    for (int i = 1; i <= 2000000; ++i)
        sheet += "L" + std::to_string(i) + " = L" + std::to_string(i - 1) + "+1\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--format", "tsv"}, {"--save", "Too large"}}) {
        // 300u << 20 is 314,572,800 bytes, or 300 MiB, of address space. Computing alone and
        // saving must both end with the same message and without partial output.
        const run_result r = calc(args, sheet, false, 300u << 20);
        EXPECT_EQ(r.status, 1) << args[0] << ": " << r.err;
        EXPECT_EQ(r.err, "Error !\tNot enough memory for this sheet ! Nothing was changed.\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(read_text_file(database_file()), before);
    EXPECT_EQ(listed_lines().size(), 1u);
}

// One way to spoil the database file; the name also becomes part of the test's name.
struct damage_case {
    const char* name;
    std::size_t offset;  // where garbage is written over the file
};

class CalcDamagedDatabase : public CalcDataCommands,
                            public ::testing::WithParamInterface<damage_case> {};

TEST_P(CalcDamagedDatabase, IsReportedByEveryCommandAndNeverOverwritten) {
    const std::string ident = save("Kept", sample);
    {
        // Opening for reading as well as writing keeps the rest of the file, where writing alone
        // would empty it. The end of the block closes the stream, so the garbage is in the file
        // before the damaged state is read back.
        std::fstream f(database_file(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(GetParam().offset));
        const std::string garbage(64, '\xA5');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    const std::string damaged = read_text_file(database_file());
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--list"},
                                                 {"--save", "New"},
                                                 {"--open", ident},
                                                 {"--delete", ident}}) {
        const run_result r = calc(args, "A = 1\n");
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_THAT(r.err, HasSubstr("Error !\tThe data file " + database_file().string()))
            << args[0] << ": " << r.err;
        // Which of the two is reported may depend on the place of the damage, so either one is
        // accepted.
        EXPECT_THAT(r.err, ::testing::AnyOf(HasSubstr("is damaged"), HasSubstr("not a database")))
            << args[0] << ": " << r.err;
        EXPECT_THAT(r.err, ::testing::Not(HasSubstr("Cancel a program ?"))) << args[0];
        EXPECT_EQ(r.out, "");
    }
    // Compared with the damaged state, not the sound one: a command must not repair or replace the
    // file, not even when asked to save.
    EXPECT_EQ(read_text_file(database_file()), damaged);
}

// At offset 0 the 64 bytes replace the very start of the file. At 4096 everything before them
// stays as it was, so the file still begins like a database. The last argument names the tests
// after their case; GoogleTest takes only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Cases, CalcDamagedDatabase,
                         ::testing::Values(damage_case{"not_a_database", 0},
                                           damage_case{"spoilt_first_table", 4096}),
                         [](const auto& info) { return std::string(info.param.name); });

// The user-defined functions of the data folder: --save-function runs the
// function editor's checks and replaces a function of the same name,
// --functions lists them, --delete-function takes the name with or without
// UDF_.
class CalcFunctionCommands : public CalcDataCommands {
protected:
    // Works like listed_lines for the function listing: each string is the identifier, a tab and
    // the name with its UDF_ prefix.
    std::vector<std::string> functions() {
        const run_result r = calc({"--functions", "--format", "tsv"});
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> out;
        std::size_t pos = 0;
        while (pos < r.out.size()) {
            const std::size_t end = r.out.find('\n', pos);
            out.push_back(r.out.substr(pos, end - pos));
            pos = end + 1;
        }
        return out;
    }
};

const std::string tax = "FA = ARGUMENT1*0.2\nRETURN = FA\n";

TEST_F(CalcFunctionCommands, SaveListReplaceAndDelete) {
    const run_result saved = calc({"--save-function", "tax"}, tax);
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "UDF_TAX\n");
    EXPECT_EQ(saved.err, "");
    const auto first = functions();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_THAT(first[0], MatchesRegex("[0-9A-Z]{10}\tUDF_TAX"));
    const std::string ident = first[0].substr(0, 10);

    // The same name again, also given with its prefix, replaces the lines
    // of the stored function under its identifier.
    const fs::path file = io_.path() / "tax.txt";
    // Four lines now replace the two stored before, this time read from a file and not from
    // standard input. The count of 4 below shows the replacement; 6 would mean that the old lines
    // had stayed.
    write_text_file(file, "Tax at a rate\nFA = ARGUMENT1*0.25\nFB = FA\nRETURN = FB\n");
    const run_result again = calc({"--save-function", "UDF_Tax", file.string()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "UDF_TAX\n");
    EXPECT_THAT(functions(), ElementsAre(ident + "\tUDF_TAX"));
    EXPECT_EQ(count("numora_functions_items"), 4);

    EXPECT_EQ(calc({"--save-function", "AREA"}, "RETURN = ARGUMENT1*ARGUMENT2\n").status, 0);
    // The heading alone is compared: 5 letters, 7 blanks, 4 letters and the newline make 17
    // characters.
    EXPECT_EQ(calc({"--functions"}).out.substr(0, 17), "IDENT       NAME\n");
    const run_result json = calc({"--functions", "--format", "json"});
    EXPECT_THAT(json.out, HasSubstr("{\"IDENT\": \"" + ident + "\", \"NAME\": \"UDF_TAX\"}"));
    // The closing bracket in the expected text shows that UDF_AREA is the last entry, after the
    // function that was stored earlier and replaced in place.
    EXPECT_THAT(json.out, HasSubstr("\"NAME\": \"UDF_AREA\"}\n]\n"));

    EXPECT_EQ(calc({"--delete-function", "udf_tax"}).status, 0);
    const auto left = functions();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_THAT(left[0], HasSubstr("\tUDF_AREA"));
    // The single line of AREA is left; the four of the deleted function are gone.
    EXPECT_EQ(count("numora_functions_items"), 1);
    const run_result none = calc({"--delete-function", "TAX"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "Sorry !\tNo user-defined function is named UDF_TAX !\n");
    EXPECT_EQ(calc({"--delete-function", "area"}).status, 0);
    EXPECT_EQ(calc({"--functions", "--format", "json"}).out, "[]\n");
}

TEST_F(CalcFunctionCommands, TheEditorsChecksRefuseWithTheirMessagesAndStoreNothing) {
    // Messages are printed as title, tab and text. This is the title that the last two cases
    // share.
    const std::string cannot = "Can not save a function with error !\t";
    struct refused {
        std::string name;
        std::string sheet;
        std::string err;
    };
    const std::vector<refused> cases = {
        {"", tax, "!\tEnter a function name !\n"},
        {"net-price", tax, "!\tA function name can have only letters and digits !\n"},
        {std::string(67, 'N'), tax, "!\tA function name can have at most 66 characters !\n"},
        {"BAD", "FA = NOWHERE\nRETURN = FA\n",
         "!\tLine 1 - syntax error (NOWHERE) ! Variable 'NOWHERE' is not found. (12)\n" + cannot +
             "A function has an error !\n"},
        {"NORET", "FA = ARGUMENT1\n",
         cannot + "A function must to have a line with \"RETURN\" word in \"Variable\" cell ! A "
                  "result of expression of this line will be returned into calculation or "
                  "calling function!\n"},
    };
    for (const refused& c : cases) {
        const run_result r = calc({"--save-function", c.name}, c.sheet);
        // Status 1 and not the 2 of wrong use: the command line was in order, and it was the
        // editor's checks that refused.
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
    }
    EXPECT_THAT(functions(), ::testing::IsEmpty());
    EXPECT_EQ(count("numora_functions_items"), 0);
}

TEST_F(CalcFunctionCommands, WrongUseExitsWithTwo) {
    // In turn: two missing names, a blank name, a file where none is taken, and two commands at
    // once.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--save-function"},
                                                 {"--delete-function"},
                                                 {"--delete-function", " "},
                                                 {"--functions", "some.txt"},
                                                 {"--functions", "--delete-function", "TAX"}}) {
        const run_result r = calc(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_THAT(r.err, StartsWith("numora-calc: ")) << args[0];
    }
}

// --- public variables --------------------------------------------------------------------

TEST_F(CalcDataCommands, EverySheetSeesThePublicVariablesOfTheDataFolder) {
    save("Setup", "A = 1\n");  // the setup makes the data folder
    {
        auto db = database::open(database_file());
        ASSERT_TRUE(db) << db.error().message;
        // UDV_RATE is 5, so the sheets below give 5*2 = 10, 5+1 = 6 in a function, and 5*3 = 15
        // when saved and opened.
        ASSERT_TRUE(db->insert("numora_public_variables", {{"IDENT", value::of_text("V000000001")},
                                                           {"VARIABLE", value::of_text("UDV_RATE")},
                                                           {"VALUE", value::of_number(5)}}));
        // A row not named as a public variable sets nothing.
        ASSERT_TRUE(db->insert("numora_public_variables", {{"IDENT", value::of_text("V000000002")},
                                                           {"VARIABLE", value::of_text("RATE")},
                                                           {"VALUE", value::of_number(9)}}));
    }
    // The variable is written in small letters here and printed in capitals, so its case does not
    // matter.
    const run_result computed = calc({"--format", "tsv"}, "X = udv_rate*2\n");
    EXPECT_EQ(computed.status, 0) << computed.err;
    EXPECT_THAT(computed.out, StartsWith("1\tX\tUDV_RATE*2\t10.0000000"));
    EXPECT_EQ(computed.err, "");

    const run_result function = calc({"--function", "--format", "tsv"}, "RETURN = UDV_RATE+1\n");
    EXPECT_THAT(function.out, HasSubstr("\t6.0000000")) << function.err;

    // RATE has a row in the table, but without the UDV_ prefix it stays unknown to the sheet and
    // is named on standard error.
    const run_result unnamed = calc({"--format", "tsv"}, "X = RATE\n");
    EXPECT_THAT(unnamed.err, HasSubstr("RATE"));

    const std::string ident = save("With rate", "X = UDV_RATE*3\n");
    const run_result opened = calc({"--open", ident, "--format", "tsv"});
    EXPECT_THAT(opened.out, StartsWith("1\tX\tUDV_RATE*3\t15.0000000")) << opened.err;
}

TEST_F(CalcDataCommands, WithoutADataFolderASheetIsComputedAndNothingIsMade) {
    const run_result r = calc({"--format", "tsv"}, "Y = 3\n");
    EXPECT_EQ(r.status, 0);
    // A missing data folder is no error for a sheet that is only computed: it simply has no public
    // variables, and nothing is reported.
    EXPECT_EQ(r.err, "");
    EXPECT_THAT(r.out, StartsWith("1\tY\t3\t3.0000000"));
    EXPECT_FALSE(fs::exists(working()));
}

}  // namespace
}  // namespace numora

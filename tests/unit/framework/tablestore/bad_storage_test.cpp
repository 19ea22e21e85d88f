// SPDX-License-Identifier: GPL-3.0-or-later
// Data files that cannot be used: a folder that cannot be written, a file
// another process keeps locked, a damaged file. Each gives a clear error and
// loses nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "_hollin/es_app/data_schema.h"
#include "platform/tablestore/database.h"
#include "support/app_folders.h"

namespace numora::tablestore {
namespace {

namespace fs = std::filesystem;
using numora::testing::read_text_file;
using numora::testing::temp_folder;
using numora::testing::write_text_file;

// Runs fn in a child process and returns what it wrote. A child that runs
// as root first becomes the unprivileged user "nobody", so that the
// permissions of files and folders apply to it as to any user.
std::string in_child(bool unprivileged, const std::function<std::string()>& fn) {
    // After the fork the two processes share no memory, so the child's text comes back through
    // this pipe. A failed expectation in the child would not reach the parent's test results
    // either, which is why fn returns text to be checked there.
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it runs neither the rest of the test program nor the exit
    // handlers it inherited.
    if (pid == 0) {
        ::close(out[0]);
        std::string text;
        // The group changes before the user: once the process is no longer root it may not change
        // its group. A process that was not root to begin with runs fn as it is.
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            text = "could not become nobody";
        else
            text = fn();
        (void)!::write(out[1], text.data(), text.size());
        ::close(out[1]);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buf[512];
    // The loop ends when read returns 0, which happens only after every writing end is closed.
    // That is why the parent closes its own copy of out[1] before it.
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    // The child is waited for after its text is read. The other way round, a text larger than the
    // pipe holds would leave both processes waiting for each other.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

// Every test starts from a data file with one theme, T1. A later count of 1 therefore means that
// nothing was lost and nothing half-written was kept.
class BadStorage : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = folder_.path() / "DATA";
        fs::create_directories(data_);
        file_ = data_ / "numora.db";
        open_options o;
        o.create = true;
        auto db = database::open(file_, o);
        ASSERT_TRUE(db) << db.error().message;
        ASSERT_TRUE(create_missing_tables(*db, database_kind::data));
        ASSERT_TRUE(db->insert(
            "themes", {{"IDENT", value::of_text("T1")}, {"NAME", value::of_text("Home")}}));
    }

    // Opens the file anew, so it counts what is stored and not what an earlier connection
    // believes. -1 stands for a failure, as no count can be negative.
    std::int64_t themes() {
        auto db = database::open(file_);
        EXPECT_TRUE(db) << db.error().message;
        if (!db) return -1;
        auto n = db->count("themes");
        return n ? *n : -1;
    }

    temp_folder folder_;
    fs::path data_;
    fs::path file_;
};

TEST_F(BadStorage, AFolderThatCannotBeWrittenRefusesTheWriteWithAMessage) {
    // The file itself may be written; its folder may not, so no journal can
    // be made and nothing may change.
    fs::permissions(folder_.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Read and execute without write let the child enter DATA and open the file, but not make
    // another file beside it. The execute bit on the folder above lets it get that far.
    fs::permissions(data_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
    }
    ::chmod(file_.c_str(), 0666);

    // The first word of the text tells which step refused. Opening must succeed and the insert
    // must fail, so "open:" or "written" fails the test as well.
    const std::string said = in_child(true, [&] {
        auto db = database::open(file_);
        if (!db) return "open: " + db.error().message;
        auto r = db->insert("themes", {{"IDENT", value::of_text("T2")}});
        if (r) return std::string("written");
        return std::string(r.error().kind == error_kind::read_only ? "read_only: " : "other: ") +
               r.error().message;
    });
    // The owner may write again before themes() opens the file.
    fs::permissions(data_, fs::perms::owner_all, fs::perm_options::add);
    // rfind from position 0 matches only at the start, so whatever follows these words in the
    // message is left open.
    EXPECT_EQ(said.rfind("read_only: The data file " + file_.string() + " cannot be written", 0),
              0u)
        << said;
    EXPECT_EQ(themes(), 1);
}

TEST_F(BadStorage, AFileLockedByAnotherProcessPastTheWaitGivesAMessageAndLosesNothing) {
    // Two pipes keep the processes in step: the child says on locked that it holds the file, and
    // the parent says on release that it may end.
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto db = database::open(file_);
        if (db && db->exec("BEGIN EXCLUSIVE") &&
            db->insert("themes", {{"IDENT", value::of_text("HALF")}})) {
            (void)!::write(locked[1], "L", 1);
            // Blocks until the parent writes, which keeps the transaction open with HALF inserted
            // but not committed.
            char c;
            (void)!::read(release[0], &c, 1);
        }
        ::_exit(0);  // ends without commit: the other process's work is rolled back
    }
    char c = 0;
    // The parent goes on only after the child's "L", so the lock is held before the file is opened
    // here.
    ASSERT_EQ(::read(locked[0], &c, 1), 1);

    open_options o;
    // A short wait, so that the test soon gets its refusal.
    o.busy_timeout_ms = 100;
    auto db = database::open(file_, o);
    store_error seen;
    // The lock may be met while opening or only at the first insert. Both are accepted, and the
    // error is taken from where it came. Under an exclusive lock reading is refused too.
    if (db) {
        auto r = db->insert("themes", {{"IDENT", value::of_text("T2")}});
        ASSERT_FALSE(r);
        seen = r.error();
        EXPECT_FALSE(db->count("themes"));
    } else {
        seen = db.error();
    }
    EXPECT_EQ(seen.kind, error_kind::busy);
    EXPECT_NE(seen.message.find("is locked by another program and was not released in time"),
              std::string::npos)
        << seen.message;
    EXPECT_NE(seen.message.find(file_.string()), std::string::npos);

    (void)!::write(release[1], "R", 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child has ended by now, so its lock is gone and HALF with it; only T1 is left.
    EXPECT_EQ(themes(), 1);
    // A connection that was refused once must work again when the lock is gone, without being
    // reopened.
    if (db) {
        EXPECT_TRUE(db->insert("themes", {{"IDENT", value::of_text("T2")}}));
    }
}

TEST_F(BadStorage, AFileThatIsNoDatabaseIsReportedAndNeverOverwritten) {
    const fs::path junk = folder_.path() / "junk.db";
    const std::string text =
        "These are the notes of somebody, not a database at all.\n" + std::string(3000, 'x');
    write_text_file(junk, text);
    open_options o;
    // Asking for creation covers a file that is missing; one that exists with other contents must
    // be refused, not replaced.
    o.create = true;
    auto db = database::open(junk, o);
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().kind, error_kind::damaged);
    EXPECT_EQ(db.error().message.rfind(
                  "The data file " + junk.string() + " is damaged and was left as it is", 0),
              0u)
        << db.error().message;
    EXPECT_EQ(read_text_file(junk), text);
}

TEST_F(BadStorage, ADamagedPageIsFoundWhenTheFileIsOpenedAndTheFileStaysAsItWas) {
    {
        auto db = database::open(file_);
        ASSERT_TRUE(db);
        // One transaction holds all 2000 records. Their expressions alone take 180,000 bytes, more
        // than 40 pages of 4096, so the middle of the file lies well past its first pages.
        auto tx = db->begin_immediate();
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(
                db->insert("numora_items", {{"IDENT", value::of_text("DOC")},
                                            {"EXPRESSION", value::of_text(std::string(90, 'e'))}}));
        ASSERT_TRUE(tx->commit());
    }
    // Spoil the header of a page in the middle of the file.
    const auto size = fs::file_size(file_);
    {
        std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
        // The whole-number divisions round down to the start of a page: a file of 50 pages gives
        // page 25, at byte 102400. Opening for both reading and writing keeps the rest of the
        // file.
        f.seekp(static_cast<std::streamoff>((size / 4096 / 2) * 4096));
        const std::string garbage(64, '\xA5');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    // Taken after the damage, so the last comparison shows that neither opening nor reading
    // changed a byte.
    const std::string damaged = read_text_file(file_);

    auto db = database::open(file_);
    store_error e = db ? store_error{} : db.error();
    if (db) {
        // Not every spoilt page shows in the quick check; then the first read does.
        auto r = db->fetch(query("numora_items"));
        ASSERT_FALSE(r);
        e = r.error();
    }
    EXPECT_EQ(e.kind, error_kind::damaged) << e.message;
    EXPECT_NE(e.message.find("is damaged"), std::string::npos) << e.message;
    // If the file opens this time, adding tables must fail, and the comparison below holds in
    // either case.
    auto again = database::open(file_, {true, false});
    if (again) {
        EXPECT_FALSE(create_missing_tables(*again, database_kind::data));
    }
    EXPECT_EQ(read_text_file(file_), damaged);
}

// Both refusals are cannot_open. In the first the folder exists and only the file is missing, and
// the attempt must leave no empty file behind. In the second the folders are missing as well.
TEST_F(BadStorage, AMissingFileIsNotCreatedUnlessAsked) {
    const fs::path missing = data_ / "nothing.db";
    auto db = database::open(missing);
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().kind, error_kind::cannot_open);
    EXPECT_FALSE(fs::exists(missing));
    auto in_no_folder = database::open(folder_.path() / "no" / "such" / "numora.db", {true, false});
    ASSERT_FALSE(in_no_folder);
    EXPECT_EQ(in_no_folder.error().kind, error_kind::cannot_open);
}

}  // namespace
}  // namespace numora::tablestore

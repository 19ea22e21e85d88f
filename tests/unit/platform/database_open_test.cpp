// SPDX-License-Identifier: GPL-3.0-or-later
// What opening a data file costs and when it checks the whole file: a few
// pages at any size; the whole file after a write that was cut off or after
// SQLite found damage, until a check passes. And how a lock of another
// process is waited for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/tablestore/database.h"
#include "support/app_folders.h"

namespace numora::tablestore {
namespace {

namespace fs = std::filesystem;
using numora::testing::read_text_file;
using numora::testing::temp_folder;

// What this process has read from files so far.
std::uint64_t bytes_read() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t n = 0;
    while (io >> key >> n)
        if (key == "rchar:") return n;
    return 0;
}

// A table without indexes, so that every page past the schema is one of its.
table_def notes() {
    return {"notes", {memo_field("NOTE")}, {}};
}

class DataFileOpening : public ::testing::Test {
protected:
    // A data file with that many notes of 150 characters.
    fs::path make_file(const std::string& name, int rows) {
        const fs::path file = folder_.path() / name;
        open_options o;
        o.create = true;
        auto db = database::open(file, o);
        EXPECT_TRUE(db) << db.error().message;
        EXPECT_TRUE(db->create_table(notes()));
        auto tx = db->begin_immediate();
        for (int i = 0; i < rows; ++i)
            EXPECT_TRUE(db->insert("notes", {{"NOTE", value::of_text(std::string(150, 'n'))}}));
        EXPECT_TRUE(tx->commit());
        return file;
    }

    // What one open of the file reads; the open must succeed.
    std::uint64_t read_by_open(const fs::path& file) {
        const std::uint64_t before = bytes_read();
        auto db = database::open(file);
        const std::uint64_t read = bytes_read() - before;
        EXPECT_TRUE(db) << db.error().message;
        return read;
    }

    temp_folder folder_;
};

TEST_F(DataFileOpening, ReadsTheSameFewPagesWhateverTheSizeOfTheFile) {
    const fs::path small = make_file("small.db", 10);
    const fs::path large = make_file("large.db", 40000);  // about 7 MB
    ASSERT_GT(fs::file_size(large), 6'000'000u);
    const std::uint64_t small_read = read_by_open(small);
    const std::uint64_t large_read = read_by_open(large);
    EXPECT_LT(large_read, 64u * 1024) << "of " << fs::file_size(large) << " bytes";
    EXPECT_LT(large_read, small_read + 16 * 1024);
}

TEST_F(DataFileOpening, AfterAWriteThatWasCutOffTheNextOpenChecksTheFileOnce) {
    const fs::path file = make_file("cut.db", 20000);
    const std::string before = read_text_file(file);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto db = database::open(file);
        // A small page cache spills changed pages into the file before the
        // commit: the file is half written when the process is killed.
        if (!db || !db->exec("PRAGMA cache_size=10")) ::_exit(1);
        auto tx = db->begin_immediate();
        if (tx && db->update_where("notes", {{"NOTE", value::of_text(std::string(150, 'x'))}}, {}))
            (void)!::write(ready[1], "W", 1);
        ::pause();  // killed with its transaction open
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ::waitpid(pid, nullptr, 0);
    ASSERT_TRUE(fs::exists(file.string() + "-journal"));
    ASSERT_NE(read_text_file(file), before);

    // The check reads every page once the journal is rolled back; the next
    // open is cheap again.
    EXPECT_GE(read_by_open(file), fs::file_size(file));
    EXPECT_FALSE(fs::exists(file.string() + "-journal"));
    EXPECT_LT(read_by_open(file), 64u * 1024);
    EXPECT_EQ(read_text_file(file), before);
}

TEST_F(DataFileOpening, DamageThatSQLiteFoundIsCheckedForAtEveryOpenUntilACheckPasses) {
    const fs::path file = make_file("spoilt.db", 20000);
    const auto size = fs::file_size(file);
    const std::streamoff at = static_cast<std::streamoff>((size / 4096 / 2) * 4096);
    std::string page(4096, '\0');
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(at);
        f.read(page.data(), 4096);
        f.seekp(at);
        const std::string garbage(64, '\xA5');
        f.write(garbage.data(), 64);
    }
    {
        // A page in the middle is no root: opening does not see it, the read does.
        auto db = database::open(file);
        ASSERT_TRUE(db) << db.error().message;
        auto rows = db->fetch(query("notes"));
        ASSERT_FALSE(rows);
        EXPECT_EQ(rows.error().kind, error_kind::damaged);
    }
    EXPECT_TRUE(fs::exists(check_marker(file)));

    // Another process, which never read that page, is told too.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto db = database::open(file);
        const char said = db ? 'O' : db.error().kind == error_kind::damaged ? 'D' : 'E';
        (void)!::write(out[1], &said, 1);
        ::_exit(0);
    }
    char said = 0;
    ASSERT_EQ(::read(out[0], &said, 1), 1);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(said, 'D');
    EXPECT_TRUE(fs::exists(check_marker(file)));

    // Mended from a copy: the next open checks, passes, and the one after
    // reads a few pages again.
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(at);
        f.write(page.data(), 4096);
    }
    EXPECT_GE(read_by_open(file), size);
    EXPECT_FALSE(fs::exists(check_marker(file)));
    EXPECT_LT(read_by_open(file), 64u * 1024);
}

TEST_F(DataFileOpening, ALockThatIsReleasedWithinTheWaitIsWaitedForAndTheWaitIsShown) {
    const fs::path file = make_file("shared.db", 10);
    auto db = database::open(file);
    ASSERT_TRUE(db);
    std::vector<bool> told;
    db->on_wait([&](bool waiting) { told.push_back(waiting); });
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto db = database::open(file);
        if (db && db->exec("BEGIN EXCLUSIVE")) {
            (void)!::write(locked[1], "L", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(wait_notice_ms + 500));
            (void)db->exec("COMMIT");
        }
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(locked[0], &c, 1), 1);
    const auto r = db->insert("notes", {{"NOTE", value::of_text("after the wait")}});
    EXPECT_TRUE(r) << r.error().message;
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    ::waitpid(pid, nullptr, 0);
    // A statement that does not wait tells nothing.
    ASSERT_TRUE(db->count("notes"));
    EXPECT_EQ(told.size(), 2u);
}

}  // namespace
}  // namespace numora::tablestore

// SPDX-License-Identifier: GPL-3.0-or-later
// What the table store lets into a file and what it gives back: texts that
// are no UTF-8, values that SQLite cannot bind, and file names that SQLite
// would read as something else than a file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "platform/tablestore/database.h"
#include "platform/utf8_text.h"
#include "support/app_folders.h"

namespace numora::tablestore {
namespace {

namespace fs = std::filesystem;
using numora::testing::temp_folder;

table_def notes() {
    return {"notes", {char_field("NAME", 10), memo_field("NOTE")}, {}};
}

class StoreText : public ::testing::Test {
protected:
    void SetUp() override {
        open_options o;
        o.create = true;
        auto opened = database::open(folder_.path() / "numora.db", o);
        ASSERT_TRUE(opened) << opened.error().message;
        db_.emplace(std::move(*opened));
        ASSERT_TRUE(db_->create_table(notes()));
        auto r = db_->insert(
            "notes", {{"NAME", value::of_text("kept")}, {"NOTE", value::of_text("as it was")}});
        ASSERT_TRUE(r) << r.error().message;
        kept_ = *r;
    }

    // Every record, as NAME=NOTE texts in rowid order.
    std::vector<std::string> records() {
        std::vector<std::string> out;
        auto rows = db_->fetch(query("notes").order_by_rowid());
        EXPECT_TRUE(rows) << rows.error().message;
        if (rows)
            for (const auto& r : *rows) out.push_back(r.text("NAME") + "=" + r.text("NOTE"));
        return out;
    }

    temp_folder folder_;
    std::optional<database> db_;
    std::int64_t kept_ = 0;
};

// Each way a text reaches the file: insert, update, update_where and the
// record writer's insert and update.
struct write_path {
    const char* name;
    std::function<status(database&, std::int64_t rowid, const value& note)> write;
};

const std::vector<write_path>& write_paths() {
    static const std::vector<write_path> paths = {
        {"insert",
         [](database& db, std::int64_t, const value& note) -> status {
             auto r = db.insert("notes", {{"NAME", value::of_text("new")}, {"NOTE", note}});
             return r ? status{} : status{r.error()};
         }},
        {"update",
         [](database& db, std::int64_t rowid, const value& note) {
             return db.update("notes", rowid, {{"NOTE", note}});
         }},
        {"update_where",
         [](database& db, std::int64_t, const value& note) -> status {
             auto r = db.update_where("notes", {{"NOTE", note}},
                                      {{"NAME", compare::equal, value::of_text("kept")}});
             return r ? status{} : status{r.error()};
         }},
        {"writer_insert",
         [](database& db, std::int64_t, const value& note) -> status {
             auto w = db.writer("notes", {"NAME", "NOTE"});
             if (!w) return w.error();
             auto r = w->insert({value::of_text("new"), note});
             return r ? status{} : status{r.error()};
         }},
        {"writer_update",
         [](database& db, std::int64_t rowid, const value& note) -> status {
             auto w = db.writer("notes", {"NOTE"});
             if (!w) return w.error();
             return w->update(rowid, {note});
         }},
    };
    return paths;
}

TEST_F(StoreText, ATextThatIsNoUtf8IsRefusedByEveryWriteAndNothingIsWritten) {
    for (const auto& path : write_paths()) {
        const status s = path.write(*db_, kept_, value::of_text("bad\xFFutf8"));
        ASSERT_FALSE(s) << path.name;
        EXPECT_EQ(s.error().kind, error_kind::bad_value) << path.name;
        EXPECT_EQ(s.error().message,
                  "The text for the field NOTES.NOTE is not valid UTF-8 (byte 4 is \\xFF).")
            << path.name;
        EXPECT_EQ(records(), std::vector<std::string>{"kept=as it was"}) << path.name;
    }
}

TEST_F(StoreText, AValueThatCannotBeBoundFailsTheWriteInsteadOfWritingNothingInItsPlace) {
    // SQLite refuses to bind a text longer than its length limit.
    sqlite3_limit(db_->handle(), SQLITE_LIMIT_LENGTH, 1000);
    const value too_long = value::of_text(std::string(2000, 'n'));
    for (const auto& path : write_paths()) {
        const status s = path.write(*db_, kept_, too_long);
        ASSERT_FALSE(s) << path.name;
        EXPECT_NE(s.error().message.find("too big"), std::string::npos) << s.error().message;
        EXPECT_EQ(records(), std::vector<std::string>{"kept=as it was"}) << path.name;
    }
    // A condition that cannot be bound deletes nothing and says so.
    auto removed = db_->remove_where(
        "notes", {{"NOTE", compare::not_equal, value::of_text(std::string(2000, 'x'))}});
    EXPECT_FALSE(removed);
    EXPECT_EQ(records(), std::vector<std::string>{"kept=as it was"});
}

TEST_F(StoreText, BytesThatAnotherProgramWroteComeBackAsTheReplacementCharacter) {
    ASSERT_TRUE(
        db_->exec("INSERT INTO notes VALUES (CAST(X'626164FF' AS TEXT), "
                  "CAST(X'C3A9C0AF' AS TEXT))"));
    const auto all = records();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], "bad\xEF\xBF\xBD=\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD");
    // And the repaired text can be written back.
    auto rows = db_->fetch(query("notes").with_rowid().order_by_rowid());
    ASSERT_TRUE(rows);
    EXPECT_TRUE(db_->update("notes", (*rows)[1].rowid(), {{"NOTE", (*rows)[1].get("NOTE")}}));
}

// A name that SQLite would take for a URI or for a database in memory is a
// file like any other, in the folder the name is relative to.
class PlainFileNames : public ::testing::TestWithParam<const char*> {};

TEST_P(PlainFileNames, AreOpenedAsFilesThatKeepWhatWasWritten) {
    temp_folder folder;
    // The name is relative to the current folder, which the test sets for
    // its run alone.
    struct current_folder {
        explicit current_folder(const fs::path& p) : previous(fs::current_path()) {
            fs::current_path(p);
        }
        ~current_folder() { fs::current_path(previous); }
        fs::path previous;
    } in_folder(folder.path());
    const std::string name = GetParam();
    {
        open_options o;
        o.create = true;
        auto db = database::open(name, o);
        ASSERT_TRUE(db) << db.error().message;
        EXPECT_TRUE(db->create_table(notes()));
    }
    auto again = database::open(name);
    EXPECT_TRUE(fs::is_regular_file(folder.path() / name));
    ASSERT_TRUE(again) << again.error().message;
    auto has = again->has_table("notes");
    ASSERT_TRUE(has);
    EXPECT_TRUE(*has);
}

INSTANTIATE_TEST_SUITE_P(Names, PlainFileNames,
                         ::testing::Values("file:data?mode=memory&z=", "file:numora.db",
                                           ":memory:"));

}  // namespace
}  // namespace numora::tablestore

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/table_links.h"

#include <gtest/gtest.h>

#include <fstream>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/text.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using namespace tablestore;
using numora::testing::scripted_prompter;
using numora::testing::temp_folder;
using numora::testing::write_text_file;

// These two lists come from the source tree, not from the fixture, so an edit to the program's own
// data files can change the results of the tests that use them.
const fs::path program_links = fs::path(NUMORA_SOURCE_DIR) / "data" / links_file_name;
const fs::path program_index_list = fs::path(NUMORA_SOURCE_DIR) / "data" / index_list_file_name;

// Besides the session, this fixture keeps a second connection for filling tables directly. It is
// optional so that a test can close it with reset() before the file is rebuilt or overwritten. The
// form is optional because it needs the session made in SetUp; declared last, it is destroyed
// first, while session and folder still exist.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = folder_.path() / "DATA";
        fs::create_directories(data_);
        registry_.set_text("HOLLINSET_Path", data_.string() + "/");
        open_options o;
        o.create = true;
        auto db = database::open(data_ / "numora.db", o);
        ASSERT_TRUE(db) << db.error().message;
        db_.emplace(std::move(*db));
        ASSERT_TRUE(create_missing_tables(*db_, database_kind::data));
        session_ = std::make_shared<es_data_session>(registry_, prompter_);
        form_.emplace(session_);
    }

    // A failed insert ends only this helper, though the test is still marked as failed.
    void add(const char* table, record r) {
        auto id = db_->insert(table, r);
        ASSERT_TRUE(id) << id.error().message;
    }

    // Writes the heading itself; the caller passes rows with five tab-separated cells, each ended
    // by its own line feed. A second call overwrites the first file.
    fs::path links_file(const std::string& rows) {
        const fs::path f = folder_.path() / "links.tsv";
        write_text_file(f, "TABLE\tFIELD\tCHILD_TAB\tCHILD_FLD\tCHILD_NAME\n" + rows);
        return f;
    }

    temp_folder folder_;
    fs::path data_;
    program_registry registry_;
    scripted_prompter prompter_;
    std::optional<database> db_;
    std::shared_ptr<es_data_session> session_;
    std::optional<es_form_data> form_;
};

// --- the program's tab-separated tables ------------------------------------------

TEST(ProgramTables, CellsLoseTheirBlanksTabsAndLineEndsAndBlankLinesAreSkipped) {
    temp_folder folder;
    const fs::path f = folder.path() / "links.tsv";
    // Columns in another order than asked for, an extra column, Windows line
    // ends, a comment, a line of tabs only and a short row.
    write_text_file(f,
                    "# the links\r\n"
                    "\r\n"
                    "EXTRA\tCHILD_TAB\t TABLE \tFIELD\tCHILD_FLD\tCHILD_NAME \r\n"
                    "x\t  GROUPS  \tNUMORA_HEADERS\tGROUP\tIDENT\tNAME  \r\n"
                    " \t\t \t\r\n"
                    "#x\tIGNORED\tIGNORED\r\n"
                    "y\tTHEMES\tNUMORA_HEADERS\r\n");
    // Of the lines after the heading, the blank one and the comment go, which leaves two rows.
    // Cells are found by column heading, not by position.
    const auto rows = load_links(f);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    const link_row& a = (*rows)[0];
    EXPECT_EQ(std::vector<std::string>({a.TABLE, a.FIELD, a.CHILD_TAB, a.CHILD_FLD, a.CHILD_NAME}),
              std::vector<std::string>({"NUMORA_HEADERS", "GROUP", "GROUPS", "IDENT", "NAME"}));
    // A row that ends early is kept, and the cells it lacks come back empty.
    const link_row& b = (*rows)[1];
    EXPECT_EQ(std::vector<std::string>({b.TABLE, b.FIELD, b.CHILD_TAB, b.CHILD_FLD, b.CHILD_NAME}),
              std::vector<std::string>({"NUMORA_HEADERS", "", "THEMES", "", ""}));

    // A header without one of the columns asked for is no table of links.
    const fs::path g = folder.path() / "index.tsv";
    // The column left out here is TAG_KEY, which the index rebuild needs for the key of each tag.
    write_text_file(g, "TABLE\tTAG\r\nNUMORA_HEADERS\tIDENT\r\n");
    EXPECT_FALSE(load_index_list(g));
    EXPECT_FALSE(load_links(folder.path() / "missing.tsv"));
}

// --- references before a delete -----------------------------------------------

using Links = DataFolderTest;

// A link row says that FIELD of TABLE holds values of CHILD_FLD in CHILD_TAB. The search goes from
// the looked-up table back to those that refer to it, and returns the name of the referring table
// or nothing.
TEST_F(Links, AGroupThatAHeaderNamesCannotBeDeleted) {
    add("groups", {{"IDENT", value::of_text("G1")}, {"NAME", value::of_text("Lunch")}});
    add("groups", {{"IDENT", value::of_text("G2")}, {"NAME", value::of_text("Dinner")}});
    add("numora_headers", {{"IDENT", value::of_text("DOC1")}, {"GROUP", value::of_text("G1")}});

    EXPECT_EQ(E_Locate_Links(*form_, "groups", "G1", program_links), "NUMORA_HEADERS");
    // Neither the case of the table name nor trailing blanks in the value may hide a reference.
    EXPECT_EQ(E_Locate_Links(*form_, "GROUPS", "G1   ", program_links), "NUMORA_HEADERS");
    EXPECT_EQ(E_Locate_Links(*form_, "groups", "G2", program_links), std::nullopt);
    // Each of the three searches leaves one passing note, found or not.
    EXPECT_EQ(prompter_.lines(), (std::vector<std::string>(3, "\tReferences searching ...")));
    prompter_.clear();

    EXPECT_FALSE(E_Check_Links_Before_Delete(*form_, "groups", "G1", program_links));
    EXPECT_TRUE(E_Check_Links_Before_Delete(*form_, "groups", "G2", program_links));
    // The three are the search note for G1, its warning, and the search note for G2. That is why
    // the warning stands at index 1 and a free row brings none.
    ASSERT_EQ(prompter_.messages().size(), 3u);
    EXPECT_EQ(prompter_.messages()[1].kind, "warning");
    EXPECT_EQ(prompter_.messages()[1].title, "Can not delete a row !");
    EXPECT_EQ(prompter_.messages()[1].text,
              "There are a references to this row from a table NUMORA_HEADERS !");
    // The referring table was opened for the search only.
    EXPECT_FALSE(session_->is_open("NUMORA_HEADERS"));
}

// One table can be both sides of a link: numora_foods_nutrients refers to a food and to a
// nutrient, and each search has to pick the right field.
TEST_F(Links, FoodsOfDishesAndNutrientsOfFoodsAreReferences) {
    add("numora_dishes_foods",
        {{"IDENT", value::of_text("DISH")}, {"FOOD", value::of_text("APPLE")}});
    add("numora_foods_nutrients",
        {{"FOOD", value::of_text("APPLE")}, {"NUTRIENT", value::of_text("VITC")}});
    add("numora_foods_weight",
        {{"FOOD", value::of_text("PEAR")}, {"UNITS", value::of_text("piece")}});
    EXPECT_EQ(E_Locate_Links(*form_, "numora_foods", "APPLE", program_links),
              "NUMORA_DISHES_FOODS");
    EXPECT_EQ(E_Locate_Links(*form_, "numora_nutrients", "VITC", program_links),
              "NUMORA_FOODS_NUTRIENTS");
    // Measures stay with a food that is deleted; they do not keep it.
    EXPECT_EQ(E_Locate_Links(*form_, "numora_foods", "PEAR", program_links), std::nullopt);
}

TEST_F(Links, ARowWithoutALookupTableNeverBlocks) {
    add("numora_headers", {{"IDENT", value::of_text("DOC1")}, {"GROUP", value::of_text("G1")}});
    // The row has an empty CHILD_TAB. A plain comparison would match it with the empty table name
    // of the first call, so such rows must be skipped.
    const auto f = links_file("NUMORA_HEADERS\tGROUP\t\t\t\n");
    EXPECT_EQ(E_Locate_Links(*form_, "", "G1", f), std::nullopt);
    EXPECT_EQ(E_Locate_Links(*form_, "groups", "G1", f), std::nullopt);
}

// A table that cannot be searched counts as a reference, so the delete is refused rather than
// allowed unchecked. The failure text takes the place of the table name, and the warning then
// carries it within its usual sentence.
TEST_F(Links, AReferringTableThatCannotBeOpenedIsNamed) {
    const auto f =
        links_file("NUMORA_GONE\tGROUP\tGROUPS\tIDENT\t\nNUMORA_HEADERS\tGROUP\tGROUPS\tIDENT\t\n");
    EXPECT_EQ(E_Locate_Links(*form_, "groups", "G1", f), "Could not open NUMORA_GONE");
    EXPECT_FALSE(E_Check_Links_Before_Delete(*form_, "groups", "G1", f));
    EXPECT_EQ(prompter_.messages().back().text,
              "There are a references to this row from a table Could not open NUMORA_GONE !");
}

// DOC1 does refer to G1, so the empty result comes from the absent list and not from absent data.
// Not even the search note is shown.
TEST_F(Links, WithoutTheLinksTableNothingIsFound) {
    add("numora_headers", {{"IDENT", value::of_text("DOC1")}, {"GROUP", value::of_text("G1")}});
    EXPECT_EQ(E_Locate_Links(*form_, "groups", "G1", folder_.path() / "no-links.tsv"),
              std::nullopt);
    EXPECT_TRUE(prompter_.messages().empty());
}

TEST_F(Links, TheSystemLinksAreConsultedAfterTheProgramsOwn) {
    // SetUp does not make this table, so a test that wants system links has to add it.
    ASSERT_TRUE(ensure_table(*db_, "sys_dlinks"));
    // CHILD_FLD is left out of the row; TABLE, FIELD and CHILD_TAB are enough for the search to
    // find DISH1.
    add("sys_dlinks", {{"TABLE", value::of_text("NUMORA_RECIPES")},
                       {"FIELD", value::of_text("IDENT")},
                       {"CHILD_TAB", value::of_text("NUMORA_DISHES")}});
    add("numora_recipes", {{"IDENT", value::of_text("DISH1")}, {"TEXT", value::of_text("Boil.")}});
    EXPECT_EQ(E_Locate_Links(*form_, "numora_dishes", "DISH1", program_links), "NUMORA_RECIPES");
    EXPECT_EQ(E_Locate_Links(*form_, "numora_dishes", "DISH2", program_links), std::nullopt);
    // sys_dlinks stays in the form's registry until the form goes.
    EXPECT_TRUE(session_->is_open("sys_dlinks"));
    const auto sys = read_system_links(*form_);
    ASSERT_EQ(sys.size(), 1u);
    // The program's own links are passed as an empty list, so the match can only come from the
    // system rows. The lower-case names show that case is ignored here too.
    EXPECT_TRUE(find_link({}, sys, "numora_recipes", "ident"));
}

// For a table the form already holds, the search moves the record pointer of that open alias and
// leaves it open. The two rows get the row numbers 1 and 2, so a match on G1 ends on 2. A search
// without a match leaves no current record.
TEST_F(Links, InATableAlreadyOpenThePointerEndsOnTheReferringRecord) {
    add("numora_headers", {{"IDENT", value::of_text("DOC1")}, {"GROUP", value::of_text("G0")}});
    add("numora_headers", {{"IDENT", value::of_text("DOC2")}, {"GROUP", value::of_text("G1")}});
    ASSERT_TRUE(form_->Use("numora_headers"));
    EXPECT_EQ(E_Locate_Links(*form_, "groups", "G1", program_links), "NUMORA_HEADERS");
    EXPECT_EQ(session_->find_alias("numora_headers")->current, std::optional<std::int64_t>(2));
    EXPECT_TRUE(session_->is_open("numora_headers"));
    EXPECT_EQ(E_Locate_Links(*form_, "groups", "G9", program_links), std::nullopt);
    EXPECT_EQ(session_->find_alias("numora_headers")->current, std::nullopt);
}

// --- the next free code ------------------------------------------------------------

std::string right(const std::string& s) {
    // Codes are stored ten wide and right-aligned, so "4" gets nine blanks in front. The text may
    // have at most ten characters, since the difference is unsigned and would wrap round.
    return std::string(10 - s.size(), ' ') + s;
}

// One set of stored codes with the code expected next. An empty prefix means plain numbers, and
// expected is the full ten characters with blanks or prefix included.
struct code_case {
    const char* name;
    std::vector<std::string> codes;  // as stored
    const char* prefix;
    std::string expected;
};

class UniqueCodes : public DataFolderTest, public ::testing::WithParamInterface<code_case> {};

TEST_P(UniqueCodes, FollowTheFirstRunOfUsedCodes) {
    const auto& c = GetParam();
    // A single transaction spares the cases with 2500 rows a commit for each insert. It must be
    // committed before the session reads the table.
    auto tx = db_->begin_immediate();
    for (const auto& code : c.codes) add("themes", {{"CODE", value::of_text(code)}});
    ASSERT_TRUE(tx->commit());
    ASSERT_TRUE(session_->open("themes"));
    const auto code = _ES_Gen_Code_Unique(*session_, "themes", "CODE", c.prefix);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, c.expected);
    // One note per call, even when the search runs through thousands of codes.
    EXPECT_EQ(prompter_.lines(), std::vector<std::string>{"\tUnique code generating !"});
}

// Right-aligned codes from one number to the other, both included, without those in except. An
// empty result follows when from is greater than to.
std::vector<std::string> run(int from, int to, std::vector<int> except = {}) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i)
        if (std::find(except.begin(), except.end(), i) == except.end())
            out.push_back(right(std::to_string(i)));
    return out;
}

// Works on its own copy, so the list passed in can be a temporary or be used again.
std::vector<std::string> with(std::vector<std::string> v, std::string extra) {
    v.push_back(std::move(extra));
    return v;
}

// The result is the first number missing from the run that starts at 1: after 1, 2, 3 and 5 it is
// 4, and with only 2 and 3 it is 1. A prefix takes its place at the front of the ten characters,
// so "12" leaves eight digits and the first code is 1200000001; codes outside the prefix, like 7,
// do not count. In the letter case 12A is read as 129, follows 128 and leads to 130. The runs of
// 2500 make the search go on past its first block.
INSTANTIATE_TEST_SUITE_P(
    Cases, UniqueCodes,
    ::testing::Values(
        code_case{"EmptyTable", {}, "", right("1")},
        code_case{
            "GapAfterThree", {right("1"), right("2"), right("3"), right("5")}, "", right("4")},
        code_case{"NoGap", {right("3"), right("1"), right("2")}, "", right("4")},
        code_case{"GapAtTheStart", {right("2"), right("3")}, "", right("1")},
        code_case{"DuplicatesCountOnce", {right("1"), right("1"), right("2")}, "", right("3")},
        code_case{"PrefixWithoutCodes", {right("1")}, "12", "1200000001"},
        code_case{
            "PrefixAfterItsRun", {"1200000001", "1200000002", right("7")}, "12", "1200000003"},
        code_case{"ALetterCountsAsNine", with(run(1, 128), right("12A")), "", right("130")},
        code_case{"ACodeNotRightAlignedIsReadAtFullWidth", {right("1"), "5"}, "", right("2")},
        code_case{"AcrossBlocks", run(1, 2500), "", right("2501")},
        code_case{"GapInTheSecondBlock", run(1, 2500, {1700}), "", right("1700")}),
    [](const auto& info) { return std::string(info.param.name); });

// The table exists in the database, but nobody opened it in the session. The function does not
// open it by itself; it returns nothing and leaves an error.
TEST_F(DataFolderTest, AUniqueCodeNeedsAnOpenAlias) {
    EXPECT_EQ(_ES_Gen_Code_Unique(*session_, "themes"), std::nullopt);
    EXPECT_TRUE(session_->last_error());
}

// --- the index rebuild -----------------------------------------------------------------

// Keeps the notes of the progress window too.
class progress_recorder final : public prompter {
public:
    // Messages are dropped and questions get "no" or "cancel", so only the progress calls leave a
    // trace in lines.
    void warning(std::string_view, std::string_view) override {}
    void information(std::string_view, std::string_view) override {}
    bool ask_yes_no(std::string_view, std::string_view) override { return false; }
    answer ask_yes_no_cancel(std::string_view, std::string_view) override { return answer::cancel; }
    void show_passing(std::string_view) override {}
    void hide_passing() override {}
    // Caption and total go into one line, which lets a test check the announced number of steps
    // against the steps that follow.
    void progress_open(std::string_view caption, long total) override {
        lines.push_back("open " + std::string(caption) + " " + std::to_string(total));
    }
    // Each step is kept as its number and note, such as "1 Table packing: NUMORA_HEADERS".
    // Returning true lets the rebuild go on.
    bool progress_step(long done, std::string_view note) override {
        lines.push_back(std::to_string(done) + " " + std::string(note));
        return true;
    }
    void progress_close() override { lines.push_back("close"); }
    std::vector<std::string> lines;
};

using IndexRebuild = DataFolderTest;

// Three kinds of loss are prepared: a table without any index, a table without one of its indexes,
// and space freed by deleted rows. The rebuild has to mend them all and keep the remaining rows in
// order.
TEST_F(IndexRebuild, RecreatesEveryListedTagAndPacksTheFile) {
    {
        auto tx = db_->begin_immediate();
        // Odd numbers are kept and even ones deleted, so 150 of the 300 rows remain, spread evenly
        // over the table.
        for (int i = 0; i < 300; ++i)
            add("numora_items", {{"IDENT", value::of_text(i % 2 ? "KEEP" : "GONE")},
                                 {"EXPRESSION", value::of_text(std::to_string(i))}});
        ASSERT_TRUE(tx->commit());
    }
    ASSERT_TRUE(
        db_->remove_where("numora_items", {{"IDENT", compare::equal, value::of_text("GONE")}}));
    ASSERT_TRUE(db_->drop_indexes("numora_headers"));
    ASSERT_TRUE(db_->drop_index("numora_items", "ITEM_IDENT"));
    // Read after the delete and before the rebuild, in row order, as the measure for the
    // comparison at the end.
    const auto before = db_->fetch(query("numora_items").column("EXPRESSION").order_by_rowid());
    // The test's own connection is closed so that it cannot hold up the packing.
    db_.reset();

    progress_recorder progress;
    ASSERT_TRUE(E_Recreate_Indexes(data_, program_index_list, progress, 1000));

    auto list = load_index_list(program_index_list);
    std::set<std::string> tables;
    // A list row stands for one tag, so a table with several tags repeats. The set counts it once,
    // because each table is packed once.
    for (const auto& r : *list) tables.insert(r.TABLE);
    ASSERT_GE(progress.lines.size(), 3u);
    // The total is one step for each tag and one for each table. A table is packed first and its
    // tags follow, hence step 1 for the table and step 2 for its first tag.
    EXPECT_EQ(progress.lines.front(), "open Indexes creation. Tables packing. " +
                                          std::to_string(list->size() + tables.size()));
    EXPECT_EQ(progress.lines[1], "1 Table packing: NUMORA_HEADERS");
    EXPECT_EQ(progress.lines[2], "2 Index creation: NUMORA_HEADERS IDENT");
    // The two extra lines are the opening and the closing of the window.
    EXPECT_EQ(progress.lines.size(), list->size() + tables.size() + 2);
    EXPECT_EQ(progress.lines.back(), "close");

    auto db = database::open(data_ / "numora.db");
    ASSERT_TRUE(db);
    for (const auto& r : *list) {
        auto t = db->table(r.TABLE);
        // The index pointer belongs to the table description, so t has to outlive its use below.
        ASSERT_TRUE(t) << r.TABLE;
        const index_def* idx = t->index(r.TAG);
        ASSERT_TRUE(idx) << r.TABLE << " " << r.TAG;
        EXPECT_EQ(to_upper_ascii(idx->key), to_upper_ascii(r.TAG_KEY));
    }
    auto st = db->prepare("PRAGMA freelist_count");
    // The inner star unwraps the result of step, which says whether there is a row; the column may
    // be read only then.
    ASSERT_TRUE(st && *st->step());
    EXPECT_EQ(st->column_int(0), 0);  // packed
    const auto after = db->fetch(query("numora_items").column("EXPRESSION").order_by_rowid());
    // The sizes must match before the loop, which uses the same index in both results.
    ASSERT_EQ(after->size(), 150u);
    for (std::size_t i = 0; i < after->size(); ++i)
        EXPECT_EQ((*after)[i].text("EXPRESSION"), (*before)[i].text("EXPRESSION"));
}

TEST_F(IndexRebuild, ATableThatAnotherHolderKeepsLockedKeepsItsIndexes) {
    // BEGIN IMMEDIATE takes the write lock at once and holds it until the ROLLBACK, so the
    // rebuild's connection cannot write in between.
    ASSERT_TRUE(db_->exec("BEGIN IMMEDIATE"));  // another connection writes
    progress_recorder progress;
    // A locked table is no failure of the whole run: the result is still true.
    ASSERT_TRUE(E_Recreate_Indexes(data_, program_index_list, progress, 50));
    EXPECT_EQ(progress.lines.size(), 2u);  // opened and closed, every table passed over
    ASSERT_TRUE(db_->exec("ROLLBACK"));
    // The count shows that no index was dropped before the lock was noticed, which would have left
    // the table without it.
    EXPECT_EQ(db_->table("numora_headers")->indexes.size(), 4u);
}

TEST_F(IndexRebuild, ADamagedFileIsPassedOverAndLeftAsItIs) {
    {
        auto tx = db_->begin_immediate();
        // Long texts in 3000 rows spread the items over many pages, so the page hit below is one
        // of theirs.
        for (int i = 0; i < 3000; ++i)
            add("numora_items", {{"IDENT", value::of_text("DOC")},
                                 {"EXPRESSION", value::of_text(std::string(90, 'e'))}});
        ASSERT_TRUE(tx->commit());
    }
    // The file is changed behind SQLite's back next, so no connection of the test may be open on
    // it.
    db_.reset();
    const fs::path file = data_ / "numora.db";
    {
        // The last page but one: a page of the items, no root.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // With pages of 4096 bytes, two pages back from the end is the start of the last but one.
        // Overwriting its first 64 bytes destroys the page header.
        f.seekp(static_cast<std::streamoff>(fs::file_size(file) - 2 * 4096));
        const std::string garbage(64, '\xA5');
        f.write(garbage.data(), 64);
    }
    // Taken after the damage, and after the block above has closed and flushed the stream, so it
    // holds the exact bytes the rebuild will meet.
    const std::string damaged = numora::testing::read_text_file(file);
    progress_recorder progress;
    ASSERT_TRUE(E_Recreate_Indexes(data_, program_index_list, progress, 50));
    EXPECT_EQ(progress.lines.size(), 2u);  // opened and closed, every table passed over
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole database files.
    EXPECT_TRUE(numora::testing::read_text_file(file) == damaged) << "the file was written";
}

// A missing list gives false, unlike a locked or damaged table, and the progress window is not
// even opened.
TEST_F(IndexRebuild, WithoutTheIndexListNothingIsDone) {
    progress_recorder progress;
    EXPECT_FALSE(E_Recreate_Indexes(data_, folder_.path() / "none.tsv", progress, 50));
    EXPECT_TRUE(progress.lines.empty());
}

// This overload takes no paths: the data folder comes from the registry. The environment variable
// points into the temporary folder for the length of the test.
TEST_F(IndexRebuild, TheEntryRoutineRunsItOnTheProgramsOwnListAndDataFolder) {
    numora::testing::scoped_env appdata("NUMORA_APPDATA", folder_.str());
    // Dropped beforehand, so finding the CODE index at the end proves that the rebuild reached
    // this database.
    ASSERT_TRUE(db_->drop_index("themes", "CODE"));
    db_.reset();
    progress_recorder progress;
    EXPECT_TRUE(E_Recreate_Indexes(registry_, progress));
    auto db = database::open(data_ / "numora.db");
    EXPECT_TRUE(db->table("themes")->index("CODE"));
}

}  // namespace
}  // namespace numora

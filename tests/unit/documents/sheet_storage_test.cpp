// SPDX-License-Identifier: GPL-3.0-or-later
// Storing sheets: continuation rows, the reuse of stored records, the three
// families, headers, and loading without recalculation.
#include "documents/sheet_storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "documents/document_storage.h"
#include "platform/desktop/clock.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"
#include "sheet/e_calculator_items.h"
#include "support/app_folders.h"
#include "support/document_headers.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using namespace tablestore;
using numora::testing::scripted_prompter;
using numora::testing::temp_folder;

// The result is stored as handed in and nothing here evaluates the expression, so a test can give
// a RESULT that the expression would not produce.
line_record variable_line(std::string name, std::string expression, double result = 0) {
    line_record l;
    l.VARIABLE = std::move(name);
    l.EXPRESSION = std::move(expression);
    l.RESULT = result;
    return l;
}

// VARIABLE stays empty, which is what makes this a text line and not a named one.
line_record text_line(std::string text) {
    line_record l;
    l.EXPRESSION = std::move(text);
    return l;
}

// One stored record as a test looks at it.
struct stored {
    // Kept so that a test can tell a record rewritten in place from one that was deleted and
    // inserted again, and can check that new records come later in the table.
    std::int64_t rowid;
    std::string item_ident;
    std::string own_ident;  // EXPR_IDENT of a continuation record
    std::string expression;
};

// A data folder with every table; the sheet stores through a form of its own.
class SheetStorage : public ::testing::Test {
protected:
    // The date is a constant, so no test depends on the day it runs.
    SheetStorage() : clock_(civil_date{2026, 12, 22}) {}

    // The order matters: the folder is entered in the registry before the session is built on that
    // registry, and the tables exist before the widths are read. A failed ASSERT ends the set-up
    // at that point, so the members assigned further down stay unset.
    void SetUp() override {
        data_ = folder_.path() / "DATA";
        fs::create_directories(data_);
        // The registry value ends in a slash, which data_.string() lacks.
        registry_.set_text("HOLLINSET_Path", data_.string() + "/");
        open_options o;
        o.create = true;
        auto db = database::open(data_ / "numora.db", o);
        ASSERT_TRUE(db) << db.error().message;
        ASSERT_TRUE(create_missing_tables(*db, database_kind::data));
        session_ = std::make_shared<es_data_session>(registry_, prompter_);
        form_ = std::make_unique<es_form_data>(session_);
        sheet_ = make_sheet();
        auto w = widths();
        wi_ = w.first;
        wc_ = w.second;
        // The cases compute with these widths. A width of zero would make wi - 2 wrap round to a
        // huge size_t and would divide by zero in the row count of the longest line, so the set-up
        // stops here instead.
        ASSERT_GT(wi_, 0);
        ASSERT_GT(wc_, 0);
    }

    // Sheets made here share form_, prompter_, registry_ and clock_. A message raised through any
    // of them lands in the same prompter_, and a second sheet can load what the first one stored.
    // The sheet gets a plain pointer to the form, so form_ has to outlive it.
    std::unique_ptr<e_calculator_items> make_sheet() {
        auto s = std::make_unique<e_calculator_items>(prompter_, registry_, clock_);
        s->set_table_access(form_.get());
        return s;
    }

    // A connection of the test's own, to look at what was written.
    database& look() {
        // Opened at the first call and then kept. That call comes from widths() in SetUp, when the
        // database file already exists, so no create option is needed here.
        if (!look_) {
            auto db = database::open(data_ / "numora.db");
            EXPECT_TRUE(db) << db.error().message;
            look_ = std::make_unique<database>(std::move(*db));
        }
        return *look_;
    }

    // The widths come from the table definitions in the data file, not from constants. A table
    // that can't be read gives 0, which SetUp turns into a failure.
    std::pair<int, int> widths(const std::string& items = "numora_items",
                               const std::string& expressions = "numora_expressions") {
        auto i = look().table(items);
        auto e = look().table(expressions);
        return {i ? i->width("EXPRESSION") : 0, e ? e->width("EXPRESSION") : 0};
    }

    // The rows of one document in rowid order, which the tests take as the order of its lines:
    // element k is compared with line k. own_ident stays empty, since only continuation records
    // have one.
    std::vector<stored> items(const std::string& ident, const std::string& table = "numora_items") {
        std::vector<stored> out;
        auto rows = look().fetch(
            query(table).where_equal("IDENT", value::of_text(ident)).order_by_rowid().with_rowid());
        EXPECT_TRUE(rows);
        if (rows)
            for (const auto& r : *rows)
                out.push_back({r.rowid(), r.text("ITEM_IDENT"), {}, r.text("EXPRESSION")});
        return out;
    }

    // Looks up by the document's IDENT, so it also finds continuation rows whose line record is
    // gone. chunks_of_line() looks up by ITEM_IDENT and sees the rows of a single line record.
    std::vector<stored> chunks_of_document(const std::string& ident,
                                           const std::string& table = "numora_expressions") {
        std::vector<stored> out;
        auto rows = look().fetch(
            query(table).where_equal("IDENT", value::of_text(ident)).order_by_rowid().with_rowid());
        EXPECT_TRUE(rows);
        if (rows)
            for (const auto& r : *rows)
                out.push_back(
                    {r.rowid(), r.text("ITEM_IDENT"), r.text("EXPR_IDENT"), r.text("EXPRESSION")});
        return out;
    }

    // An unknown or unused item_ident gives an empty list, not a failure, so the tests can check
    // that a line has no continuation rows.
    std::vector<stored> chunks_of_line(const std::string& item_ident) {
        std::vector<stored> out;
        auto rows = look().fetch(query("numora_expressions")
                                     .where_equal("ITEM_IDENT", value::of_text(item_ident))
                                     .order_by_rowid()
                                     .with_rowid());
        EXPECT_TRUE(rows);
        if (rows)
            for (const auto& r : *rows)
                out.push_back(
                    {r.rowid(), r.text("ITEM_IDENT"), r.text("EXPR_IDENT"), r.text("EXPRESSION")});
        return out;
    }

    std::int64_t count(const std::string& table) {
        auto n = look().count(table);
        // A failed count gives -1, so it can't pass for the 0 that tests expect of an empty table.
        return n ? *n : -1;
    }

    // Every record of the two tables with its rowid, as one text.
    std::string snapshot() {
        std::string out;
        // Headers are part of the text too, so a changed header shows up in a comparison just as a
        // changed line does. The rowid is in it as well: a record deleted and inserted again under
        // another rowid makes a difference even when its fields are equal.
        for (const char* t : {"numora_items", "numora_expressions", "numora_headers"}) {
            auto rows = look().fetch(query(t).order_by_rowid().with_rowid());
            EXPECT_TRUE(rows);
            if (!rows) continue;
            for (const auto& r : *rows) {
                out += std::string(t) + " " + std::to_string(r.rowid());
                for (std::size_t i = 0; i < r.size(); ++i) out += "|" + display_text(r[i]);
                out += "\n";
            }
        }
        return out;
    }

    // Replaces the lines and the Ident of the sheet but stores nothing. Calling it again with the
    // same ident and then saving is how the tests re-save a document. An empty ident stands for a
    // document that has none yet.
    void fill(e_calculator_items& s, std::vector<line_record> lines,
              std::string ident = "DOC0000001") {
        s.set_Ident(std::move(ident));
        s.assign_lines(std::move(lines));
    }

    std::vector<std::string> expressions_of(const e_calculator_items& s) {
        std::vector<std::string> out;
        for (const auto& l : s.lines()) out.push_back(l.EXPRESSION);
        return out;
    }

    // n lines whose expressions take continuation rows.
    std::vector<line_record> long_lines(int n, char fill_char = '1') {
        // Each expression is wi_ + wc_ + 3 characters long. With widths of 7 and 3 that is 13: 7
        // in the item record and 3 in each of two continuation rows. Another fill_char changes the
        // text of the records but not their number, so old and new contents can be told apart.
        std::vector<line_record> out;
        for (int i = 0; i < n; ++i)
            out.push_back(
                variable_line("L" + std::to_string(i + 1),
                              std::string(static_cast<std::size_t>(wi_ + wc_ + 3), fill_char), i));
        return out;
    }

    // Members are destroyed in reverse order: first the test's connection, then the sheet, then
    // the form it points to, then the session, and the folder holding the database file last. Keep
    // this order when adding members.
    temp_folder folder_;
    fs::path data_;
    program_registry registry_;
    scripted_prompter prompter_;
    fixed_clock clock_;
    std::shared_ptr<es_data_session> session_;
    std::unique_ptr<es_form_data> form_;
    std::unique_ptr<e_calculator_items> sheet_;
    std::unique_ptr<database> look_;
    int wi_ = 0;
    int wc_ = 0;
};

// --- continuation rows ------------------------------------------------------------

struct chunk_case {
    // Also becomes the test's name suffix, so it may hold only letters, digits and underscores and
    // must be unique within its table.
    const char* name;
    // The expression, made from the two widths.
    std::string (*make)(std::size_t wi, std::size_t wc);
    // The expression as it comes back; the same when null.
    std::string (*loaded)(std::size_t wi, std::size_t wc);
    // How many continuation rows it takes.
    std::size_t (*rows)(std::size_t wi, std::size_t wc);
};

std::string repeat(std::size_t n, char c) {
    return std::string(n, c);
}

// The blank cases matter because the store keeps no trailing blanks. In the first one, the item
// record ends in two blanks that are lost in the table, so loading has to fill the chunk up to its
// width before it joins the next one. A chunk of blanks only must still take a row, or the "z"
// after it would move forward by wc characters. Blanks around the whole expression are different:
// they are dropped, and the expression comes back without them.
const chunk_case chunk_cases[] = {
    {"short", [](std::size_t, std::size_t) { return std::string("1+2"); }, nullptr,
     [](std::size_t, std::size_t) -> std::size_t { return 0; }},
    {"exactly_the_items_width", [](std::size_t wi, std::size_t) { return repeat(wi, '7'); },
     nullptr, [](std::size_t, std::size_t) -> std::size_t { return 0; }},
    {"one_character_more", [](std::size_t wi, std::size_t) { return repeat(wi, '7') + "8"; },
     nullptr, [](std::size_t, std::size_t) -> std::size_t { return 1; }},
    {"one_full_continuation", [](std::size_t wi, std::size_t wc) { return repeat(wi + wc, '5'); },
     nullptr, [](std::size_t, std::size_t) -> std::size_t { return 1; }},
    {"two_continuations", [](std::size_t wi, std::size_t wc) { return repeat(wi + wc, '5') + "6"; },
     nullptr, [](std::size_t, std::size_t) -> std::size_t { return 2; }},
    {"longest_line",
     [](std::size_t, std::size_t) {
         std::string e;
         // Running digits instead of one repeated letter, so chunks joined in the wrong order
         // would give a different text.
         for (int i = 0; e.size() < line_record::expression_width; ++i) e += std::to_string(i % 10);
         return e.substr(0, line_record::expression_width);
     },
     nullptr,
     [](std::size_t wi, std::size_t wc) -> std::size_t {
         const std::size_t n = line_record::expression_width;
         // What exceeds the item's width, divided by wc and rounded up. With n = 20, wi = 7 and wc
         // = 3: (13 + 2) / 3 = 5 rows, the last holding one character.
         return n <= wi ? 0 : (n - wi + wc - 1) / wc;
     }},
    {"blanks_where_the_first_chunk_ends",
     [](std::size_t wi, std::size_t) { return repeat(wi - 2, 'a') + "   " + "b c"; }, nullptr,
     [](std::size_t, std::size_t) -> std::size_t { return 1; }},
    {"a_chunk_of_blanks_only",
     [](std::size_t wi, std::size_t wc) { return repeat(wi, 'a') + repeat(wc, ' ') + "z"; },
     nullptr, [](std::size_t, std::size_t) -> std::size_t { return 2; }},
    {"blanks_between_two_continuations",
     [](std::size_t wi, std::size_t wc) { return repeat(wi, 'a') + repeat(wc - 1, 'b') + "  c"; },
     nullptr, [](std::size_t, std::size_t) -> std::size_t { return 2; }},
    {"outer_blanks_are_not_stored",
     [](std::size_t wi, std::size_t) { return "   " + repeat(wi, 'x') + "y   "; },
     [](std::size_t wi, std::size_t) { return repeat(wi, 'x') + "y"; },
     [](std::size_t, std::size_t) -> std::size_t { return 1; }},
    // Cut by characters, not bytes: a chunk of two-byte letters fits its field.
    {"letters_of_two_bytes",
     [](std::size_t wi, std::size_t) {
         std::string e;
         // wi + 3 letters take 2 * wi + 6 bytes. Counted as characters, three are left for one
         // continuation row; counted as bytes, more than wi would be left and a cut could fall
         // inside a letter.
         for (std::size_t i = 0; i < wi + 3; ++i) e += "\xC3\xA9";  // é
         return e;
     },
     nullptr, [](std::size_t, std::size_t) -> std::size_t { return 1; }},
};

// Takes the data folder and the sheet from the fixture and the case from the parameter, so each
// case starts with fresh tables.
class ContinuationRows : public SheetStorage, public ::testing::WithParamInterface<chunk_case> {};

// The long line stands between two short ones. Rows filed under a neighbour, or joined to it on
// loading, would show in the counts or in the loaded expressions.
TEST_P(ContinuationRows, AreWrittenInOrderAndJoinedAgainOnLoad) {
    const chunk_case& c = GetParam();
    const std::size_t wi = static_cast<std::size_t>(wi_), wc = static_cast<std::size_t>(wc_);
    const std::string expression = c.make(wi, wc);
    const std::string expected = c.loaded ? c.loaded(wi, wc) : expression;
    fill(*sheet_, {variable_line("A", "1"), text_line(expression), variable_line("B", "2")});
    ASSERT_TRUE(sheet_storage::save(*sheet_));

    const auto stored_items = items("DOC0000001");
    ASSERT_EQ(stored_items.size(), 3u);
    EXPECT_EQ(chunks_of_line(stored_items[0].item_ident).size(), 0u);
    EXPECT_EQ(chunks_of_line(stored_items[1].item_ident).size(), c.rows(wi, wc));
    EXPECT_EQ(chunks_of_line(stored_items[2].item_ident).size(), 0u);
    for (const auto& chunk : chunks_of_line(stored_items[1].item_ident)) {
        // Compared without trailing blanks, so that padding of the identifier in either table
        // makes no difference.
        EXPECT_EQ(trim_trailing(chunk.item_ident), trim_trailing(stored_items[1].item_ident));
        EXPECT_EQ(chunk.own_ident.size(), 10u);
    }
    // The same number when counted by document: no row was written under this IDENT that belongs
    // to none of the three lines.
    EXPECT_EQ(chunks_of_document("DOC0000001").size(), c.rows(wi, wc));

    // A fresh sheet is loaded, so the expressions can only come from the tables and not from what
    // sheet_ still holds.
    auto other = make_sheet();
    ASSERT_TRUE(sheet_storage::load(*other, "DOC0000001"));
    EXPECT_THAT(expressions_of(*other), ::testing::ElementsAre("1", expected, "2"));
    EXPECT_TRUE(prompter_.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ContinuationRows, ::testing::ValuesIn(chunk_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Re-saving a line's expression longer or shorter: its rows are rewritten in
// place, more are appended, those no longer needed go.
struct resave_case {
    // The two row counts are turned into expressions by the test, which knows the real widths; the
    // table itself stays free of them.
    const char* name;
    std::size_t before;  // continuation rows of the first save
    std::size_t after;
};

const resave_case resave_cases[] = {
    {"grows_from_none_to_two", 0, 2},
    {"grows_from_one_to_two", 1, 2},
    {"shrinks_from_two_to_one", 2, 1},
    {"shrinks_from_two_to_none", 2, 0},
    {"keeps_two", 2, 2},
};

class ContinuationResave : public SheetStorage,
                           public ::testing::WithParamInterface<resave_case> {};

// Both saves use one document with one line, so the line's record stays the same and only its
// continuation rows change in number. The rows common to both saves must keep rowid and
// EXPR_IDENT; what is beyond them is appended or removed.
TEST_P(ContinuationResave, ReusesTheLinesRowsAndTheirIdentifiers) {
    const resave_case& c = GetParam();
    auto expression_with = [&](std::size_t rows, char ch) {
        // Half a width is taken off so that the last row is only partly filled while the row count
        // stays as asked. With widths of 7 and 3, two rows give 7 + 6 - 1 = 12 characters: 7, 3
        // and 2. With no rows the expression fills the item's width exactly.
        return std::string(static_cast<std::size_t>(wi_) + rows * static_cast<std::size_t>(wc_) -
                               (rows ? static_cast<std::size_t>(wc_) / 2 : 0),
                           ch);
    };
    fill(*sheet_, {text_line(expression_with(c.before, 'a'))});
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    const std::string item = items("DOC0000001").at(0).item_ident;
    const auto first = chunks_of_line(item);
    ASSERT_EQ(first.size(), c.before);

    fill(*sheet_, {text_line(expression_with(c.after, 'b'))});
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    // Checked first, because the comparison of rows below looks them up by this identifier.
    ASSERT_EQ(items("DOC0000001").at(0).item_ident, item);
    const auto second = chunks_of_line(item);
    ASSERT_EQ(second.size(), c.after);
    for (std::size_t i = 0; i < std::min(c.before, c.after); ++i) {
        EXPECT_EQ(second[i].rowid, first[i].rowid) << i;
        EXPECT_EQ(second[i].own_ident, first[i].own_ident) << i;
    }
    // Runs only when the expression grew. With no earlier rows there is nothing to come after, so
    // the rowid is compared with 0.
    for (std::size_t i = c.before; i < c.after; ++i)
        EXPECT_GT(second[i].rowid, first.empty() ? 0 : first.back().rowid) << i;

    auto other = make_sheet();
    ASSERT_TRUE(sheet_storage::load(*other, "DOC0000001"));
    // The second text uses another letter, so a leftover chunk of the first save would be seen
    // here.
    EXPECT_THAT(expressions_of(*other), ::testing::ElementsAre(expression_with(c.after, 'b')));
}

INSTANTIATE_TEST_SUITE_P(Cases, ContinuationResave, ::testing::ValuesIn(resave_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the reuse of stored records ---------------------------------------------------

TEST_F(SheetStorage, ASecondSaveWithoutAChangeWritesNothing) {
    // Long lines are used so that the comparison covers continuation rows as well as item records.
    // It is made once for the lines alone and once with a header; the second snapshot is taken
    // after the header exists, since adding it is a change.
    fill(*sheet_, long_lines(12));
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    const std::string before = snapshot();
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    EXPECT_EQ(snapshot(), before);
    ASSERT_TRUE(
        save_with_header(*sheet_, "numora_headers", testing::header_of("DOC0000001", "Twelve")));
    const std::string with_header = snapshot();
    ASSERT_TRUE(
        save_with_header(*sheet_, "numora_headers", testing::header_of("DOC0000001", "Twelve")));
    EXPECT_EQ(snapshot(), with_header);
}

// Records are matched to lines by position, so the first seven are rewritten and the last three
// item records are removed. Their continuation rows still carry the document's IDENT, which is how
// deleting the document finds them.
TEST_F(SheetStorage, SavingFewerLinesKeepsTheFirstRecordsAndLeavesTheRowsOfTheOthers) {
    fill(*sheet_, long_lines(10, 'a'));
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    const auto first = items("DOC0000001");
    ASSERT_EQ(first.size(), 10u);
    // With two rows to a line this is 20. After the second save 14 of them belong to the seven
    // lines and 6 are left over, so the total doesn't change.
    const std::size_t chunks_before = chunks_of_document("DOC0000001").size();

    fill(*sheet_, long_lines(7, 'b'));
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    const auto second = items("DOC0000001");
    ASSERT_EQ(second.size(), 7u);
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(second[k].rowid, first[k].rowid) << k;
        EXPECT_EQ(second[k].item_ident, first[k].item_ident) << k;
        EXPECT_EQ(second[k].expression, std::string(static_cast<std::size_t>(wi_), 'b')) << k;
    }
    // The continuation rows of the three lines that went stay with the
    // document until it is deleted; loading never sees them.
    EXPECT_EQ(chunks_of_document("DOC0000001").size(), chunks_before);
    for (std::size_t k = 7; k < 10; ++k) EXPECT_FALSE(chunks_of_line(first[k].item_ident).empty());
    auto other = make_sheet();
    ASSERT_TRUE(sheet_storage::load(*other, "DOC0000001"));
    ASSERT_EQ(other->size(), 7u);
    // The last remaining line is the one to check, as it is next to the leftover rows.
    EXPECT_EQ(other->line(6).EXPRESSION, long_lines(7, 'b')[6].EXPRESSION);

    auto removed = delete_document(*form_, calculations_family, "DOC0000001");
    ASSERT_TRUE(removed);
    // No header was saved in this test, so the number is made up of seven item records and the
    // continuation rows, leftovers included: 7 + 20 = 27 with two rows to a line.
    EXPECT_EQ(*removed, static_cast<std::int64_t>(7 + chunks_before));
    EXPECT_EQ(count("numora_items"), 0);
    EXPECT_EQ(count("numora_expressions"), 0);
}

// Item records of one document need not lie together in the table. Their rowid order alone gives
// the order of the lines, so appended records have to come after the document's own earlier ones,
// even with another document in between.
TEST_F(SheetStorage, SavingMoreLinesRewritesTheStoredOnesAndAppendsTheRestAtTheEnd) {
    fill(*sheet_, long_lines(7, 'a'));
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    // Another document's lines come after them in the table.
    auto stranger = make_sheet();
    fill(*stranger, {variable_line("X", "1")}, "OTHER00001");
    ASSERT_TRUE(sheet_storage::save(*stranger));
    const auto first = items("DOC0000001");
    // The stranger was saved last, so its single line has the highest rowid among the item records
    // before the second save.
    const std::int64_t last_rowid = items("OTHER00001").at(0).rowid;

    fill(*sheet_, long_lines(10, 'b'));
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    const auto second = items("DOC0000001");
    ASSERT_EQ(second.size(), 10u);
    for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(second[k].item_ident, first[k].item_ident) << k;
    for (std::size_t k = 7; k < 10; ++k) EXPECT_GT(second[k].rowid, last_rowid) << k;
    auto other = make_sheet();
    ASSERT_TRUE(sheet_storage::load(*other, "DOC0000001"));
    EXPECT_EQ(expressions_of(*other), expressions_of(*sheet_));
}

// After the insertion the first record holds TOP, the second holds A with "1", the third B, and a
// fourth is appended for C. An ITEM_IDENT therefore can't be used to follow a line across saves.
TEST_F(SheetStorage, AStoredRecordNamesAPositionNotALine) {
    fill(*sheet_, {variable_line("A", "1"), variable_line("B", "2"), variable_line("C", "3")});
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    const auto first = items("DOC0000001");
    // A line inserted at the top: every line moves down one record.
    sheet_->insert_line(0,
                        variable_line("TOP", std::string(static_cast<std::size_t>(wi_) + 5, '9')));
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    const auto second = items("DOC0000001");
    ASSERT_EQ(second.size(), 4u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(second[k].item_ident, first[k].item_ident) << k;
    EXPECT_EQ(second[0].expression, std::string(static_cast<std::size_t>(wi_), '9'));
    EXPECT_EQ(second[1].expression, "1");
    // This record had no continuation row when it held A; the row for the five characters beyond
    // the width now belongs to it.
    EXPECT_EQ(chunks_of_line(second[0].item_ident).size(), 1u);
    // New identifiers differ from every identifier in use.
    std::set<std::string> idents;
    for (const auto& s : second) idents.insert(s.item_ident);
    // A set drops duplicates, so four entries mean that the appended record's identifier matches
    // none of the three kept ones.
    EXPECT_EQ(idents.size(), 4u);
}

// --- loading ------------------------------------------------------------------------------

TEST_F(SheetStorage, LoadingShowsTheStoredValuesWithoutRecalculating) {
    line_record a = variable_line("   A", "1+1", 42);  // not what 1+1 gives
    a.COMMENTS = "kept";
    a.VALUE = {1.5, -2, 0, 0, 1234567.1234567};
    a.ERROR = true;  // neither ERROR nor IF_OUT is stored
    a.IF_OUT = true;
    fill(*sheet_, {text_line("Heading"), a, variable_line("B", "A*2", 7)});
    ASSERT_TRUE(sheet_storage::save(*sheet_));

    auto other = make_sheet();
    ASSERT_TRUE(sheet_storage::load(*other, "DOC0000001"));
    ASSERT_EQ(other->size(), 3u);
    const line_record& l = other->line(1);
    // Leading blanks of VARIABLE are kept, whereas blanks around an EXPRESSION are dropped when it
    // is stored.
    EXPECT_EQ(l.VARIABLE, "   A");
    EXPECT_EQ(l.EXPRESSION, "1+1");
    EXPECT_EQ(l.RESULT, 42);
    EXPECT_EQ(l.COMMENTS, "kept");
    EXPECT_EQ(l.VALUE[0], 1.5);
    EXPECT_EQ(l.VALUE[1], -2);
    EXPECT_EQ(l.VALUE[4], 1234567.1234567);
    EXPECT_FALSE(l.ERROR);
    EXPECT_FALSE(l.IF_OUT);
    EXPECT_EQ(other->line(2).RESULT, 7);
    // The current line is the first one after a load, and the sheet has taken over the identifier
    // it was loaded by.
    EXPECT_EQ(other->current(), 0u);
    EXPECT_EQ(other->Ident(), "DOC0000001");
    EXPECT_TRUE(prompter_.messages().empty());
}

// An identifier without stored lines is not an error: the load succeeds, the old lines go and the
// sheet takes the new Ident. An empty argument means the document the sheet already names.
TEST_F(SheetStorage, LoadingADocumentWithoutLinesGivesAnEmptySheetAndAnEmptyArgumentKeepsIdent) {
    fill(*sheet_, {variable_line("A", "1")});
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    auto other = make_sheet();
    other->assign_lines({variable_line("OLD", "1")});
    ASSERT_TRUE(sheet_storage::load(*other, "NOSUCHDOC1"));
    EXPECT_EQ(other->size(), 0u);
    EXPECT_EQ(other->Ident(), "NOSUCHDOC1");
    other->set_Ident("DOC0000001");
    ASSERT_TRUE(sheet_storage::load(*other, ""));
    EXPECT_EQ(other->size(), 1u);
    EXPECT_TRUE(prompter_.messages().empty());
}

// --- new -------------------------------------------------------------------------------------

TEST_F(SheetStorage, NewStartsAnUnsavedDocumentWithAHeadingAndALine) {
    sheet_->assign_lines({variable_line("OLD", "1")});
    sheet_->set_Ident("DOC0000001");
    sheet_storage::New(*sheet_);
    EXPECT_EQ(sheet_->Ident().size(), 10u);
    EXPECT_NE(sheet_->Ident(), "DOC0000001");
    ASSERT_EQ(sheet_->size(), 2u);
    EXPECT_EQ(sheet_->line(0).VARIABLE, "");
    EXPECT_EQ(sheet_->line(0).EXPRESSION, "Beginning of calculation");
    EXPECT_EQ(sheet_->line(1).VARIABLE, "A");
    EXPECT_EQ(count("numora_items"), 0);

    // Remembered to show that two calls in a row give two different identifiers.
    const std::string first = sheet_->Ident();
    sheet_->set_style(2);  // the calorie layout starts empty
    sheet_storage::New(*sheet_);
    EXPECT_EQ(sheet_->size(), 0u);
    EXPECT_NE(sheet_->Ident(), first);
}

// --- families and widths ----------------------------------------------------------------

struct family_case {
    const char* name;
    // The names of the three tables a kind of document uses: items, expressions and headers.
    storage_family family;
};

const family_case family_cases[] = {
    {"calculations", calculations_family},
    {"patterns", patterns_family},
    {"functions", functions_family},
};

class Families : public SheetStorage, public ::testing::WithParamInterface<family_case> {};

// The same document is stored once per family, each time in a fresh data folder. The counts then
// show that the bound family's tables took the records and the other families' tables stayed
// empty.
TEST_P(Families, KeepTheirLinesAndHeadersInTheirOwnTables) {
    const storage_family& f = GetParam().family;
    // Binding sets the item and expression tables on the sheet. The header table isn't part of
    // that, so save_with_header() is given its name separately.
    bind_family(*sheet_, f);
    EXPECT_EQ(sheet_->items_table(), f.items);
    EXPECT_EQ(sheet_->expressions_table(), f.expressions);
    fill(*sheet_, {variable_line("FA", std::string(static_cast<std::size_t>(wi_) + 2, '1')),
                   variable_line("RETURN", "FA")});
    document_header h = testing::header_of("DOC0000001", "UDF_TWICE");
    h.DATE = civil_date{2026, 1, 31};
    h.CODE = "         7";
    ASSERT_TRUE(save_with_header(*sheet_, f.headers, h));

    for (const family_case& other : family_cases) {
        // Building a std::string makes this a comparison of the text of the table names.
        const bool mine = std::string(other.family.items) == f.items;
        EXPECT_EQ(count(other.family.items), mine ? 2 : 0) << other.name;
        // Only the first line is longer than the item's width, by two characters, so there is one
        // continuation row.
        EXPECT_EQ(count(other.family.expressions), mine ? 1 : 0) << other.name;
        EXPECT_EQ(count(other.family.headers), mine ? 1 : 0) << other.name;
    }
    auto headers = list_headers(*form_, f.headers);
    ASSERT_TRUE(headers);
    ASSERT_EQ(headers->size(), 1u);
    EXPECT_EQ((*headers)[0].IDENT, "DOC0000001");
    EXPECT_EQ((*headers)[0].NAME, "UDF_TWICE");
    // Headers of the functions family are compared by IDENT and NAME only; the other two families
    // must also return these fields.
    if (std::string(f.headers) != functions_family.headers) {
        EXPECT_EQ((*headers)[0].CODE, "         7");
        ASSERT_TRUE((*headers)[0].DATE);
        EXPECT_EQ((*headers)[0].DATE->day, 31);
        EXPECT_EQ((*headers)[0].STYLE, "NUMORA");
        EXPECT_EQ((*headers)[0].PLAN, 3);
    }

    auto other = make_sheet();
    bind_family(*other, f);
    ASSERT_TRUE(sheet_storage::load(*other, "DOC0000001"));
    EXPECT_EQ(expressions_of(*other), expressions_of(*sheet_));
    auto removed = delete_document(*form_, f, "DOC0000001");
    ASSERT_TRUE(removed);
    // One header, two item records and one continuation row.
    EXPECT_EQ(*removed, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, Families, ::testing::ValuesIn(family_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The widths are set to 7 and 3, far from what the schema says, so code that cut by constants
// instead of the table's own definition would give other chunks.
TEST_F(SheetStorage, TheWidthsOfTheExpressionFieldsAreReadFromTheTables) {
    // A data file whose tables are narrower than the program's own.
    const fs::path narrow = folder_.path() / "NARROW";
    fs::create_directories(narrow);
    {
        // The inner block closes this connection before the session below works with the same
        // file.
        open_options o;
        o.create = true;
        auto db = database::open(narrow / "numora.db", o);
        ASSERT_TRUE(db);
        // A copy of the schema's definition, so narrowing the field leaves the program's own
        // schema as it is for the other tests.
        table_def items = find_schema_table("numora_items")->def;
        for (auto& f : items.fields)
            if (f.name == "EXPRESSION") f.width = 7;
        table_def expressions = find_schema_table("numora_expressions")->def;
        for (auto& f : expressions.fields)
            if (f.name == "EXPRESSION") f.width = 3;
        ASSERT_TRUE(db->create_table(items));
        ASSERT_TRUE(db->create_table(expressions));
    }
    // Set before the new session is built, so that session works in the narrow folder. Only the
    // item and expression tables exist there, which is why the sheet is saved without a header.
    registry_.set_text("HOLLINSET_Path", narrow.string() + "/");
    auto session = std::make_shared<es_data_session>(registry_, prompter_);
    es_form_data form(session);
    e_calculator_items s(prompter_, registry_, clock_);
    s.set_table_access(&form);
    // Sixteen characters: "abcdefg" fills the item's field and the remaining nine make three rows
    // of three. Two of the cuts put a blank at the start or in the middle of a chunk, where it
    // must survive.
    fill(s, {text_line("abcdefg hij klmn")});
    ASSERT_TRUE(sheet_storage::save(s));

    auto db = database::open(narrow / "numora.db");
    ASSERT_TRUE(db);
    auto rows = db->fetch(query("numora_expressions").order_by_rowid());
    ASSERT_TRUE(rows);
    std::vector<std::string> chunks;
    for (const auto& r : *rows) chunks.push_back(r.text("EXPRESSION"));
    // " hi", "j k", "lmn": the store keeps no trailing blanks.
    EXPECT_THAT(chunks, ::testing::ElementsAre(" hi", "j k", "lmn"));
    e_calculator_items back(prompter_, registry_, clock_);
    back.set_table_access(&form);
    ASSERT_TRUE(sheet_storage::load(back, "DOC0000001"));
    EXPECT_THAT(expressions_of(back), ::testing::ElementsAre("abcdefg hij klmn"));
}

// --- headers, listing, deleting ------------------------------------------------------------

TEST_F(SheetStorage, AHeaderIsWrittenOnceAndOverwrittenOnTheNextStore) {
    fill(*sheet_, {variable_line("A", "1")});
    document_header h = testing::header_of("DOC0000001", "Rent");
    h.THEME = "THEME00001";
    h.GROUP = "GROUP00001";
    h.DATE = civil_date{2026, 12, 22};
    h.PLAN = 1;
    h.INCOME = 2;
    ASSERT_TRUE(save_with_header(*sheet_, "numora_headers", h));
    h.NAME = "Rent and heating";
    ASSERT_TRUE(save_with_header(*sheet_, "numora_headers", h));
    auto headers = list_headers(*form_, "numora_headers");
    ASSERT_TRUE(headers);
    ASSERT_EQ(headers->size(), 1u);
    const document_header& got = (*headers)[0];
    EXPECT_EQ(got.NAME, "Rent and heating");
    EXPECT_EQ(got.THEME, "THEME00001");
    EXPECT_EQ(got.GROUP, "GROUP00001");
    EXPECT_EQ(got.PLAN, 1);
    EXPECT_EQ(got.INCOME, 2);
    EXPECT_EQ(sheet_->Ident(), "DOC0000001");
}

// Both the sheet and the header come without an identifier. The save has to make one and use it
// for both, otherwise the header would point to lines that don't exist.
TEST_F(SheetStorage, ADocumentWithoutAnIdentifierGetsANewOneForLinesAndHeader) {
    fill(*sheet_, {variable_line("A", "1")}, "");
    ASSERT_TRUE(save_with_header(*sheet_, "numora_headers", testing::header_of("", "Unnamed")));
    ASSERT_EQ(sheet_->Ident().size(), 10u);
    EXPECT_EQ(items(sheet_->Ident()).size(), 1u);
    auto headers = list_headers(*form_, "numora_headers");
    ASSERT_TRUE(headers);
    ASSERT_EQ(headers->size(), 1u);
    EXPECT_EQ((*headers)[0].IDENT, sheet_->Ident());
}

// Both documents have lines, continuation rows and a header, so a deletion that went too far would
// show in each of the three tables. Deleting a document that is already gone succeeds and reports
// 0 records.
TEST_F(SheetStorage, DeletingTakesOnlyThatDocumentFromItsThreeTables) {
    fill(*sheet_, long_lines(3));
    ASSERT_TRUE(
        save_with_header(*sheet_, "numora_headers", testing::header_of("DOC0000001", "One")));
    auto keep = make_sheet();
    fill(*keep, long_lines(2), "DOC0000002");
    ASSERT_TRUE(save_with_header(*keep, "numora_headers", testing::header_of("DOC0000002", "Two")));

    const std::size_t chunks_of_first = chunks_of_document("DOC0000001").size();
    const std::size_t chunks_of_second = chunks_of_document("DOC0000002").size();
    ASSERT_GT(chunks_of_first, 0u);

    auto removed = delete_document(*form_, calculations_family, "DOC0000001");
    ASSERT_TRUE(removed);
    // One header, three item records and the first document's continuation rows.
    EXPECT_EQ(*removed, static_cast<std::int64_t>(1 + 3 + chunks_of_first));
    EXPECT_EQ(count("numora_headers"), 1);
    EXPECT_EQ(items("DOC0000002").size(), 2u);
    EXPECT_EQ(chunks_of_document("DOC0000002").size(), chunks_of_second);
    auto again = delete_document(*form_, calculations_family, "DOC0000001");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, 0);
}

// --- failures ---------------------------------------------------------------------------------

TEST_F(SheetStorage, ASaveThatFailsHalfWayLeavesTheStoredDocumentAsItWas) {
    fill(*sheet_, long_lines(20, 'a'));
    ASSERT_TRUE(
        save_with_header(*sheet_, "numora_headers", testing::header_of("DOC0000001", "Old")));
    const std::string before = snapshot();

    // The 15th line's comment is longer than its field: the store refuses it
    // after fourteen lines were rewritten.
    auto lines = long_lines(25, 'b');
    // Index 14 is the 15th line. It lies among the 20 stored records, so the failure comes while
    // existing records are being rewritten and before new ones are appended.
    lines[14].COMMENTS = std::string(200, 'c');
    fill(*sheet_, lines);
    // The answer is prepared beforehand because the question is asked inside the save call.
    prompter_.answer_no();  // the error handler asks whether to end the program
    EXPECT_FALSE(
        save_with_header(*sheet_, "numora_headers", testing::header_of("DOC0000001", "New")));
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(prompter_.messages()[0].title, "Error !");
    EXPECT_THAT(prompter_.messages()[0].text,
                ::testing::HasSubstr("The text is too long for the field"));
    EXPECT_THAT(prompter_.messages()[0].text, ::testing::HasSubstr("program SAVE"));
    EXPECT_EQ(snapshot(), before);

    // The tables are free again for the next save.
    lines[14].COMMENTS = "fits";
    fill(*sheet_, lines);
    EXPECT_TRUE(
        save_with_header(*sheet_, "numora_headers", testing::header_of("DOC0000001", "New")));
    // The corrected save goes through on the same sheet and form: 20 records rewritten and five
    // appended.
    EXPECT_EQ(items("DOC0000001").size(), 25u);
}

// The failure is forced with an item table that doesn't exist. If the sheet took on the new Ident
// before the read succeeded, the next save would write this document's lines under the other one's
// identifier.
TEST_F(SheetStorage, ALoadThatFailsLeavesTheSheetAndItsIdentAsTheyWere) {
    fill(*sheet_, {variable_line("A", "1")});
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    sheet_->set_storage_tables("numora_no_such_items", "numora_expressions");
    prompter_.answer_no();
    EXPECT_FALSE(sheet_storage::load(*sheet_, "OTHER00001"));
    EXPECT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(sheet_->Ident(), "DOC0000001");
    ASSERT_EQ(sheet_->size(), 1u);
    // So a save afterwards writes the lines where they came from.
    sheet_->set_storage_tables("numora_items", "numora_expressions");
    ASSERT_TRUE(sheet_storage::save(*sheet_));
    EXPECT_EQ(items("DOC0000001").size(), 1u);
    EXPECT_EQ(items("OTHER00001").size(), 0u);
}

// This sheet never gets set_table_access(), so it has no form to store through. Both calls report
// failure by returning false.
TEST_F(SheetStorage, WithoutTableAccessNothingIsStored) {
    e_calculator_items alone(prompter_, registry_, clock_);
    alone.assign_lines({variable_line("A", "1")});
    EXPECT_FALSE(sheet_storage::save(alone));
    EXPECT_FALSE(sheet_storage::load(alone, "DOC0000001"));
    EXPECT_EQ(count("numora_items"), 0);
}

// The expression table exists, so the error comes from the item table alone. The handler shows one
// message and the save returns false.
TEST_F(SheetStorage, TheStoreErrorOfAMissingTableGoesToTheErrorHandler) {
    sheet_->set_storage_tables("numora_no_such_items", "numora_expressions");
    fill(*sheet_, {variable_line("A", "1")});
    prompter_.answer_no();
    EXPECT_FALSE(sheet_storage::save(*sheet_));
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(prompter_.messages()[0].title, "Error !");
    EXPECT_EQ(count("numora_items"), 0);
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The memory of line names: remembering, the order of the completion list
// and the name cell's leave handler that feeds it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/clock.h"
#include "sheet/e_calculator_items.h"
#include "sheet/numora_variables.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The clock stands still until tick() moves it, so the time stored with each name, and with it the
// completion order, is fixed by the test.
class VariableMemory : public ::testing::Test {
protected:
    VariableMemory()
        : clock_(date_time{{2026, 12, 22}, 9, 0, 0}),
          form_(t_.session),
          sheet_(t_.prompter, t_.registry, clock_) {
        sheet_.set_table_access(&form_);
    }

    // Each name is typed a minute after the one before.
    void type_names(std::initializer_list<const char*> names) {
        // A failed ASSERT in this helper leaves the helper alone; the calling test goes on.
        for (const char* n : names) {
            tick();
            ASSERT_TRUE(sheet_.variable_save(n));
        }
    }
    void tick() {
        date_time t = clock_.now();
        t.minute += 1;
        // Carries minutes into hours but not hours into days. From 09:00 the longest run here, 120
        // ticks, ends at 11:00.
        if (t.minute == 60) t.minute = 0, t.hour += 1;
        clock_.set(t);
    }
    std::int64_t records() { return *t_.db().count(tables::numora_variables); }

    // Declared first because form_ and sheet_ are built from it, and members are initialised in
    // the order of declaration.
    testing::framework_tables t_;
    fixed_clock clock_;
    es_form_data form_;
    e_calculator_items sheet_;
};

TEST_F(VariableMemory, CompletionOffersTheMatchingNamesUsedLongestAgoFirst) {
    type_names({"price", "PROFIT", "tax"});
    EXPECT_THAT(sheet_.completion("pr", 2), ElementsAre("PRICE", "PROFIT"));
    // Typing PRICE again makes it the most recent one, without a second record.
    type_names({" Price "});
    // The four names were typed at 09:01 to 09:04. PRICE moves from 09:01 to 09:04 and so goes
    // behind PROFIT of 09:02.
    EXPECT_THAT(sheet_.completion("pr", 2), ElementsAre("PROFIT", "PRICE"));
    EXPECT_EQ(records(), 3);
    auto row = t_.db().first(tablestore::query(tables::numora_variables)
                                 .where_equal("VARIABLE", value::of_text("PRICE")));
    // Two checks: that the query worked, and that it found a row.
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->text("ORDER"), "2026-12-22 09:04:00");
}

TEST_F(VariableMemory, CompletionLooksAtTheTextUpToTheCaret) {
    type_names({"PRICE", "PROFIT", "PAY", "RATE"});
    // With the caret at 2 the prefix is "pr"; the "x" behind it does not count.
    EXPECT_THAT(sheet_.completion("prx", 2), ElementsAre("PRICE", "PROFIT"));
    EXPECT_THAT(sheet_.completion("  pri", 5), ElementsAre("PRICE"));
    // An empty prefix (caret at the start of a name) offers every name.
    EXPECT_THAT(sheet_.completion("rate", 0), ElementsAre("PRICE", "PROFIT", "PAY", "RATE"));
    // Blanks before the caret are skipped, but a text of nothing but blanks offers no names,
    // unlike the empty prefix in front of "rate".
    EXPECT_THAT(sheet_.completion("   ", 2), IsEmpty());
    EXPECT_THAT(sheet_.completion("q", 1), IsEmpty());
}

TEST_F(VariableMemory, AtMostAHundredNamesTheLeastRecentlyUsedOnes) {
    for (int i = 0; i < 120; ++i) {
        char name[8];
        // Three digits with leading zeros, four characters and the terminator, which fit the eight
        // of the buffer.
        std::snprintf(name, sizeof name, "N%03d", i);
        tick();
        ASSERT_TRUE(sheet_.variable_save(name));
    }
    const auto names = sheet_.completion("n", 1);
    ASSERT_EQ(names.size(), completion_limit);
    EXPECT_EQ(names.front(), "N000");
    // Of N000 to N119 the hundred oldest are offered, so the twenty typed last are left out.
    EXPECT_EQ(names.back(), "N099");
}

TEST_F(VariableMemory, NamesTypedInOneSecondKeepTheirFirstOrder) {
    ASSERT_TRUE(sheet_.variable_save("B"));
    ASSERT_TRUE(sheet_.variable_save("A"));
    EXPECT_THAT(sheet_.completion("", 0), IsEmpty());  // a blank text looks for nothing
    // Both names carry the same time, as the clock was not moved. The order is that of saving, not
    // of the alphabet.
    EXPECT_THAT(sheet_.completion("a", 0), ElementsAre("B", "A"));
}

TEST_F(VariableMemory, TheMemoryIsMadeWhenTheFirstNameIsRemembered) {
    ASSERT_TRUE(t_.db().drop_table(tables::numora_variables));
    // The sheet's start only opens a memory that exists.
    open_variables_memory(form_);
    // Opening must not create the missing table; the first save does that, and without any message
    // to the user.
    EXPECT_FALSE(t_.session->is_open(tables::numora_variables));
    EXPECT_THAT(sheet_.completion("a", 1), IsEmpty());

    ASSERT_TRUE(sheet_.variable_save("amount"));
    EXPECT_THAT(sheet_.completion("a", 1), ElementsAre("AMOUNT"));
    EXPECT_TRUE(t_.prompter.messages().empty());
}

TEST_F(VariableMemory, AMemoryThatCannotBeMadeOnlyStopsTheRemembering) {
    // Joining an empty part adds the closing separator. The folder itself does not exist, so the
    // table cannot be created in it.
    t_.registry.set_text("HOLLINSET_Path", (t_.data_folder() / "missing" / "").string());
    EXPECT_FALSE(sheet_.variable_save("amount"));
    EXPECT_THAT(sheet_.completion("a", 1), IsEmpty());
}

TEST_F(VariableMemory, LeavingTheNameCellRemembersEveryChangedNonEmptyName) {
    line_record a;
    a.VARIABLE = "A";
    a.EXPRESSION = "2";
    sheet_.assign_lines({a, line_record{}});

    // Entering comes before leaving each time, since leaving has to tell a changed name from an
    // unchanged one.
    sheet_.enter_cell(0, sheet_column::variable);
    sheet_.leave_cell(0, sheet_column::variable, " price ");
    EXPECT_EQ(sheet_.line(0).VARIABLE, "PRICE");
    EXPECT_THAT(sheet_.completion("p", 1), ElementsAre("PRICE"));

    // Unchanged (after capitals) and empty names are not remembered.
    sheet_.enter_cell(0, sheet_column::variable);
    // Moves the clock to 09:01, so that a mistaken second save of PRICE would show in ORDER, where
    // 09:00:00 is expected.
    tick();
    sheet_.leave_cell(0, sheet_column::variable, "price");
    sheet_.enter_cell(1, sheet_column::variable);
    sheet_.leave_cell(1, sheet_column::variable, "  ");
    EXPECT_EQ(records(), 1);
    auto row = t_.db().first(tablestore::query(tables::numora_variables));
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->text("ORDER"), "2026-12-22 09:00:00");
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/hollin_proc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "_hollin/HollinProc/identifier.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

// Checks small helpers that turn numbers, dates and months into text, the handling of program
// errors, and the form of new identifiers. Most are plain calls compared with fixed results. The
// error tests put a scripted_prompter in the user's place, which hands out queued answers and
// records what was shown.
TEST(TruncZero, CutsTrailingZerosAfterThePoint) {
    struct {
        const char* in;
        int decimals;
        const char* out;
    } cases[] = {
        {"2.50", 0, "2.5"},        {"2.00", 0, "2"},
        {"3.00", 1, "3.0"},        {"1200", 0, "1200"},
        {"0.00", 0, "0"},          {"100", 2, "100"},
        {"1.2300", 3, "1.230"},    {"   12.5000000", 0, "   12.5"},
        {"-0.1000000", 0, "-0.1"}, {"10.", 0, "10"},
        {"1.05", 5, "1.05"},
    };
    // decimals is the least number of decimals to keep: "1.2300" with 3 gives "1.230". Nothing is
    // added, so "1.05" with 5 stays, and without a point no zero is cut, so "1200" stays.
    for (const auto& c : cases) EXPECT_EQ(E_TruncZero(c.in, c.decimals), c.out) << c.in;
}

TEST(DToS, WritesYearFirstWithPaddedParts) {
    EXPECT_EQ(E_DToS(civil_date{2024, 3, 5}), "^2024/03/05");
    EXPECT_EQ(E_DToS(civil_date{999, 1, 1}), "^0999/01/01");
    EXPECT_EQ(E_DToS(std::nullopt), "");
}

TEST(MonthNames, EnglishNamesAndNothingElse) {
    EXPECT_EQ(MonthName(1), "January");
    EXPECT_EQ(MonthName(9), "September");
    EXPECT_EQ(MonthName(12), "December");
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthName(13), "");
}

// Error 39 is only reported, so no answer is queued here.
TEST(OnError, NumericOverflowIsShownAndTheProgramGoesOn) {
    testing::scripted_prompter p;
    EXPECT_EQ(ES_OnError(p, 39, "Numeric overflow. Data was lost.", "calc_line", 12),
              error_action::go_on);
    EXPECT_THAT(p.lines(),
                ::testing::ElementsAre(
                    "!\tNumeric overflow. Data was lost.  May be a dividing onto zero ! !"));
}

// The answers are used up in order: no goes on, yes ends the program.
TEST(OnError, OtherErrorsAskWhetherToEndTheProgram) {
    testing::scripted_prompter p;
    p.answer_no();
    p.answer_yes();
    EXPECT_EQ(ES_OnError(p, 1705, "File access is denied.", "save", 40), error_action::go_on);
    EXPECT_EQ(ES_OnError(p, 1705, "File access is denied.", "save", 40), error_action::end_program);
    ASSERT_EQ(p.messages().size(), 2u);
    EXPECT_EQ(p.messages()[0].kind, "yes_no_default_no");  // Enter goes on
    EXPECT_EQ(p.messages()[0].title, "Error !");
    EXPECT_EQ(p.messages()[0].text,
              "File access is denied. (1705), program save, line 40\nCancel a program ?");
}

TEST(Identifiers, TenCapitalsOrDigitsAndNeverTheSame) {
    std::set<std::string> seen;
    for (int i = 0; i < 100000; ++i) {
        const std::string id = new_identifier();
        ASSERT_EQ(id.size(), 10u);
        for (char c : id) ASSERT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << id;
        // insert reports false for a text already in the set, which is how a repeat is found.
        ASSERT_TRUE(seen.insert(id).second) << id;
    }
}

}  // namespace
}  // namespace numora

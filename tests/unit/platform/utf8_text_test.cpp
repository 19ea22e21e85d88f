// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/utf8_text.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

// Tables of byte strings pin down how a text is checked as UTF-8, repaired, escaped for messages
// and for TSV fields, and accepted as a name. The check answers with an index from zero, while the
// message for a name counts bytes from one, so the \xFF in "bad\xFFutf8" is 3 in one and 4 in the
// other. The constant is the check's answer for a text without a bad byte.
constexpr std::size_t valid = std::string_view::npos;

struct utf8_case {
    const char* name;
    std::string text;
    std::size_t first_bad;
};

class Utf8Check : public ::testing::TestWithParam<utf8_case> {};

TEST_P(Utf8Check, FindsTheFirstByteThatIsNoUtf8) {
    EXPECT_EQ(invalid_utf8_at(GetParam().text), GetParam().first_bad);
}

// The index is where the faulty sequence begins, not where the fault shows: "euro \xE2\x82" lacks
// its third byte at the very end, yet gives 5, the place of \xE2. Overlong forms, surrogates and
// code points above 10FFFF count as bad from their first byte too.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Check,
    ::testing::Values(
        utf8_case{"ascii", "RENT = 800", valid},
        utf8_case{"two_three_and_four_bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E", valid},
        utf8_case{"highest_code_point", "\xF4\x8F\xBF\xBF", valid},
        utf8_case{"byte_ff", "bad\xFFutf8", 3}, utf8_case{"stray_continuation", "a\x80", 1},
        utf8_case{"overlong_slash", "\xC0\xAF", 0},
        utf8_case{"overlong_three_bytes", "x\xE0\x80\xAF", 1},
        utf8_case{"surrogate", "\xED\xA0\x80", 0}, utf8_case{"above_10ffff", "\xF4\x90\x80\x80", 0},
        utf8_case{"cut_at_the_end", "euro \xE2\x82", 5}, utf8_case{"cut_by_ascii", "\xE2\x82x", 0},
        utf8_case{"latin1_text", "Gr\xFC\xDF", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A cut sequence gives one replacement for each of its bytes, so \xE2\x82 becomes two of them and
// not one.
TEST(Utf8Repair, PutsTheReplacementCharacterForEachBadByteAndKeepsTheRest) {
    EXPECT_EQ(repaired_utf8("bad\xFFutf8"), "bad\xEF\xBF\xBDutf8");
    EXPECT_EQ(repaired_utf8("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(repaired_utf8("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_TRUE(is_valid_utf8(repaired_utf8("\xC0\xAF\xED\xA0\x80\xF8")));
}

struct escape_case {
    const char* name;
    std::string text;
    std::string printable;
    // Differs from printable just for a backslash, which is doubled here so that a real \x cannot
    // be mistaken for an escape.
    std::string tsv;
};

class Escapes : public ::testing::TestWithParam<escape_case> {};

TEST_P(Escapes, ShowEveryControlCharacterAndStrayByte) {
    const auto& c = GetParam();
    EXPECT_EQ(printable_text(c.text), c.printable);
    EXPECT_EQ(tsv_field(c.text), c.tsv);
    EXPECT_TRUE(is_valid_utf8(printable_text(c.text)));
}

// The text with a NUL needs its length of 4, or the string would end after "a". The C1 case is
// split into two literals because \x takes every hex digit that follows and would swallow the 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Escapes,
    ::testing::Values(
        escape_case{"plain", "Household 2026", "Household 2026", "Household 2026"},
        escape_case{"letters_of_other_scripts", "\xC3\xA9t\xC3\xA9 \xD0\xB4\xD0\xB0",
                    "\xC3\xA9t\xC3\xA9 \xD0\xB4\xD0\xB0", "\xC3\xA9t\xC3\xA9 \xD0\xB4\xD0\xB0"},
        escape_case{"tab_and_line_breaks", "x\n3N66FAKE01\tfake\r", "x\\n3N66FAKE01\\tfake\\r",
                    "x\\n3N66FAKE01\\tfake\\r"},
        escape_case{"terminal_sequence_and_bell", "\x1B[31mred\x07", "\\x1B[31mred\\x07",
                    "\\x1B[31mred\\x07"},
        escape_case{"nul_and_del", std::string("a\0b\x7F", 4), "a\\x00b\\x7F", "a\\x00b\\x7F"},
        escape_case{"c1_control",
                    "\xC2\x9B"
                    "2J",
                    "\\xC2\\x9B"
                    "2J",
                    "\\xC2\\x9B"
                    "2J"},
        escape_case{"stray_byte", "bad\xFFutf8", "bad\\xFFutf8", "bad\\xFFutf8"},
        escape_case{"backslash", "C:\\x", "C:\\x", "C:\\\\x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NameText, RefusesBadBytesLineBreaksAndControlCharacters) {
    EXPECT_EQ(name_text_problem("Household \xC3\xA9t\xC3\xA9"), "");
    EXPECT_EQ(name_text_problem("bad\xFFutf8"),
              "The name is not valid UTF-8 text: byte 4 is \\xFF !");
    // The last two are valid UTF-8, U+0085 and U+2028, but they break lines as well and so are
    // refused with the same message.
    for (const std::string bad :
         {"x\n3N66FAKE01", "a\tb", "cr\r", "\x1B[2J", "bell\x07", "nel\xC2\x85", "ls\xE2\x80\xA8"})
        EXPECT_EQ(name_text_problem(bad),
                  "The name cannot hold line breaks, tabs or other control characters !")
            << printable_text(bad);
}

}  // namespace
}  // namespace numora

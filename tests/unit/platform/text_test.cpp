// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

TEST(Text, OnlyBlanksAreTrimmed) {
    struct {
        const char* text;
        const char* leading;
        const char* trailing;
        const char* both;
    } cases[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"  a b  ", "a b  ", "  a b", "a b"},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},  // a tab is no blank
        {" x\r\n", "x\r\n", " x\r\n", "x\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trim_leading(c.text), c.leading);
        EXPECT_EQ(trim_trailing(c.text), c.trailing);
        EXPECT_EQ(trim_blanks(c.text), c.both);
        EXPECT_EQ(trimmed(c.text), c.both);
    }
}

TEST(Text, CapitalsAndSmallLettersChangeOnlyTheAsciiLetters) {
    // "é" in UTF-8 keeps its bytes whatever the locale says of them.
    const std::string text = "Ab z@[`{ 09 \xc3\xa9\xc3\x89";
    EXPECT_EQ(to_upper_ascii(text), "AB Z@[`{ 09 \xc3\xa9\xc3\x89");
    EXPECT_EQ(to_lower_ascii(text), "ab z@[`{ 09 \xc3\xa9\xc3\x89");
    EXPECT_EQ(to_upper_ascii(""), "");
}

}  // namespace
}  // namespace numora

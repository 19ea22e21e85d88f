// SPDX-License-Identifier: GPL-3.0-or-later
// The serialized block of the preference store.
#include "_hollin/HollinProc/prefs_block.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace numora {
namespace {

// Entries are held against each other by position, so a changed order fails like a changed value.
// A failed ASSERT leaves only this helper and the calling test runs on. The size check comes first
// because the loop indexes got by the length of want.
void expect_same(const named_values& got, const named_values& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first);
        const value& g = got[i].second;
        const value& w = want[i].second;
        // The kinds must agree before the switch, since only the member that belongs to that kind
        // is compared.
        ASSERT_EQ(g.kind, w.kind) << want[i].first;
        switch (w.kind) {
            case value_kind::number:
                // NaN is unequal even to itself, so EXPECT_EQ would fail on a value that came back
                // correctly.
                if (std::isnan(w.number))
                    EXPECT_TRUE(std::isnan(g.number));
                else
                    EXPECT_EQ(g.number, w.number) << want[i].first;
                break;
            case value_kind::logical:
                EXPECT_EQ(g.logical, w.logical) << want[i].first;
                break;
            case value_kind::text:
                EXPECT_EQ(g.text, w.text) << want[i].first;
                break;
            case value_kind::date:
                EXPECT_EQ(g.date, w.date) << want[i].first;
                break;
            case value_kind::empty:
                break;
        }
    }
}

// Through the pieces of the data table and back, as a save and a load do.
named_values round_trip(const named_values& values) {
    const std::string block = prefs_block(values);
    const auto pieces = prefs_pieces(block);
    // The width holds for the last piece too, which is filled up with blanks.
    for (const auto& p : pieces) EXPECT_EQ(p.size(), prefs_piece_width);
    const auto parsed = parse_prefs_block(join_prefs_pieces(pieces));
    // A fatal ASSERT cannot stand in a function that returns a value, so damage is recorded here
    // and the parsed values are still handed on.
    EXPECT_FALSE(parsed.damaged) << block;
    return parsed.values;
}

TEST(PrefsBlock, ValuesKeepTheirTypesThroughThePieces) {
    // The pairs are chosen to be confused easily: the number 120 beside the text "120", a logical
    // beside the text "T". 0.1 + 0.2 is not the double 0.3 and comes back equal only if enough
    // digits are written. The marks include the block's own separators and its escape sign. The
    // UTF-8 literal is split because the "e" would otherwise be read as another hex digit of \x9f.
    const named_values values = {
        {"ESPREFS_Top", value::of_number(120)},
        {"ESPREFS_Left", value::of_number(-7.25)},
        {"ESPREFS_Tiny", value::of_number(0.1 + 0.2)},
        {"ESPREFS_Huge", value::of_number(1e300)},
        {"ESPREFS_Inf", value::of_number(std::numeric_limits<double>::infinity())},
        {"ESPREFS_Max", value::of_logical(true)},
        {"ESPREFS_Min", value::of_logical(false)},
        {"ESPREFS_Num_as_text", value::of_text("120")},
        {"ESPREFS_T_as_text", value::of_text("T")},
        {"ESPREFS_Empty_text", value::of_text("")},
        {"ESPREFS_Blanks", value::of_text("  two  words  ")},
        {"ESPREFS_Marks", value::of_text("a;b=c%20d%\t\n\r\\")},
        {"ESPREFS_Utf8", value::of_text("Gr\xc3\xbc\xc3\x9f"
                                        "e \xe2\x82\xac")},
        {"ESPREFS_Day", value::of_date(2460000)},
    };
    expect_same(round_trip(values), values);
}

TEST(PrefsBlock, NeverEndsInABlankWhateverTheLastValue) {
    // The last case fills one piece to the brim: a type letter, 26 characters of name, the equals
    // sign, "y" and the semicolon make 30.
    struct {
        const char* name;
        named_values values;
    } cases[] = {
        {"text ending in blanks", {{"M_A", value::of_text("abc   ")}}},
        {"only blanks", {{"M_A", value::of_text("   ")}}},
        {"blank name part", {{"M A", value::of_number(1)}}},
        {"exactly a piece", {{"M_ABCDEFGHIJKLMNOPQRSTUVWX", value::of_text("y")}}},
    };
    for (const auto& c : cases) {
        const std::string block = prefs_block(c.values);
        ASSERT_FALSE(block.empty()) << c.name;
        // Joining drops the padding of the last piece, so a real blank at the end of a block would
        // be lost with it.
        EXPECT_EQ(block.find(' '), std::string::npos) << c.name << ": " << block;
        expect_same(round_trip(c.values), c.values);
    }
}

TEST(PrefsBlock, PiecesCoverTheBlockAndOnlyTheLastIsPadded) {
    // 65 characters split into 30, 30 and 5, and the third piece gets 25 blanks.
    const std::string block(65, 'x');
    const auto pieces = prefs_pieces(block);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], std::string(30, 'x'));
    EXPECT_EQ(pieces[2], std::string(5, 'x') + std::string(25, ' '));
    EXPECT_EQ(join_prefs_pieces(pieces), block);
    // An exact multiple adds no piece of mere blanks.
    EXPECT_EQ(prefs_pieces(std::string(60, 'x')).size(), 2u);
    EXPECT_TRUE(prefs_pieces("").empty());
    EXPECT_TRUE(prefs_block({}).empty());
}

TEST(PrefsBlock, ADamagedEntryIsLeftOutAndTheRestRestored) {
    // A sound entry is a type letter, a name, an equals sign, a value and a closing semicolon.
    // Each case breaks one entry and keeps M_B sound.
    struct {
        const char* name;
        const char* block;
        std::size_t good;
    } cases[] = {
        {"unknown type", "XM_A=1;NM_B=2;", 1},
        {"number not a number", "NM_A=12x;NM_B=2;", 1},
        {"logical not T or F", "LM_A=Y;LM_B=T;", 1},
        {"no equals sign", "NM_A;NM_B=2;", 1},
        {"no name", "N=1;NM_B=2;", 1},
        {"bad escape", "CM_A=%G1;NM_B=2;", 1},
        {"cut off", "NM_B=2;CM_A=abc", 1},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_prefs_block(c.block);
        EXPECT_TRUE(parsed.damaged) << c.name;
        // The size is asserted before the first entry is read, as an empty result would make
        // values[0] invalid.
        ASSERT_EQ(parsed.values.size(), c.good) << c.name;
        EXPECT_EQ(parsed.values[0].first, "M_B") << c.name;
    }
}

}  // namespace
}  // namespace numora

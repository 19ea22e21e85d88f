// SPDX-License-Identifier: GPL-3.0-or-later
// Document text boxes and option groups: what counts as a change, the
// filling of the value, and a refused value.
#include <gtest/gtest.h>

#include "_hollin/es_documents/es_doc_textbox.h"

namespace numora {
namespace {

// Drives text boxes and option groups without a window, by setting Value and calling the methods a
// form would call. For a text box, GotFocus marks the value to go back to and LostFocus decides:
// it aligns, checks and reports a change, or restores the old value and keeps the focus. An option
// group does the same in one call of choose. The hooks are lambdas that count their calls, so a
// test sees which of them ran.
struct leave_case {
    const char* name;
    const char* before;
    const char* typed;
    int pad_left, pad_right;
    bool check_ok;
    bool focus_goes;
    const char* after;
    int changes;
};

class DocTextboxLeave : public ::testing::TestWithParam<leave_case> {};

TEST_P(DocTextboxLeave, FillsChecksAndReportsAChange) {
    const leave_case& c = GetParam();
    es_doc_textbox box;
    box.Pad_Left = c.pad_left;
    box.Pad_Right = c.pad_right;
    int changes = 0;
    int checks = 0;
    box.Check_Value = [&](es_doc_textbox&) {
        ++checks;
        return c.check_ok;
    };
    box.Change_Event = [&](es_doc_textbox& b) {
        EXPECT_EQ(&b, &box);
        ++changes;
    };
    box.Value = c.before;
    box.GotFocus();
    box.Value = c.typed;
    EXPECT_EQ(box.LostFocus(), c.focus_goes);
    EXPECT_EQ(box.Value, c.after);
    EXPECT_EQ(changes, c.changes);
    // An unchanged value must not reach Check_Value. The refused row also ends with no change, but
    // its check did run, so focus_goes keeps it out of here.
    if (!box.changed() && c.changes == 0 && c.focus_goes) {
        EXPECT_EQ(checks, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocTextboxLeave,
    ::testing::Values(
        leave_case{"same_text", "abc", "abc", 0, 0, true, true, "abc", 0},
        leave_case{"only_outer_blanks_differ", "abc", "  abc ", 0, 0, true, true, "  abc ", 0},
        leave_case{"changed", "abc", "abd", 0, 0, true, true, "abd", 1},
        leave_case{"right_aligned_code", "", "12", 10, 0, true, true, "        12", 1},
        leave_case{"left_aligned", "", " 12 ", 0, 5, true, true, "12   ", 1},
        leave_case{"too_long_to_pad", "", "12345678901", 10, 0, true, true, "12345678901", 1},
        leave_case{"refused_puts_the_old_value_back", "old", "new", 0, 0, false, false, "old", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Aligning comes before checking: once Align_Value refuses, Check_Value is not called and the old
// value returns.
TEST(DocTextbox, AnAligningHookThatRefusesKeepsTheOldValue) {
    es_doc_textbox box;
    box.Value = "old";
    box.GotFocus();
    box.Value = "new";
    bool checked = false;
    box.Align_Value = [](es_doc_textbox&) { return false; };
    box.Check_Value = [&](es_doc_textbox&) { return checked = true; };
    EXPECT_FALSE(box.LostFocus());
    EXPECT_EQ(box.Value, "old");
    EXPECT_FALSE(checked);
}

TEST(DocOptiongroup, AChosenOptionIsReportedOnceAndARefusedOneIsUndone) {
    es_doc_optiongroup group;
    // Both fields are set so that 3 counts as the accepted option before the first choice.
    group.Value = group.Last_Value = 3;
    int changes = 0;
    bool allow = true;
    group.Change_Event = [&](es_doc_optiongroup&) { ++changes; };
    group.Check_Value = [&](es_doc_optiongroup&) { return allow; };
    EXPECT_TRUE(group.choose(1));
    EXPECT_TRUE(group.choose(1));  // the same option again is no change
    EXPECT_EQ(changes, 1);
    allow = false;
    EXPECT_FALSE(group.choose(2));
    // The undo goes back to 1, the last accepted option, not to the 3 the group began with.
    EXPECT_EQ(group.Value, 1);
    EXPECT_EQ(changes, 1);
}

// The first width fills on the left, the second on the right: "  7 " is trimmed to one character
// and gets nine blanks in front. With both widths zero the text is not even trimmed.
TEST(PadValue, TrimsAndFillsToTheWidth) {
    EXPECT_EQ(pad_value("  7 ", 10, 0), "         7");
    EXPECT_EQ(pad_value(" 7", 0, 3), "7  ");
    EXPECT_EQ(pad_value(" 7 ", 0, 0), " 7 ");
    EXPECT_EQ(pad_value("", 4, 0), "    ");
}

}  // namespace
}  // namespace numora

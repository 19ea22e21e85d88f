// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation document and the undo history of its sheet: modified
// follows the history back to the state last saved or loaded, New and Load
// start a history of their own, and a change beside the lines stays a change.
#include <gtest/gtest.h>

#include "documents/e_calculator_object.h"
#include "support/document_fixture.h"

namespace numora {
namespace {

using testing::document_fixture;

class CalculationUndo : public ::testing::Test {
protected:
    CalculationUndo() : doc(fx.context(), fx.form()) {}
    void SetUp() override { ASSERT_TRUE(doc.Init_Calculator(2.0)); }  // stores at once
    void type(std::size_t row, const std::string& text) {
        sheet().enter_cell(row, sheet_column::expression);
        sheet().leave_cell(row, sheet_column::expression, text);
    }
    void save() {
        doc.Name_.Value = "LUNCH";
        doc._CM_Save();
        ASSERT_FALSE(doc.Modified);
    }
    e_calculator_items& sheet() { return doc.Calculation; }

    document_fixture fx;
    e_calculator_object doc;
};

TEST_F(CalculationUndo, ModifiedFollowsTheHistoryBackToTheSavedLines) {
    sheet().new_line();
    type(0, "1");
    EXPECT_TRUE(doc.Modified);
    save();
    type(0, "2");
    type(0, "3");
    EXPECT_TRUE(doc.Modified);

    ASSERT_TRUE(sheet().undo());
    EXPECT_TRUE(doc.Modified);
    ASSERT_TRUE(sheet().undo());
    EXPECT_FALSE(doc.Modified) << "the lines are those saved";
    EXPECT_FALSE(doc.CM_Save.enabled);
    ASSERT_TRUE(sheet().undo());
    EXPECT_TRUE(doc.Modified) << "before the save";
    ASSERT_TRUE(sheet().redo());
    EXPECT_FALSE(doc.Modified);
    ASSERT_TRUE(sheet().redo());
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(doc.CM_Save.enabled);
}

TEST_F(CalculationUndo, NewAndLoadStartWithoutHistory) {
    sheet().new_line();
    type(0, "5");
    save();
    const std::string ident = sheet().Ident();
    type(0, "6");

    fx.prompter().answer_next(answer::no);  // "Save changes ?"
    doc._CM_New();
    EXPECT_FALSE(sheet().can_undo());
    sheet().new_line();
    type(0, "7");
    ASSERT_TRUE(doc.Load_Chosen(ident));
    EXPECT_FALSE(sheet().can_undo());
    EXPECT_FALSE(doc.Modified);
    type(0, "8");
    ASSERT_TRUE(sheet().undo());
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(sheet().line(0).EXPRESSION, "5");
}

TEST_F(CalculationUndo, AChangedNameStaysAChangeWhenTheLinesAreUndone) {
    sheet().new_line();
    type(0, "1");
    save();
    type(0, "2");
    doc.Name_.Value = "DINNER";
    doc.Change_Event();
    ASSERT_TRUE(sheet().undo());
    EXPECT_TRUE(doc.Modified);
}

}  // namespace
}  // namespace numora

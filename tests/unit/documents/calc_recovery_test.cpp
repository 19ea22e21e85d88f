// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation kept when the program ended before it was stored: the
// recovery file, the question at the next start, and the calculation as it
// comes back.
#include "documents/calc_recovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "_hollin/es_app/program_end.h"
#include "documents/e_calculator_object.h"
#include "sheet/sheet_text.h"
#include "support/app_folders.h"
#include "support/document_fixture.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The properties dialog's user leaves it without storing, or stores.
class dialog_window final : public calc_document_window {
public:
    // Answers the dialog at once, as its user would: CM_Save when stores is set, CM_Cancel
    // otherwise. With the default a question answered Yes therefore ends without anything stored.
    void show_properties(e_calc_properties& dialog) override {
        if (stores)
            dialog.CM_Save();
        else
            dialog.CM_Cancel();
    }
    void close_window() override {}
    void focus_name_box() override {}
    void style_applied(int) override {}
    bool stores = false;
};

class CalcRecovery : public ::testing::Test {
protected:
    CalcRecovery() : doc(fx.context(), fx.form()) {
        doc.set_window(&window);
        EXPECT_TRUE(doc.Init_Calculator(std::nullopt));
    }
    // Changes the document the way typing does: lines, calculation, changed state, and then the
    // name between gaining and losing the focus. An assertion that fails in here leaves this
    // function only; the test itself goes on.
    void write(std::string name, const char* text) {
        doc.Calculation.assign_lines(parse_sheet_text(text).lines);
        doc.Calculation.calc_line();
        // Assigning and calculating lines does not mark the document as changed, so this has to be
        // done by hand.
        doc.Set_Modified();
        doc.Name_.GotFocus();
        doc.Name_.Value = std::move(name);
        ASSERT_TRUE(doc.Name_.LostFocus());
    }
    // Lists the files in the data folder by their prefix alone, so a file renamed to end in .bad
    // is found as well. The order is whatever the directory gives; the tests here expect at most
    // one file.
    std::vector<fs::path> kept() const {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(fx.data_folder()))
            if (e.path().filename().string().starts_with("Unsaved_")) files.push_back(e.path());
        return files;
    }

    testing::document_fixture fx;
    dialog_window window;
    e_calculator_object doc;
    // Refers to doc and is therefore declared after it.
    calc_recovery work{doc};
};

TEST(CalcRecoveryText, KeepsEveryFieldThroughTabsLineBreaksAndBackslashes) {
    calc_recovery_data d;
    d.ident = "A1B2C3D4E5";
    d.stored = true;
    // Holds a tab, a backslash and a line break, characters that would tear a format of lines and
    // tabs apart if they were written as they are.
    d.name = "Rent\tand\\costs\n2024";
    d.style = 2;
    line_record a;
    a.VARIABLE = "  A";
    a.EXPRESSION = "120*4";
    a.COMMENTS = "per\tmonth\r\n";
    // Numbers that a careless conversion to text would damage: -0.1 has no exact binary form,
    // 1e300 needs an exponent, and 123456789012.25 has more digits than the six a stream writes by
    // default. They are compared for equality below, without a tolerance.
    a.VALUE = {1.5, -0.1, 1e300, 0, 123456789012.25};
    line_record text;
    // A backslash followed by the letter t, as typed by the user. It must come back as these two
    // characters and not as a tab.
    text.EXPRESSION = "\\ a text \\t line";
    d.lines = {a, text};

    const auto back = parse_recovery_text(recovery_text(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ident, d.ident);
    EXPECT_TRUE(back->stored);
    EXPECT_EQ(back->name, d.name);
    EXPECT_EQ(back->style, 2);
    ASSERT_EQ(back->lines.size(), 2u);
    EXPECT_EQ(back->lines[0].VARIABLE, "  A");
    EXPECT_EQ(back->lines[0].COMMENTS, a.COMMENTS);
    EXPECT_EQ(back->lines[0].VALUE, a.VALUE);
    EXPECT_EQ(back->lines[1].EXPRESSION, text.EXPRESSION);
}

TEST(CalcRecoveryText, AnythingElseIsNoRecoveryFile) {
    // The text of an empty record is the valid base. The later cases add a single faulty line to
    // it, and the last check shows that the base itself is accepted, so the added line is what
    // gets them rejected.
    const std::string good = recovery_text({});
    // A LINE entry carries eight fields, three texts and five numbers. The first faulty entry has
    // two fields; the second has all eight, but the last is a word.
    for (const std::string& text : {
             std::string(), std::string("Rent\nA = 1\n"),
             good + "LINE\ta\tb\n",                     // fields missing
             good + "LINE\t\tA\t\t1\t2\t3\t4\tfive\n",  // not a number
             good + "STYLE\tlarge\n",                   // not a number
             good + "COLOUR\tred\n",                    // not one of ours
         })
        EXPECT_FALSE(parse_recovery_text(text)) << text;
    EXPECT_TRUE(parse_recovery_text(good));
}

// Trailing blanks are dropped from the name in the question, and a name of blanks alone counts as
// no name and gets the other wording.
TEST(CalcRecoveryText, TheQuestionNamesTheCalculation) {
    calc_recovery_data d;
    d.name = "Rent  ";
    EXPECT_EQ(recovery_question(d),
              "The calculation \"Rent\" was not saved when Numora ended. Restore it ?");
    d.name = "  ";
    EXPECT_EQ(recovery_question(d),
              "A calculation without a name was not saved when Numora ended. Restore it ?");
}

// The error handler's Yes with the document's own question: Yes that did
// not store (the dialog was left) keeps the calculation in the data folder.
TEST_F(CalcRecovery, YesThatDidNotStoreKeepsTheCalculationInTheDataFolder) {
    program_end ending(fx.prompter(), fx.registry());
    const subscription s = ending.add(work);
    write("Rent", "Costs\nA = 120\nB = A*3\n");
    fx.prompter().answer_yes();
    // Yes opens the dialog, which is left through CM_Cancel because stores is false. The program
    // may end all the same, since the calculation is kept in a file.
    EXPECT_TRUE(ending.may_end());
    EXPECT_THAT(fx.prompter().lines(), ElementsAre("Document was modified !\tSave changes ?"));
    ASSERT_EQ(kept().size(), 1u);
    // The file is named after the calculation's identifier, so files of different calculations do
    // not overwrite each other.
    EXPECT_EQ(kept()[0].filename(), "Unsaved_" + doc.Calculation.Ident() + ".txt");
    const auto data = parse_recovery_text(testing::read_text_file(kept()[0]));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "Rent");
    EXPECT_FALSE(data->stored);
    EXPECT_EQ(data->lines.size(), 3u);
}

TEST_F(CalcRecovery, YesThatStoredThroughTheDialogKeepsNothing) {
    program_end ending(fx.prompter(), fx.registry());
    const subscription s = ending.add(work);
    write("Rent", "A = 1\n");
    // Has to be set before may_end(), because the dialog answers from it while the question is
    // handled.
    window.stores = true;
    fx.prompter().answer_yes();
    EXPECT_TRUE(ending.may_end());
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(fx.count("numora_headers"), 1);
    EXPECT_THAT(kept(), IsEmpty());
}

// The next start: Yes brings the lines, the name and the changed state
// back; either answer removes the file.
TEST_F(CalcRecovery, TheNextStartOffersTheKeptCalculation) {
    write("Rent", "Costs\nA = 120\nB = A*3\n");
    // Writes the recovery file directly, without going through the end of the program.
    ASSERT_TRUE(work.write_recovery(fx.data_folder() / work.recovery_file_name()));

    // A second document on the same data plays the program's next start. The first one stays as it
    // is and takes no part in the restoring.
    e_calculator_object next(fx.context(), fx.form());
    ASSERT_TRUE(next.Init_Calculator(std::nullopt));
    fx.prompter().answer_yes();
    EXPECT_TRUE(offer_recovery(next, fx.prompter(), {fx.data_folder()}));
    EXPECT_THAT(fx.prompter().lines(),
                ElementsAre("Confirm !\tThe calculation \"Rent\" was not saved when Numora "
                            "ended. Restore it ?"));
    EXPECT_EQ(next.Name_.Value, "Rent");
    EXPECT_EQ(next.Calculation.size(), 3u);
    // Lines count from 0, so this is B = A*3 with A = 120, which gives 360.
    EXPECT_EQ(next.Calculation.line(2).RESULT, 360);  // recalculated
    EXPECT_EQ(next.Calculation.current(), 2u);        // typing goes on at the end
    EXPECT_TRUE(next.Modified);
    // The kept calculation had not been stored, so the document still counts as blank, although it
    // has lines and is marked as changed.
    EXPECT_TRUE(next.ThisIs_Blank);
    EXPECT_THAT(kept(), IsEmpty());

    // Asked once only.
    EXPECT_FALSE(offer_recovery(next, fx.prompter(), {fx.data_folder()}));
    // Still the one message from the first offer: the file is gone, so there was nothing to ask
    // about.
    EXPECT_EQ(fx.prompter().messages().size(), 1u);
}

TEST_F(CalcRecovery, NoDropsTheKeptCalculation) {
    write("Rent", "A = 1\n");
    ASSERT_TRUE(work.write_recovery(fx.data_folder() / work.recovery_file_name()));
    e_calculator_object next(fx.context(), fx.form());
    ASSERT_TRUE(next.Init_Calculator(std::nullopt));
    // Taken before the offer, so that the check does not depend on how many lines a fresh document
    // starts with.
    const auto before = next.Calculation.lines().size();
    fx.prompter().answer_no();
    EXPECT_FALSE(offer_recovery(next, fx.prompter(), {fx.data_folder()}));
    EXPECT_EQ(next.Calculation.lines().size(), before);
    EXPECT_FALSE(next.Modified);
    EXPECT_THAT(kept(), IsEmpty());
}

// A stored calculation with changes comes back over its stored version, so
// that saving replaces it and Delete can remove it.
TEST_F(CalcRecovery, AStoredCalculationComesBackUnderItsOwnIdentifier) {
    write("Rent", "A = 1\n");
    // Save() goes through the properties dialog, and without this the dialog would be left and
    // nothing stored.
    window.stores = true;
    (void)doc.Save();
    // Confirms that the calculation is stored now. Otherwise the rest would repeat the case of one
    // that was not.
    ASSERT_FALSE(doc.ThisIs_Blank);
    const std::string ident = doc.Calculation.Ident();
    // A second line on top of the stored version, not saved: this is the state the recovery file
    // has to carry.
    write("Rent", "A = 1\nB = A+1\n");
    ASSERT_TRUE(work.write_recovery(fx.data_folder() / work.recovery_file_name()));

    e_calculator_object next(fx.context(), fx.form());
    ASSERT_TRUE(next.Init_Calculator(std::nullopt));
    fx.prompter().answer_yes();
    EXPECT_TRUE(offer_recovery(next, fx.prompter(), {fx.data_folder()}));
    EXPECT_EQ(next.Calculation.Ident(), ident);
    // Not blank, unlike a restored calculation that had not been stored, so the document knows of
    // its stored version.
    EXPECT_FALSE(next.ThisIs_Blank);
    EXPECT_TRUE(next.Modified);
    EXPECT_EQ(next.Calculation.size(), 2u);
}

TEST_F(CalcRecovery, ADamagedFileIsSetAsideWithoutAQuestion) {
    // The first line is that of a recovery file, but the LINE entry has none of its fields, so
    // reading it fails.
    testing::write_text_file(fx.data_folder() / "Unsaved_X.txt",
                             "Numora unsaved calculation 1\nLINE\n");
    EXPECT_FALSE(offer_recovery(doc, fx.prompter(), {fx.data_folder()}));
    EXPECT_THAT(fx.prompter().messages(), IsEmpty());
    EXPECT_TRUE(fs::exists(fx.data_folder() / "Unsaved_X.txt.bad"));
    // The renamed file still carries the prefix, so kept() finds it, and the old name is no longer
    // there.
    EXPECT_THAT(kept(), ElementsAre(fx.data_folder() / "Unsaved_X.txt.bad"));
}

}  // namespace
}  // namespace numora

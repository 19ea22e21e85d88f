// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's grid driven with real keys, clicks and focus: typing into
// cells and leaving them, the keys of the expression cell, the line
// operations and their buttons, and the function picker.
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "_hollin/HollinProc/ui/qt_prompter.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "sheet/ui/e_calculator_items_buttons.h"
#include "sheet/ui/e_calculator_items_model.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/gui_test.h"
#include "support/sheet_window.h"

using namespace numora;

namespace {

// Column numbers of the grid's first four columns. The value columns that follow are addressed by
// plain number in the tests: 4 shows VALUE[0], and 5 is the one Enter goes on to from there.
constexpr int name_col = 0;
constexpr int expression_col = 1;
constexpr int result_col = 2;
constexpr int comments_col = 3;

using testing::sheet_window;

using names_t = std::vector<std::string>;

// Runs the action on the modal dialog that opens next, once it shows.
void when_modal(std::function<void(QWidget*)> action) {
    // Call this before the click or call that opens the dialog: a modal dialog holds its caller in
    // a nested event loop, and the timer fires inside that loop. The timer has no parent and polls
    // until some modal dialog shows, even after the calling test has ended, so use it only where
    // one is sure to open.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* dialog = QApplication::activeModalWidget();
        // A tick that finds no visible dialog does nothing, and the next one, 10 ms later, looks
        // again.
        if (!dialog || !dialog->isVisible()) return;
        // The timer and this call-back go while the dialog runs: keep a copy.
        const auto run = action;
        // Stopped before the action runs, because the action handles events itself and another
        // tick would start it a second time on the same dialog. The timer is deleted later, not
        // here, since this code is still running inside its signal.
        timer->stop();
        timer->deleteLater();
        run(dialog);
    });
    timer->start();
}

// The row of the list whose first column shows the text; -1 when none does.
int row_showing(const QAbstractItemModel& m, int column, const QString& text) {
    // The column searched is the one passed in: the picker test looks for a call in column 0 and
    // for a heading in column 1. The text must match exactly, case included, and the topmost match
    // wins.
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.data(m.index(r, column)).toString() == text) return r;
    return -1;
}

}  // namespace

// Each test builds its own window from a short sheet text, works it with keys and clicks, then
// compares the stored lines with what is on screen. Rows count from 0, and the modified and
// recalculation counts add up over one test, so an expected 2 includes the 1 checked earlier. The
// QTRY_ checks keep events running until the cell editor has opened. A key sent before that could
// go to the wrong widget.
class sheet_editing_test : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, before the tests.
    void initTestCase() { testing::install_qt_fault_reporter(); }

    // Follows one line through a changed expression, a changed name and a visit without change.
    // With A = 2, typing a*3 into line B stores A*3 and gives 6.
    void names_and_expressions_go_into_capitals_and_recalculate() {
        sheet_window w("A = 2\nB = 1\nZ = 0\n");
        w.click_cell(1, expression_col);
        QTRY_VERIFY(w.editing(1, expression_col));
        QCOMPARE(w.editor()->text(), QStringLiteral("1"));
        QVERIFY(!w.editor()->hasSelectedText());  // the expression cell does not select its text
        // With nothing selected and the caret at the end, Backspace removes just the "1", so the
        // cell then holds only what is typed next.
        w.key(Qt::Key_Backspace);
        w.type(QStringLiteral("a*3"));
        w.key(Qt::Key_Tab);
        QCOMPARE(w.sheet.line(1).EXPRESSION, std::string("A*3"));
        QCOMPARE(w.sheet.line(1).RESULT, 6.0);
        QCOMPARE(w.recalculations, 1);
        QCOMPARE(w.modified->count(), 1);
        // Only the current index is checked here, not an open editor as for the other columns.
        QCOMPARE(w.current(), w.index(1, result_col));

        // The name cell selects its text, so typing replaces it.
        w.click_cell(1, name_col);
        QTRY_VERIFY(w.editing(1, name_col));
        QVERIFY(w.editor()->hasSelectedText());
        w.type(QStringLiteral("price"));
        w.key(Qt::Key_Tab);
        QCOMPARE(w.sheet.line(1).VARIABLE, std::string("PRICE"));
        QCOMPARE(w.modified->count(), 2);
        QTRY_VERIFY(w.editing(1, expression_col));

        // Leaving without a change does nothing.
        w.key(Qt::Key_Tab);
        QCOMPARE(w.modified->count(), 2);
        // One recalculation came from the expression and one from the name; the Tab just before
        // added none.
        QCOMPARE(w.recalculations, 2);

        // The name cell accepts only a letter first, then letters or digits.
        w.click_cell(0, name_col);
        QTRY_VERIFY(w.editing(0, name_col));
        // The selected "A" is replaced. The 9 is refused as a first character, x is taken, the
        // hyphen is refused and 1 is taken, which leaves x1.
        w.type(QStringLiteral("9x-1"));
        QCOMPARE(w.editor()->text(), QStringLiteral("x1"));
        // Esc keeps what was typed and goes on to the expression, as Enter does.
        w.key(Qt::Key_Escape);
        QCOMPARE(w.sheet.line(0).VARIABLE, std::string("X1"));
        QTRY_VERIFY(w.editing(0, expression_col));
    }

    // A line without a name is plain text: leaving it stores the typing without capitals and marks
    // the document modified, but recalculates nothing.
    void text_lines_keep_what_was_typed() {
        sheet_window w("Heading\nA = 1\nZ = 0\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.type(QStringLiteral(" of May"));
        w.key(Qt::Key_Down);  // Up and Down move between the lines
        QTRY_VERIFY(w.editing(1, expression_col));
        QCOMPARE(w.sheet.line(0).EXPRESSION, std::string("Heading of May"));
        QCOMPARE(w.recalculations, 0);
        QCOMPARE(w.modified->count(), 1);

        // Comments mark the document modified and recalculate nothing.
        w.click_cell(1, comments_col);
        QTRY_VERIFY(w.editing(1, comments_col));
        w.type(QStringLiteral("net"));
        w.key(Qt::Key_Return);
        QCOMPARE(w.sheet.line(1).COMMENTS, std::string("net"));
        QCOMPARE(w.recalculations, 0);
        QCOMPARE(w.modified->count(), 2);
    }

    void values_recalculate_and_show_zero_as_empty() {
        // A tab may stand between the name and the expression in place of the equals sign. VALUE1
        // in an expression reads VALUE[0], so entering 2.5 gives 5.
        sheet_window w("A\tVALUE1*2\n");
        QCOMPARE(w.view->model().data(w.index(0, 4)).toString(), QString());
        w.click_cell(0, 4);
        QTRY_VERIFY(w.editing(0, 4));
        w.type(QStringLiteral("2.5x"));  // the letter is refused
        QCOMPARE(w.editor()->text(), QStringLiteral("2.5"));
        w.key(Qt::Key_Return);
        QCOMPARE(w.sheet.line(0).VALUE[0], 2.5);
        QCOMPARE(w.sheet.line(0).RESULT, 5.0);
        QCOMPARE(w.modified->count(), 1);
        QTRY_VERIFY(w.editing(0, 5));  // Enter goes on to the next column
    }

    // Enter in the expression cell has three outcomes, depending on the kind of line and on the
    // caret: move to the next line, add a line, or split the text.
    void enter_moves_on_or_splits_the_line() {
        sheet_window w("A = 1+2\nB = 5\nHello world\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.key(Qt::Key_Home);
        w.key(Qt::Key_Right);
        // The caret stands after the 1 of "1+2". As "+2" follows it, no line is added and the
        // document stays unmodified.
        w.key(Qt::Key_Return);  // text after the caret: on to the next line
        QTRY_VERIFY(w.editing(1, expression_col));
        QCOMPARE(w.sheet.size(), std::size_t{3});
        QCOMPARE(w.modified->count(), 0);

        w.key(Qt::Key_End);
        w.key(Qt::Key_Return);  // at the end: a new line with the next name
        QTRY_VERIFY(w.editing(2, expression_col));
        // The new line is already counted as a modification before anything is typed into it. The
        // last, empty name belongs to the text line, now pushed down to row 3.
        QCOMPARE(w.names(), (names_t{"A", "B", "C", ""}));
        QCOMPARE(w.modified->count(), 1);
        w.type(QStringLiteral("b*2"));
        w.key(Qt::Key_Down);
        QTRY_VERIFY(w.editing(3, expression_col));
        QCOMPARE(w.sheet.line(2).RESULT, 10.0);

        // In a text line the text is split at the caret.
        w.key(Qt::Key_Home);
        // Six steps put the caret after "Hello " with its space. The split stores "Hello" and
        // "world", so the space at the cut is in neither line.
        for (int i = 0; i < 6; ++i) w.key(Qt::Key_Right);
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.editing(4, expression_col));
        QCOMPARE(w.expressions(), (names_t{"1+2", "5", "B*2", "Hello", "world"}));
        QCOMPARE(w.names(), (names_t{"A", "B", "C", "", ""}));
    }

    // Tab depends on the kind of line: in text it inserts three spaces at the caret and keeps the
    // editor open, while in a variable line it leaves the cell and the expression gains no spaces.
    void tab_indents_a_text_line_and_leaves_a_variable_line() {
        sheet_window w("Heading\nA = 1\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.key(Qt::Key_Home);
        w.key(Qt::Key_Tab);
        QVERIFY(w.editing(0, expression_col));
        QCOMPARE(w.editor()->text(), QStringLiteral("   Heading"));
        QCOMPARE(w.editor()->cursorPosition(), 3);
        w.key(Qt::Key_Down);
        QTRY_VERIFY(w.editing(1, expression_col));
        QCOMPARE(w.sheet.line(0).EXPRESSION, std::string("   Heading"));
        // The indent and leaving the cell count as one modification together.
        QCOMPARE(w.modified->count(), 1);

        w.key(Qt::Key_Tab);
        QTRY_COMPARE(w.current(), w.index(1, result_col));
        QCOMPARE(w.sheet.line(1).EXPRESSION, std::string("1"));
    }

    void delete_at_the_end_joins_the_next_text_line() {
        sheet_window w("First\nsecond\nA = 1\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.key(Qt::Key_End);
        w.key(Qt::Key_Delete);
        // Two spaces join the texts and the caret stays where it was, at 5, right after "First".
        // The joined line is gone from the sheet at once, before the cell is left.
        QCOMPARE(w.editor()->text(), QStringLiteral("First  second"));
        QCOMPARE(w.editor()->cursorPosition(), 5);
        QCOMPARE(w.sheet.size(), std::size_t{2});
        w.key(Qt::Key_Down);
        QCOMPARE(w.expressions(), (names_t{"First  second", "1"}));
        // Only a lower bound is checked, so the join and leaving the cell may be signalled
        // together or separately.
        QVERIFY(w.modified->count() >= 1);

        // The next line is a variable line: Delete does what it always does.
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.key(Qt::Key_End);
        w.key(Qt::Key_Delete);
        QCOMPARE(w.sheet.size(), std::size_t{2});
        QCOMPARE(w.editor()->text(), QStringLiteral("First  second"));
    }

    // A moved line takes the current cell with it, in the same column, and the sheet is
    // recalculated because Sum() depends on the lines above it.
    void alt_arrows_and_the_button_move_lines() {
        sheet_window w("A = 2\nB = Sum()\nC = 7\n");
        w.click_cell(1, expression_col);
        QTRY_VERIFY(w.editing(1, expression_col));
        w.key(Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(w.names(), (names_t{"B", "A", "C"}));
        QCOMPARE(w.sheet.line(0).RESULT, 0.0);  // recalculated: nothing above it now
        QTRY_VERIFY(w.editing(0, expression_col));
        QCOMPARE(w.modified->count(), 1);

        // There is nothing above the top line.
        QTest::mouseClick(w.button("CM_Move_Up"), Qt::LeftButton);
        QCOMPARE(w.names(), (names_t{"B", "A", "C"}));
        QCOMPARE(w.modified->count(), 1);

        // From the comments column, down.
        w.click_cell(0, comments_col);
        QTRY_VERIFY(w.editing(0, comments_col));
        w.key(Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(w.names(), (names_t{"A", "B", "C"}));
        QTRY_VERIFY(w.editing(1, comments_col));

        // The button moves the current line up.
        w.click_cell(2, name_col);
        QTRY_VERIFY(w.editing(2, name_col));
        QTest::mouseClick(w.button("CM_Move_Up"), Qt::LeftButton);
        QCOMPARE(w.names(), (names_t{"A", "C", "B"}));
        // B's Sum() now has both other lines above it: 2 from A and 7 from C.
        QCOMPARE(w.sheet.line(2).RESULT, 9.0);
        QTRY_COMPARE(w.current(), w.index(1, name_col));
    }

    // ELSE must stay between its IF and its ENDIF. Both moves are refused silently: no message, no
    // modification, and the cell stays open.
    void moves_that_would_break_a_block_are_refused() {
        sheet_window w("IF\tYES\nELSE\nENDIF\nX = 1\n");
        w.click_cell(1, name_col);
        QTRY_VERIFY(w.editing(1, name_col));
        w.key(Qt::Key_Up, Qt::AltModifier);    // ELSE under its IF
        w.key(Qt::Key_Down, Qt::AltModifier);  // ELSE over its ENDIF
        QCOMPARE(w.names(), (names_t{"IF", "ELSE", "ENDIF", "X"}));
        QCOMPARE(w.modified->count(), 0);
        QVERIFY(w.scripted.messages().empty());
        QVERIFY(w.editing(1, name_col));
        // A variable line may pass a control line.
        w.click_cell(3, expression_col);
        QTRY_VERIFY(w.editing(3, expression_col));
        // X passes ENDIF and so ends up inside the ELSE branch, which is allowed.
        w.key(Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(w.names(), (names_t{"IF", "ELSE", "X", "ENDIF"}));
        QCOMPARE(w.modified->count(), 1);
    }

    void deleting_a_line_asks_first() {
        sheet_window w("A = 2\nB = 3\nC = Sum()\n");
        w.click_cell(1, expression_col);
        QTRY_VERIFY(w.editing(1, expression_col));
        // The question is asked during the click, so the scripted answer must be set before it.
        w.scripted.answer_no();
        QTest::mouseClick(w.button("CM_Delete_Line"), Qt::LeftButton);
        QCOMPARE(w.sheet.size(), std::size_t{3});
        QCOMPARE(w.modified->count(), 0);

        w.scripted.answer_yes();
        QTest::mouseClick(w.button("CM_Delete_Line"), Qt::LeftButton);
        QCOMPARE(w.names(), (names_t{"A", "C"}));
        // C's Sum() is down to A's 2, as B's 3 is gone.
        QCOMPARE(w.sheet.line(1).RESULT, 2.0);
        QCOMPARE(w.modified->count(), 1);
        const auto& asked = w.scripted.messages();
        // Both questions are on record, the one answered no as well.
        QCOMPARE(asked.size(), std::size_t{2});
        for (const auto& m : asked) {
            QCOMPARE(m.kind, std::string("yes_no"));
            QCOMPARE(m.title, std::string("Confirm !"));
            QCOMPARE(m.text, std::string("Delete current line ?"));
        }
        // The grid has the focus again, in the cell of the line now current.
        QTRY_VERIFY(w.editing(1, expression_col));
    }

    void the_if_construction_and_the_other_insertions() {
        sheet_window w("A = 1\nB = 2\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        QTest::mouseClick(w.button("CM_If_Else"), Qt::LeftButton);
        // The construction lands after B, the last line, although A is the current one. Both
        // branches get the same new name, C, so that either can set it. The names are compared
        // here without their indent, which is checked on the stored VARIABLE further down.
        QCOMPARE(w.names(), (names_t{"A", "B", "IF", "C", "ELSE", "C", "ENDIF"}));
        QTRY_VERIFY(w.editing(3, expression_col));
        // Inserting the construction alone does not signal a modification.
        QCOMPARE(w.modified->count(), 0);
        w.type(QStringLiteral("7"));
        w.key(Qt::Key_Tab);
        QCOMPARE(w.sheet.line(2).EXPRESSION, std::string("YES"));
        QCOMPARE(w.sheet.line(3).RESULT, 7.0);
        QCOMPARE(w.sheet.line(3).VARIABLE, std::string("   C"));

        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        QTest::mouseClick(w.button("CM_Ins_Line"), Qt::LeftButton);
        QTRY_VERIFY(w.editing(1, expression_col));
        // Four variable lines: the fifth name.
        QCOMPARE(w.names(), (names_t{"A", "E", "B", "IF", "C", "ELSE", "C", "ENDIF"}));
        QTest::mouseClick(w.button("CM_Comments"), Qt::LeftButton);
        QTRY_VERIFY(w.editing(2, expression_col));
        QCOMPARE(w.names()[2], std::string());
        // The text line went in after the current line, E in row 1, and has no name.
        QTest::mouseClick(w.button("CM_New_Line"), Qt::LeftButton);
        // Nine lines fill rows 0 to 8, so the line added at the end is row 9. Five of them are
        // variable lines (A, E, B, C, C), which makes its name the sixth letter, F.
        QTRY_VERIFY(w.editing(9, expression_col));
        QCOMPARE(w.names().back(), std::string("F"));
    }

    void the_picker_puts_the_call_at_the_caret() {
        sheet_window w("A = 2\nB = 1\n");
        // One stored user function, which the picker should list right under its heading as a call
        // with empty parentheses.
        w.tables.add("numora_functions_headers", {{"IDENT", value::of_text("F000000001")},
                                                  {"NAME", value::of_text("UDF_TAX")}});
        w.click_cell(1, expression_col);
        QTRY_VERIFY(w.editing(1, expression_col));
        w.type(QStringLiteral("+"));
        QToolButton* function = w.button("CM_Function");
        QVERIFY(function->isEnabled());

        // Filled in while the picker is open and compared after it has closed. A failing QCOMPARE
        // only returns from the function it stands in, so inside the call-back it would leave the
        // dialog open and the test waiting.
        struct seen_picker {
            QString title;
            QString help;
            QString cut_name;                 // a call the name column is too narrow for
            std::vector<QColor> backgrounds;  // catalogue name, catalogue text, heading
            QString last_text;
            QString user_function;
            std::string expression_meanwhile;
        } seen;
        when_modal([&](QWidget* dialog) {
            // Some other dialog is closed so that the click that opened it can return. The fields
            // of seen stay empty then, and the comparisons below fail.
            auto* picker = qobject_cast<ui::e_dialog_list_form_view*>(dialog);
            if (!picker) {
                dialog->close();
                return;
            }
            seen.title = picker->windowTitle();
            seen.help = QString::fromStdString(picker->Help_Item);
            seen.expression_meanwhile = w.sheet.line(1).EXPRESSION;
            QAbstractItemModel& m = *picker->grid()->model();
            // Every call shows whole: its column is as wide as the widest.
            const QFontMetrics metrics(picker->grid()->font());
            // Ends with the last call that is wider than its column, or with an empty string when
            // all of them fit.
            for (int r = 0; r < m.rowCount(); ++r) {
                const QString call = m.data(m.index(r, 0)).toString();
                if (metrics.horizontalAdvance(call) > picker->grid()->columnWidth(0))
                    seen.cut_name = call;
            }
            const int max_row = row_showing(m, 0, QStringLiteral("Max(pattern, from, to)"));
            const int heading = row_showing(m, 1, QStringLiteral("User-defined functions:"));
            // Without both rows there is nothing to pick, and -1 must not be used as a row. The
            // dialog is closed and the empty backgrounds make the test fail.
            if (max_row < 0 || heading < 0) {
                dialog->close();
                return;
            }
            seen.backgrounds = {
                m.data(m.index(max_row, 0), Qt::BackgroundRole).value<QBrush>().color(),
                m.data(m.index(max_row, 1), Qt::BackgroundRole).value<QBrush>().color(),
                m.data(m.index(heading, 0), Qt::BackgroundRole).value<QBrush>().color()};
            seen.user_function = m.data(m.index(heading + 1, 0)).toString();
            seen.last_text = m.data(m.index(m.rowCount() - 1, 1)).toString();
            // Ok takes the current row, so this has to come before the click.
            picker->grid()->setCurrentIndex(m.index(max_row, 0));
            QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("CM_Ok")),
                              Qt::LeftButton);
        });
        // Returns only after the picker has closed, by which time the call-back has filled seen.
        QTest::mouseClick(function, Qt::LeftButton);

        QCOMPARE(seen.title, QStringLiteral("Select a function"));
        QCOMPARE(seen.help, QStringLiteral("Functions. Mortgage calculation sample"));
        QCOMPARE(seen.expression_meanwhile,
                 std::string("1+"));  // kept as typed while the picker is open
        QCOMPARE(seen.cut_name, QString());
        QCOMPARE(seen.backgrounds,
                 (std::vector<QColor>{QColor(233, 255, 255), QColor(255, 255, 233),
                                      QColor(233, 255, 233)}));
        QCOMPARE(seen.user_function, QStringLiteral("UDF_TAX()"));
        QCOMPARE(seen.last_text, QStringLiteral("Create or edit user-defined functions ..."));

        QTRY_VERIFY(w.editing(1, expression_col));
        // The argument names of "Max(pattern, from, to)" are dropped and its commas kept. The
        // caret is at 6, just after "1+Max(", ready for the first argument.
        QCOMPARE(w.editor()->text(), QStringLiteral("1+Max(,,)"));
        QCOMPARE(w.editor()->cursorPosition(), 6);
        QVERIFY(w.modified->count() >= 1);

        // Leaving the cell now counts the whole change.
        w.key(Qt::Key_Tab);
        QCOMPARE(w.sheet.line(1).EXPRESSION, std::string("1+MAX(,,)"));
        // With its arguments empty, MAX finds A's 2 in the line above, and 1 + 2 gives 3.
        QCOMPARE(w.sheet.line(1).RESULT, 3.0);

        // The last row (the function editor's) inserts nothing.
        w.click_cell(1, expression_col);
        QTRY_VERIFY(w.editing(1, expression_col));
        when_modal([](QWidget* dialog) {
            auto* picker = qobject_cast<ui::e_dialog_list_form_view*>(dialog);
            if (!picker) {
                dialog->close();
                return;
            }
            QAbstractItemModel& m = *picker->grid()->model();
            // Return on the last row accepts it as Ok would for a function, but the expression
            // must stay as it was and no further dialog may be open afterwards.
            picker->grid()->setCurrentIndex(m.index(m.rowCount() - 1, 0));
            QTest::keyClick(picker->grid(), Qt::Key_Return);
        });
        QTest::mouseClick(w.button("CM_Function"), Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(w.sheet.line(1).EXPRESSION, std::string("1+MAX(,,)"));

        // Cancel inserts nothing.
        when_modal([](QWidget* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CM_Cancel")),
                              Qt::LeftButton);
        });
        // Calls the view directly instead of clicking the button. It too returns only once the
        // picker has closed.
        w.view->insert_function();
        QCOMPARE(w.sheet.line(1).EXPRESSION, std::string("1+MAX(,,)"));
    }

    void buttons_show_pictures_and_follow_the_current_cell() {
        sheet_window w("A = 1\n");
        // Pairs of object name and expected tool tip. A button that is not found or has no icon is
        // reported by its object name.
        const std::pair<const char*, const char*> tips[] = {
            {"CM_New_Line", "Add a new line with a variable into end of the list"},
            {"CM_Ins_Line", "Insert a new line with a variable after the current line"},
            {"CM_Comments", "Insert a text line"},
            {"CM_If_Else", "Insert IF ... ELSE ... ENDIF construction"},
            {"CM_Move_Up", "Move the current line top. ALT+UP ARROW"},
            {"CM_Delete_Line", "Delete the current line"},
            {"CM_Function", "Insert a function into expression"},
            {"CM_Pub_Var", "Public variables. Create, edit, insert ..."},
        };
        for (const auto& [name, tip] : tips) {
            QToolButton* b = w.button(name);
            QVERIFY2(b, name);
            QCOMPARE(b->toolTip(), QString::fromUtf8(tip));
            QVERIFY2(!b->icon().isNull(), name);
            QVERIFY(b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly);
        }
        w.click_cell(0, comments_col);
        QTRY_VERIFY(w.editing(0, comments_col));
        // Inserting a function or a public variable makes sense only in the expression cell, so
        // these two buttons follow the current column. Move up stays enabled, even on the only
        // line.
        QVERIFY(!w.button("CM_Function")->isEnabled());
        QVERIFY(!w.button("CM_Pub_Var")->isEnabled());
        QVERIFY(w.button("CM_Move_Up")->isEnabled());
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.button("CM_Function")->isEnabled());
        QVERIFY(w.button("CM_Pub_Var")->isEnabled());

        // The header shows the default layout's captions and tool tips.
        QCOMPARE(w.view->model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Expression/Text"));
        QVERIFY(!w.grid().showGrid());
        QVERIFY(w.grid().verticalHeader()->isHidden());
    }

    // Builds a sheet from nothing with keys alone, after the first line has been added by a call.
    void the_grid_works_without_the_mouse() {
        sheet_window w("");
        // The view needs the focus first, as the keys that follow go to the cell editor.
        w.view->setFocus();
        w.view->append_line();  // as the menu would
        QTRY_VERIFY(w.editing(0, expression_col));
        w.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(w.editing(0, name_col));
        w.type(QStringLiteral("price"));
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.type(QStringLiteral("40"));
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.editing(1, expression_col));
        w.type(QStringLiteral("price*1.2"));
        // Enter at the end of the expression adds a third line. It is named C by its place among
        // the variable lines, although the first is already called PRICE.
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.editing(2, expression_col));
        w.key(Qt::Key_Up);
        QTRY_VERIFY(w.editing(1, expression_col));
        w.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(w.editing(1, name_col));
        w.type(QStringLiteral("gross"));
        w.key(Qt::Key_Tab);
        QCOMPARE(w.names(), (names_t{"PRICE", "GROSS", "C"}));
        QCOMPARE(w.sheet.line(1).RESULT, 48.0);
        // Leaving the empty line C with Up is not reported as an error.
        QVERIFY(w.scripted.messages().empty());
    }

    // With real message boxes, a failure found while a cell is left is shown
    // once, and the cell's text is stored.
    void leaving_a_cell_with_a_message_box() {
        // Declared before the window that is given its address, so that it is destroyed after it.
        ui::qt_prompter boxes;
        sheet_window w("A = 1\nB = A*2\n", &boxes);
        int shown = 0;
        QTimer closer;
        // A message box holds up the Tab key call that caused it, so it has to be closed from a
        // timer running in the box's own event loop. Each box closed is counted.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                ++shown;
                box->close();
            }
        });
        // Must be running before the Tab below, or nothing would close the box.
        closer.start(20);
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.key(Qt::Key_Backspace);
        w.type(QStringLiteral("nope"));
        w.key(Qt::Key_Tab);
        QTRY_COMPARE(shown, 1);
        QTRY_COMPARE(w.current(), w.index(0, result_col));  // and Tab went on
        // An expression that fails is still stored, in capitals like a good one, and its line is
        // flagged with ERROR.
        QCOMPARE(w.sheet.line(0).EXPRESSION, std::string("NOPE"));
        QVERIFY(w.sheet.line(0).ERROR);
        QCOMPARE(w.modified->count(), 1);
        closer.stop();
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(sheet_editing_test)
#include "sheet_editing_test.moc"

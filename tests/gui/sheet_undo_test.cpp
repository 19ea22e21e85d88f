// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo, lines as a selection, and copy, cut and paste of lines in
// the sheet's grid, driven with real keys, clicks and the real clipboard.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>

#include "sheet/ui/e_calculator_items_model.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/gui_test.h"
#include "support/sheet_window.h"

using namespace numora;

namespace {

// Each test opens its own window on a short sheet, clicks a cell, waits until its editor is open,
// sends keys and compares the lines, selection or clipboard with what is expected. Two levels of
// undo meet here: the typing in the open editor and the steps of the sheet, and much depends on
// which of them a key reaches. Leaving a cell, by Enter, Tab or a click elsewhere, hands its text
// to the sheet as a step. The waits matter because an editor may open only after the event loop
// has run.
constexpr int name_col = 0;
constexpr int expression_col = 1;
constexpr int result_col = 2;

using testing::sheet_window;

using texts_t = std::vector<std::string>;

// Offers plain text only, without the application's own line format that a copy in the grid adds,
// so a paste has just the text to go by.
void put_on_clipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace

class sheet_undo_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    // Qt Test runs this after each test function, so no test can paste what an earlier one copied.
    void cleanup() { QGuiApplication::clipboard()->clear(); }

    // Enter makes one step of two changes, the new text and the line split off below, and undo and
    // redo move both together.
    void ctrl_z_after_enter_puts_the_old_text_and_the_cursor_back() {
        sheet_window w("A = 1\nB = A*2\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.type(QStringLiteral("+4"));
        w.key(Qt::Key_Return);  // leaves A and splits a new line off below it
        QTRY_VERIFY(w.editing(1, expression_col));
        QCOMPARE(w.expressions(), (texts_t{"1+4", "", "A*2"}));
        // B has moved down to row 2 and is recalculated: (1+4)*2 = 10.
        QCOMPARE(w.sheet.line(2).RESULT, 10.0);

        // The new cell has nothing typed of its own: the sheet's step goes.
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.expressions(), (texts_t{"1", "A*2"}));
        QCOMPARE(w.sheet.line(1).RESULT, 2.0);
        // Undo also reopens the cell where the step began, not the one where the key was pressed.
        QTRY_VERIFY(w.editing(0, expression_col));
        QCOMPARE(w.editor()->text(), QStringLiteral("1"));

        w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.expressions(), (texts_t{"1+4", "", "A*2"}));
        QCOMPARE(w.sheet.line(2).RESULT, 10.0);
        w.key(Qt::Key_Z, Qt::ControlModifier);
        w.key(Qt::Key_Y, Qt::ControlModifier);  // redo as well
        QCOMPARE(w.sheet.size(), std::size_t{3});
    }

    // The key goes to the open editor as long as that has typing to take back, and only then to
    // the sheet.
    void ctrl_z_undoes_the_typing_in_the_cell_first() {
        sheet_window w("A = 1\nB = 2\n");
        w.click_cell(1, expression_col);
        QTRY_VERIFY(w.editing(1, expression_col));
        w.type(QStringLiteral("0"));
        w.key(Qt::Key_Tab);  // B = 20: one step
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.type(QStringLiteral("5"));
        QCOMPARE(w.editor()->text(), QStringLiteral("15"));

        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.editor()->text(), QStringLiteral("1"));
        // Only the editor's text went back: the sheet still holds B = 20.
        QCOMPARE(w.expressions(), (texts_t{"1", "20"}));
        // Nothing left to undo in the cell: the sheet's step.
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.expressions(), (texts_t{"1", "2"}));
        // The cursor follows the undone step from row 0 to B's row.
        QTRY_VERIFY(w.editing(1, expression_col));
    }

    void a_window_shortcut_for_the_same_keys_acts_once() {
        // The Edit menu's entries have window shortcuts for the same keys and
        // run the same command.
        sheet_window w("A = 1\n");
        // Counts the runs that come through the action, to tell them from those the key handling
        // makes itself.
        int triggered = 0;
        auto* undo = new QAction(&w.window);
        undo->setShortcut(QKeySequence::Undo);
        QObject::connect(undo, &QAction::triggered, [&] {
            ++triggered;
            w.view->undo();
        });
        // The shortcut is live only once the action belongs to the window; without this nothing
        // would compete for Ctrl+Z.
        w.window.addAction(undo);
        // Three rounds leave three steps, 1 to 2 to 3 to 4, so a key that acted twice would show
        // as 2 where 3 is expected.
        for (const char* text : {"2", "3", "4"}) {
            w.click_cell(0, expression_col);
            QTRY_VERIFY(w.editing(0, expression_col));
            w.editor()->selectAll();
            w.type(QString::fromLatin1(text));
            w.key(Qt::Key_Tab);
        }
        QCOMPARE(w.sheet.line(0).EXPRESSION, std::string("4"));

        w.click_cell(0, expression_col);  // in the open cell
        QTRY_VERIFY(w.editing(0, expression_col));
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.sheet.line(0).EXPRESSION, std::string("3"));
        // The Result cell opens no editor, so the keyboard goes to the grid itself.
        w.click_cell(0, result_col);  // in the grid, no cell open
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&w.grid()));
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.sheet.line(0).EXPRESSION, std::string("2"));
        // Both keys were handled before the window shortcut could fire.
        QCOMPARE(triggered, 0);
        undo->trigger();  // the menu entry
        QCOMPARE(w.sheet.line(0).EXPRESSION, std::string("1"));
        QCOMPARE(triggered, 1);
    }

    void several_lines_pasted_into_a_cell_become_lines() {
        sheet_window w("A = 1\nB = 2\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.type(QStringLiteral("0"));
        // Mixes both kinds of line ends, lower-case names, plain words and an IF block. The names
        // come out in upper case, and ENDIF becomes a line with an empty expression.
        put_on_clipboard(QStringLiteral("X = a*3\r\nSome words\nIF x > 5\nY = 1\nENDIF\n"));
        w.key(Qt::Key_V, Qt::ControlModifier);
        // The cell keeps what was typed; the lines go below it.
        QCOMPARE(w.expressions(), (texts_t{"10", "A*3", "Some words", "X > 5", "1", "", "2"}));
        QCOMPARE(w.sheet.line(1).VARIABLE, std::string("X"));
        // A is already 10 when the pasted lines are calculated, so X = 10*3 = 30: the typed 0 was
        // stored before the paste.
        QCOMPARE(w.sheet.line(1).RESULT, 30.0);
        // Five lines went in below row 0, so the cursor ends on the last of them, row 5.
        QTRY_VERIFY(w.editing(5, expression_col));
        // One step for the cell and the pasted lines.
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.expressions(), (texts_t{"1", "2"}));

        // One line of text goes into the cell, at the caret.
        w.click_cell(1, expression_col);
        QTRY_VERIFY(w.editing(1, expression_col));
        put_on_clipboard(QStringLiteral("+40"));
        w.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.editor()->text(), QStringLiteral("2+40"));
        QCOMPARE(w.sheet.size(), std::size_t{2});

        // In the grid with no cell open the same.
        w.click_cell(0, result_col);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&w.grid()));
        // The click elsewhere has stored the open cell's text.
        QCOMPARE(w.sheet.line(1).EXPRESSION, std::string("2+40"));
        put_on_clipboard(QStringLiteral("Z = 7\nZZ = Z+1"));
        w.key(Qt::Key_V, Qt::ControlModifier);
        // The lines go in below the current row 0, and the last one counts although no line end
        // follows it; ZZ = 7+1 = 8.
        QCOMPARE(w.expressions(), (texts_t{"1", "7", "Z+1", "2+40"}));
        QCOMPARE(w.sheet.line(2).RESULT, 8.0);
    }

    void the_editors_own_paste_of_several_lines_pastes_lines() {
        // The context menu's Paste, the mouse's selection paste and a drop
        // reach the editor without a key.
        sheet_window w("A = 1\nB = 2\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.type(QStringLiteral("+1"));
        put_on_clipboard(QStringLiteral("X = 5\nY = X+A"));
        // Calls the editor's slot directly, so the handling of Ctrl+V has no part in it.
        w.editor()->paste();
        QTRY_COMPARE(w.sheet.size(), std::size_t{4});
        QCOMPARE(w.expressions(), (texts_t{"1+1", "5", "X+A", "2"}));
        // Y = X+A = 5+2 = 7, which needs the typed +1 to be stored first.
        QCOMPARE(w.sheet.line(2).RESULT, 7.0);
        QVERIFY(std::none_of(w.sheet.lines().begin(), w.sheet.lines().end(), [](const auto& l) {
            return l.EXPRESSION.find('\n') != std::string::npos;
        }));
    }

    void a_join_and_an_indentation_are_undone_with_one_key() {
        sheet_window w("First\nSecond\nA = 1\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.key(Qt::Key_End);
        // Delete at the end of a text pulls up the line below, with two blanks between, and three
        // lines become two.
        w.key(Qt::Key_Delete);  // joins Second
        QCOMPARE(w.editor()->text(), QStringLiteral("First  Second"));
        QCOMPARE(w.sheet.size(), std::size_t{2});
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.expressions(), (texts_t{"First", "Second", "1"}));
        QTRY_VERIFY(w.editing(0, expression_col));
        QCOMPARE(w.editor()->text(), QStringLiteral("First"));

        w.key(Qt::Key_Home);
        w.key(Qt::Key_Tab);  // three blanks in a text line
        QCOMPARE(w.editor()->text(), QStringLiteral("   First"));
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.editor()->text(), QStringLiteral("First"));
        // Still three lines: this key took back the blanks and nothing else.
        QCOMPARE(w.sheet.size(), std::size_t{3});
    }

    void lines_are_selected_with_shift_and_copied_as_text() {
        sheet_window w("Prices\nA\t2\tper kg\nIF A > 1\nB = A*3\nELSE\nB = 0\nENDIF\n");
        w.click_cell(1, expression_col);
        QTRY_VERIFY(w.editing(1, expression_col));
        w.key(Qt::Key_Down, Qt::ShiftModifier);
        w.key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(w.selected_rows(), (std::vector<int>{1, 2, 3}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&w.grid()));  // no cell open
        // The selection shrinks at its moving end; row 1, where it began, stays fixed.
        w.key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(w.selected_rows(), (std::vector<int>{1, 2}));
        w.click_cell(6, name_col, Qt::ShiftModifier);
        QCOMPARE(w.selected_rows(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        // Measured from row 1 again, now upwards, so rows 2 to 6 drop out.
        w.click_cell(0, name_col, Qt::ShiftModifier);
        QCOMPARE(w.selected_rows(), (std::vector<int>{0, 1}));

        w.key(Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        // The plain text is written in the form the sheet reads, and the comment is left out of
        // it.
        QCOMPARE(copied->text(), QStringLiteral("Prices\nA = 2\n"));
        QVERIFY(copied->hasFormat(QStringLiteral("application/x-numora-lines")));
        // Nine fields to a line: name, expression, result, comment and five more, empty here. The
        // heading has neither a name nor a result.
        QCOMPARE(QString::fromUtf8(copied->data(QStringLiteral("text/tab-separated-values"))),
                 QStringLiteral("\tPrices\t\t\t\t\t\t\t\nA\t2\t2\tper kg\t\t\t\t\t\n"));
        QVERIFY(copied->html().contains(QStringLiteral("<td>per kg</td>")));

        // Pasted back, the lines keep their comments.
        w.click_cell(6, expression_col);
        QTRY_VERIFY(w.editing(6, expression_col));
        // Opening a cell ends the old selection; either no row or just the cell's own may remain
        // selected.
        QVERIFY(w.selected_rows().empty() || w.selected_rows() == std::vector<int>{6});
        w.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.sheet.size(), std::size_t{9});
        // The plain text has no "per kg", so the paste must have read a richer format from the
        // clipboard.
        QCOMPARE(w.sheet.line(8).COMMENTS, std::string("per kg"));
        QCOMPARE(w.sheet.line(7).EXPRESSION, std::string("Prices"));
    }

    void selected_lines_are_cut_and_deleted_after_a_question() {
        sheet_window w("A = 1\nB = 2\nC = 3\nD = A+B+C\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.key(Qt::Key_Down, Qt::ShiftModifier);
        // Cutting asks nothing: the only message recorded afterwards concerns D.
        w.key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(w.expressions(), (texts_t{"3", "A+B+C"}));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A = 1\nB = 2\n"));
        QTRY_VERIFY(w.editing(0, expression_col));
        QCOMPARE(w.scripted.lines().size(), std::size_t{1});  // D lost A and B
        // Drops that message, so the comparison at the end sees the two questions alone.
        w.scripted.clear();
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.sheet.size(), std::size_t{4});
        QCOMPARE(w.sheet.line(3).RESULT, 6.0);

        w.click_cell(1, name_col);
        QTRY_VERIFY(w.editing(1, name_col));
        w.key(Qt::Key_Down, Qt::ShiftModifier);
        w.key(Qt::Key_Down, Qt::ShiftModifier);
        // The answer has to be set before the key, since the question comes up while the key is
        // handled.
        w.scripted.answer_no();
        w.key(Qt::Key_Delete);
        QCOMPARE(w.sheet.size(), std::size_t{4});
        w.scripted.answer_yes();
        w.key(Qt::Key_Delete);
        QCOMPARE(w.expressions(), (texts_t{"1"}));
        // The refused question is recorded as well as the accepted one.
        QCOMPARE(w.scripted.lines(), (texts_t{"Confirm !\tDelete the selected lines ?",
                                              "Confirm !\tDelete the selected lines ?"}));
    }

    void ctrl_a_selects_the_cell_text_then_every_line() {
        sheet_window w("A = 12\nB = 2\nC = 3\n");
        w.click_cell(1, expression_col);
        QTRY_VERIFY(w.editing(1, expression_col));
        w.key(Qt::Key_A, Qt::ControlModifier);
        QTRY_VERIFY(w.editing(1, expression_col));
        QCOMPARE(w.editor()->selectedText(), QStringLiteral("2"));
        // The whole text is selected already, so the same key now goes on to all lines.
        w.key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.selected_rows(), (std::vector<int>{0, 1, 2}));
        w.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A = 12\nB = 2\nC = 3\n"));
        // A plain arrow goes back to one line, with its cell open.
        w.key(Qt::Key_Up);
        // The arrow only ends the selection: the cell opened is in row 1 as before, not in the row
        // above.
        QTRY_VERIFY(w.editing(1, expression_col));
        QVERIFY(w.selected_rows().size() <= 1);
    }
};

// The generated main() creates the application object that the windows and the clipboard need.
QTEST_MAIN(sheet_undo_test)
#include "sheet_undo_test.moc"

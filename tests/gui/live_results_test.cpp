// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation window while the user types: the results of the line
// being typed and of those below show before the cell is left, without a
// message; a failing line is boxed once, then marked in the grid and named
// in the status line.
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_model.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calculator_form;

namespace {

constexpr int expression_col = 1;
constexpr int result_col = 2;

}  // namespace

class live_results_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    std::unique_ptr<e_calculator_form> window;

    e_calculator_object& doc() { return window->document(); }
    QTableView& grid() { return window->sheet_view()->grid(); }
    QAbstractItemModel& model() { return *grid().model(); }
    QString result(int row) { return model().index(row, result_col).data().toString(); }
    QString tooltip(int row) {
        return model().index(row, result_col).data(Qt::ToolTipRole).toString();
    }
    QString status_line() {
        return window->findChild<QLabel*>(QStringLiteral("line_message"))->text();
    }
    std::vector<std::string> boxes() { return fx->prompter().lines(); }

    void start(const char* lines) {
        fx = std::make_unique<testing::document_fixture>();
        window = std::make_unique<e_calculator_form>(fx->context());
        QVERIFY(window->Start(std::nullopt));
        doc().Calculation.assign_lines(parse_sheet_text(lines).lines);
        doc().Calculation.calc_line();
        window->resize(900, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // The open cell editor, if it has the keyboard.
    static QLineEdit* editor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    bool editing(int row) {
        return editor() && editor()->parentWidget() == grid().viewport() &&
               grid().currentIndex() == model().index(row, expression_col);
    }
    // Clicks the expression cell of the row, unless it is open already.
    void open_expression(int row) {
        if (editing(row)) return;
        const QRect r = grid().visualRect(model().index(row, expression_col));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, r.center());
        QTRY_VERIFY(editing(row));
    }
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    static void type(const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    void cleanup() {
        window.reset();
        fx.reset();
    }

    void results_show_while_typing() {
        start("A = 2\nB = A*3\nC = B+1\n");
        open_expression(0);
        key(Qt::Key_Backspace);
        type("5");
        QTRY_COMPARE(result(1), QStringLiteral("15"));
        QCOMPARE(result(2), QStringLiteral("16"));
        // The cell stays open with its text and caret; nothing is stored.
        QVERIFY(editing(0));
        QCOMPARE(editor()->text(), QStringLiteral("5"));
        QCOMPARE(editor()->cursorPosition(), 1);
        QCOMPARE(doc().Calculation.line(0).EXPRESSION, std::string("2"));
        QVERIFY(!doc().Modified);

        // A half-typed expression fails without a box; the status line says why.
        type("+");
        QTRY_VERIFY(!status_line().isEmpty());
        QVERIFY(boxes().empty());
        key(Qt::Key_Backspace);
        QTRY_VERIFY(status_line().isEmpty());

        // Leaving stores it, as ever.
        key(Qt::Key_Tab);
        QCOMPARE(doc().Calculation.line(0).EXPRESSION, std::string("5"));
        QCOMPARE(result(2), QStringLiteral("16"));
        QVERIFY(doc().Modified);
        QVERIFY(boxes().empty());
    }

    void esc_takes_back_the_typed_results() {
        start("A = 2\nB = A*3\n");
        open_expression(0);
        type("0");
        QTRY_COMPARE(result(1), QStringLiteral("60"));
        key(Qt::Key_Escape);
        QTRY_COMPARE(result(1), QStringLiteral("6"));
        QCOMPARE(doc().Calculation.line(0).EXPRESSION, std::string("2"));
        QVERIFY(!doc().Modified);
    }

    void a_failing_line_is_boxed_once_then_marked() {
        start("A = 1\nB = 1\nC = A\n");
        const std::string message =
            "Line 2 - syntax error (NOPE+1) ! Variable 'NOPE' is not found. (12)";
        open_expression(1);
        key(Qt::Key_Backspace);
        type("nope+1");
        key(Qt::Key_Down);
        QCOMPARE(boxes(), std::vector<std::string>{"!\t" + message});
        QCOMPARE(tooltip(1), QString::fromStdString(message));
        QCOMPARE(result(1), QString());

        // The status line names the current line's failure only.
        QTRY_VERIFY(editing(2));
        QCOMPARE(status_line(), QString());
        key(Qt::Key_Up);
        QTRY_VERIFY(editing(1));
        QCOMPARE(status_line(), QString::fromStdString(message));

        // Another line changes and the sheet is recalculated: no box again.
        fx->prompter().clear();
        open_expression(0);
        key(Qt::Key_Backspace);
        type("7");
        key(Qt::Key_Tab);
        QCOMPARE(result(2), QStringLiteral("7"));
        QVERIFY(boxes().empty());
        QCOMPARE(tooltip(1), QString::fromStdString(message));

        // Its own expression changed: a new failure, boxed.
        open_expression(1);
        type("0");
        key(Qt::Key_Tab);
        QCOMPARE(boxes().size(), std::size_t{1});
        QVERIFY(boxes().front().find("(NOPE+10)") != std::string::npos);
    }
};

QTEST_MAIN(live_results_test)
#include "live_results_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's sheet commands UNDO, REDO, COPY, CUT, PASTE and
// SELECT_ALL, and the keys beside a window shortcut for the same command.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>

#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calculator_form;

// Types into the sheet through whichever widget has the focus and checks the line count, the
// modified flag and the clipboard after each command. start leaves the first cell open for typing,
// and enter relies on that: it types into the focused cell, and Return moves on to the next. Undo
// is reached by three routes, the key in the cell, the document's Menu_Selected and a window
// action, and each must take back exactly one step.
class calculation_window_undo_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    std::unique_ptr<e_calculator_form> window;

    e_calculator_object& doc() { return window->document(); }
    e_calculator_items& sheet() { return doc().Calculation; }
    QTableView& grid() { return *window->findChild<QTableView*>(QStringLiteral("Grid")); }
    // Null when the focus is nowhere or on something other than a line edit, so callers can poll
    // it.
    static QLineEdit* editor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    // Needs a focused widget; the key goes to the open cell because that is where the focus is.
    static void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), modifiers);
    }

    void start() {
        fx = std::make_unique<testing::document_fixture>();
        window = std::make_unique<e_calculator_form>(fx->context());
        QVERIFY(window->Start(std::nullopt));
        window->resize(760, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        // A cell editor is a child of the grid's viewport, so this tells it from the name box,
        // also a line edit. The cell opens without a click.
        QTRY_VERIFY(editor() && editor()->parentWidget() == grid().viewport());
    }
    // Types into the open cell and goes on with Enter.
    void enter(const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        key(Qt::Key_Return);
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    void cleanup() {
        window.reset();
        fx.reset();
        // The clipboard outlives the window, so text copied in one test would otherwise reach the
        // next.
        QGuiApplication::clipboard()->clear();
    }

    void the_commands_and_the_keys_each_undo_one_step() {
        start();
        for (const char* id : {"UNDO", "REDO", "CUT", "COPY", "PASTE", "SELECT_ALL"})
            QVERIFY2(doc().has_command(id), id);
        // A window shortcut for Ctrl+Z, as the Edit menu's entry has.
        auto* undo = new QAction(window.get());
        undo->setShortcut(QKeySequence::Undo);
        // Counts how often the window action runs, to tell it apart from the cell's own handling
        // of the key.
        int triggered = 0;
        connect(undo, &QAction::triggered, this, [&] {
            ++triggered;
            doc().Menu_Selected("UNDO");
        });
        window->addAction(undo);

        QCOMPARE(sheet().current(), std::size_t{1});  // line A of the new calculation
        enter(QStringLiteral("1"));
        enter(QStringLiteral("2"));
        enter(QStringLiteral("3"));
        // Each Return on the last line appended one: 2 + 3 = 5.
        QCOMPARE(sheet().size(), std::size_t{5});
        QVERIFY(doc().Modified);

        key(Qt::Key_Z, Qt::ControlModifier);  // in the open cell of the last line
        QCOMPARE(sheet().size(), std::size_t{4});
        // The open cell used Ctrl+Z itself. Had the shortcut fired as well, one key press would
        // have undone two steps.
        QCOMPARE(triggered, 0);
        doc().Menu_Selected("UNDO");
        QCOMPARE(sheet().size(), std::size_t{3});
        undo->trigger();
        QCOMPARE(sheet().size(), std::size_t{2});
        QCOMPARE(sheet().line(1).EXPRESSION, std::string());
        // With every step taken back the document counts as unchanged again, and Save goes off
        // with it.
        QVERIFY(!doc().Modified);
        QVERIFY(!doc().CM_Save.enabled);

        doc().Menu_Selected("REDO");
        QCOMPARE(sheet().size(), std::size_t{3});
        QCOMPARE(sheet().line(1).EXPRESSION, std::string("1"));
        QVERIFY(doc().Modified);
    }

    void copy_and_paste_through_the_commands() {
        start();
        enter(QStringLiteral("7"));
        doc().Menu_Selected("SELECT_ALL");
        doc().Menu_Selected("COPY");
        // All three lines are copied as text, including the last one, which has no expression yet.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Beginning of calculation\nA = 7\nB =\n"));
        doc().Menu_Selected("PASTE");
        // Pasting adds to the selected lines and does not replace them: 3 + 3 = 6.
        QCOMPARE(sheet().size(), std::size_t{6});
        doc().Menu_Selected("UNDO");
        // The whole paste is a single step, so one undo removes all three lines.
        QCOMPARE(sheet().size(), std::size_t{3});
    }
};

QTEST_MAIN(calculation_window_undo_test)
#include "calculation_window_undo_test.moc"

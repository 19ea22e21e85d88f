// SPDX-License-Identifier: GPL-3.0-or-later
// The drawer of operator buttons under the sheet's grid, driven with real
// clicks and mouse moves: its buttons act on the open expression cell
// without taking the keyboard from it, it shows while that cell has the
// focus, and it slides down to its strip and up again.
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "sheet/ui/e_calculator_items_view.h"
#include "sheet/ui/e_calculator_panel.h"
#include "support/gui_test.h"
#include "support/sheet_window.h"

using namespace numora;

namespace {

constexpr int expression_col = 1;
constexpr int comments_col = 3;

using testing::sheet_window;

ui::e_calculator_panel& panel(sheet_window& w) {
    return w.view->panel();
}

// Clicks a button of the drawer, which must be there to be clicked.
void press(sheet_window& w, const char* name) {
    QToolButton* b = panel(w).button(name);
    QVERIFY2(b, name);
    // The drawer comes once the cell has the keyboard.
    QTRY_VERIFY2(b->isVisible(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The colour a button is drawn in, away from its label and its frame.
QColor face_of(QToolButton* b) {
    const QImage image = b->grab().toImage();
    return image.pixelColor(4, image.height() / 2);
}

// The drawer's top in the sheet and the grid's bottom meet.
bool grid_reaches_drawer(sheet_window& w) {
    return w.grid().geometry().bottom() + 1 == panel(w).geometry().top();
}

}  // namespace

class drawer_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    // The mouse starts away from every window: where the last test left it,
    // it could be over the drawer of the next.
    void init() { QCursor::setPos(QPoint(5000, 5000)); }

    void the_buttons_type_into_the_open_expression_cell_at_its_caret() {
        sheet_window w("A = \nB = 2\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        QLineEdit* cell = w.editor();
        for (const char* name : {"Button_1", "Button_Plus", "Button_2"}) press(w, name);
        QCOMPARE(cell->text(), QStringLiteral("1+2"));
        QCOMPARE(cell->cursorPosition(), 3);
        // The keyboard never left the cell, and the document knows.
        QCOMPARE(QApplication::focusWidget(), cell);
        QVERIFY(w.modified->count() >= 1);
        // Back two characters and in goes a parenthesis; BackSpace takes it out.
        press(w, "Button_Left");
        press(w, "Button_Left");
        press(w, "Button_Open");
        QCOMPARE(cell->text(), QStringLiteral("1(+2"));
        QCOMPARE(cell->cursorPosition(), 2);
        press(w, "Button_BackSpace");
        QCOMPARE(cell->text(), QStringLiteral("1+2"));
        QCOMPARE(cell->cursorPosition(), 1);
        // The cell's own undo takes a button back, one click at a time.
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell->text(), QStringLiteral("1(+2"));
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell->text(), QStringLiteral("1+2"));
        QCOMPARE(QApplication::focusWidget(), cell);
        // What the buttons typed is left like typing: in capitals, computed.
        w.key(Qt::Key_Tab);
        QCOMPARE(w.sheet.line(0).EXPRESSION, std::string("1+2"));
        QCOMPARE(w.sheet.line(0).RESULT, 3.0);
        // Typed text stays: the keys and the buttons write into one text.
        w.click_cell(1, expression_col);
        QTRY_VERIFY(w.editing(1, expression_col));
        w.key(Qt::Key_End);
        w.type(QStringLiteral("*a"));
        press(w, "Button_7");
        QCOMPARE(w.editor()->text(), QStringLiteral("2*a7"));
    }

    void the_caret_stops_at_the_start_and_before_trailing_blanks() {
        sheet_window w("A = 12\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        QLineEdit* cell = w.editor();
        w.key(Qt::Key_Home);
        press(w, "Button_Left");
        QCOMPARE(cell->cursorPosition(), 0);
        press(w, "Button_Right");
        press(w, "Button_Right");
        QCOMPARE(cell->cursorPosition(), 2);
        w.type(QStringLiteral("  "));
        w.key(Qt::Key_Left);
        w.key(Qt::Key_Left);
        press(w, "Button_Right");
        QCOMPARE(cell->cursorPosition(), 2);
        QCOMPARE(cell->text(), QStringLiteral("12  "));
        w.key(Qt::Key_Home);
        press(w, "Button_BackSpace");
        QCOMPARE(cell->text(), QStringLiteral("12  "));
        QCOMPARE(QApplication::focusWidget(), cell);
    }

    void the_enter_button_splits_a_text_line_and_leaves_a_named_line_alone() {
        sheet_window w("Price list\nA = 1+2\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.key(Qt::Key_Home);
        for (int i = 0; i < 5; ++i) press(w, "Button_Right");
        press(w, "Button_Enter");
        QCOMPARE(w.names(), (std::vector<std::string>{"", "", "A"}));
        QCOMPARE(w.expressions(), (std::vector<std::string>{"Price", " list", "1+2"}));
        QTRY_VERIFY(w.editing(1, expression_col));
        QVERIFY(panel(w).isVisible());

        // With text after the caret a named line stays as it is, open.
        w.click_cell(2, expression_col);
        QTRY_VERIFY(w.editing(2, expression_col));
        QLineEdit* cell = w.editor();
        w.key(Qt::Key_Home);
        press(w, "Button_Right");
        press(w, "Button_Enter");
        QCOMPARE(w.sheet.size(), std::size_t{3});
        QVERIFY(w.editing(2, expression_col));
        QCOMPARE(w.editor(), cell);
        QCOMPARE(cell->text(), QStringLiteral("1+2"));
        QCOMPARE(cell->cursorPosition(), 1);
        // At its end a new named line comes below, and the whole is one step.
        w.key(Qt::Key_End);
        press(w, "Button_Enter");
        QCOMPARE(w.names(), (std::vector<std::string>{"", "", "A", "B"}));
        QTRY_VERIFY(w.editing(3, expression_col));
        w.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.names(), (std::vector<std::string>{"", "", "A"}));
    }

    void the_names_menu_offers_the_lines_above_and_puts_the_pick_at_the_caret() {
        sheet_window w("PRICE = 10\nHeading\nTAX = 0.2\nQTY = 3\nT = PRICE*QTY\n");
        w.click_cell(4, expression_col);
        QTRY_VERIFY(w.editing(4, expression_col));
        QLineEdit* cell = w.editor();
        w.key(Qt::Key_Home);
        for (int i = 0; i < 6; ++i) press(w, "Button_Right");
        QStringList offered;
        auto shown = testing::when_popup<QMenu>(&w.window, [&](QMenu& menu) {
            for (QAction* a : menu.actions()) offered << a->text();
            menu.setActiveAction(menu.actions().at(1));
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        press(w, "Button_AB");
        QTRY_VERIFY(*shown);
        QCOMPARE(offered, (QStringList{"PRICE", "TAX", "QTY"}));
        QTRY_COMPARE(cell->text(), QStringLiteral("PRICE*TAXQTY"));
        QCOMPARE(cell->cursorPosition(), 9);
        QTRY_COMPARE(QApplication::focusWidget(), cell);

        // On the first line there is nothing to offer and no menu opens.
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        auto none = testing::when_popup<QMenu>(&w.window, [](QMenu& menu) { menu.close(); });
        press(w, "Button_AB");
        QVERIFY(!*none);
        QCOMPARE(w.editor()->text(), QStringLiteral("10"));
    }

    void the_drawer_shows_while_the_expression_cell_has_the_focus() {
        sheet_window w("A = 1\nB = 2\n");
        w.click_cell(0, 0);
        QTRY_VERIFY(w.editing(0, 0));
        QVERIFY(!panel(w).isVisible());
        QCOMPARE(w.grid().height(), w.view->height());

        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        QTRY_VERIFY(panel(w).isVisible());
        QVERIFY(panel(w)._visible());  // it starts slid up
        QCOMPARE(panel(w).geometry().bottom() + 1, w.view->height());
        QCOMPARE(panel(w).width(), w.view->width());
        QVERIFY(grid_reaches_drawer(w));
        // From one expression cell to the next it stays.
        w.key(Qt::Key_Down);
        QTRY_VERIFY(w.editing(1, expression_col));
        QVERIFY(panel(w).isVisible());
        QVERIFY(panel(w)._visible());

        // To the comments it slides down, and is gone with the cell.
        w.click_cell(1, comments_col);
        QTRY_VERIFY(w.editing(1, comments_col));
        QTRY_VERIFY(!panel(w).isVisible());
        QVERIFY(!panel(w)._visible());
        QCOMPARE(w.grid().height(), w.view->height());
        // Back in the expression cell only its strip shows.
        w.click_cell(1, expression_col);
        QTRY_VERIFY(w.editing(1, expression_col));
        QTRY_VERIFY(panel(w).isVisible());
        QCOMPARE(panel(w).shown_height(), 3);
        QCOMPARE(w.grid().height(), w.view->height() - 3);
        QVERIFY(grid_reaches_drawer(w));
    }

    void the_mouse_slides_the_drawer_up_and_down() {
        sheet_window w("A = 1\nB = 2\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        QTRY_VERIFY(panel(w).isVisible());
        const int full = panel(w).drawer_height();
        QCOMPARE(w.grid().height(), w.view->height() - full);
        QTest::mouseMove(panel(w).button("Button_5"));
        QTest::mouseMove(w.grid().viewport(), QPoint(20, 20));
        QTRY_VERIFY(!panel(w)._visible());
        QTRY_COMPARE(w.grid().height(), w.view->height() - 3);
        QVERIFY(grid_reaches_drawer(w));

        // Touching the strip slides it up again, the grid following.
        QTest::mouseMove(w.view, QPoint(w.view->width() / 2, w.view->height() - 2));
        QTRY_VERIFY(panel(w)._visible());
        QTRY_COMPARE(w.grid().height(), w.view->height() - full);
        QVERIFY(grid_reaches_drawer(w));
        QCOMPARE(QApplication::focusWidget(), w.editor());
        QVERIFY(w.editing(0, expression_col));
    }

    void the_labels_are_light_cyan_and_white_under_the_mouse() {
        sheet_window w("A = 1\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(panel(w).isVisible());
        QToolButton* seven = panel(w).button("Button_7");
        QCOMPARE(face_of(seven), QColor(128, 255, 255));
        QTest::mouseMove(seven);
        QTRY_COMPARE(face_of(seven), QColor(255, 255, 255));
        QCOMPARE(panel(w).button("Button_Left")->toolTip(), QStringLiteral("Step left"));
        QCOMPARE(panel(w).button("Button_Enter")->toolTip(), QStringLiteral("Enter"));
    }

    void a_right_click_in_the_expression_cell_opens_the_drawer_at_the_mouse() {
        sheet_window w("A = 1\nB = 2\nC = 3\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(panel(w).isVisible());
        w.click_cell(0, comments_col);
        QTRY_VERIFY(!panel(w).isVisible());
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        QTRY_VERIFY(panel(w).isVisible());
        QCOMPARE(panel(w).shown_height(), 3);
        QLineEdit* cell = w.editor();
        const QPoint at(10, cell->height() / 2);
        QTest::mouseClick(cell, Qt::RightButton, {}, at);
        QVERIFY(panel(w)._visible());
        const int mouse_y = cell->mapTo(w.view, at).y();
        QCOMPARE(panel(w).geometry().top(), mouse_y + 10);
        QCOMPARE(panel(w).geometry().bottom() + 1, w.view->height());
        QVERIFY(grid_reaches_drawer(w));
        // Taller than it needs, it keeps its buttons together at its top.
        QVERIFY(panel(w).height() > panel(w).drawer_height());
        QVERIFY(panel(w).button("Button_Enter")->geometry().bottom() < panel(w).drawer_height());
        // No shortcut menu over it, and the cell keeps the keyboard.
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(QApplication::focusWidget(), cell);
    }

    void without_a_current_line_the_drawer_does_not_slide_up() {
        sheet_window w("");
        w.view->show_panel();
        QVERIFY(!panel(w)._visible());
        w.view->show_panel();
        QVERIFY(!panel(w)._visible());
    }
};

QTEST_MAIN(drawer_test)
#include "drawer_test.moc"

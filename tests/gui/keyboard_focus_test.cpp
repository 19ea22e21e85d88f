// SPDX-License-Identifier: GPL-3.0-or-later
// Where the keyboard is in the main window: after a command from a menu or a
// button, after a dialog, after a message box raised while a cell is left
// and after a calculation was opened from the explorer, typing goes into the
// sheet's current cell. The style box changes the layout only on a choice
// from its open list.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>

#include "_hollin/HollinProc/ui/qt_prompter.h"
#include "_hollin/es_explorer/ui/e_fixedstru_explorer_grid_view.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/e_calc_explorer_view.h"
#include "documents/ui/e_calc_properties_view.h"
#include "documents/ui/e_calculator_object_view.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_buttons.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calc_explorer_view;
using numora::ui::e_calc_properties_view;
using numora::ui::e_calculator_form;

class keyboard_focus_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    // With real message boxes the window works on a context of its own.
    std::unique_ptr<ui::qt_prompter> boxes;
    std::unique_ptr<app_context> boxes_context;
    // Answers every box with its key, as the user would, and keeps its text.
    std::unique_ptr<QTimer> box_closer;
    Qt::Key box_answer = Qt::Key_Return;
    QStringList box_texts;
    std::unique_ptr<e_calculator_form> window;

    e_calculator_object& doc() { return window->document(); }
    QLineEdit* name_box() { return window->document_view()->name_box(); }
    QComboBox* style_box() { return window->document_view()->style_box(); }
    QTableView& grid() { return window->sheet_view()->grid(); }

    void start(bool real_boxes = false, std::optional<double> style = std::nullopt) {
        fx = std::make_unique<testing::document_fixture>();
        const app_context* context = &fx->context();
        if (real_boxes) {
            boxes = std::make_unique<ui::qt_prompter>();
            boxes_context = std::make_unique<app_context>(
                app_context{*boxes, fx->registry(), fx->time(), fx->launcher(), NUMORA_SOURCE_DIR});
            context = boxes_context.get();
            box_closer = std::make_unique<QTimer>();
            box_closer->setInterval(10);
            connect(box_closer.get(), &QTimer::timeout, this, [this] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible()) return;
                box_texts << box->text();
                QTest::keyClick(box, box_answer);
            });
            box_closer->start();
        }
        window = std::make_unique<e_calculator_form>(*context);
        QVERIFY(window->Start(style));
        window->resize(760, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_VERIFY(keyboard_in_sheet());
    }
    // The window manager gives the window the keyboard back once the window
    // over it has gone.
    void activate() {
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window.get()));
    }
    // The keyboard is in a cell of the sheet that is open for typing.
    bool typing_in_sheet() {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && editor->parentWidget() == grid().viewport();
    }
    // The keyboard is in the sheet: in its open cell, or on its current cell
    // when that one can not be typed into (the result).
    bool keyboard_in_sheet() { return typing_in_sheet() || QApplication::focusWidget() == &grid(); }
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }
    // A few lines, named, as the user would have typed them.
    void write(const QString& name, const char* text = "Costs\nA = 120\nB = A*3\n") {
        doc().Calculation.assign_lines(parse_sheet_text(text).lines);
        doc().Calculation.calc_line();
        doc().Set_Modified();
        QTest::mouseClick(name_box(), Qt::LeftButton);
        QTRY_VERIFY(name_box()->hasFocus());
        name_box()->selectAll();
        QTest::keyClicks(name_box(), name);
    }
    // Stores the calculation as "Save calculation" would.
    void store(const char* name) {
        doc().Calculation.assign_lines(parse_sheet_text("A = 120\nB = A*3\n").lines);
        doc().Calculation.calc_line();
        doc().Name_.Value = name;
        QVERIFY(doc().Store());
        doc().properties_stored();
        window->document_view()->refresh();
    }
    // Opens the menu pad with its access key and clicks the entry.
    void choose_from_menu(char pad_key, const char* pad, const char* id) {
        QTest::keyClick(window.get(), static_cast<Qt::Key>(pad_key), Qt::AltModifier);
        auto* menu = window->findChild<QMenu*>(QString::fromLatin1(pad));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QAction* a = window->findChild<QAction*>(QString::fromLatin1(id));
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }
    // The letter typed after the command lands in the cell: the style and
    // the document's state stay as they were.
    void check_typing_goes_into_the_sheet() {
        QTRY_VERIFY(typing_in_sheet());
        const bool modified = doc().Modified;
        const std::string ident = doc().Calculation.Ident();
        type(QStringLiteral("c"));
        QVERIFY(typing_in_sheet());
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text().endsWith('c'));
        QCOMPARE(doc().Cb_Style, 1);
        QCOMPARE(doc().Modified, modified);
        QCOMPARE(doc().Calculation.Ident(), ident);
    }
    e_calc_explorer_view* open_explorer() {
        testing::click(window.get(), "CM_Open");
        auto* e = window->findChild<e_calc_explorer_view*>();
        // A tool window counts as active with its owner: wait for the
        // keyboard itself.
        if (!e || !QTest::qWaitFor([e] { return QApplication::activeWindow() == e; }))
            return nullptr;
        return e;
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    void cleanup() {
        // The cell still open is left while its boxes can be answered, not
        // while the window is being taken apart.
        if (window && box_closer) window->commit_edits();
        window.reset();
        box_closer.reset();
        box_texts.clear();
        box_answer = Qt::Key_Return;
        boxes_context.reset();
        boxes.reset();
        fx.reset();
    }

    // Save goes through the properties dialog; its "Save calculation" left
    // the keyboard on the style box, where "c" chose the calorie layout.
    void after_save_typing_goes_into_the_sheet_data() {
        QTest::addColumn<bool>("from_menu");
        QTest::newRow("the Save button") << false;
        QTest::newRow("Calculation > Save") << true;
    }
    void after_save_typing_goes_into_the_sheet() {
        QFETCH(bool, from_menu);
        start();
        write(QStringLiteral("Trip"));
        auto saved = testing::when_shown<e_calc_properties_view>(
            window.get(), [](e_calc_properties_view& d) { testing::click(&d, "CM_Save"); });
        if (from_menu)
            choose_from_menu('C', "pad_Calculation", "SAVE");
        else
            testing::click(window.get(), "CM_Save");
        QTRY_VERIFY(*saved);
        QTRY_VERIFY(!window->properties_view()->isVisible());
        QVERIFY(!doc().Modified);
        activate();
        check_typing_goes_into_the_sheet();
    }

    // Every other command of the menus and buttons ends with the keyboard in
    // the sheet as well, whatever had it before.
    void after_a_command_typing_goes_into_the_sheet_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("New button") << QStringLiteral("CM_New");
        QTest::newRow("Calculation > New") << QStringLiteral("NEW");
        QTest::newRow("Properties button") << QStringLiteral("CM_Properties");
        QTest::newRow("Calculation > Properties...") << QStringLiteral("PROPERTIES");
        QTest::newRow("Calculation > Delete...") << QStringLiteral("DELETE");
        QTest::newRow("Items > Move line up") << QStringLiteral("MOVE_LINE_UP");
        QTest::newRow("Items > Delete line") << QStringLiteral("DELETE_LINE");
        QTest::newRow("Items > Append variable line") << QStringLiteral("APPEND_VAR");
    }
    void after_a_command_typing_goes_into_the_sheet() {
        QFETCH(QString, command);
        start();
        store("Kept");
        // The keyboard is elsewhere when the command is chosen.
        style_box()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(style_box()->hasFocus());
        if (command == QStringLiteral("CM_Properties") || command == QStringLiteral("PROPERTIES")) {
            testing::when_shown<e_calc_properties_view>(
                window.get(), [](e_calc_properties_view& d) { testing::click(&d, "CM_Close"); });
        }
        if (command == QStringLiteral("DELETE") || command == QStringLiteral("DELETE_LINE"))
            fx->prompter().answer_yes();
        if (command.startsWith(QStringLiteral("CM_"))) {
            testing::click(window.get(), command.toLatin1().constData());
        } else {
            const bool items =
                command.contains(QStringLiteral("LINE")) || command == QStringLiteral("APPEND_VAR");
            choose_from_menu(items ? 'I' : 'C', items ? "pad_Items" : "pad_Calculation",
                             command.toLatin1().constData());
        }
        activate();
        check_typing_goes_into_the_sheet();
    }

    // A menu opened with its access key and closed with Esc gives the
    // keyboard back to the cell, which kept what was typed: the cell was
    // left when the menu bar took the keyboard, and the keyboard then had
    // nowhere to go back to.
    void a_menu_closed_with_esc_gives_the_cell_its_keyboard_back() {
        start();
        type(QStringLiteral("12"));
        QTest::keyClick(window.get(), Qt::Key_H, Qt::AltModifier);
        auto* pad = window->findChild<QMenu*>(QStringLiteral("pad_Help"));
        QVERIFY(pad);
        QTRY_VERIFY(pad->isVisible());
        QTest::keyClick(pad, Qt::Key_Escape);  // the pad
        QTRY_VERIFY(!pad->isVisible());
        key(Qt::Key_Escape);  // the menu bar
        QTRY_VERIFY(typing_in_sheet());
        type(QStringLiteral("3"));
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(),
                 QStringLiteral("123"));
        QVERIFY(!doc().Modified);
    }

    // Save without a name puts the keyboard into the name box on purpose,
    // and it stays there after the warning.
    void save_without_a_name_leaves_the_keyboard_in_the_name_box() {
        start();
        doc().Set_Modified();
        testing::click(window.get(), "CM_Save");
        QCOMPARE(fx->prompter().lines(),
                 std::vector<std::string>{"Sorry !\tCan not save a calculation without name !"});
        activate();
        QTRY_VERIFY(name_box()->hasFocus());
        QTest::qWait(50);
        QVERIFY(name_box()->hasFocus());
    }

    // In the calorie layout a name that no calculation has is asked about;
    // No keeps the keyboard in the name box, with its old value, although a
    // message box was shown.
    void a_refused_name_keeps_the_keyboard_in_the_name_box() {
        start(true, 2);
        store("LUNCH");
        doc()._CM_New();
        window->document_view()->refresh();
        box_answer = Qt::Key_Escape;  // No
        QTest::mouseClick(name_box(), Qt::LeftButton);
        QTRY_VERIFY(name_box()->hasFocus());
        QTest::keyClicks(name_box(), QStringLiteral("supper"));
        QTest::keyClick(name_box(), Qt::Key_Tab);
        QTRY_COMPARE(box_texts, QStringList{QStringLiteral(
                                    "This name is not found in previous calculations ! Is SUPPER "
                                    "a new name ?")});
        activate();
        QTRY_VERIFY(name_box()->hasFocus());
        QTest::qWait(50);
        QVERIFY(name_box()->hasFocus());
        QCOMPARE(name_box()->text(), QString());
    }

    // The style box chooses only from its open list: keys on the closed box
    // (a letter, the arrows, the wheel) leave the layout and the document
    // alone.
    void the_style_box_changes_only_on_a_choice_from_its_list_data() {
        QTest::addColumn<QString>("keys");
        QTest::newRow("the letter c") << QStringLiteral("c");
        QTest::newRow("Down") << QStringLiteral("down");
        QTest::newRow("End") << QStringLiteral("end");
        QTest::newRow("Page down") << QStringLiteral("pagedown");
        QTest::newRow("the wheel") << QStringLiteral("wheel");
    }
    void the_style_box_changes_only_on_a_choice_from_its_list() {
        QFETCH(QString, keys);
        start();
        QTest::keyClick(window.get(), Qt::Key_Y, Qt::AltModifier);  // St&yle
        QTRY_VERIFY(style_box()->hasFocus());
        if (keys == QStringLiteral("c"))
            QTest::keyClicks(style_box(), QStringLiteral("c"));
        else if (keys == QStringLiteral("down"))
            QTest::keyClick(style_box(), Qt::Key_Down);
        else if (keys == QStringLiteral("end"))
            QTest::keyClick(style_box(), Qt::Key_End);
        else if (keys == QStringLiteral("pagedown"))
            QTest::keyClick(style_box(), Qt::Key_PageDown);
        else {
            const QPoint at = style_box()->rect().center();
            QWheelEvent wheel(at, style_box()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(style_box(), &wheel);
        }
        QCOMPARE(style_box()->currentIndex(), 0);
        QCOMPARE(doc().Cb_Style, 1);
        QVERIFY(!doc().Modified);
        QVERIFY(style_box()->hasFocus());
    }

    // The list opens with Alt+Down, F4 or Space; Return on it, or a click on
    // an entry, chooses. The keyboard then goes back to the sheet.
    void a_choice_from_the_open_style_list_changes_the_layout_data() {
        QTest::addColumn<int>("open_key");
        QTest::addColumn<bool>("click");
        QTest::newRow("Alt+Down, Down, Return") << int(Qt::Key_Down) << false;
        QTest::newRow("F4, Down, Return") << int(Qt::Key_F4) << false;
        QTest::newRow("Space, a click on the entry") << int(Qt::Key_Space) << true;
    }
    void a_choice_from_the_open_style_list_changes_the_layout() {
        QFETCH(int, open_key);
        QFETCH(bool, click);
        start();
        QTest::keyClick(window.get(), Qt::Key_Y, Qt::AltModifier);
        QTRY_VERIFY(style_box()->hasFocus());
        QTest::keyClick(style_box(), static_cast<Qt::Key>(open_key),
                        open_key == Qt::Key_Down ? Qt::AltModifier : Qt::NoModifier);
        QAbstractItemView* list = style_box()->view();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(doc().Cb_Style, 1);
        if (click) {
            const QRect entry = list->visualRect(list->model()->index(1, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
        } else {
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(doc().Cb_Style, 1);  // moving in the open list chooses nothing yet
            QTest::keyClick(list, Qt::Key_Return);
        }
        QTRY_COMPARE(doc().Cb_Style, 2);
        QVERIFY(doc().Modified);
        QCOMPARE(window->windowTitle(), QStringLiteral("Calorie calculation"));
        // The calorie layout starts without lines: the grid itself has the
        // keyboard.
        activate();
        QTRY_VERIFY(keyboard_in_sheet());
    }

    // Enter in the explorer's list, or "Open document", loads the chosen
    // calculation: its window is active and typing goes into its sheet.
    void opening_from_the_explorer_gives_the_sheet_the_keyboard_data() {
        QTest::addColumn<bool>("enter");
        QTest::newRow("Enter in the list") << true;
        QTest::newRow("Open document") << false;
    }
    void opening_from_the_explorer_gives_the_sheet_the_keyboard() {
        QFETCH(bool, enter);
        start();
        store("Rent");
        doc()._CM_New();
        e_calc_explorer_view* e = open_explorer();
        QVERIFY(e);
        ui::es_grid_view* folder = e->explorer_view()->folder();
        if (enter) {
            QTest::mouseClick(folder->viewport(), Qt::LeftButton, {},
                              folder->visualRect(folder->model()->index(0, 0)).center());
            QTRY_VERIFY(folder->hasFocus());
            QTest::keyClick(folder, Qt::Key_Return);
        } else {
            testing::click(e, "CM_Modify");
        }
        QTRY_VERIFY(!e->isVisible());
        QCOMPARE(doc().Name_.Value, std::string("Rent"));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window.get()));
        check_typing_goes_into_the_sheet();
    }

    // A question asked over the explorer ("Save changes ?", cancelled) gives
    // the keyboard back to the explorer, not to the window under it.
    void a_box_over_the_explorer_gives_it_the_keyboard_back() {
        start(true);
        store("Rent");
        doc().Set_Modified();
        box_answer = Qt::Key_Escape;  // Cancel
        e_calc_explorer_view* e = open_explorer();
        QVERIFY(e);
        testing::click(e, "CM_Modify");
        QTRY_COMPARE(box_texts, QStringList{QStringLiteral("Save changes ?")});
        QVERIFY(e->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(e));
        QVERIFY(doc().Modified);
    }

    // Esc closes the explorer; the next Open shows it again.
    void esc_closes_the_explorer() {
        start();
        store("Rent");
        e_calc_explorer_view* e = open_explorer();
        QVERIFY(e);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!e->isVisible());
        QCOMPARE(open_explorer(), e);
    }

    // A message box raised while a cell is left (the cell's editor goes
    // while the box is open) gave the keyboard to the name box.
    void after_a_message_box_from_a_cell_typing_goes_into_the_sheet_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("1/0 left with Enter") << QStringLiteral("enter");
        QTest::newRow("1/0 left with Tab") << QStringLiteral("tab");
        QTest::newRow("Delete current line ?, No") << QStringLiteral("delete no");
        QTest::newRow("Delete current line ?, Yes") << QStringLiteral("delete yes");
    }
    void after_a_message_box_from_a_cell_typing_goes_into_the_sheet() {
        QFETCH(QString, how);
        start(true);
        QVERIFY(name_box()->isEnabled());  // a new calculation: the name box takes the keyboard
        if (how == QStringLiteral("delete no")) box_answer = Qt::Key_Escape;  // No
        if (how.startsWith(QStringLiteral("delete"))) {
            type(QStringLiteral("7"));
            QTest::mouseClick(window->sheet_view()->buttons().button("CM_Delete_Line"),
                              Qt::LeftButton);
        } else {
            type(QStringLiteral("1/0"));
            key(how == QStringLiteral("tab") ? Qt::Key_Tab : Qt::Key_Return);
        }
        QTRY_VERIFY(!box_texts.isEmpty());
        QCOMPARE(box_texts.first(), how.startsWith(QStringLiteral("delete"))
                                        ? QStringLiteral("Delete current line ?")
                                        : QStringLiteral("Line 2 (A) - Numeric overflow. Data was "
                                                         "lost.  May be a dividing onto zero ! !"));
        activate();
        QTRY_VERIFY(keyboard_in_sheet());
        // Tab went on to the result, which can not be typed into.
        QCOMPARE(typing_in_sheet(), how != QStringLiteral("tab"));
        type(QStringLiteral("x"));
        QVERIFY(keyboard_in_sheet());
        QCOMPARE(name_box()->text(), QString());
    }
};

QTEST_MAIN(keyboard_focus_test)
#include "keyboard_focus_test.moc"

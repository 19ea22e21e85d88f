// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with its calculation document: Save through the
// properties dialog and in the calorie layout, the question "Save changes ?"
// on New and on closing, Delete, and the menu entries' enabled states.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <functional>

#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/e_calc_properties_view.h"
#include "documents/ui/e_calculator_object_view.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_buttons.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calc_properties_view;
using numora::ui::e_calculator_form;

// Runs the main window against a fixture's own data and compares three things after each user
// action: the widgets, the document object behind them and the rows that reached storage. A test
// calls start, usually write to get a named and modified calculation, and then triggers an action
// or closes the window. Replies to questions and handlers for the properties dialog are set up
// before the action that brings them, since the checks right after it expect the dialog to have
// come and gone. cleanup destroys the window before the fixture whose context it was built with.
class calculation_window_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    // Declared after the fixture so that it is destroyed before it, also when cleanup did not run.
    std::unique_ptr<e_calculator_form> window;

    e_calculator_object& doc() { return window->document(); }
    QLineEdit* name_box() { return window->findChild<QLineEdit*>(QStringLiteral("Name_")); }
    // Finds an action by its object name; the result is null when there is none, so the first use
    // of a name is best checked.
    QAction* action(const char* id) { return window->findChild<QAction*>(QString::fromLatin1(id)); }

    // Without a style the window opens in its default layout. The fixture is built anew here, so
    // no rows are carried over from an earlier test.
    void start(std::optional<double> style = std::nullopt) {
        fx = std::make_unique<testing::document_fixture>();
        window = std::make_unique<e_calculator_form>(fx->context());
        QVERIFY(window->Start(style));
        window->resize(760, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // A small calculation, typed in and named.
    void write(const QString& name, const char* text = "Costs\nA = 120\nB = A*3\n") {
        // The lines are put in by code and not typed, so the change is marked by hand with
        // Set_Modified.
        doc().Calculation.assign_lines(parse_sheet_text(text).lines);
        doc().Calculation.calc_line();
        doc().Set_Modified();
        name_box()->setFocus();
        QTRY_VERIFY(name_box()->hasFocus());
        // Selecting everything first makes the typed name replace the old one. No Tab follows, so
        // the box still has the keyboard when this returns and the name may not yet be in the
        // document.
        name_box()->selectAll();
        QTest::keyClicks(name_box(), name);
    }
    std::int64_t stored() { return fx->count("numora_headers"); }
    // The window is active again once a modal dialog over it has gone.
    void activate() {
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window.get()));
    }
    // Opens the pad with its access key and reads whether Save and Delete
    // are enabled.
    void read_menu_states(QMenu* pad, std::pair<bool, bool>& states) {
        // The states come back through a reference because the QVERIFY family returns without a
        // value on failure, which only a void function allows.
        activate();
        QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(pad->isVisible());
        // Read while the menu is open, so the values are the ones a user would see there.
        states = {action("SAVE")->isEnabled(), action("DELETE")->isEnabled()};
        QTest::keyClick(pad, Qt::Key_Escape);
        QTRY_VERIFY(!pad->isVisible());
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    void cleanup() {
        window.reset();
        fx.reset();
    }

    void opens_with_its_caption_size_and_menus() {
        start();
        QCOMPARE(window->windowTitle(), QStringLiteral("Numora. Calculation"));
        QCOMPARE(window->minimumSize(), QSize(531, 284));
        QStringList pads;
        // Only the first pad and the presence of Help are fixed; pads added between them do not
        // break the test.
        for (QAction* a : window->menuBar()->actions()) pads << a->text();
        QVERIFY(pads.startsWith({QStringLiteral("&Calculation")}));
        QVERIFY(pads.contains(QStringLiteral("&Help")));
        QVERIFY(action("NEW"));
        QCOMPARE(action("NEW")->text(), QStringLiteral("&New"));
        QVERIFY(action("SAVE"));
        QVERIFY(action("PRINT"));
        QVERIFY(action("FIND"));  // the query window over the saved calculations
        // The document counts styles from 1, while the box shows the style by its caption.
        QCOMPARE(doc().Cb_Style, 1);
        QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("Cb_Style"))->currentText(),
                 QStringLiteral("Numora"));
    }

    // Names (indented within IF blocks) and comments show whole, and at 1280
    // pixels the five Value columns stand beside the widened expression.
    void the_sheet_shows_whole_names_comments_and_every_value_column() {
        start();
        doc().Calculation.assign_lines(
            parse_sheet_text("IF 1 > 0\n"
                             "DISCOUNT_RATE\t5\tThe discount the supplier gives on a year\n"
                             "ENDIF\n")
                .lines);
        doc().Calculation.calc_line();
        window->resize(1280, 700);
        QTRY_COMPARE(window->width(), 1280);
        auto* grid = window->findChild<QTableView*>(QStringLiteral("Grid"));
        QVERIFY(grid);
        // The grid's own font is measured, since the widths depend on the font of the machine
        // running the test.
        const QFontMetrics metrics(grid->font());
        QAbstractItemModel& m = *grid->model();
        for (int c :
             {static_cast<int>(sheet_column::variable), static_cast<int>(sheet_column::comments)})
            for (int r = 0; r < m.rowCount(); ++r) {
                const QString text = m.index(r, c).data().toString();
                // Strictly less, so that a text exactly as wide as its column, with no margin
                // left, also fails; the message names the text that was cut.
                QVERIFY2(metrics.horizontalAdvance(text) < grid->columnWidth(c), qPrintable(text));
            }
        // Row 1 is the line between IF and ENDIF, the only one of the three inside the block.
        QVERIFY(m.index(1, 0).data().toString().startsWith(QStringLiteral(" ")));  // indented
        // Relies on value1 to value5 being consecutive in sheet_column. A column passes when its
        // right edge lies within the viewport, that is, when it can be seen whole without
        // scrolling sideways.
        for (int c = static_cast<int>(sheet_column::value1);
             c <= static_cast<int>(sheet_column::value5); ++c)
            QVERIFY2(
                grid->columnViewportPosition(c) + grid->columnWidth(c) <= grid->viewport()->width(),
                qPrintable(QString::number(c)));
        // A lower bound, so that the Value columns cannot be made to fit by squeezing the
        // expression.
        QVERIFY(grid->columnWidth(static_cast<int>(sheet_column::expression)) >= 159);
        // A picture to look at. The result of save is not checked, so a folder that cannot be
        // written does not fail the test.
        window->grab().save(QStringLiteral("/tmp/numora-sheet-1280.png"));
    }

    // Made larger than the screen (as at a scale factor of 1.5, or left so
    // on a larger screen), the window opens within the room of its screen.
    void the_window_opens_within_its_screen() {
        // The steps of start are repeated here because the size has to be set between Start and
        // Show, and start would set its own.
        fx = std::make_unique<testing::document_fixture>();
        window = std::make_unique<e_calculator_form>(fx->context());
        QVERIFY(window->Start(std::nullopt));
        const QRect room = window->screen()->availableGeometry();
        // On a screen with 1920 by 1040 pixels available this asks for 2320 by 1340, too large in
        // both directions.
        window->resize(room.width() + 400, room.height() + 300);
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The frame is compared, not just the client area, so the title bar and borders must fit
        // too.
        QVERIFY2(room.contains(window->frameGeometry()), qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                                                        .arg(window->width())
                                                                        .arg(window->height())
                                                                        .arg(room.width())
                                                                        .arg(room.height())));
        // Fitting the screen must not push the window below its minimum width.
        QVERIFY(window->width() >= window->minimumWidth());
    }

    void menu_entries_are_enabled_by_the_documents_state() {
        start();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* pad = window->findChild<QMenu*>(QStringLiteral("pad_Calculation"));
        QVERIFY(pad);
        std::pair<bool, bool> states;
        // The pair is reset before each reading, so a reading that breaks off early cannot hand
        // back the previous states.
        auto opened_states = [&] {
            states = {};
            read_menu_states(pad, states);
            return states;
        };
        // New and untouched: there is nothing to save and nothing stored to delete.
        QCOMPARE(opened_states(), std::make_pair(false, false));
        write(QStringLiteral("Plan"));
        // Changed but not stored yet: Save is possible, Delete is not.
        QCOMPARE(opened_states(), std::make_pair(true, false));
        testing::when_shown<e_calc_properties_view>(
            window.get(), [](e_calc_properties_view& d) { testing::click(&d, "CM_Save"); });
        action("SAVE")->trigger();
        // Once stored the two swap: no change is left to save, and there is now a document to
        // delete.
        QCOMPARE(opened_states(), std::make_pair(false, true));
        QVERIFY(!window->findChild<QToolButton*>(QStringLiteral("CM_Save"))->isEnabled());
    }

    void save_in_the_default_layout_goes_through_the_properties_dialog() {
        start();
        write(QStringLiteral("Holiday"));
        auto cancelled = testing::when_shown<e_calc_properties_view>(
            window.get(), [](e_calc_properties_view& d) {
                // Opened by a save, the dialog offers Save and hides Close.
                QVERIFY(d.findChild<QPushButton*>(QStringLiteral("CM_Save"))->isVisible());
                QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("CM_Close"))->isVisible());
                QCOMPARE(d.windowTitle(), QStringLiteral("Calculation properties"));
                testing::click(&d, "CM_Cancel");
            });
        testing::click(window.get(), "CM_Save");
        // The flag tells that the handler ran; without it a dialog that never came would look like
        // a cancelled one.
        QVERIFY(*cancelled);
        QCOMPARE(stored(), 0);
        // Cancelling stores nothing and must leave the change pending, so that the second save
        // below has something to do.
        QVERIFY(doc().Modified);
        QCOMPARE(doc().Name_.Value, std::string("Holiday"));  // the click handed the name over

        auto saved = testing::when_shown<e_calc_properties_view>(
            window.get(), [](e_calc_properties_view& d) {
                auto* code = d.findChild<QLineEdit*>(QStringLiteral("Code"));
                code->setFocus();
                QTest::keyClicks(code, QStringLiteral("12"));
                auto* plan = d.findChild<QRadioButton*>(QStringLiteral("Plan_Report1"));
                // A radio button reacts only on its indicator and caption, and the widget may be
                // wider than both. The click goes 5 pixels from the left edge, at half height,
                // where the indicator is.
                QTest::mouseClick(plan, Qt::LeftButton, {}, QPoint(5, plan->height() / 2));
                testing::click(&d, "CM_Save");
            });
        testing::click(window.get(), "CM_Save");
        QVERIFY(*saved);
        QCOMPARE(stored(), 1);
        auto db = fx->open_data();
        auto h = db.first(tablestore::query("numora_headers"));
        // Two checks: that the query succeeded, and that it found a row.
        QVERIFY(h && h.value());
        QCOMPARE(h.value()->text("NAME"), std::string("Holiday"));
        // The code is stored right-aligned in ten characters: the typed "12" gets eight spaces
        // before it.
        QCOMPARE(h.value()->text("CODE"), std::string("        12"));
        QCOMPARE(h.value()->number("PLAN"), 1.0);
        QVERIFY(!doc().Modified);
        // A stored calculation has its name box closed; the last test of this class opens it
        // again.
        QVERIFY(!name_box()->isEnabled());
        QVERIFY(!window->properties_view()->isVisible());
    }

    void save_in_the_calorie_layout_stores_at_once() {
        start();
        auto* style = window->findChild<QComboBox*>(QStringLiteral("Cb_Style"));
        style->setFocus();
        // The style is chosen from the open list.
        QTest::keyClick(style, Qt::Key_F4);
        QTRY_VERIFY(style->view()->isVisible());
        // One step down from the first style reaches the second, which the document holds as 2.
        QTest::keyClick(style->view(), Qt::Key_Down);
        QTest::keyClick(style->view(), Qt::Key_Return);
        QTRY_COMPARE(doc().Cb_Style, 2);
        QCOMPARE(window->windowTitle(), QStringLiteral("Calorie calculation"));
        QVERIFY(!window->findChild<QToolButton*>(QStringLiteral("CM_Properties"))->isVisible());
        // The grid shows the calorie columns, Food/Dish first; the sheet's
        // buttons are gone.
        QTableView& grid = window->sheet_view()->grid();
        // The comments column is moved to the front but keeps its logical index, so code that
        // addresses cells by sheet_column works in both layouts.
        QCOMPARE(grid.horizontalHeader()->logicalIndex(0), int(sheet_column::comments));
        QCOMPARE(grid.model()->headerData(int(sheet_column::comments), Qt::Horizontal).toString(),
                 QStringLiteral("Food/Dish"));
        QVERIFY(grid.isColumnHidden(int(sheet_column::expression)));
        QVERIFY(!window->sheet_view()->buttons().isVisible());
        write(QStringLiteral("lunch"), "DISH_1 = 0\n");
        // The handler is there for the failing case: a dialog that came up against expectation is
        // cancelled instead of blocking the test, and the flag then gives it away.
        auto shown = testing::when_shown<e_calc_properties_view>(
            window.get(), [](e_calc_properties_view& d) { testing::click(&d, "CM_Cancel"); });
        testing::click(window.get(), "CM_Save");
        QCOMPARE(stored(), 1);
        QVERIFY(!*shown);
        auto db = fx->open_data();
        auto h = db.first(tablestore::query("numora_headers"));
        // In this layout the typed "lunch" is stored in capitals, while the default layout kept
        // "Holiday" as typed.
        QCOMPARE(h.value()->text("NAME"), std::string("LUNCH"));
        QCOMPARE(h.value()->text("STYLE"), std::string("CALORIE_CL"));
        QVERIFY(!doc().Modified);
    }

    // A cell still open for typing when the window is closed: what was
    // typed is a change, and the question comes.
    void closing_asks_about_the_cell_being_typed_into() {
        start();
        QTableView& grid = window->sheet_view()->grid();
        const int last = grid.model()->rowCount() - 1;
        const QModelIndex cell = grid.model()->index(last, int(sheet_column::expression));
        grid.setFocus();
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        QWidget* editor = nullptr;
        // The editor is created by the grid and has no name to look up, so it is taken to be
        // whatever has the focus once that is no longer the grid.
        QTRY_VERIFY((editor = QApplication::focusWidget()) && editor != &grid);
        QTest::keyClicks(editor, QStringLiteral("2*21"));
        // Text in an open cell does not count as a change yet, so the question on closing cannot
        // come from the Modified flag as it stands here.
        QVERIFY(!doc().Modified);
        fx->prompter().answer_no();
        window->close();
        QVERIFY(!window->isVisible());
        QCOMPARE(fx->prompter().messages().back().text, std::string("Save changes ?"));
        // The typed text is in the sheet although the answer was No: the open cell was handed over
        // before the question was asked. The window is only hidden, so its document can still be
        // read.
        QCOMPARE(doc().Calculation.line(static_cast<std::size_t>(last)).EXPRESSION,
                 std::string("2*21"));
    }

    void save_changes_on_new_data() {
        // The reply travels as an int and is cast back in the test, so the enum needs no metatype
        // declaration.
        QTest::addColumn<int>("reply");
        QTest::newRow("yes: the dialog stores, the new one waits") << int(answer::yes);
        QTest::newRow("no: a new calculation") << int(answer::no);
        QTest::newRow("cancel: nothing happens") << int(answer::cancel);
    }
    void save_changes_on_new() {
        QFETCH(int, reply);
        start();
        write(QStringLiteral("Kept"));
        // Taken before the action: a different identifier afterwards shows that a new calculation
        // has replaced this one.
        const std::string ident = doc().Calculation.Ident();
        fx->prompter().answer_next(static_cast<answer>(reply));
        auto shown = testing::when_shown<e_calc_properties_view>(
            window.get(), [](e_calc_properties_view& d) { testing::click(&d, "CM_Save"); });
        action("NEW")->trigger();
        // Comparing the whole list also proves that the question was asked only once.
        QCOMPARE(fx->prompter().lines(),
                 std::vector<std::string>{"Document was modified !\tSave changes ?"});
        const bool renewed = doc().Calculation.Ident() != ident;
        switch (static_cast<answer>(reply)) {
            case answer::yes:
                QVERIFY(*shown);
                QCOMPARE(stored(), 1);
                // Yes stores the current calculation but does not go on to a new one: the
                // identifier stays, and New has to be chosen again.
                QVERIFY(!renewed);
                QVERIFY(!doc().Modified);
                break;
            case answer::no:
                QVERIFY(renewed);
                QCOMPARE(stored(), 0);
                // A new calculation starts with two lines; the one written above was discarded
                // unsaved.
                QCOMPARE(doc().Calculation.size(), std::size_t(2));
                QCOMPARE(name_box()->text(), QString());
                break;
            case answer::cancel:
                QVERIFY(!renewed);
                QVERIFY(doc().Modified);
                QCOMPARE(name_box()->text(), QStringLiteral("Kept"));
                break;
        }
    }

    void save_changes_on_closing_data() {
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("closes");
        // The handler in the test cancels the dialog, so even after Yes nothing is stored.
        QTest::newRow("yes opens the dialog, the window stays") << int(answer::yes) << false;
        QTest::newRow("no closes") << int(answer::no) << true;
        QTest::newRow("cancel stays") << int(answer::cancel) << false;
    }
    void save_changes_on_closing() {
        QFETCH(int, reply);
        QFETCH(bool, closes);
        start();
        // Connected before the window is closed, as a spy records only signals sent after it was
        // made.
        QSignalSpy ended(window.get(), &e_calculator_form::ended);
        write(QStringLiteral("Unsaved"));
        fx->prompter().answer_next(static_cast<answer>(reply));
        auto shown = testing::when_shown<e_calc_properties_view>(
            window.get(), [](e_calc_properties_view& d) { testing::click(&d, "CM_Cancel"); });
        window->close();
        QCOMPARE(window->isVisible(), !closes);
        // A refused close must not announce the end, and an accepted one must do so exactly once.
        QCOMPARE(ended.count(), closes ? 1 : 0);
        // The dialog may appear for Yes alone; No and Cancel must not open it.
        QCOMPARE(*shown, static_cast<answer>(reply) == answer::yes);
        QCOMPARE(stored(), 0);
    }

    void closing_unchanged_asks_nothing() {
        start();
        QSignalSpy ended(window.get(), &e_calculator_form::ended);
        // close returns true only when the window accepted the event.
        QVERIFY(window->close());
        QCOMPARE(ended.count(), 1);
        QVERIFY(fx->prompter().messages().empty());
    }

    void delete_removes_a_stored_calculation_and_is_refused_for_a_new_one() {
        start();
        write(QStringLiteral("Temporary"));
        // Still unsaved, so the command does nothing: no question, and the change is kept.
        action("DELETE")->trigger();  // a new calculation: nothing is asked
        QVERIFY(fx->prompter().messages().empty());
        QVERIFY(doc().Modified);

        testing::when_shown<e_calc_properties_view>(
            window.get(), [](e_calc_properties_view& d) { testing::click(&d, "CM_Save"); });
        action("SAVE")->trigger();
        QCOMPARE(stored(), 1);
        const std::string ident = doc().Calculation.Ident();
        fx->prompter().answer_yes();
        action("DELETE")->trigger();
        QCOMPARE(fx->prompter().lines(),
                 std::vector<std::string>{"Confirm !\tDelete a current document ?"});
        QCOMPARE(stored(), 0);
        // The lines are stored apart from the header and have to go with it, or they would be left
        // without an owner.
        QCOMPARE(fx->count("numora_items"), 0);
        QVERIFY(doc().ThisIs_Blank);
        // The window is not left empty: a blank calculation with an identifier of its own takes
        // the place of the deleted one, its name box open.
        QVERIFY(doc().Calculation.Ident() != ident);
        QCOMPARE(name_box()->text(), QString());
        QVERIFY(name_box()->isEnabled());
    }

    void the_name_labels_open_the_name_of_a_stored_calculation() {
        start();
        write(QStringLiteral("First name"));
        testing::when_shown<e_calc_properties_view>(
            window.get(), [](e_calc_properties_view& d) { testing::click(&d, "CM_Save"); });
        testing::click(window.get(), "CM_Save");
        QVERIFY(!name_box()->isEnabled());
        // The properties dialog had the activation; the main window needs it back before a widget
        // in it can get the focus.
        activate();
        QTest::mouseDClick(window->findChild<QLabel*>(QStringLiteral("Es_label1")), Qt::LeftButton);
        QVERIFY(name_box()->isEnabled());
        QTRY_VERIFY(name_box()->hasFocus());
        name_box()->selectAll();
        QTest::keyClicks(name_box(), QStringLiteral("Second name"));
        // Leaving the box with Tab closes it again and hands the new name to the document, which
        // is then modified.
        QTest::keyClick(name_box(), Qt::Key_Tab);
        QTRY_VERIFY(!name_box()->isEnabled());
        QVERIFY(doc().Modified);
        QCOMPARE(doc().Name_.Value, std::string("Second name"));
    }
};

QTEST_MAIN(calculation_window_test)
#include "calculation_window_test.moc"

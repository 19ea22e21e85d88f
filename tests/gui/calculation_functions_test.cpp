// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and the library of user-defined functions: shown without
// a library while a function is stored, it builds one; "Recompile
// user-defined functions" in the Tools menu rebuilds it, and the sheet
// computes with it at once.
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <filesystem>

#include "app/ui/e_calculator_form.h"
#include "app/ui/numora_functions.h"
#include "documents/e_calculator_object.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"
#include "support/udf_fixture.h"

using namespace numora;
using numora::ui::e_calculator_form;

// Drives a real main window whose application context points at a udf_library, and checks that the
// library, its source file on disk and the results in the sheet stay in step. A test calls
// prepare, which builds the fixture, the library and the context, and then start, which opens the
// window; a function stored between the two is already there when the window first shows. Two of
// the tests begin with a line that fails, make the function it calls available, and read the same
// line again without computing it themselves.
class calculation_functions_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    // Members are destroyed from the last to the first, so the window goes before the context, and
    // the context before the library it only borrows by raw pointer.
    std::unique_ptr<udf_library> functions;
    std::unique_ptr<app_context> context;
    std::unique_ptr<e_calculator_form> window;

    e_calculator_object& doc() { return window->document(); }

    // Kept apart from start so that a test can store functions before the window exists.
    void prepare() {
        fx = std::make_unique<testing::document_fixture>();
        functions = std::make_unique<udf_library>();
        context = std::make_unique<app_context>(fx->context());
        context->functions = functions.get();
        std::filesystem::create_directories(fx->working_folder());
    }
    // A failed QVERIFY in here leaves only this helper; the test that called it runs on, with the
    // failure recorded.
    void start() {
        window = std::make_unique<e_calculator_form>(*context);
        QVERIFY(window->Start(std::nullopt));
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void store_tax() {
        auto db = fx->open_data();
        testing::store_function(db, "UDF_TAX", "FA = ARGUMENT1*0.2\nRETURN = FA\n");
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    // The users go before what they use: resetting the library first would leave the context with
    // a dangling functions pointer while the window still exists.
    void cleanup() {
        window.reset();
        context.reset();
        functions.reset();
        fx.reset();
    }

    void showing_without_a_library_builds_it_when_a_function_is_stored() {
        prepare();
        // Stored before start, so the function is waiting when the window is first shown.
        store_tax();
        start();
        QVERIFY(std::filesystem::exists(udf_source_file(fx->working_folder())));
        QVERIFY(functions->has("UDF_TAX"));
        doc().Calculation.assign_lines(parse_sheet_text("A = UDF_TAX(100)\n").lines);
        doc().Calculation.calc_line();
        // 100 * 0.2 = 20, which needs the built library and not just its source file.
        QCOMPARE(doc().Calculation.line(0).RESULT, 20.0);
    }

    void the_tools_entry_rebuilds_the_library_and_the_sheet_computes_with_it() {
        prepare();
        start();
        // No function is stored yet, so showing the window must not have written a source file.
        QVERIFY(!std::filesystem::exists(udf_source_file(fx->working_folder())));
        doc().Calculation.assign_lines(parse_sheet_text("A = UDF_TAX(100)\n").lines);
        doc().Calculation.calc_line();
        QVERIFY(doc().Calculation.line(0).ERROR);
        store_tax();
        // Drops earlier messages, so that the comparison at the end sees only what the rebuild
        // says.
        fx->prompter().clear();

        // Alt+T opens the menu only in the active window, hence the wait before the key.
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window.get()));
        auto* tools = window->findChild<QMenu*>(QStringLiteral("pad_Tools"));
        QVERIFY(tools);
        QTest::keyClick(window.get(), Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY(tools->isVisible());
        auto* entry = window->findChild<QAction*>(QStringLiteral("RECOMPILE_FUNCTIONS"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("&Recompile user-defined functions"));
        QVERIFY(entry->isEnabled());
        // The click lands on the entry's own rectangle inside the open menu, so the menu is tested
        // as well as the action.
        QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(entry).center());
        QTRY_VERIFY(!tools->isVisible());

        // The test does not call calc_line again: the new result has to come from the rebuild
        // itself.
        QTRY_COMPARE(doc().Calculation.line(0).RESULT, 20.0);
        QVERIFY(!doc().Calculation.line(0).ERROR);
        const std::vector<std::string> said = {"\tUser-defined function compiling"};
        QVERIFY(fx->prompter().lines() == said);
    }

    // The editor and the main window share the library: a function saved in
    // the editor is called by the calculation at once, and once deleted the
    // calling line fails.
    void a_function_saved_in_the_editor_is_called_by_the_calculation_at_once() {
        prepare();
        start();
        doc().Calculation.assign_lines(parse_sheet_text("A = UDF_SUM3(1,2,3)\n").lines);
        doc().Calculation.calc_line();
        QVERIFY(doc().Calculation.line(0).ERROR);
        fx->prompter().clear();

        window->findChild<QAction*>(QStringLiteral("EDIT_FUNCTIONS"))->trigger();
        ui::numora_functions* editor = window->function_editor();
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("Name_"));
        QVERIFY(name && name->isEnabled());
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("sum3"));
        // Tab leaves the field and so ends the entry of the name; Save is then waited for, not
        // expected at once.
        QTest::keyClick(name, Qt::Key_Tab);
        auto* save = editor->findChild<QAction*>(QStringLiteral("SAVE"));
        QTRY_VERIFY(save->isEnabled());
        save->trigger();
        QVERIFY(!editor->document().Modified);
        // The name typed as "sum3" is found in the library in upper case and with the UDF_ prefix.
        QVERIFY(functions->has("UDF_SUM3"));
        // Only a name was typed, no function text, and the call is still expected to give 1 + 2 +
        // 3 = 6.
        QTRY_COMPARE(doc().Calculation.line(0).RESULT, 6.0);
        QVERIFY(!doc().Calculation.line(0).ERROR);

        fx->prompter().clear();
        // The reply has to be set before the trigger, because the question is asked while the
        // action runs.
        fx->prompter().answer_yes();
        editor->findChild<QAction*>(QStringLiteral("DELETE"))->trigger();
        QVERIFY(!functions->has("UDF_SUM3"));
        // It was the only stored function, so the source file goes with it.
        QVERIFY(!std::filesystem::exists(udf_source_file(fx->working_folder())));
        QTRY_VERIFY(doc().Calculation.line(0).ERROR);
    }

    // Back from the editor, the keyboard is in the sheet again: the cell
    // being typed into closed while the editor was in front, and Qt would
    // hand the keyboard to the next control of the window (a button).
    void back_from_the_editor_the_keyboard_is_in_the_sheet() {
        prepare();
        start();
        QTableView& grid = window->sheet_view()->grid();
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        // The focus may be on a cell editor, which is a descendant of the grid, so the test asks
        // for ancestry and not for the grid itself.
        QTRY_VERIFY(grid.isAncestorOf(QApplication::focusWidget()));
        window->findChild<QAction*>(QStringLiteral("EDIT_FUNCTIONS"))->trigger();
        ui::numora_functions* editor = window->function_editor();
        QVERIFY(editor);
        editor->activateWindow();
        QTRY_VERIFY(editor->isActiveWindow());
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        QTRY_VERIFY(grid.isAncestorOf(QApplication::focusWidget()));
    }
};

QTEST_MAIN(calculation_functions_test)
#include "calculation_functions_test.moc"

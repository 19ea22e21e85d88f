// SPDX-License-Identifier: GPL-3.0-or-later
// The function editor Numora_Functions: opened from the Tools menu and from
// the function picker, one at a time; its template, its controls and menus;
// the three save checks with their messages and the line they make current;
// renaming by a double click; delete; the picker of its sheet; closing.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "_hollin/es_documents/ui/es_doc_main_container_view.h"
#include "app/ui/e_calculator_form.h"
#include "app/ui/numora_functions.h"
#include "documents/document_storage.h"
#include "documents/ui/e_calculator_function_view.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calculator_form;
using numora::ui::e_dialog_list_form_view;
using numora::ui::numora_functions;

// Drives the function editor through a real main window and checks both what it shows and what it
// leaves in the data. Each test calls start(), which builds a fresh fixture and main window, then
// opens the editor by triggering the menu action. The static helpers find the editor's actions,
// name box and cells by object name or position and type into them as a user would. Messages are
// not shown to anyone: the fixture's prompter records them and gives the answers a test has set
// beforehand, so an answer must be set before the command that asks. stored_names() reads the
// saved functions back from the fixture's data, independently of the editor's own state.
class function_editor_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    // Built on the context of fx, so it must go before fx does. Declaring it after fx gives the
    // same order when the test object itself is destroyed.
    std::unique_ptr<e_calculator_form> main_window;

    // QVERIFY returns from the function it stands in with a plain return, so a helper that uses it
    // has to return void.
    void start() {
        fx = std::make_unique<testing::document_fixture>();
        main_window = std::make_unique<e_calculator_form>(fx->context());
        QVERIFY(main_window->Start(std::nullopt));
        main_window->resize(760, 480);
        main_window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(main_window.get()));
    }
    QAction* main_action(const char* id) {
        return main_window->findChild<QAction*>(QString::fromLatin1(id));
    }
    // "Edit user-defined functions..." in the main window's Tools menu.
    numora_functions* open_editor() {
        // Goes through the menu action rather than calling the editor directly, so the wiring of
        // the command is covered too. The result is null when the action is missing or when the
        // main window has no editor after the trigger; the test with the dropped table relies on
        // the latter.
        QAction* edit = main_action("EDIT_FUNCTIONS");
        if (!edit) return nullptr;
        edit->trigger();
        numora_functions* editor = main_window->function_editor();
        // Typing needs an exposed and active window. The outcome of the wait for activation is
        // dropped: a window that stays inactive for 5 seconds does not fail here, but in a later
        // check that needs the keyboard.
        if (editor && QTest::qWaitForWindowExposed(editor)) {
            editor->activateWindow();
            (void)QTest::qWaitFor([editor] { return editor->isActiveWindow(); }, 5000);
        }
        return editor;
    }
    // Searches below the editor only, so an action with the same object name in the main window is
    // not picked up. An unknown id gives null, which most callers use without asking.
    static QAction* action(numora_functions* w, const char* id) {
        return w->findChild<QAction*>(QString::fromLatin1(id));
    }
    static QLineEdit* name_box(numora_functions* w) {
        return w->findChild<QLineEdit*>(QStringLiteral("Name_"));
    }
    static QTableView& grid(numora_functions* w) { return w->sheet_view()->grid(); }
    static int expression_column() { return static_cast<int>(sheet_column::expression); }
    // The keyboard is in the open expression cell of the row.
    static bool typing_in(numora_functions* w, int row) {
        // Three things must hold together: the cell is the current one, the keyboard is in a line
        // edit, and that line edit lies inside the grid. Without the last one the name box, a line
        // edit as well, could pass for an open cell.
        QTableView& g = grid(w);
        return g.currentIndex() == g.model()->index(row, expression_column()) &&
               qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
               g.isAncestorOf(QApplication::focusWidget());
    }
    // Types over the expression of the row and leaves the cell with Tab.
    static void type_expression(numora_functions* w, int row, const QString& text) {
        QTableView& g = grid(w);
        g.setFocus();
        // Making the cell current is expected to open its line edit. That may take a few turns of
        // the event loop, hence the retrying check before the focus widget is used.
        g.setCurrentIndex(g.model()->index(row, expression_column()));
        QTRY_VERIFY(typing_in(w, row));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // With everything selected, the first key replaces the old expression; otherwise the new
        // text would be mixed into it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    // Names the new function in its name box and leaves it with Tab.
    static void type_name(numora_functions* w, const QString& name) {
        QLineEdit* box = name_box(w);
        // The box accepts a name only for a function not stored yet, or after a double click on
        // one of its labels. Calling this at another time fails here instead of typing into
        // nothing.
        QVERIFY(box->isEnabled());
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, name);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // Takes the names from the header table, trimmed of padding. A header list that cannot be read
    // gives an empty result, just as no stored functions does.
    std::vector<std::string> stored_names() {
        std::vector<std::string> out;
        const auto headers = list_headers(fx->form(), tables::numora_functions_headers);
        if (headers)
            for (const auto& h : *headers) out.push_back(trimmed(h.NAME));
        return out;
    }
    // Stores the template under the name through the editor's Save.
    void store(numora_functions* w, const QString& name) {
        type_name(w, name);
        // The name typed just before is the change that enables SAVE. The template's own lines are
        // stored as they stand, so they have to pass the save checks without any editing.
        QTRY_VERIFY(action(w, "SAVE")->isEnabled());
        action(w, "SAVE")->trigger();
        // A save that was refused would leave the document modified, so this tells whether it went
        // through.
        QVERIFY(!w->document().Modified);
    }
    // The rows of the function picker that the sheet's view opens, read and
    // then chosen by `pick` (-1: Cancel).
    QStringList picker_rows(ui::e_calculator_items_view* view, QObject* owner, int pick = -1,
                            bool* editor_row = nullptr) {
        QStringList names;
        bool last_opens_editor = false;
        // Must be armed before insert_function() below, since the picker is expected to have come
        // and gone by the time that call returns. The callback writes to the locals by reference,
        // which is sound only while this function is still running.
        auto seen = testing::when_shown<e_dialog_list_form_view>(
            owner, [&names, &last_opens_editor, pick](e_dialog_list_form_view& picker) {
                QAbstractItemModel& m = *picker.grid()->model();
                for (int r = 0; r < m.rowCount(); ++r) {
                    // Both columns are joined with a bar, as in "UDF_TAX()|...". The row that
                    // opens the editor has an empty first column, so its text begins with the bar.
                    const QString row = m.index(r, 0).data().toString().trimmed() + "|" +
                                        m.index(r, 1).data().toString().trimmed();
                    names << row;
                }
                // The editor's row counts only when it is the last one. last() needs at least one
                // row in the list.
                last_opens_editor =
                    names.last() == QStringLiteral("|Create or edit user-defined functions ...");
                if (pick < 0) {
                    QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("CM_Cancel")),
                                      Qt::LeftButton);
                    return;
                }
                // A pick beyond the end falls back to the last row: with 5 rows, 100000 becomes 4.
                // A caller can thus choose the editor's row without knowing how many functions are
                // listed.
                picker.grid()->setCurrentIndex(m.index(std::min(pick, m.rowCount() - 1), 0));
                QTest::keyClick(picker.grid(), Qt::Key_Return);
            });
        view->insert_function();
        // QVERIFY cannot be used here because the function returns a value, so the failure is
        // recorded directly and the function goes on to return what it has.
        if (!*seen) QTest::qFail("the picker did not open", __FILE__, __LINE__);
        if (editor_row) *editor_row = last_opens_editor;
        QStringList functions;
        // Keeps the user's functions only and cuts each row at the bar, so the result holds texts
        // such as "UDF_TAX()". Other functions in the picker do not disturb the comparisons.
        for (const QString& n : names)
            if (n.startsWith(QStringLiteral("UDF_"))) functions << n.section('|', 0, 0);
        return functions;
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    void cleanup() {
        // Runs after each test, failed ones included. The window goes first because it works on
        // the context that belongs to the fixture.
        main_window.reset();
        fx.reset();
    }

    void opens_from_the_tools_menu_as_one_window_of_its_own() {
        start();
        numora_functions* w = open_editor();
        QVERIFY(w);
        QVERIFY(w->isWindow());
        // Having no parent, the editor is not closed by Qt along with the main window;
        // closing_asks_about_changes() checks that the main window sees to it.
        QVERIFY(!w->parentWidget());
        QCOMPARE(w->objectName(), QStringLiteral("Numora_Functions"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Numora. User-defined function"));
        QVERIFY(w->minimumWidth() >= 430 && w->minimumHeight() >= 200);
        QCOMPARE(QString::fromStdString(w->Help_Item), QStringLiteral("User-defined functions"));

        // The document fills the window less 12 in width and 11 in height.
        auto* document = w->findChild<ui::e_calculator_function_view*>(QStringLiteral("Document"));
        QVERIFY(document);
        QCOMPARE(w->centralWidget()->width() - document->childrenRect().width(), 12);

        const auto labels = w->findChildren<QLabel*>();
        // Finds a label by its exact text, ampersand included. The placeholder makes a missing
        // label show up as a readable mismatch.
        auto tip_of = [&](const QString& text) {
            for (QLabel* l : labels)
                if (l->text() == text) return l->toolTip();
            return QStringLiteral("(no label)");
        };
        QCOMPARE(tip_of(QStringLiteral("&Name:")),
                 QStringLiteral("Double-click to change calculation name"));
        QCOMPARE(tip_of(QStringLiteral("UDF_")), QStringLiteral("Double click to change a name"));
        const std::pair<const char*, const char*> buttons[] = {
            {"CM_New", "Create new document"},
            {"CM_Open", "Call explorer and load an existing document"},
            {"CM_Save", "Save changes"},
            {"CM_Close", "Close function editor"}};
        for (const auto& [name, tip] : buttons) {
            auto* b = w->findChild<QToolButton*>(QString::fromLatin1(name));
            QVERIFY2(b && b->isVisible(), name);
            QCOMPARE(b->toolTip(), QString::fromLatin1(tip));
        }
        // A button that does not exist passes as well as one that exists but is hidden.
        for (const char* hidden : {"CM_Find", "CM_Properties", "CM_Reports"}) {
            auto* b = w->findChild<QToolButton*>(QString::fromLatin1(hidden));
            QVERIFY2(!b || !b->isVisible(), hidden);
        }

        QStringList pads;
        for (QAction* a : w->menuBar()->actions()) pads << a->text();
        QCOMPARE(pads, QStringList({QStringLiteral("&Function"), QStringLiteral("&Items")}));
        QStringList entries;
        for (QAction* a : w->findChild<QMenu*>(QStringLiteral("pad_Function"))->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        // The whole list is compared, so the order and the place of the separator count. This menu
        // is checked by object names, the next one by its texts without the ampersands.
        QCOMPARE(entries, QStringList({"NEW", "SAVE", "OPEN", "-", "DELETE"}));
        entries.clear();
        for (QAction* a : w->findChild<QMenu*>(QStringLiteral("pad_Items"))->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text().remove('&'));
        // Only the first nine entries and the last one are fixed; entries between them can change
        // without touching this test.
        QCOMPARE(entries.mid(0, 9),
                 QStringList({"Append variable line", "Insert variable line", "Insert text line",
                              "Move line up", "Move line down", "-", "Delete line", "-",
                              "Insert user-defined function into expression..."}));
        QCOMPARE(entries.last(), QStringLiteral("Insert IF ... ELSE ... ENDIF construction"));
        // A new function: nothing to save, nothing to delete.
        QVERIFY(!action(w, "SAVE")->isEnabled());
        QVERIFY(!action(w, "DELETE")->isEnabled());
        QVERIFY(action(w, "OPEN")->isEnabled());

        // The template, its Result column hidden, the keyboard in the
        // expression of line 7.
        QCOMPARE(grid(w).model()->rowCount(), 8);
        QVERIFY(grid(w).isColumnHidden(static_cast<int>(sheet_column::result)));
        QVERIFY(!grid(w).isColumnHidden(expression_column()));
        QTRY_VERIFY(typing_in(w, 6));
        QVERIFY(name_box(w)->isEnabled());

        // Every command that opens it brings the open one to the front.
        main_window->activateWindow();
        QTRY_VERIFY(main_window->isActiveWindow());
        // The same pointer means that the second trigger reused the open editor. The count below
        // also rules out a further visible one that the main window does not report.
        QCOMPARE(open_editor(), w);
        QTRY_VERIFY(w->isActiveWindow());
        int editors = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<numora_functions*>(top) && top->isVisible()) ++editors;
        QCOMPARE(editors, 1);
    }

    // One editor goes through all the stages, and each stage builds on the lines and the name the
    // previous one left. The order matters: the missing name is tried first, then a line with an
    // error, then the missing RETURN line, and last a save that succeeds.
    void save_checks_show_their_messages_and_make_the_line_current() {
        start();
        numora_functions* w = open_editor();
        QVERIFY(w);
        // A change without a name.
        type_expression(w, 1, QStringLiteral("argument1*2"));
        QTRY_VERIFY(action(w, "SAVE")->isEnabled());
        // The shortcut goes to whatever widget has the keyboard after the Tab, which shows that
        // Ctrl+S reaches the command from inside the sheet.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(fx->prompter().lines(),
                     std::vector<std::string>{"!\tEnter a function name !"});
        QTRY_VERIFY(name_box(w)->hasFocus());
        QVERIFY(stored_names().empty());

        // A line using a name defined nowhere: that line becomes current
        // and the grid has the keyboard.
        fx->prompter().clear();
        type_name(w, QStringLiteral("tax"));
        QCOMPARE(name_box(w)->text(), QStringLiteral("TAX"));
        type_expression(w, 2, QStringLiteral("nowhere+1"));
        fx->prompter().clear();
        type_expression(w, 6, QStringLiteral("FA+FB"));
        action(w, "SAVE")->trigger();
        // Only the last message is compared, since leaving cells while a line is in error may have
        // added others before it.
        QCOMPARE(fx->prompter().lines().back(),
                 std::string("Can not save a function with error !\tA function has an error !"));
        QCOMPARE(w->document().Calculation.current(), 2u);
        QTRY_VERIFY(typing_in(w, 2));
        QVERIFY(stored_names().empty());

        // Without its RETURN line: the current line stays where it was.
        type_expression(w, 2, QStringLiteral("argument3"));
        // Row 7 is the last of the template's 8 lines and the one with RETURN; once it is deleted
        // 7 lines remain.
        grid(w).setCurrentIndex(grid(w).model()->index(7, expression_column()));
        QTRY_VERIFY(typing_in(w, 7));
        fx->prompter().clear();
        fx->prompter().answer_yes();
        action(w, "DELETE_LINE")->trigger();
        QCOMPARE(fx->prompter().lines(),
                 std::vector<std::string>{"Confirm !\tDelete current line ?"});
        QCOMPARE(grid(w).model()->rowCount(), 7);
        // Puts the current line somewhere in the middle, so the later check for 3 can tell an
        // untouched position from a jump to the first or last line.
        w->document().Calculation.set_current(3);
        fx->prompter().clear();
        action(w, "SAVE")->trigger();
        QCOMPARE(fx->prompter().lines(),
                 std::vector<std::string>{
                     "Can not save a function with error !\tA function must to have a line with "
                     "\"RETURN\" word in \"Variable\" cell ! A result of expression of this line "
                     "will be returned into calculation or calling function!"});
        QCOMPARE(w->document().Calculation.current(), 3u);
        QVERIFY(stored_names().empty());

        // With the line back, it is stored under UDF_TAX.
        action(w, "APPEND_VAR")->trigger();
        const std::size_t last = w->document().Calculation.size() - 1;
        // The sheet names an appended line by itself. FE is that name here, while FD, typed below
        // as its expression, has to be defined already or the save would be refused.
        QCOMPARE(w->document().Calculation.line(last).VARIABLE, std::string("FE"));
        // Set on the calculation, not on the grid; the wait that follows checks that the grid
        // follows it and opens the expression cell.
        w->document().Calculation.set_current(last);
        QTRY_VERIFY(typing_in(w, static_cast<int>(last)));
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QTest::keyClicks(cell, QStringLiteral("FD"));
        QTest::keyClick(cell, Qt::Key_Tab);
        // The name cell of the new line: RETURN.
        QModelIndex name_cell = grid(w).model()->index(static_cast<int>(last),
                                                       static_cast<int>(sheet_column::variable));
        grid(w).setCurrentIndex(name_cell);
        // typing_in() looks at the expression column only, so for the name cell the wait just asks
        // for a line edit with the keyboard.
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        cell->selectAll();
        // Typed in small letters on purpose or not, it has to satisfy the check for a RETURN line,
        // as the save below goes through without a message.
        QTest::keyClicks(cell, QStringLiteral("return"));
        QTest::keyClick(cell, Qt::Key_Tab);
        fx->prompter().clear();
        action(w, "SAVE")->trigger();
        QCOMPARE(fx->prompter().lines(), std::vector<std::string>{});
        // The name passes through three forms: "tax" as typed, "TAX" in the box, "UDF_TAX" in the
        // table.
        QCOMPARE(stored_names(), std::vector<std::string>{"UDF_TAX"});
        QVERIFY(!action(w, "SAVE")->isEnabled());
        QVERIFY(action(w, "DELETE")->isEnabled());
        // Once stored, the name is locked until one of the labels is double-clicked.
        QVERIFY(!name_box(w)->isEnabled());
        // The keyboard is back in the sheet after the command.
        QTRY_VERIFY(grid(w).isAncestorOf(QApplication::focusWidget()));
    }

    void a_double_click_on_either_label_lets_the_name_change() {
        start();
        numora_functions* w = open_editor();
        QVERIFY(w);
        store(w, QStringLiteral("area"));
        QCOMPARE(stored_names(), std::vector<std::string>{"UDF_AREA"});
        QVERIFY(!name_box(w)->isEnabled());
        // Both labels must unlock the box. Each round ends with the box disabled again, so the
        // second label starts from the same state as the first.
        for (const char* label : {"Es_label2", "Es_label1"}) {
            auto* l = w->findChild<QLabel*>(QString::fromLatin1(label));
            QVERIFY(l);
            QTest::mouseDClick(l, Qt::LeftButton);
            QVERIFY2(name_box(w)->isEnabled(), label);
            QTRY_VERIFY(name_box(w)->hasFocus());
            // Left unchanged it is disabled again.
            grid(w).setFocus();
            QTRY_VERIFY(!name_box(w)->isEnabled());
        }
        QTest::mouseDClick(w->findChild<QLabel*>(QStringLiteral("Es_label2")), Qt::LeftButton);
        QTRY_VERIFY(name_box(w)->hasFocus());
        name_box(w)->selectAll();
        // Only letters and digits go in.
        QTest::keyClicks(name_box(w), QStringLiteral("sur-face_2"));
        // The hyphen and the underscore are dropped while typing, but the letters stay small; they
        // turn into capitals only when the box is left.
        QCOMPARE(name_box(w)->text(), QStringLiteral("surface2"));
        QTest::keyClick(name_box(w), Qt::Key_Tab);
        QCOMPARE(name_box(w)->text(), QStringLiteral("SURFACE2"));
        QVERIFY(!name_box(w)->isEnabled());
        QTRY_VERIFY(action(w, "SAVE")->isEnabled());
        action(w, "SAVE")->trigger();
        // A single entry shows that the stored function was renamed and no second one was added
        // beside UDF_AREA.
        QCOMPARE(stored_names(), std::vector<std::string>{"UDF_SURFACE2"});
    }

    void delete_removes_the_function_and_shows_a_new_template() {
        start();
        numora_functions* w = open_editor();
        QVERIFY(w);
        store(w, QStringLiteral("gone"));
        // Has to be read before the delete, because afterwards the document holds the new template
        // with an identifier of its own.
        const std::string ident = trimmed(w->document().Calculation.Ident());
        fx->prompter().answer_yes();
        action(w, "DELETE")->trigger();
        QCOMPARE(fx->prompter().lines(),
                 std::vector<std::string>{"Confirm !\tDelete a current document ?"});
        QVERIFY(stored_names().empty());
        // The function's lines live in a table of their own, so an empty header list alone would
        // not show that they went too.
        QCOMPARE(fx->count(tables::numora_functions_items), 0);
        QVERIFY(w->document().ThisIs_Blank);
        QCOMPARE(grid(w).model()->rowCount(), 8);
        QCOMPARE(name_box(w)->text(), QString());
        QVERIFY(name_box(w)->isEnabled());
        QVERIFY(!action(w, "DELETE")->isEnabled());
        QVERIFY(trimmed(w->document().Calculation.Ident()) != ident);
        // The new template has its line 7 current, open for typing.
        QTRY_VERIFY(typing_in(w, 6));
    }

    void open_lists_the_stored_functions_and_loads_the_chosen_one() {
        start();
        numora_functions* w = open_editor();
        QVERIFY(w);
        store(w, QStringLiteral("area"));
        // Puts a blank template into the editor first; otherwise the name AREA checked below could
        // be left over from store() and not come from OPEN.
        action(w, "NEW")->trigger();
        QCOMPARE(grid(w).model()->rowCount(), 8);
        QString caption;
        auto seen = testing::when_shown<e_dialog_list_form_view>(
            w, [&caption](e_dialog_list_form_view& list) {
                caption = list.windowTitle();
                QAbstractItemModel& m = *list.grid()->model();
                // Only one function is stored, so the first row is the one wanted.
                list.grid()->setCurrentIndex(m.index(0, 0));
                QTest::keyClick(list.grid(), Qt::Key_Return);
            });
        action(w, "OPEN")->trigger();
        QVERIFY(*seen);
        QCOMPARE(caption, QStringLiteral("User definited functions"));
        QCOMPARE(name_box(w)->text(), QStringLiteral("AREA"));
        QVERIFY(!w->document().ThisIs_Blank);
        QVERIFY(!name_box(w)->isEnabled());
        QVERIFY(action(w, "DELETE")->isEnabled());
    }

    void the_pickers_list_the_stored_functions_and_open_the_editor() {
        start();
        numora_functions* w = open_editor();
        QVERIFY(w);
        store(w, QStringLiteral("tax"));
        action(w, "NEW")->trigger();
        // TAX is stored first and AREA second, which leaves AREA in the editor. Its own picker
        // must therefore list TAX only.
        store(w, QStringLiteral("area"));

        // In the function's own sheet: every function but this one, and no
        // row of the editor.
        bool editor_row = true;
        // The flag starts as true, so finding it false proves that picker_rows() set it.
        QCOMPARE(picker_rows(w->sheet_view(), w, -1, &editor_row),
                 QStringList({QStringLiteral("UDF_TAX()")}));
        QVERIFY(!editor_row);

        // In the main window: all of them, and the editor's row, which
        // brings the editor back once it was closed.
        w->close();
        // The main window may let go of the closed editor a little later, so this waits. From here
        // on w must not be used.
        QTRY_VERIFY(!main_window->function_editor());
        main_window->activateWindow();
        QTRY_VERIFY(main_window->isActiveWindow());
        ui::e_calculator_items_view* main_sheet = main_window->sheet_view();
        main_sheet->focus_current_cell();
        // The names come in alphabetical order, although TAX was stored before AREA.
        QCOMPARE(picker_rows(main_sheet, main_window.get(), -1, &editor_row),
                 QStringList({QStringLiteral("UDF_AREA()"), QStringLiteral("UDF_TAX()")}));
        QVERIFY(editor_row);
        // The large number is cut to the last row, the one that opens the editor. The returned
        // list is of no interest here.
        picker_rows(main_sheet, main_window.get(), 100000);
        QTRY_VERIFY(main_window->function_editor());
        QVERIFY(QTest::qWaitForWindowExposed(main_window->function_editor()));
        // Nothing was put into the calculation's expression.
        QCOMPARE(main_window->document().Calculation.line(1).EXPRESSION, std::string());
    }

    void it_does_not_open_when_its_tables_cannot_be_opened() {
        start();
        // Dropped after the main window has started and before the editor is asked for, so the
        // failure falls into the opening of the editor.
        QVERIFY(fx->open_data().exec("DROP TABLE numora_functions_expressions").ok());
        fx->prompter().answer_no();  // the error handler: "Cancel a program ?"
        QVERIFY(!open_editor());
        QCOMPARE(fx->prompter().messages().size(), 1u);
        QVERIFY(fx->prompter().messages()[0].text.find("NUMORA_FUNCTIONS_EXPRESSIONS") !=
                std::string::npos);
        // An editor object may still exist after the failure, but none may be visible.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<numora_functions*>(top) || !top->isVisible());
    }

    void it_opens_again_at_the_size_it_was_closed_with() {
        start();
        numora_functions* w = open_editor();
        QVERIFY(w);
        w->resize(700, 420);
        // The window system may apply the new size with a delay, and it must have arrived before
        // the close that is to remember it.
        QTRY_COMPARE(w->size(), QSize(700, 420));
        QVERIFY(w->close());
        QTRY_VERIFY(!main_window->function_editor());
        w = open_editor();
        QVERIFY(w);
        QCOMPARE(w->size(), QSize(700, 420));
        // A window made smaller than its least size is not.
        w->resize(100, 100);
        // The size is cut to the minimum of 430 by 200 at once, so no wait is needed.
        QCOMPARE(w->size(), QSize(430, 200));
    }

    void closing_asks_about_changes() {
        start();
        numora_functions* w = open_editor();
        QVERIFY(w);
        type_name(w, QStringLiteral("tax"));
        QTRY_VERIFY(action(w, "SAVE")->isEnabled());
        // Cancel must leave everything as it was: the editor stays open and keeps its change,
        // which the next stage needs to be asked again.
        fx->prompter().answer_next(answer::cancel);
        testing::click(w, "CM_Close");
        QCOMPARE(fx->prompter().lines(),
                 std::vector<std::string>{"Document was modified !\tSave changes ?"});
        QVERIFY(main_window->function_editor());
        QVERIFY(w->isVisible());

        // Closing the main window closes the editor first, with its question.
        fx->prompter().clear();
        fx->prompter().answer_next(answer::cancel);
        // close() returns false when the window refuses. The Cancel given to the editor's question
        // thus has to stop the main window as well.
        QVERIFY(!main_window->close());
        QVERIFY(w->isVisible());
        QVERIFY(main_window->isVisible());
        // Yes saves before closing. The template with only a name added passes the checks, so
        // UDF_TAX is in the table afterwards.
        fx->prompter().answer_yes();
        testing::click(w, "CM_Close");
        QTRY_VERIFY(!main_window->function_editor());
        QCOMPARE(stored_names(), std::vector<std::string>{"UDF_TAX"});
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// after the class because its Q_OBJECT stands in a source file and not in a header.
QTEST_MAIN(function_editor_test)
#include "function_editor_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The explorer of calculations in the main window: "Open..." shows it,
// "Open document" loads the chosen calculation after the question about
// unsaved changes (Yes, No, Cancel), the dialog "Create tree structure"
// keeps at least one level active, the close box only hides the window,
// and without the tree control Open lists the calculations instead.
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "_hollin/es_explorer/ui/e_fixedstru_explorer_grid_view.h"
#include "_hollin/es_explorer/ui/e_tree_structure_view.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "_hollin/es_ole/es_tree_control.h"
#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/e_calc_explorer_view.h"
#include "documents/ui/e_calc_properties_view.h"
#include "documents/ui/e_calculator_object_view.h"
#include "platform/text.h"
#include "sheet/sheet_text.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calc_explorer_view;
using numora::ui::e_calculator_form;

// Drives the real main form over a temporary set of data. A test first calls start(), which builds
// the fixture and the form, then store() to put calculations into the data through the document
// itself, and then open_explorer(), which clicks the form's own button. Checks read both the
// widgets and the document behind them, so a view that falls out of step with its data shows up.
// The helpers dereference the window, so none of them may run before start(). Handlers for dialogs
// and answers to questions are set before the click that needs them.
class explorer_window_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    // Declared after the fixture because the form is built from the fixture's context: members are
    // destroyed in reverse order, so the form goes first.
    std::unique_ptr<e_calculator_form> window;

    // Valid only between start() and cleanup(); the reference belongs to the form and must not be
    // kept beyond it.
    e_calculator_object& doc() { return window->document(); }
    QLineEdit* name_box() { return window->findChild<QLineEdit*>(QStringLiteral("Name_")); }

    // Without a style the form gets nullopt and chooses for itself; a test that needs a certain
    // style passes its number. A QVERIFY that fails in here returns from this helper only, so the
    // calling test goes on to its next line.
    void start(std::optional<double> style = std::nullopt) {
        fx = std::make_unique<testing::document_fixture>();
        window = std::make_unique<e_calculator_form>(fx->context());
        QVERIFY(window->Start(style));
        window->resize(760, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Stores a calculation as "Save calculation" would, and starts a new one.
    void store(const char* name, const char* text) {
        // The lines are assigned and calculated first and the name set after them, so that Store
        // writes a complete calculation. Properties that a test set on the document beforehand are
        // stored with it.
        doc().Calculation.assign_lines(parse_sheet_text(text).lines);
        doc().Calculation.calc_line();
        doc().Name_.Value = name;
        QVERIFY(doc().Store());
        doc().properties_stored();
        // Starting a new calculation is what makes the next store() add a second record beside the
        // first: storing "Rent" and then "Food" leaves both in the list.
        doc()._CM_New();
        window->document_view()->refresh();
    }
    // Null until the explorer has been made. Once made it is found even while hidden, since
    // closing does not destroy it, so tests also use this to tell whether it exists at all.
    e_calc_explorer_view* explorer() { return window->findChild<e_calc_explorer_view*>(); }
    // "Open...", and the explorer that it shows.
    e_calc_explorer_view* open_explorer() {
        // Null comes back in two cases: no explorer was made by the click, or it was made but did
        // not get on the screen in time. Callers therefore check the pointer before they use it.
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("CM_Open")),
                          Qt::LeftButton);
        e_calc_explorer_view* e = explorer();
        if (e && !QTest::qWaitForWindowExposed(e)) return nullptr;
        return e;
    }
    // Reads the names from the data behind the list, not from the painted cells, and sorts them,
    // so a test can compare them whatever the order of the rows.
    static QStringList folder_names(e_calc_explorer_view& e) {
        QStringList names;
        auto& folder = e.calc().Explorer().Folder();
        const auto c = folder.column_of("NAME");
        // The column is tested first in the condition: if there is no NAME column the loop does
        // not run and the result is an empty list, with no access through the empty optional.
        for (std::size_t r = 0; c && r < folder.row_count(); ++r)
            names << QString::fromStdString(folder.cell_text(r, *c));
        names.sort();
        return names;
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    // Qt Test calls this after each test function and after each data row, failed or not. The form
    // is destroyed before the fixture whose context it uses; the other order would leave it with a
    // context that is gone.
    void cleanup() {
        window.reset();
        fx.reset();
    }

    void open_shows_the_explorer_once_made() {
        start();
        store("Rent", "A = 120\nB = A*3\n");
        // Storing a calculation does not make the explorer; only the click on Open below does.
        QVERIFY(!explorer());
        e_calc_explorer_view* e = open_explorer();
        QVERIFY(e);
        QVERIFY(e->isVisible());
        QCOMPARE(e->windowTitle(), QStringLiteral("Numora. Calculations"));
        QVERIFY(e->isWindow());
        QVERIFY(e->windowFlags() & Qt::Tool);  // not in the task bar
        QCOMPARE(e->minimumSize(), QSize(150, 150));
        auto* tree = e->findChild<QTreeWidget*>(QStringLiteral("Tree"));
        QVERIFY(tree);
        // The theme of a new calculation names no record: "???????".
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("???????"));
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QCOMPARE(folder_names(*e), QStringList{QStringLiteral("Rent")});
        // For a node of the top level the path is just the text of that node, here the same as the
        // caption checked in the tree.
        QCOMPARE(e->findChild<QLineEdit*>(QStringLiteral("FullPath"))->text(),
                 QStringLiteral("???????"));
        QCOMPARE(e->findChild<QLineEdit*>(QStringLiteral("Brush_Name"))->text(),
                 QStringLiteral("Level : THEME(s)"));
        QVERIFY(e->findChild<QToolButton*>(QStringLiteral("CM_Modify"))->isEnabled());
        QCOMPARE(e->findChild<QToolButton*>(QStringLiteral("CM_Modify"))->toolTip(),
                 QStringLiteral("Open document"));
        QCOMPARE(e->findChild<QToolButton*>(QStringLiteral("CM_Refresh"))->toolTip(),
                 QStringLiteral("Refresh tree"));
        QCOMPARE(e->findChild<QToolButton*>(QStringLiteral("CM_Stru"))->toolTip(),
                 QStringLiteral("Change tree structure"));
        // The picture is for looking at by eye. The result of save is not checked, so a directory
        // that cannot be written does not fail the test.
        e->grab().save(QStringLiteral("/tmp/numora-explorer.png"));
        // At its smallest the controls still keep their places.
        e->resize(e->minimumSize());
        // The window system may apply a new size to a top-level window later, so the size is
        // awaited before the places of the controls are measured.
        QTRY_COMPARE(e->size(), QSize(150, 150));
        auto* grid = e->findChild<QWidget*>(QStringLiteral("Folder"));
        QVERIFY(grid->geometry().left() >= tree->geometry().right());
        QVERIFY(grid->width() > 0);
        e->grab().save(QStringLiteral("/tmp/numora-explorer-small.png"));
        e->resize(1000, 640);

        // The close box hides it; the next Open shows the same window, whose
        // tree is as it was until "Refresh tree".
        e->close();
        QTRY_VERIFY(!e->isVisible());
        store("Food", "C = 5\n");
        // The same pointer as before: Open reuses the hidden window. "Food" was stored in the
        // meantime, yet the list below still holds only "Rent", because showing the window again
        // does not read the data again.
        QCOMPARE(open_explorer(), e);
        QVERIFY(e->isVisible());
        QCOMPARE(folder_names(*e), QStringList{QStringLiteral("Rent")});
        testing::click(e, "CM_Refresh");
        tree->setCurrentItem(tree->topLevelItem(0));
        // The click goes to the viewport, since visualItemRect gives its rectangle in the
        // viewport's coordinates. The node is looked up again after the refresh, not kept from
        // before it.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(0)).center());
        QCOMPARE(folder_names(*e), (QStringList{QStringLiteral("Food"), QStringLiteral("Rent")}));
    }

    void the_tree_shows_theme_group_plan_income_and_month() {
        start();
        {
            // The data are opened in a block of their own, so this handle is closed before store()
            // writes calculations that refer to these records.
            auto db = fx->open_data();
            auto lookup = [&](const char* table, const char* ident, const char* code,
                              const char* name) {
                QVERIFY(db.insert(table, {{"IDENT", value::of_text(ident)},
                                          {"CODE", value::of_text(code)},
                                          {"NAME", value::of_text(name)}}));
            };
            // Codes are right-aligned in ten characters, nine blanks and a digit, while the tree
            // shows them without the blanks, as in "1 Household".
            lookup("themes", "T000000001", "         1", "Household");
            lookup("groups", "G000000001", "         1", "Rent and energy");
            lookup("groups", "G000000002", "         2", "Food");
        }
        // The reference stays in use after the first store() has started a new calculation, so the
        // test relies on the document keeping the same properties object.
        auto& p = *doc().Properties_Object();
        p.Theme = "T000000001";
        p.Group = "G000000001";
        p.choose_plan(1);
        store("Rent", "A = 120\n");
        // Only group and plan change for the second calculation. The theme is not set again, and
        // the check of child(1) under the first top node below relies on the new calculation
        // having kept it.
        p.Group = "G000000002";
        p.choose_plan(2);
        store("Groceries", "B = 30\n");
        e_calc_explorer_view* e = open_explorer();
        QVERIFY(e);
        e->resize(900, 560);
        auto* tree = e->findChild<QTreeWidget*>(QStringLiteral("Tree"));
        // All nodes are opened because an item inside a closed branch has no visible rectangle,
        // and the click on the plan node further down needs one.
        tree->expandAll();
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("1 Household"));
        // This variable holds the first group, "Rent and energy"; the group named Food is child(1)
        // of the same theme. From here the checks go down one level at a time: plan, income,
        // month. The income was never chosen, which shows as "Other".
        QTreeWidgetItem* food = tree->topLevelItem(0)->child(0);
        QCOMPARE(food->text(0), QStringLiteral("1 Rent and energy"));
        QCOMPARE(food->child(0)->text(0), QStringLiteral("Plan"));
        QCOMPARE(food->child(0)->child(0)->text(0), QStringLiteral("Other"));
        QCOMPARE(food->child(0)->child(0)->child(0)->text(0), QStringLiteral("2024  3 March"));
        QCOMPARE(tree->topLevelItem(0)->child(1)->child(0)->text(0), QStringLiteral("Report"));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(food->child(0)).center());
        // The chosen plan node belongs to the first group, so the list is limited to that branch
        // and "Groceries" is left out. The path joins the texts of the node and those above it
        // with backslashes.
        QCOMPARE(folder_names(*e), QStringList{QStringLiteral("Rent")});
        QCOMPARE(e->findChild<QLineEdit*>(QStringLiteral("FullPath"))->text(),
                 QStringLiteral("1 Household\\1 Rent and energy\\Plan"));
        QCOMPARE(e->findChild<QLineEdit*>(QStringLiteral("Brush_Name"))->text(),
                 QStringLiteral("Level : PLAN(s)"));
        e->grab().save(QStringLiteral("/tmp/numora-explorer-large.png"));
    }

    // The calculations' list shows the texts of Plan and Income, and every
    // column is wide enough for its caption and its values: no "Plar",
    // "Inco" or dates cut short.
    void the_folder_list_shows_texts_in_columns_that_fit_them() {
        start();
        auto& p = *doc().Properties_Object();
        // The properties are chosen by number, and the list must show the text for it: plan 2
        // appears as "Report" and income 2 as "Expenses".
        p.choose_plan(2);
        p.choose_income(2);
        store("Rent", "A = 120\n");
        e_calc_explorer_view* e = open_explorer();
        QVERIFY(e);
        auto* grid = e->findChild<ui::es_grid_view*>(QStringLiteral("Folder"));
        QVERIFY(grid);
        QAbstractItemModel& m = *grid->model();
        QCOMPARE(m.rowCount(), 1);
        // Finds the cell by the name of its field, so the order of the columns does not matter. A
        // field that is not in the list gives an empty string, and the comparison then fails.
        const auto text = [&](const char* field) {
            const auto c = grid->grid()->column_of(field);
            return c ? m.index(0, static_cast<int>(*c)).data().toString() : QString();
        };
        QCOMPARE(text("PLAN"), QStringLiteral("Report"));
        QCOMPARE(text("INCOME"), QStringLiteral("Expenses"));
        const QFontMetrics metrics(grid->font());
        for (int c = 0; c < m.columnCount(); ++c) {
            const QString caption = m.headerData(c, Qt::Horizontal).toString();
            const QString value = m.index(0, c).data().toString();
            // The caption is measured by the header's own size hint, which counts its margins too;
            // the value only by the advance of its text, so there the column must be strictly
            // wider.
            QVERIFY2(grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c),
                     qPrintable(caption));
            QVERIFY2(grid->columnWidth(c) > metrics.horizontalAdvance(value),
                     qPrintable(caption + QStringLiteral(": ") + value));
        }
        e->grab().save(QStringLiteral("/tmp/numora-explorer-columns.png"));
    }

    void the_right_button_on_the_selected_node_shows_its_level() {
        start();
        store("Rent", "A = 120\n");
        e_calc_explorer_view* e = open_explorer();
        QVERIFY(e);
        auto* tree = e->findChild<QTreeWidget*>(QStringLiteral("Tree"));
        QTreeWidgetItem* node = tree->topLevelItem(0);
        QVERIFY(node);
        QCOMPARE(tree->currentItem(), node);
        QStringList lines;
        // Set before the click, because the click is what opens the menu. The handler collects the
        // lines and closes the menu with Esc, so nothing is chosen, and the flag tells that it
        // ran.
        auto shown = testing::when_popup<QMenu>(e, [&](QMenu& menu) {
            QCOMPARE(menu.objectName(), QStringLiteral("Node_Menu"));
            for (QAction* a : menu.actions()) lines << a->text();
            QTest::keyClick(&menu, Qt::Key_Escape);
        });
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                          tree->visualItemRect(node).center());
        QTRY_VERIFY(*shown);
        QCOMPARE(lines, QStringList{QStringLiteral("Folder level name is: THEME")});
        QCOMPARE(tree->currentItem(), node);
    }
    void the_levels_are_those_of_the_style_the_explorer_was_made_in() {
        start(2);
        store("BREAKFAST", "DISH1 = 1\n");
        e_calc_explorer_view* e = open_explorer();
        QVERIFY(e);
        // Levels are separated by "|", and the last character of each tells its state: "+" for
        // active, "-" for inactive. The plus inside "Year+month" is part of the name, so
        // "Year+month+" is that level, active.
        const std::string calorie = e->calc().Explorer().level_order();
        QVERIFY(calorie.starts_with("Themes+|Date-|Year+month+"));
        e->close();
        // The style of the document changes while the explorer is hidden. Opening it again must
        // give the same window with its levels as they were.
        doc().choose_style(1);
        QCOMPARE(open_explorer(), e);
        QCOMPARE(e->calc().Explorer().level_order(), calorie);
    }

    void open_document_asks_about_unsaved_changes_data() {
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("loaded");
        // The answer travels as an int and is cast back in the test. For Yes the expected value is
        // false, as the first click ends with the draft stored and the chosen calculation not yet
        // loaded.
        QTest::newRow("yes stores through the properties dialog and loads nothing")
            << int(answer::yes) << false;
        QTest::newRow("no loads over the changes") << int(answer::no) << true;
        QTest::newRow("cancel keeps the explorer open") << int(answer::cancel) << false;
    }
    void open_document_asks_about_unsaved_changes() {
        QFETCH(int, reply);
        QFETCH(bool, loaded);
        start();
        store("Rent", "A = 120\nB = A*3\n");
        // The identifier is read while "Rent" is the only stored calculation, so the first record
        // is the right one. Its trailing blanks are cut so that it compares equal to Ident(); a
        // failed or empty query gives an empty string.
        const std::string rent = [&] {
            auto db = fx->open_data();
            auto r = db.first(tablestore::query("numora_headers"));
            return r && *r ? std::string(trim_trailing((*r)->text("IDENT"))) : std::string();
        }();
        // The calculation being written has changes.
        doc().Calculation.assign_lines(parse_sheet_text("X = 7\n").lines);
        doc().Name_.Value = "Draft";
        // The lines and the name were assigned from code, so the change is marked by hand, and the
        // refresh puts "Draft" into the name box, where it is checked after the answer.
        doc().Set_Modified();
        window->document_view()->refresh();

        e_calc_explorer_view* e = open_explorer();
        QVERIFY(e);
        QCOMPARE(folder_names(*e), QStringList{QStringLiteral("Rent")});
        // The answer is queued before the click, because the question comes up while that click is
        // being handled.
        fx->prompter().answer_next(static_cast<answer>(reply));
        std::shared_ptr<bool> stored;
        // Only Yes leads to the properties dialog, so only then is a handler set to press its Save
        // button. For the other answers the pointer stays null, which the checks at the end use to
        // tell the cases apart.
        if (static_cast<answer>(reply) == answer::yes)
            stored = testing::when_shown<ui::e_calc_properties_view>(
                window.get(), [](ui::e_calc_properties_view& d) {
                    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("CM_Save")),
                                      Qt::LeftButton);
                });
        testing::click(e, "CM_Modify");
        QCOMPARE(fx->prompter().messages().back().text, std::string("Save changes ?"));
        QCOMPARE(fx->prompter().messages().back().title, std::string("Document was modified !"));
        if (loaded) {
            QCOMPARE(doc().Calculation.Ident(), rent);
            QCOMPARE(name_box()->text(), QStringLiteral("Rent"));
            QVERIFY(!doc().Modified);
            QVERIFY(!doc().ThisIs_Blank);
            QTRY_VERIFY(!e->isVisible());
            QVERIFY(window->isVisible());
        } else {
            QVERIFY(doc().Calculation.Ident() != rent);
            QCOMPARE(name_box()->text(), QStringLiteral("Draft"));
            QVERIFY(e->isVisible());
        }
        if (stored) {
            // Yes stored the draft from the properties dialog; the chosen
            // calculation is loaded by a second "Open document".
            QVERIFY(*stored);
            QVERIFY(!doc().Modified);
            QCOMPARE(fx->count("numora_headers"), std::int64_t(2));
            // No answer is queued for this second click: the draft is stored and no longer
            // modified, so the chosen calculation loads without a question.
            testing::click(e, "CM_Modify");
            QCOMPARE(doc().Calculation.Ident(), rent);
        } else if (!loaded) {
            // The case of Cancel: the draft is still modified and no second record was written, so
            // the data hold only "Rent".
            QVERIFY(doc().Modified);
            QCOMPARE(fx->count("numora_headers"), std::int64_t(1));
        }
    }

    void the_tree_structure_keeps_one_level_active() {
        start();
        store("Rent", "A = 120\n");
        e_calc_explorer_view* e = open_explorer();
        QVERIFY(e);
        // The handler has to be set before the click on CM_Stru further down. It does all the work
        // in the dialog and must end by closing it; the flag is checked right after that click.
        auto shown =
            testing::when_shown<ui::e_tree_structure_view>(e, [](ui::e_tree_structure_view& d) {
                QCOMPARE(d.windowTitle(), QStringLiteral("Create tree structure"));
                QListWidget* active = d.active_list();
                QCOMPARE(active->count(), 5);
                QCOMPARE(active->item(0)->text(), QStringLiteral("Themes"));
                QCOMPARE(d.inactive_list()->count(), 4);
                auto* to_inactive = d.findChild<QToolButton*>(QStringLiteral("CM_Deactivate"));
                auto* to_active = d.findChild<QToolButton*>(QStringLiteral("CM_Activate"));
                // The active levels go one by one, the first each time, until one
                // is left; then the arrow to the inactive list is disabled.
                for (int left = 5; left > 1; --left) {
                    QVERIFY(to_inactive->isEnabled());
                    active->setCurrentRow(0);
                    QTest::mouseClick(to_inactive, Qt::LeftButton);
                    QCOMPARE(active->count(), left - 1);
                }
                QCOMPARE(active->item(0)->text(), QStringLiteral("Year+month"));
                QVERIFY(!to_inactive->isEnabled());
                QVERIFY(to_active->isEnabled());
                // The four levels that were inactive from the start and the four moved now make
                // eight. Moved ones go to the end, so the last row is the one moved last, and row
                // 3 is still one of the first four.
                QCOMPARE(d.inactive_list()->count(), 8);
                // Name comes back to the end of the active list, then goes again.
                d.inactive_list()->setCurrentRow(d.inactive_list()->count() - 1);
                QCOMPARE(d.inactive_list()->currentItem()->text(),
                         QStringLiteral("Income or expenses"));
                d.inactive_list()->setCurrentRow(3);
                const QString back = d.inactive_list()->currentItem()->text();
                QTest::mouseClick(to_active, Qt::LeftButton);
                QCOMPARE(active->count(), 2);
                QCOMPARE(active->item(1)->text(), back);
                QVERIFY(to_inactive->isEnabled());
                // The level just brought back is at row 1, the end of the active list. Moving it
                // away leaves one level again, and the arrow must be disabled a second time.
                active->setCurrentRow(1);
                QTest::mouseClick(to_inactive, Qt::LeftButton);
                QVERIFY(!to_inactive->isEnabled());
                d.grab().save(QStringLiteral("/tmp/numora-tree-structure.png"));
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("CM_Ok")),
                                  Qt::LeftButton);
            });
        testing::click(e, "CM_Stru");
        QVERIFY(*shown);
        // One level: the months of the calculations.
        auto* tree = e->findChild<QTreeWidget*>(QStringLiteral("Tree"));
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("2024  3 March"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
        QVERIFY(e->calc().Explorer().level_order().starts_with("Year+month+|Date-"));

        // Cancel changes nothing.
        const std::string before = e->calc().Explorer().level_order();
        auto cancelled =
            testing::when_shown<ui::e_tree_structure_view>(e, [](ui::e_tree_structure_view& d) {
                // The dialog opens with the one level accepted before, so activating another makes
                // two. Esc then drops this change, and the order of levels compared below is the
                // same as before.
                d.inactive_list()->setCurrentRow(0);
                QTest::mouseClick(d.findChild<QToolButton*>(QStringLiteral("CM_Activate")),
                                  Qt::LeftButton);
                QCOMPARE(d.active_list()->count(), 2);
                QTest::keyClick(&d, Qt::Key_Escape);
            });
        testing::click(e, "CM_Stru");
        QVERIFY(*cancelled);
        QCOMPARE(e->calc().Explorer().level_order(), before);
    }

    void a_calculation_deleted_leaves_the_folder_list() {
        start();
        store("Rent", "A = 120\n");
        store("Food", "B = 3\n");
        e_calc_explorer_view* e = open_explorer();
        QVERIFY(e);
        QCOMPARE(folder_names(*e), (QStringList{QStringLiteral("Food"), QStringLiteral("Rent")}));
        // Which calculation comes first is not assumed: the name is read from row 0 and used in
        // the checks that follow. The document is blank after store(), so opening asks nothing.
        e->calc().Explorer().Folder().set_current_row(0);
        const QString first = QString::fromStdString(e->calc().Explorer().Folder().cell_text(
            0, *e->calc().Explorer().Folder().column_of("NAME")));
        testing::click(e, "CM_Modify");
        QTRY_VERIFY(!e->isVisible());
        QCOMPARE(name_box()->text(), first);
        fx->prompter().answer_yes();
        doc()._CM_Delete();
        // The explorer is hidden here and "Refresh tree" was not pressed: a deletion in the
        // document reaches the list by itself, unlike a newly stored calculation, which appears
        // only after a refresh.
        QCOMPARE(folder_names(*e).size(), 1);
        QVERIFY(!folder_names(*e).contains(first));
    }

    void without_the_tree_control_open_lists_the_calculations() {
        start();
        store("Rent", "A = 120\n");
        // The flag in the registry makes the program act as if the tree control were missing, so
        // the test does not depend on the machine it runs on.
        fx->registry().set_logical(tree_control_missing_flag, true);
        for (int attempt = 1; attempt <= 6; ++attempt) {
            // The answer is queued just for the fifth attempt, the one that asks. The No keeps the
            // list in use, so the handler below still finds it in that round.
            if (attempt == 5) fx->prompter().answer_no();
            auto listed = testing::when_shown<ui::e_dialog_list_form_view>(
                window.get(), [](ui::e_dialog_list_form_view& list) {
                    auto* grid = list.findChild<QTableView*>();
                    QVERIFY(grid && grid->model());
                    QTRY_COMPARE(grid->model()->rowCount(), 1);
                    QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("CM_Cancel")),
                                      Qt::LeftButton);
                });
            QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("CM_Open")),
                              Qt::LeftButton);
            QVERIFY(*listed);
        }
        QVERIFY(!explorer());
        // The question came once, on the fifth attempt.
        int asked = 0;
        for (const auto& m : fx->prompter().messages())
            if (m.text.find("An explorer is a better way to open a document.") == 0) ++asked;
        QCOMPARE(asked, 1);
        // The counter went on with the attempts, not with the questions: six clicks on Open leave
        // it at 6, although the question was put once.
        QCOMPARE(doc().MScomctl_asked, 6);
    }
};

// Makes the application object and runs the private slots as tests. The moc file is included after
// it because the class with Q_OBJECT is defined in this source file, not in a header.
QTEST_MAIN(explorer_window_test)
#include "explorer_window_test.moc"

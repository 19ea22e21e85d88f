// SPDX-License-Identifier: GPL-3.0-or-later
// Styles in the main window: the style box switching layouts and seeding a
// new, unchanged calculation, a user style's captions, order and hidden
// columns in the grid, and "Edit styles..." adding a style that the box
// then offers.
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/e_calculator_object_view.h"
#include "sheet/ui/e_calculator_items_buttons.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calculator_form;
using numora::ui::e_dialog_list_form_view;

// Runs the main calculation window over a document fixture and checks what choosing a style does
// to the grid, the title and the document. A test calls start(), which writes the style records
// before it builds the window, then choose(), which works the style box and waits until the
// document holds the number. Style numbers count from 1: the two built-in layouts are 1 and 2, and
// the records follow from 3. The helpers share the fixture and the window, so they work only after
// start(), and cleanup() removes both after each test.
class styles_window_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    std::unique_ptr<e_calculator_form> window;

    e_calculator_object& doc() { return window->document(); }
    QComboBox* style_box() { return window->document_view()->style_box(); }
    QTableView& grid() { return window->sheet_view()->grid(); }
    // Columns are addressed by their logical index, which stays the same when a style moves them;
    // at() goes the other way, from a visible place to the logical column. After choose(4),
    // caption(sheet_column::result) still finds the result column though it now stands at place 0.
    QString caption(sheet_column c) {
        return grid().model()->headerData(int(c), Qt::Horizontal).toString();
    }
    // The column shown at a place, from 0 at the left.
    sheet_column at(int visual) {
        return static_cast<sheet_column>(grid().horizontalHeader()->logicalIndex(visual));
    }

    void add_style(const char* ident, const char* code, const char* name,
                   tablestore::record fields) {
        auto db = fx->open_data();
        fields.insert(fields.begin(), {{"IDENT", value::of_text(ident)},
                                       {"CODE", value::of_text(code)},
                                       {"NAME", value::of_text(name)}});
        QVERIFY(db.insert("numora_styles", fields));
    }
    void start(bool with_styles = true) {
        fx = std::make_unique<testing::document_fixture>();
        if (with_styles) {
            // The codes are right-aligned in ten characters. A true value in V4_VISIBLE or
            // V5_VISIBLE hides the column: this style, number 3 in the box, hides value4 and
            // value5.
            add_style("AAAAAAAAA1", "         1", "Tax",
                      {{"RES_NAME", value::of_text("Tax due")},
                       {"V4_VISIBLE", value::of_logical(true)},
                       {"V5_VISIBLE", value::of_logical(true)}});
            add_style("BBBBBBBBB1", "         2", "Result first",
                      {{"RES_ORDER", value::of_number(1)}, {"V1_ORDER", value::of_number(12)}});
            add_style("CCCCCCCCC1", "         3", "No expression",
                      {{"EXP_VISIBL", value::of_logical(true)}});
        }
        window = std::make_unique<e_calculator_form>(fx->context());
        QVERIFY(window->Start(std::nullopt));
        window->resize(900, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Chooses the style from the box's open list, as a user does.
    void choose(int number) {
        // The window is active again once a modal dialog over it has gone.
        window->activateWindow();
        // A widget reports focus only in the active window, so the focus check below would fail
        // without this wait.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window.get()));
        style_box()->setFocus();
        QTRY_VERIFY(style_box()->hasFocus());
        QTest::keyClick(style_box(), Qt::Key_F4);
        QTRY_VERIFY(style_box()->view()->isVisible());
        QAbstractItemView* list = style_box()->view();
        // Rows count from 0 and styles from 1: with the records of start(), choose(3) selects row
        // 2, which is "Tax".
        list->setCurrentIndex(list->model()->index(number - 1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!style_box()->view()->isVisible());
        // A closed popup does not prove that the choice has reached the document, so a test goes
        // on only when the number is there.
        QTRY_COMPARE(doc().Cb_Style, number);
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    void cleanup() {
        // The window was built from the fixture's context, so it goes first. The test framework
        // calls cleanup() after a failed test as well.
        window.reset();
        fx.reset();
    }

    void the_style_box_offers_the_user_styles_after_the_built_in_layouts() {
        start();
        QStringList names;
        for (int i = 0; i < style_box()->count(); ++i) names << style_box()->itemText(i);
        QCOMPARE(names, (QStringList{"Numora", "Calorie calculator", "Tax", "Result first",
                                     "No expression"}));
        QCOMPARE(style_box()->currentIndex(), 0);
    }

    void a_user_style_shows_its_captions_order_and_hidden_columns() {
        start();
        choose(3);
        QCOMPARE(caption(sheet_column::result), QStringLiteral("Tax due"));
        QCOMPARE(caption(sheet_column::expression), QStringLiteral("Expression/Text"));
        QVERIFY(grid().isColumnHidden(int(sheet_column::value4)));
        QVERIFY(grid().isColumnHidden(int(sheet_column::value5)));
        QVERIFY(!grid().isColumnHidden(int(sheet_column::value3)));
        QCOMPARE(at(0), sheet_column::variable);
        QVERIFY(window->sheet_view()->buttons().isVisible());
        QVERIFY(doc().Modified);

        choose(4);
        QCOMPARE(at(0), sheet_column::result);
        // Moving the result to the front pushes variable from place 0 to 1. The caption and value5
        // below show that style 4 does not inherit them from style 3.
        QCOMPARE(at(1), sheet_column::variable);
        QCOMPARE(at(4), sheet_column::value1);  // its position of 12 is ignored
        QCOMPARE(caption(sheet_column::result), QStringLiteral("Result"));
        QVERIFY(!grid().isColumnHidden(int(sheet_column::value5)));

        // The column that takes the width left over stays hidden when the
        // window is resized.
        choose(5);
        QVERIFY(grid().isColumnHidden(int(sheet_column::expression)));
        window->resize(1000, 480);
        // The window system can apply the new size later; the hidden column is checked after that,
        // as the resize is what could bring it back.
        QTRY_COMPARE(window->width(), 1000);
        QVERIFY(grid().isColumnHidden(int(sheet_column::expression)));
        QCOMPARE(grid().columnWidth(int(sheet_column::expression)), 0);

        // Layout 1 has to undo what the styles did: each column is back at the place of its own
        // number and visible.
        choose(1);
        for (int c = 0; c < sheet_column_count; ++c) {
            QCOMPARE(int(at(c)), c);
            QVERIFY(!grid().isColumnHidden(c));
        }
        QCOMPARE(caption(sheet_column::result), QStringLiteral("Result"));
    }

    void choosing_a_style_seeds_a_new_unchanged_calculation() {
        start();
        choose(2);
        // Layout 2 starts empty, while style 3, a record of the user, takes a seed of two rows and
        // the Numora title.
        QCOMPARE(doc().Calculation.size(), std::size_t{0});
        QCOMPARE(window->windowTitle(), QStringLiteral("Calorie calculation"));
        // A choice in the box is a change; the calculation is still new,
        // with nothing typed into it: it takes the seed of each layout.
        doc().Modified = false;
        choose(3);
        QCOMPARE(window->windowTitle(), QStringLiteral("Numora. Calculation"));
        QCOMPARE(doc().Calculation.size(), std::size_t{2});
        QCOMPARE(grid().model()->rowCount(), 2);
        QCOMPARE(grid().model()->index(0, int(sheet_column::expression)).data().toString(),
                 QStringLiteral("Beginning of calculation"));
        QVERIFY(!grid().isColumnHidden(int(sheet_column::variable)));
    }

    void edit_styles_adds_a_style_that_the_box_then_offers() {
        start(false);
        QCOMPARE(style_box()->count(), 2);
        auto* entry = window->findChild<QAction*>(QStringLiteral("EDIT_STYLES"));
        QVERIFY(entry);
        QVERIFY(entry->isEnabled());
        // Queued in advance, because the question comes up while the list is open, in the middle
        // of the click on CM_New.
        fx->prompter().answer_yes();  // "Add a new record ?"
        // A failed check leaves only the lambda, not the test. This flag is set in its last line,
        // so a check that stopped it early is found out after the list has closed.
        bool checked = false;
        auto seen = testing::when_shown<e_dialog_list_form_view>(
            window.get(), [&](e_dialog_list_form_view& list) {
                // A failed check still closes the list, so that the test ends.
                const auto closing = qScopeGuard([&] { list.cancel(); });
                QCOMPARE(list.windowTitle(), QStringLiteral("Styles"));
                auto* grid = list.grid();
                auto* model = grid->model();
                QCOMPARE(model->rowCount(), 2);  // the two built-in records
                // Column numbers are looked up by field name, since the list does not show every
                // field: IDENT has no column, as checked below.
                const int name = int(*list.List().column_of("NAME"));
                const int result = int(*list.List().column_of("RES_NAME"));
                QCOMPARE(model->headerData(name, Qt::Horizontal).toString(),
                         QStringLiteral("Style"));
                QCOMPARE(
                    model->headerData(int(*list.List().column_of("RES_VISIBL")), Qt::Horizontal)
                        .toString(),
                    QStringLiteral("Result hidden"));
                QVERIFY(!list.List().column_of("IDENT"));

                QTest::mouseClick(list.findChild<QPushButton*>("CM_New"), Qt::LeftButton);
                QCOMPARE(model->rowCount(), 3);
                const int row = grid->currentIndex().row();
                QCOMPARE(model->index(row, name).data().toString(), QStringLiteral("New"));
                QTRY_VERIFY(grid->hasFocus());
                grid->setCurrentIndex(model->index(row, name));
                // The first key opens the editor and becomes its first character, replacing "New";
                // the rest is typed into the editor, which has the focus by then: W and "ide" give
                // "Wide".
                QTest::keyClick(grid, 'W');
                QWidget* editor = QApplication::focusWidget();
                QVERIFY(editor && editor != grid);
                QTest::keyClicks(editor, "ide");
                QTest::keyClick(editor, Qt::Key_Return);
                QTRY_COMPARE(model->index(row, name).data().toString().trimmed(),
                             QStringLiteral("Wide"));
                grid->setCurrentIndex(model->index(row, result));
                QTest::keyClick(grid, 'T');
                QTest::keyClicks(QApplication::focusWidget(), "otal");
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTRY_COMPARE(model->index(row, result).data().toString().trimmed(),
                             QStringLiteral("Total"));
                checked = true;
            });
        entry->trigger();
        QTRY_VERIFY(*seen);
        QVERIFY(checked);
        // The list was closed with cancel(), yet the new record stays, and the box of the open
        // window offers it without a restart.
        QCOMPARE(style_box()->count(), 3);
        QCOMPARE(style_box()->itemText(2), QStringLiteral("Wide"));
        QCOMPARE(doc().Cb_Style, 1);
        choose(3);
        QCOMPARE(caption(sheet_column::result), QStringLiteral("Total"));
    }
};

QTEST_MAIN(styles_window_test)
#include "styles_window_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Searching a grid through its windows: the type-ahead window a letter
// opens in a list dialog, with its two modes, and the dialog "Find".
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "_hollin/es_objects/es_form_data.h"
#include "_hollin/es_objects/es_grid.h"
#include "_hollin/es_objects/es_grid_search.h"
#include "_hollin/es_objects/ui/es_find_in_grid_view.h"
#include "_hollin/es_objects/ui/es_grid_search_view.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "support/grid_tables.h"
#include "support/gui_test.h"

using namespace numora;

namespace {

// Drives a grid's search windows as a user would and reads back the cell the grid ends on. Each
// test builds its own fixture and opens a list dialog or a grid view on the `sample` table. A
// modal window holds up the call that opens it, so a test first hands its steps to
// when_modal_opens and only then sends the key or makes the call; the steps run while the window
// is up and end by closing it. The last two tests leave searching for the view's own behaviour. In
// the fixture, `t` stands first because `launcher` and `ctx` are initialised from it.
struct fixture {
    fixture()
        : launcher(t.working_folder() / "desktop.log"), ctx{t.prompter, t.registry, clk,
                                                            launcher,   {},         nullptr} {}
    testing::grid_tables t;
    fixed_clock clk{civil_date{2026, 3, 1}};
    logging_launcher launcher;
    app_context ctx;
};

// Runs `step` once the modal window that the next action opens is up, and
// fails the test when none came.
void when_modal_opens(std::function<void(QWidget*)> step, QWidget* not_this = nullptr) {
    QTimer::singleShot(0, [step, not_this] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == not_this) {
            QTest::qFail("no modal window opened", __FILE__, __LINE__);
            return;
        }
        step(w);
    });
}

// Reads the name in the current row whichever column is current, so it tells which record a search
// has reached.
QString name_at(ui::es_grid_view* grid, int name_column) {
    return grid->model()->index(grid->currentIndex().row(), name_column).data().toString();
}

}  // namespace

class grid_search_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    // A letter typed into the list's NAME column opens the type-ahead
    // window with that letter; every change moves the list at once; the
    // mode chosen is kept program-wide; Esc closes it and the grid has the
    // focus again.
    void the_type_ahead_window_moves_the_list_as_the_user_types() {
        fixture f;
        auto list = ui::ES_Dialog_List_RO(f.ctx, f.t.session, nullptr, "Samples", "sample");
        QVERIFY(list);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        auto* grid = list->grid();
        const int name = static_cast<int>(*list->List().column_of("NAME"));
        grid->setCurrentIndex(grid->model()->index(0, name));
        list->grab().save(QStringLiteral("/tmp/grid_list.png"));

        // The findings are collected here and compared after the window has closed: a failed
        // QCOMPARE inside the step would return from the step before its Esc line, and the modal
        // window would stay open.
        struct seen_t {
            QString title, box, after_g, after_ga, after_mode, after_ph;
            bool mode_shown = false, box_focused_after_mode = false;
        } seen;
        when_modal_opens(
            [&](QWidget* w) {
                auto* box = w->findChild<QLineEdit*>("Text");
                QTRY_VERIFY(box->hasFocus());
                seen.title = w->windowTitle();
                seen.box = box->text();
                seen.mode_shown = w->findChild<QRadioButton*>("Option2") != nullptr;
                // Read before any key goes to the box, so it shows that the opening letter alone
                // has already moved the list.
                seen.after_g = name_at(grid, name);
                QTest::keyClick(box, Qt::Key_A);
                seen.after_ga = name_at(grid, name);
                // Emptied before the mode changes, so that "ph" is the whole text searched for and
                // not "gaph".
                box->clear();
                w->findChild<QRadioButton*>("Option2")->click();
                // Choosing a mode has to hand the focus back to the box, or the user's next
                // letters would go to the radio button.
                seen.box_focused_after_mode = box->hasFocus();
                QTest::keyClicks(box, "ph");
                seen.after_ph = name_at(grid, name);
                w->grab().save(QStringLiteral("/tmp/grid_type_ahead.png"));
                // Closing the window ends its loop, which lets the key click on the grid below
                // return.
                QTest::keyClick(box, Qt::Key_Escape);
            },
            list.get());
        QTest::keyClick(grid, Qt::Key_G);

        QCOMPARE(seen.title, QStringLiteral("Seach by first simbols"));
        QCOMPARE(seen.box, QStringLiteral("g"));
        QVERIFY(seen.mode_shown);
        QCOMPARE(seen.after_g, QStringLiteral("gamma"));
        QCOMPARE(seen.after_ga, QStringLiteral("gamma"));
        QVERIFY(seen.box_focused_after_mode);
        QCOMPARE(seen.after_ph, QStringLiteral("Alpha"));  // "ph" inside Alpha, by substring
        // The second option is kept in the registry as the number 2, which is where the
        // program-wide choice can be read after the window has gone.
        QCOMPARE(f.t.registry.find(es_grid_search::mode_variable)->number, 2.0);
        QCOMPARE(list->List().order(), std::string("NAME"));
        QCOMPARE(name_at(grid, name), QStringLiteral("Alpha"));
        QTRY_VERIFY(grid->hasFocus());
        QVERIFY(list->isVisible());  // the nested window did not close the list
    }

    // A numeric field's window takes a number: the record with the
    // greatest value not above it.
    void a_number_finds_the_greatest_value_not_above_it() {
        fixture f;
        es_form_data form(f.t.session);
        QVERIFY(form.Use("sample"));
        es_grid grid(form);
        QVERIFY(grid.set_columns("sample", "IDENT"));
        grid.set_current_row(0);
        // Declared after the grid and so destroyed before it, the usual order;
        // a_view_that_outlives_its_grid_shows_nothing turns it round.
        ui::es_grid_view view(&f.ctx);
        view.set_grid(grid);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int amount = static_cast<int>(*grid.column_of("AMOUNT"));
        QString seen;
        when_modal_opens([&](QWidget* w) {
            auto* box = w->findChild<QLineEdit*>("Text");
            // A number has no first letters or substrings to choose between, so the window comes
            // without the mode buttons.
            QVERIFY(!w->findChild<QRadioButton*>("Option1"));
            QTest::keyClick(box, Qt::Key_0);  // 10: Alpha has 7
            seen = view.model()->index(view.currentIndex().row(), amount).data().toString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // The '1' is the character that opens the window. The step adds a 0, which makes 10, and
        // the current row then holds 7, the greatest AMOUNT not above it. `seen` is filled by the
        // time this call returns.
        ui::ES_Grid_Search(f.ctx, view, "AMOUNT", 'N', '1');
        QCOMPARE(seen, QStringLiteral("7"));
    }

    // Ctrl+F opens "Find"; "Find" moves the grid to the matching cell and
    // again to the next one; nothing more found shows "Value not found !"
    // and leaves the grid where it was.
    void find_moves_to_each_match_and_reports_the_end() {
        fixture f;
        es_form_data form(f.t.session);
        QVERIFY(form.Use("sample"));
        es_grid grid(form);
        QVERIFY(grid.set_columns("sample", "IDENT"));
        grid.set_current_row(0);
        ui::es_grid_view view(&f.ctx);
        view.set_grid(grid);
        view.resize(800, 240);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        // Starts from the top left cell, so that the first match does not depend on where showing
        // the view left the current cell.
        view.setCurrentIndex(view.model()->index(0, 0));
        const int name = static_cast<int>(*grid.column_of("NAME"));

        // Each point holds the column as x and the row as y, one for each press of "Find".
        std::vector<QPoint> cells;
        when_modal_opens([&](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Find"));
            QVERIFY(w->findChild<QLabel*>("Label1")->text().contains(QStringLiteral("Look for")));
            auto* box = w->findChild<QLineEdit*>("Text1");
            QCOMPARE(box->maxLength(), 50);
            QTest::keyClicks(box, "MMA");
            QTest::keyClick(box, Qt::Key_Return);  // "Find" is the default button
            cells.push_back({view.currentIndex().column(), view.currentIndex().row()});
            // Replaces the text without moving the grid. From NAME in row 1 the next "a" is in
            // NAME of row 2, and the one after it in GROUP of the same row: a search starts past
            // the current cell and goes through a row's cells before it leaves the row.
            box->setText(QStringLiteral("a"));
            w->findChild<QPushButton*>("CM_Find")->click();
            cells.push_back({view.currentIndex().column(), view.currentIndex().row()});
            w->findChild<QPushButton*>("CM_Find")->click();
            cells.push_back({view.currentIndex().column(), view.currentIndex().row()});
            w->grab().save(QStringLiteral("/tmp/grid_find.png"));
            // With no match the current cell stays, so the fourth point equals the third, GROUP in
            // row 2.
            box->setText(QStringLiteral("zebra"));
            w->findChild<QPushButton*>("CM_Find")->click();
            cells.push_back({view.currentIndex().column(), view.currentIndex().row()});
            w->findChild<QPushButton*>("CM_Cancel")->click();
        });
        QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
        const int group = static_cast<int>(*grid.column_of("GROUP"));
        QCOMPARE(cells, (std::vector<QPoint>{{name, 1}, {name, 2}, {group, 2}, {group, 2}}));
        // A single line in the prompter also shows that the three successful searches raised no
        // message.
        QCOMPARE(f.t.prompter.lines(), std::vector<std::string>{"!\tValue not found !"});
        // The grid object's own current row has followed the view's, not just the highlighted
        // cell.
        QCOMPARE(*grid.current_row(), 2u);
    }

    // A widget that outlives its grid shows nothing and reaches nothing.
    void a_view_that_outlives_its_grid_shows_nothing() {
        fixture f;
        es_form_data form(f.t.session);
        QVERIFY(form.Use("sample"));
        // Held by pointer so that the test can destroy the grid while the view is still shown.
        auto grid = std::make_unique<es_grid>(form);
        QVERIFY(grid->set_columns("sample"));
        ui::es_grid_view view(&f.ctx);
        view.set_grid(*grid);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.model()->rowCount(), 3);
        grid.reset();
        QCOMPARE(view.model()->rowCount(), 0);
        QVERIFY(!view.grid());
        // No step is waiting here, so a Find window that did open would have nothing to close it.
        QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);  // no Find without a grid
        QVERIFY(!view.load_in_excel());
    }

    // The hint over the header shows only over columns that sort.
    void the_header_hint_shows_over_sortable_columns_only() {
        fixture f;
        es_form_data form(f.t.session);
        QVERIFY(form.Use("sample"));
        es_grid grid(form);
        QVERIFY(grid.set_columns("sample", "IDENT"));
        ui::es_grid_view view(&f.ctx);
        view.set_grid(grid);
        view.resize(900, 240);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* header = view.header();
        // Sends the header a mouse move without buttons, 5 pixels inside the column's left edge: a
        // section starting at 120 gets the point 125. sendEvent delivers it at once, so the hint
        // can be checked on the next line without waiting.
        auto move_over = [&](const char* field) {
            const int column = static_cast<int>(*grid.column_of(field));
            QMouseEvent move(QEvent::MouseMove,
                             QPointF(header->sectionViewportPosition(column) + 5, 5),
                             header->viewport()->mapToGlobal(
                                 QPointF(header->sectionViewportPosition(column) + 5, 5)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(header->viewport(), &move);
        };
        move_over("NAME");
        // The pointer is tested first because the hint may not exist until it is needed; the later
        // check over AMOUNT relies on this one having passed.
        QVERIFY(view.header_hint() && view.header_hint()->isVisible());
        QCOMPARE(view.header_hint()->text(), QStringLiteral(" Double click for sorting "));
        move_over("AMOUNT");
        QVERIFY(!view.header_hint()->isVisible());
    }
};

// Supplies main with the application object the widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(grid_search_test)
#include "grid_search_test.moc"

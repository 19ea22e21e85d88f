// SPDX-License-Identifier: GPL-3.0-or-later
// Windows reopened with their remembered settings: a form inside another
// window comes back at its size and position, a list comes back to its row,
// and the main window, which stands on the desktop by itself, stores its
// place but keeps the one the system gives it.
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "_hollin/es_objects/ui/es_form.h"
#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/e_calc_explorer_view.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "sheet/sheet_text.h"
#include "support/document_fixture.h"
#include "support/framework_tables.h"
#include "support/gui_test.h"

using namespace numora;

namespace {

// Each test runs a window twice over the same storage: a first window is moved, resized or browsed
// and then closed in an inner scope, and a second one is opened to see what came back. Between the
// two, stored() often reads the saved values through a separate data session, so that storing and
// restoring are checked apart. The fixture must build its tables first, because the launcher and
// the context are made from them. The main window and explorer tests use document_fixture instead,
// and reach the explorer through open_explorer() and drag().
struct fixture {
    fixture()
        : launcher(t.working_folder() / "desktop.log"), ctx{t.prompter, t.registry, clk,
                                                            launcher,   {},         nullptr} {
        // The counter is raised before use, so the codes run from 1 for Apples to 4 for Quinces,
        // padded on the left with spaces to one width. Four rows matter later: row 3 can be
        // remembered, row 9 cannot exist.
        for (const char* name : {"Apples", "Pears", "Plums", "Quinces"})
            t.add_lookup("groups", "         " + std::to_string(++codes), name);
    }
    testing::framework_tables t;
    fixed_clock clk{civil_date{2026, 3, 1}};
    logging_launcher launcher;
    app_context ctx;
    int codes = 0;
};

// A form that stands inside another window, with remembered settings.
class inner_form final : public ui::es_form_widget {
public:
    inner_form(const app_context& ctx, std::shared_ptr<es_data_session> s, QWidget* parent)
        : ui::es_form_widget(ctx, std::move(s), false, parent) {
        // The second form must carry the same object name as the first, since the two share
        // nothing else that would tie them to one set of stored values.
        setObjectName(QStringLiteral("e_inner"));
        prefs().Preferences = true;
    }
    // Counts the layout requests and moves nothing, so a geometry seen after Init() does not come
    // from a layout made here.
    void Check_sizes() override { ++layouts; }
    int layouts = 0;
};

// The values stored under an object, read through a data session of their own.
std::optional<named_values> stored(program_registry& r, testing::scripted_prompter& p,
                                   const std::string& object) {
    es_data_session s(r, p);
    if (!ES_Prefs_Init(s)) return std::nullopt;
    return local_prefs_values(s, object, std::nullopt);
}

// Sends press, move and release straight to the widget, each handled before the next is sent. The
// move names no button of its own but reports the left one as held, which is how Qt describes a
// drag. The global point is worked out at each send, so it takes in any movement the widget made
// after the previous event.
void drag(QWidget* w, QPoint from, QPoint to) {
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The explorer that "Open..." shows.
ui::e_calc_explorer_view* open_explorer(ui::e_calculator_form& window) {
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("CM_Open")), Qt::LeftButton);
    // The result is null when the click produced no explorer, and the tests verify it. The outcome
    // of the wait is dropped on purpose of the call: a slow exposure alone does not stop the test
    // here.
    auto* e = window.findChild<ui::e_calc_explorer_view*>();
    if (e) (void)QTest::qWaitForWindowExposed(e);
    return e;
}

// Returns the first numeric value of that name, or -1 when it is absent or not a number. The
// expected values are sizes, positions and record numbers, so a missing entry shows up as a
// mismatch.
double number_of(const named_values& values, const std::string& name) {
    for (const auto& [n, v] : values)
        if (n == name && v.is_number()) return v.number;
    return -1;
}

}  // namespace

// Qt Test runs the private slots as separate tests, in the order declared. Each one builds its own
// fixture, so none depends on settings left by another.
class extended_prefs_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void a_form_inside_a_window_comes_back_at_its_size_and_position() {
        fixture f;
        QWidget holder;
        // Large enough for the form used below: its right side lies at 31 + 250 = 281 and its
        // bottom at 42 + 170 = 212.
        holder.resize(500, 400);
        {
            inner_form first(f.ctx, f.t.session, &holder);
            QVERIFY(first.Init());
            QCOMPARE(first.layouts, 1);  // nothing stored: laid out once as designed
            first.setGeometry(31, 42, 250, 170);
            // Destroy() is called while the form and its parent still exist, before the second
            // form looks for the stored values.
            first.Destroy();
        }
        inner_form again(f.ctx, f.t.session, &holder);
        // A geometry unlike the stored one, so that the match after Init() can only come from
        // restoring. The counter is cleared next because this resize may already have asked for a
        // layout.
        again.setGeometry(0, 0, 100, 100);
        again.layouts = 0;
        QVERIFY(again.Init());
        QCOMPARE(again.geometry(), QRect(31, 42, 250, 170));
        QVERIFY(again.layouts >= 1);
        // No registry entry starting with ESPREFS may remain once the settings have been applied.
        QVERIFY(f.t.registry.with_prefix("ESPREFS").empty());
    }

    void a_list_comes_back_to_its_row_and_keeps_the_place_the_system_gives_it() {
        fixture f;
        QRect first_place;
        {
            auto list = ui::ES_Dialog_List_RO(f.ctx, f.t.session, nullptr, "Groups", "groups");
            QVERIFY(list);
            list->show();
            QVERIFY(QTest::qWaitForWindowExposed(list.get()));
            auto* grid = list->grid();
            QCOMPARE(grid->currentIndex().row(), 0);
            // Two steps down from row 0 reach row 2 of the grid, which is record 3 in the table
            // because records count from 1.
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Down);
            list->setGeometry(list->x() + 40, list->y() + 30, 420, 333);
            // Read back from the window instead of reusing the numbers above, so the later
            // comparison uses the place it really had.
            first_place = list->geometry();
            // Leaving with Cancel must store the settings too; the checks below rely on it.
            QTest::mouseClick(list->findChild<QPushButton*>("CM_Cancel"), Qt::LeftButton);
            QTRY_VERIFY(!list->isVisible());
        }
        const auto values = stored(f.t.registry, f.t.prompter, "ESDL_GROUPS");
        QVERIFY(values);
        QCOMPARE(number_of(*values, "ESPREFS_RecNo"), 3.0);
        QCOMPARE(number_of(*values, "ESPREFS_Width"), 420.0);
        QCOMPARE(number_of(*values, "ESPREFS_Height"), 333.0);

        auto again = ui::ES_Dialog_List_RO(f.ctx, f.t.session, nullptr, "Groups", "groups");
        QVERIFY(again);
        again->show();
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        QCOMPARE(again->grid()->currentIndex().row(), 2);
        QVERIFY(again->List().recno() == 3);
        // A window of its own: the stored place is not applied.
        QVERIFY(again->geometry() != first_place);
        QTest::mouseClick(again->findChild<QPushButton*>("CM_Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!again->isVisible());
    }

    void a_remembered_row_beyond_the_table_leaves_the_list_at_its_first_row() {
        fixture f;
        {
            // Writes the row directly, in a session that is closed before the list opens. Only the
            // record number is stored, so the list must also cope with having no remembered size.
            es_data_session s(f.t.registry, f.t.prompter);
            QVERIFY(ES_Prefs_Init(s));
            QVERIFY(ES_Local_Prefs_Save(s, "ESDL_GROUPS", std::nullopt,
                                        {{"ESPREFS_RecNo", value::of_number(9)}}));
        }
        auto list = ui::ES_Dialog_List_RO(f.ctx, f.t.session, nullptr, "Groups", "groups");
        QVERIFY(list);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QCOMPARE(list->grid()->currentIndex().row(), 0);
        QTest::mouseClick(list->findChild<QPushButton*>("CM_Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!list->isVisible());
    }

    void the_main_window_stores_its_place_when_it_closes() {
        testing::document_fixture fx;
        QSize system_size;
        {
            ui::e_calculator_form window(fx.context());
            QVERIFY(window.Start(std::nullopt));
            // Taken after Start() and before any resize, this is the size the second window must
            // have again.
            system_size = window.size();
            window.Show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.resize(system_size + QSize(37, 23));
            QVERIFY(window.close());
        }
        const auto values = stored(fx.registry(), fx.prompter(), "e_calculator_form");
        QVERIFY(values);
        QCOMPARE(number_of(*values, "ESPREFS_Width"), double(system_size.width() + 37));
        QCOMPARE(number_of(*values, "ESPREFS_Height"), double(system_size.height() + 23));
        // Since number_of() gives -1 for a missing entry, a 0 here also proves that the state was
        // written.
        QCOMPARE(number_of(*values, "ESPREFS_State"), 0.0);

        ui::e_calculator_form again(fx.context());
        QVERIFY(again.Start(std::nullopt));
        QCOMPARE(again.size(), system_size);
        QVERIFY(fx.registry().with_prefix("ESPREFS").empty());
    }

    // The explorer comes back with its separator where it was dragged and
    // its levels in the order they were given.
    void the_explorer_keeps_its_separator_and_its_level_order() {
        testing::document_fixture fx;
        int dragged_to = 0;
        std::string order;
        {
            ui::e_calculator_form window(fx.context());
            QVERIFY(window.Start(std::nullopt));
            window.resize(760, 480);
            window.Show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto& doc = window.document();
            // One calculation, named Rent, is calculated and stored before the explorer is opened.
            doc.Calculation.assign_lines(parse_sheet_text("A = 120\n").lines);
            doc.Calculation.calc_line();
            doc.Name_.Value = "Rent";
            QVERIFY(doc.Store());
            doc.properties_stored();

            ui::e_calc_explorer_view* e = open_explorer(window);
            QVERIFY(e);
            auto& explorer = e->calc().Explorer();
            QWidget* separator = e->findChild<QWidget*>(QStringLiteral("Separator"));
            QVERIFY(separator);
            const int before = explorer.separator_left;
            const QPoint middle(separator->width() / 2, separator->height() / 2);
            drag(separator, middle, middle + QPoint(60, 0));
            // The exact position is left to the explorer; the test asks only that it moved right,
            // and keeps the result for the second run.
            dragged_to = explorer.separator_left;
            QVERIFY(dragged_to > before);

            // The first two levels change places.
            std::string levels = explorer.level_order();
            const auto first = levels.find('|');
            const auto second = levels.find('|', first + 1);
            QVERIFY(first != std::string::npos && second != std::string::npos);
            // The order is a text of levels parted by bars, and two bars are needed, hence at
            // least three levels. With "a|b|c|d" the bars stand at 1 and 3, giving "b" + "|" + "a"
            // + "|c|d", which is "b|a|c|d". The last piece brings its own bar.
            order = levels.substr(first + 1, second - first - 1) + "|" + levels.substr(0, first) +
                    levels.substr(second);
            QVERIFY(explorer.apply_level_order(order));
            QCOMPARE(explorer.level_order(), order);
            // Closing the main window with the explorer still open must store the explorer's
            // settings as well.
            QVERIFY(window.close());
        }
        const auto values = stored(fx.registry(), fx.prompter(), "e_calc_explorer");
        QVERIFY2(values, "the explorer stored its settings under its own name");
        QCOMPARE(number_of(*values, "ESPREFS_Separator"), double(dragged_to));

        ui::e_calculator_form window(fx.context());
        QVERIFY(window.Start(std::nullopt));
        // The same size as in the first run, so the separator is compared under equal conditions.
        window.resize(760, 480);
        window.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ui::e_calc_explorer_view* e = open_explorer(window);
        QVERIFY(e);
        QCOMPARE(e->calc().Explorer().separator_left, dragged_to);
        QCOMPARE(e->calc().Explorer().level_order(), order);
        // Checks the widget itself as well, because a restored number alone would not show that
        // the separator was moved there.
        QCOMPARE(e->findChild<QWidget*>(QStringLiteral("Separator"))->x(), dragged_to);
    }
};

// Supplies main() with the application object. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(extended_prefs_test)
#include "extended_prefs_test.moc"

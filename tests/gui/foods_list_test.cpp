// SPDX-License-Identifier: GPL-3.0-or-later
// The foods list window: its measure and nutrient buttons, the nested
// "Nutrients" list, the lower grids following the current food and their
// colours while browsed and edited.
#include <QAbstractItemModelTester>
#include <QBrush>
#include <QLineEdit>
#include <QPushButton>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_dialog/es_pform.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "calories/ui/calorie_dialogs.h"
#include "calories/ui/numora_foods.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/text.h"
#include "support/framework_tables.h"
#include "support/gui_test.h"

using namespace numora;

namespace {

// Drives the foods list through its buttons and keys, and checks both what the grids show and what
// the tables hold. The fixture stores two foods and two nutrients, links one measure and one
// nutrient to the apple, and opens the list without blocking the test. Confirmations are answered
// in advance through the scripted prompter, and nested windows are handled by callbacks registered
// before the click that opens them. When the list is used as a chooser, the receiver defined here
// records which food it was handed.
struct recording_pform : es_pform {
    // Keeps the alias first, then the name in the record that is current at the moment of the
    // call. Without a current record only the alias is kept, so the two lists can differ in
    // length. The session pointer must be set before the first call.
    void set_found(std::string_view alias) override {
        aliases.emplace_back(alias);
        if (auto r = current_record(*session, alias))
            names.emplace_back(trim_trailing(r->text("NAME")));
    }
    // Not owned. The fixture fills it in, and its tables, declared earlier, are destroyed after
    // this receiver.
    es_data_session* session = nullptr;
    std::vector<std::string> aliases;
    std::vector<std::string> names;
};

// An apple with a measure and a nutrient, bread with nothing, and a
// catalogue of two nutrients.
struct fixture {
    // The foods and nutrients come first because the linking rows need their identifiers. The
    // members used in the initialisers are declared in the same order, tables before launcher
    // before context; changing that order would use them before they exist.
    fixture()
        : launcher(t.working_folder() / "desktop.log"),
          ctx{t.prompter, t.registry, clk, launcher, {}} {
        apple = food("Apple", 52);
        bread = food("Bread", 265);
        protein = nutrient("Protein");
        iron = nutrient("Iron");
        // The FOOD column ties the measure to the apple. Bread gets no such row, which gives the
        // tests a food whose lower grids must be empty.
        t.add(tables::numora_foods_weight, {{"ITEM_IDENT", value::of_text("M1")},
                                            {"FOOD", value::of_text(apple)},
                                            {"UNITS", value::of_text("1 medium")},
                                            {"WEIGHT", value::of_number(182)}});
        t.add(tables::numora_foods_nutrients, {{"ITEM_IDENT", value::of_text("N1")},
                                               {"FOOD", value::of_text(apple)},
                                               {"NUTRIENT", value::of_text(protein)},
                                               {"NUTR_VAL", value::of_number(0.3)}});
        pform.session = t.session.get();
    }
    // Returns the new identifier so that other rows can refer to this food; nutrient() does the
    // same for the catalogue.
    std::string food(const char* name, double energy) {
        const std::string ident = new_identifier();
        t.add(tables::numora_foods, {{"IDENT", value::of_text(ident)},
                                     {"NAME", value::of_text(name)},
                                     {"ENERGY", value::of_number(energy)}});
        return ident;
    }
    std::string nutrient(const char* name) {
        const std::string ident = new_identifier();
        t.add(tables::numora_nutrients,
              {{"IDENT", value::of_text(ident)}, {"NAME", value::of_text(name)}});
        return ident;
    }
    // Counts rows in the database, which lets a test tell a stored change from one merely shown in
    // a grid. The cast gives the type of literals such as 1L, as QCOMPARE wants both sides alike.
    long count(const char* table) { return static_cast<long>(*t.db().count(table)); }

    // The foods list shown (not modal, so that the test goes on).
    std::unique_ptr<ui::Numora_Foods> show() {
        // Null means that the list could not be made or did not appear in time, so each test
        // verifies the pointer first. In the second case the list is destroyed on return.
        auto list = ui::Numora_Foods::make(ctx, t.session, nullptr);
        if (!list) return list;
        list->show();
        if (!QTest::qWaitForWindowExposed(list.get())) return nullptr;
        return list;
    }

    testing::framework_tables t;
    fixed_clock clk{civil_date{2026, 3, 1}};
    logging_launcher launcher;
    app_context ctx;
    recording_pform pform;
    std::string apple, bread, protein, iron;
};

// A cell for which the model gives no foreground yields a default brush, whose colour is black.
// Black therefore matches both an explicit black and no special colour.
QColor text_colour(const QAbstractItemModel* m, int row, int column) {
    return m->data(m->index(row, column), Qt::ForegroundRole).value<QBrush>().color();
}

QString cell(const QAbstractItemModel* m, int row, int column) {
    return m->index(row, column).data().toString();
}

// Green marks measures while browsed and dark red marks nutrients while browsed; cells open for
// editing are black.
const QColor green(0, 128, 0);
const QColor dark_red(128, 0, 0);
const QColor black(0, 0, 0);

}  // namespace

class foods_list_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void the_window_has_its_grids_buttons_and_tooltips() {
        fixture f;
        auto list = f.show();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Foods"));
        // The name under which this window's settings are kept; changing it would cut users off
        // from settings already stored.
        QCOMPARE(list->core().Get_prefs_object(), std::string("ESDL_NUMORA_FOODS"));
        auto* measures = list->measures_grid()->model();
        auto* nutrients = list->nutrients_grid()->model();
        QCOMPARE(measures->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Measure"));
        QCOMPARE(measures->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Weight"));
        QCOMPARE(nutrients->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nutrient"));
        QCOMPARE(nutrients->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("In 100g food"));
        // The two buttons that speak of units belong to the nutrients grid, where a unit is the
        // amount of a nutrient.
        const std::pair<const char*, const char*> tips[] = {
            {"CM_Add_Measure", "Add measure"},
            {"CM_Edit_Measures", "Edit measures"},
            {"CM_Delete_Measure", "Delete current measure"},
            {"CM_Add_Nutrient", "Add nutrient"},
            {"CM_Edit_Units", "Edit units"},
            {"CM_Delete_Unit", "Delete current unit"}};
        for (const auto& [name, tip] : tips) {
            auto* b = list->findChild<QPushButton*>(name);
            // The name is passed as the message, so a failure tells which button is missing or
            // hidden.
            QVERIFY2(b && b->isVisible(), name);
            QCOMPARE(b->toolTip(), QString::fromLatin1(tip));
        }
        // Layout: foods above, measures left with their buttons on their
        // right, nutrients right of those buttons.
        const QRect foods = list->grid()->geometry();
        const QRect m = list->measures_grid()->geometry();
        const QRect n = list->nutrients_grid()->geometry();
        const QRect add_measure = list->findChild<QPushButton*>("CM_Add_Measure")->geometry();
        const QRect add_nutrient = list->findChild<QPushButton*>("CM_Add_Nutrient")->geometry();
        // QRect counts its right and bottom edges as inside, so "greater than" means no overlap
        // while still allowing the two to touch.
        QVERIFY(m.top() > foods.bottom());
        QVERIFY(add_measure.left() > m.right());
        QVERIFY(n.left() > add_measure.right());
        QVERIFY(add_nutrient.left() > n.right());
        QVERIFY(add_nutrient.right() < list->width());
        QVERIFY(list->findChild<QPushButton*>("CM_Ok")->geometry().top() > m.bottom());
        // The first column takes the width the second and a margin leave.
        for (ui::es_grid_view* g : {list->measures_grid(), list->nutrients_grid()})
            QCOMPARE(g->columnWidth(0) + g->columnWidth(1) + 27, g->width());
        // A picture for looking at by eye. Its result is not checked, so a folder that cannot be
        // written to does not fail the test.
        list->grab().save(QStringLiteral("/tmp/foods_list.png"));
    }

    void lower_grids_follow_the_current_food() {
        fixture f;
        auto list = f.show();
        QVERIFY(list);
        // Watches the measures model for the rest of the test and reports broken row signals as
        // failures, while the row count goes from 1 to 0 and back to 1.
        QAbstractItemModelTester tester(list->measures_grid()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto* measures = list->measures_grid()->model();
        auto* nutrients = list->nutrients_grid()->model();
        QCOMPARE(measures->rowCount(), 1);
        QCOMPARE(cell(measures, 0, 0), QStringLiteral("1 medium"));
        QCOMPARE(cell(nutrients, 0, 0), QStringLiteral("Protein"));
        QTest::keyClick(list->grid(), Qt::Key_Down);
        // Bread has neither measures nor nutrients, so both grids must empty and not keep the
        // apple's rows.
        QCOMPARE(list->foods().current_food(), f.bread);
        QCOMPARE(measures->rowCount(), 0);
        QCOMPARE(nutrients->rowCount(), 0);
        QTest::keyClick(list->grid(), Qt::Key_Up);
        QCOMPARE(measures->rowCount(), 1);
        QCOMPARE(nutrients->rowCount(), 1);
    }

    void add_measure_asks_and_edits_the_new_measure_until_the_focus_leaves() {
        fixture f;
        auto list = f.show();
        QVERIFY(list);
        auto* view = list->measures_grid();
        auto* m = view->model();
        // Before any button is pressed the grid is only browsed: coloured, and closed to typing.
        QCOMPARE(text_colour(m, 0, 0), green);
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));

        // The answer is queued before the click, because the question is asked while the click is
        // being handled.
        f.t.prompter.answer_no();
        testing::click(list.get(), "CM_Add_Measure");
        QCOMPARE(m->rowCount(), 1);
        // After a refusal both the grid and the table still hold only the apple's first measure.
        QCOMPARE(f.count(tables::numora_foods_weight), 1L);

        f.t.prompter.answer_yes();
        testing::click(list.get(), "CM_Add_Measure");
        // The refused question is recorded too, hence the same line twice.
        QCOMPARE(f.t.prompter.lines(),
                 (std::vector<std::string>{"Confirm !\tAdd a new measure for current food ?",
                                           "Confirm !\tAdd a new measure for current food ?"}));
        QCOMPARE(m->rowCount(), 2);
        // The new measure follows the existing one, at row 1, and becomes the current row.
        QCOMPARE(view->currentIndex().row(), 1);
        // Focus may arrive through the event loop, so this check is retried instead of made once.
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(text_colour(m, 1, 0), black);
        QVERIFY(m->flags(m->index(1, 0)) & Qt::ItemIsEditable);

        // Typed straight into the new measure's name.
        view->setCurrentIndex(m->index(1, 0));
        QTest::keyClick(view, Qt::Key_C);
        // The first key opens the editor and goes into it as its first letter. The remaining keys
        // must be sent to the editor, which now has the focus: "c" and then "up" make "cup".
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != view);
        QTest::keyClicks(editor, "up");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(cell(m, 1, 0), QStringLiteral("cup"));

        // The focus goes to the foods: the measures are browsed again.
        list->grid()->setFocus(Qt::MouseFocusReason);
        // Editing ends because the focus left, with no button pressed. The colour and the flags
        // must both return to browsing.
        QTRY_VERIFY(!list->foods().measures().editing());
        QCOMPARE(text_colour(m, 0, 0), green);
        QVERIFY(!(m->flags(m->index(1, 0)) & Qt::ItemIsEditable));

        // "Edit measures" opens them again.
        testing::click(list.get(), "CM_Edit_Measures");
        QVERIFY(list->foods().measures().editing());
        QTRY_VERIFY(view->hasFocus());
        // Row 0 is checked here, the older measure: this button opens existing rows, not just one
        // freshly added.
        QCOMPARE(text_colour(m, 0, 0), black);
    }

    void delete_buttons_ask_and_delete_on_yes_only() {
        fixture f;
        auto list = f.show();
        QVERIFY(list);
        // Each refusal is queued for its own click, and neither table may lose its row.
        f.t.prompter.answer_no();
        testing::click(list.get(), "CM_Delete_Measure");
        f.t.prompter.answer_no();
        testing::click(list.get(), "CM_Delete_Unit");
        QCOMPARE(f.count(tables::numora_foods_weight), 1L);
        QCOMPARE(f.count(tables::numora_foods_nutrients), 1L);

        f.t.prompter.answer_yes();
        testing::click(list.get(), "CM_Delete_Measure");
        QCOMPARE(list->measures_grid()->model()->rowCount(), 0);
        // The focus goes to the measures grid even though its last row has just been deleted.
        QTRY_VERIFY(list->measures_grid()->hasFocus());
        f.t.prompter.answer_yes();
        testing::click(list.get(), "CM_Delete_Unit");
        QCOMPARE(list->nutrients_grid()->model()->rowCount(), 0);
        QTRY_VERIFY(list->nutrients_grid()->hasFocus());
        // Four questions in the order of the clicks, the two refused ones included. The unit
        // button asks about a nutrient.
        QCOMPARE(
            f.t.prompter.lines(),
            (std::vector<std::string>{
                "Confirm !\tDelete current measure ?", "Confirm !\tDelete current nutrient ?",
                "Confirm !\tDelete current measure ?", "Confirm !\tDelete current nutrient ?"}));
        QCOMPARE(f.count(tables::numora_foods_weight), 0L);
        QCOMPARE(f.count(tables::numora_foods_nutrients), 0L);
        // Nothing left: the buttons ask nothing more.
        testing::click(list.get(), "CM_Delete_Measure");
        testing::click(list.get(), "CM_Delete_Unit");
        // With both grids empty the two extra clicks must ask nothing, so the count stays at 4; a
        // further question would raise it.
        QCOMPARE(f.t.prompter.lines().size(), std::size_t{4});
    }

    void a_nutrient_chosen_in_the_nested_list_adds_one_row_and_the_list_stays_open() {
        fixture f;
        auto list = f.show();
        QVERIFY(list);
        auto* view = list->nutrients_grid();
        auto* n = view->model();
        QCOMPARE(text_colour(n, 0, 0), dark_red);

        QString title;
        bool flag = false;
        bool on_top = false;
        // Registered before the click, since the callback has to act while the nested list is
        // open. What it sees is kept in the variables above and checked after the nested list has
        // closed.
        auto seen = testing::when_shown<ui::e_dialog_list_form_view>(
            list.get(), [&](ui::e_dialog_list_form_view& nested) {
                title = nested.windowTitle();
                on_top = nested.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                // The flag is read while the nested list is open, and again after it has gone. It
                // must be true only in between, and the default of false means that a missing
                // entry counts as not set.
                flag = f.t.registry.logical_or(e_dialog_list_form::child_window_flag, false);
                // Protein, Iron: the second one.
                QTest::keyClick(nested.grid(), Qt::Key_Down);
                testing::click(&nested, "CM_Ok");
            });
        testing::click(list.get(), "CM_Add_Nutrient");
        QTRY_VERIFY(*seen);
        QCOMPARE(title, QStringLiteral("Nutrients"));
        QVERIFY(on_top);
        QVERIFY(flag);
        QVERIFY(!f.t.registry.logical_or(e_dialog_list_form::child_window_flag, false));
        QVERIFY(list->isVisible());
        // The apple had Protein, and choosing Iron adds exactly one row, in the grid and in the
        // table alike.
        QCOMPARE(n->rowCount(), 2);
        QCOMPARE(cell(n, 1, 0), QStringLiteral("Iron"));
        QCOMPARE(f.count(tables::numora_foods_nutrients), 2L);
        QCOMPARE(view->currentIndex().row(), 1);
        // Back in the list, as the window manager hands the activation back
        // once the nested list has gone (the offscreen platform may never).
        QApplication::setActiveWindow(list.get());
        QTRY_VERIFY(view->hasFocus());
        // In the row just added even the nutrient's name is black, while the edit button leaves
        // the names dark red.
        QCOMPARE(text_colour(n, 1, 0), black);

        // The amount is typed at once.
        QTest::keyClick(view, Qt::Key_4);
        // The key just typed must have opened an editor on the amount, since the check below finds
        // the 4 in column 1 and not in the name.
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != view);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(cell(n, 1, 1), QStringLiteral("4"));

        list->grid()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(!list->foods().nutrients().editing());
        QCOMPARE(text_colour(n, 1, 0), dark_red);

        // Cancelled: nothing is added.
        auto cancelled = testing::when_shown<ui::e_dialog_list_form_view>(
            list.get(),
            [&](ui::e_dialog_list_form_view& nested) { testing::click(&nested, "CM_Cancel"); });
        testing::click(list.get(), "CM_Add_Nutrient");
        QTRY_VERIFY(*cancelled);
        // Still Protein and Iron: the cancelled choice adds nothing, and the row added earlier
        // stays.
        QCOMPARE(n->rowCount(), 2);
        QVERIFY(list->isVisible());
    }

    void edit_units_opens_only_the_amounts() {
        fixture f;
        auto list = f.show();
        QVERIFY(list);
        auto* view = list->nutrients_grid();
        auto* n = view->model();
        testing::click(list.get(), "CM_Edit_Units");
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(text_colour(n, 0, 1), black);
        // Within one row the two columns differ: the name keeps its browsing colour and stays
        // closed, while the amount beside it can be typed.
        QCOMPARE(text_colour(n, 0, 0), dark_red);
        QVERIFY(!(n->flags(n->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(n->flags(n->index(0, 1)) & Qt::ItemIsEditable);
        // The current cell moves to the amount, so typing can start without first leaving the
        // closed column.
        QCOMPARE(view->currentIndex().column(), 1);
    }

    void show_numora_foods_hands_the_chosen_food_to_the_receiver() {
        fixture f;
        bool on_top = false;
        // No owner window is given, as the list is opened on its own here. The callback moves from
        // Apple to Bread and accepts.
        auto seen = testing::when_shown<ui::Numora_Foods>(nullptr, [&](ui::Numora_Foods& list) {
            on_top = list.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            QTest::keyClick(list.grid(), Qt::Key_Down);
            testing::click(&list, "CM_Ok");
        });
        QVERIFY(ui::show_numora_foods(f.ctx, f.t.session, nullptr, f.pform));
        // Checked once, without retrying: the call above must not return before the list has been
        // shown and answered.
        QVERIFY(*seen);
        QVERIFY(on_top);
        // One alias means that the receiver was told exactly once.
        QCOMPARE(f.pform.aliases, std::vector<std::string>{"numora_foods"});
        // The name comes from the current record, so it also proves that the session stood on the
        // chosen food when the receiver was told.
        QCOMPARE(f.pform.names, std::vector<std::string>{"Bread"});
    }

    void show_numora_foods_fails_without_its_tables() {
        fixture f;
        // Dropped after the fixture has filled it, so that only opening the list can meet the
        // missing table.
        QVERIFY(f.t.db().drop_table(tables::numora_foods_weight));
        f.t.prompter.answer_no();  // "Cancel a program ?" after the table's error
        QVERIFY(!ui::show_numora_foods(f.ctx, f.t.session, nullptr, f.pform));
        // On failure the receiver must not be told of any food, and the user must have been shown
        // a message.
        QVERIFY(f.pform.aliases.empty());
        QVERIFY(!f.t.prompter.messages().empty());
    }
};

QTEST_MAIN(foods_list_test)
#include "foods_list_test.moc"

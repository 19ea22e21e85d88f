// SPDX-License-Identifier: GPL-3.0-or-later
// The form "Dishes", the weight calculator and the recipe form, driven with
// the keyboard and the mouse: the buttons' questions, the grids following
// the current dish, the weight column and the energy, the calculator's
// fields, the recipe saved, and what "Ok" and "Empty" hand to the receiver.
#include <QAbstractItemModelTester>
#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "_hollin/es_dialog/ui/e_filter_condition_view.h"
#include "_hollin/es_dialog/ui/e_filter_scroll_container_view.h"
#include "_hollin/es_dialog/ui/e_query_form_view.h"
#include "_hollin/es_dialog/ui/e_query_view.h"
#include "_hollin/es_extended_objects/ui/e_get_substr_view.h"
#include "calories/ui/calorie_dialogs.h"
#include "calories/ui/dishes_view.h"
#include "calories/ui/numora_weight_calc_view.h"
#include "calories/ui/recipe_form.h"
#include "platform/text.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::testing::click;
using numora::testing::when_shown;
using numora::ui::dishes_view;
using numora::ui::numora_weight_calc_view;
using numora::ui::recipe_form;

namespace {

// Stands in for the window that receives a dish and writes down each call in order. For a chosen
// dish it adds the alias and then the name of the alias's current record, so a test sees which
// dish was current at the moment of the call.
struct recording_receiver final : dish_receiver {
    void Dish_Selected(std::string_view alias) override {
        calls << QStringLiteral("Dish_Selected ") + QString::fromUtf8(alias.data(), alias.size());
        // Without a current record just the alias line is added, and the comparison of the whole
        // list then fails in the test.
        if (auto r = current_record(*session, alias))
            calls << QString::fromStdString(std::string(trim_trailing(r->text("NAME"))));
    }
    void Empty_Dish() override { calls << QStringLiteral("Empty_Dish"); }
    // Not owned. start_tables points it at the fixture's session, which must happen before
    // Dish_Selected is called.
    es_data_session* session = nullptr;
    QStringList calls;
};

// Reads the colour a model gives a cell's text. A model that gives none yields a default brush,
// whose colour is black.
QColor text_colour(const QAbstractItemModel* m, int row, int column) {
    return m->data(m->index(row, column), Qt::ForegroundRole).value<QBrush>().color();
}

// Closes the dialog when a check inside its handler failed, so that the
// code that opened it goes on and the test ends.
struct close_on_failure {
    QDialog& dialog;
    // A failed QVERIFY returns from the handler and leaves the dialog open, with its caller still
    // waiting; rejecting it lets that caller go on. After a click that closed the dialog it is no
    // longer visible, and its result stays untouched. The guard is therefore the first object in a
    // handler.
    ~close_on_failure() {
        if (dialog.isVisible()) dialog.reject();
    }
};

// Colours of the grids' texts: green for foods and blue for dishes while they are just shown,
// black for what is open to typing.
const QColor green(0, 128, 0);
const QColor black(0, 0, 0);
const QColor blue(0, 0, 255);

}  // namespace

// Drives the dishes window and the dialogs it opens over a small database that is built anew for
// each test. start_tables fills the tables, open_form also shows the window, and cleanup takes
// everything down in reverse. The tests compare what the grids show, what the prompter was asked
// and what the receiver was told; handlers for dialogs are registered before the click that opens
// them.
class dishes_window_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    // Declared after the fixture, whose context and session it uses, so that it is also destroyed
    // first.
    std::unique_ptr<dishes_view> form;
    recording_receiver receiver;
    // Identifiers of the two dishes, set anew by start_tables.
    std::string porridge, soup;

    // Valid after start_tables has filled db_ and until cleanup empties it.
    tablestore::database& db() { return *db_; }
    std::optional<tablestore::database> db_;

    void add(const char* table, const tablestore::record& r) {
        auto id = db().insert(table, r);
        // A row that cannot be added ends the whole program with the database's message, as the
        // tests' expected values all depend on these rows.
        if (!id) qFatal("%s", id.error().message.c_str());
    }
    // Adds a food with its energy per 100 g and returns the new identifier, which put() and the
    // table of measures refer to.
    std::string food(const char* name, double energy) {
        const std::string ident = new_identifier();
        add(tables::numora_foods, {{"IDENT", value::of_text(ident)},
                                   {"NAME", value::of_text(name)},
                                   {"ENERGY", value::of_number(energy)}});
        return ident;
    }
    // Adds a dish without foods and returns its identifier. The name comes first here although the
    // code precedes it in the record.
    std::string dish(const char* name, const char* code) {
        const std::string ident = new_identifier();
        add(tables::numora_dishes, {{"IDENT", value::of_text(ident)},
                                    {"CODE", value::of_text(code)},
                                    {"NAME", value::of_text(name)}});
        return ident;
    }
    // Puts a food into a dish. IDENT holds the dish and FOOD the food, while ITEM_IDENT is new for
    // each row, so one dish can have many rows.
    void put(const std::string& d, const std::string& f, double weight) {
        add(tables::numora_dishes_foods, {{"IDENT", value::of_text(d)},
                                          {"ITEM_IDENT", value::of_text(new_identifier())},
                                          {"FOOD", value::of_text(f)},
                                          {"WEIGHT", value::of_number(weight)}});
    }

    // Porridge: 20 g of oats (350) and 50 g of milk (40); soup: 80 g of water.
    void start_tables() {
        fx = std::make_unique<testing::document_fixture>();
        // The database is opened from the fixture, so the fixture has to exist first.
        db_.emplace(fx->open_data());
        receiver.session = &fx->session();
        receiver.calls.clear();
        porridge = dish("Porridge", "         1");
        soup = dish("Soup", "         2");
        // Oats go in before milk, and the tests expect the grid to list them in that order.
        put(porridge, food("Oats", 350), 20);
        put(porridge, food("Milk", 40), 50);
        put(soup, food("Water", 0), 80);
    }
    void open_form() {
        start_tables();
        // The window shares the session of the fixture's form, which is also the one the receiver
        // reads from.
        form = std::make_unique<dishes_view>(fx->context(), fx->form().session_ptr());
        QVERIFY(form->Init());
        // The receiver is a member of the test class and so outlives the window that holds this
        // pointer.
        form->Dishes().PForm = &receiver;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The tests start with the keyboard in the dish grid; waiting for it here keeps their
        // first keys from going astray.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->dish_grid()));
    }
    QAbstractItemModel* foods() { return form->food_grid()->model(); }
    // The names as the food grid displays them, from top to bottom.
    QStringList food_names() {
        QStringList out;
        for (int r = 0; r < foods()->rowCount(); ++r)
            out << foods()->index(r, dishes_view::food_name).data().toString();
        return out;
    }
    // The first key opens the cell's editor, the others go into it, and
    // Enter ends the editing.
    static void type_into(QWidget* grid, const char* text) {
        // Just the first character goes to the grid, so the text must have at least one.
        QTest::keyClicks(grid, QString::fromLatin1(text, 1));
        // The grid may delete its editor when the editing ends. A QPointer turns null then, so the
        // wait below does not touch a deleted widget.
        QPointer<QWidget> editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid);
        QTest::keyClicks(editor, QString::fromLatin1(text + 1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over once the key has been handled.
        QTRY_VERIFY(!editor || !editor->isVisible());
    }
    // What the user was asked and told, without the passing messages.
    QStringList told() {
        QStringList out;
        // Each entry is the title, a tab and the text, so one string comparison covers both.
        for (const auto& m : fx->prompter().messages())
            if (m.kind != "passing") out << QString::fromStdString(m.title + "\t" + m.text);
        return out;
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    // Qt Test calls this after each test, failed ones included. The window goes first because it
    // uses the session, and the fixture last because the window and the database both come from
    // it.
    void cleanup() {
        form.reset();
        db_.reset();
        fx.reset();
    }

    void the_form_shows_its_grids_and_follows_the_current_dish() {
        open_form();
        QCOMPARE(form->windowTitle(), QStringLiteral("Dishes"));
        QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(form->minimumWidth() == 300 && form->minimumHeight() == 300);
        auto* hint = form->findChild<QLabel*>(QStringLiteral("HeaderTT"));
        QVERIFY(hint);
        QCOMPARE(hint->text(), QStringLiteral(" Double click for sorting "));
        // Stays alive to the end of the test and checks the model's consistency while the dish
        // changes below, reporting a breach as a test failure.
        QAbstractItemModelTester tester(foods(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        auto* dishes = form->dish_grid()->model();
        auto* header = form->dish_grid()->horizontalHeader();
        // logicalIndex turns a position on the screen into a model column, so this checks the
        // order the user sees, whatever the model's own order is.
        QCOMPARE(dishes->headerData(header->logicalIndex(0), Qt::Horizontal).toString(),
                 QStringLiteral("Name"));
        QCOMPARE(dishes->headerData(header->logicalIndex(1), Qt::Horizontal).toString(),
                 QStringLiteral("Code"));
        QCOMPARE(text_colour(dishes, 0, 0), blue);
        QStringList captions;
        for (int c = 0; c < foods()->columnCount(); ++c)
            captions << foods()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(captions, (QStringList{"Name", "Energy", "G in 100g of dish", "Code"}));
        QCOMPARE(foods()->headerData(dishes_view::food_weight, Qt::Horizontal, Qt::ToolTipRole),
                 QVariant(QStringLiteral("Weight in 100 gr of dish")));

        QCOMPARE(food_names(), (QStringList{"Oats", "Milk"}));
        // Energy is weight times energy per 100 g, summed over the foods: 20 * 350 / 100 + 50 * 40
        // / 100 = 70 + 20 = 90.
        QCOMPARE(form->energy()->text(), QStringLiteral("90"));
        QCOMPARE(text_colour(foods(), 0, dishes_view::food_weight), green);
        // Moving to another dish refills the food grid and recomputes the energy; water gives 80 *
        // 0 / 100 = 0.
        QTest::keyClick(form->dish_grid(), Qt::Key_Down);
        QCOMPARE(food_names(), (QStringList{"Water"}));
        QCOMPARE(form->energy()->text(), QStringLiteral("0"));
        QTest::keyClick(form->dish_grid(), Qt::Key_Up);
        QCOMPARE(food_names(), (QStringList{"Oats", "Milk"}));

        // The header sorts by the tag of its column's field.
        const int name_column = header->logicalIndex(0);
        // Mouse events for a header go to its viewport. The point lies 5 pixels inside the
        // column's left edge and halfway down.
        QTest::mouseDClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(name_column) + 5, header->height() / 2));
        QCOMPARE(dishes->index(0, name_column).data().toString(), QStringLiteral("Porridge"));
        // Porridge stands before Soup by name as it did before the sort, so it is the table's
        // order that shows the double click took effect.
        QCOMPARE(QString::fromStdString(form->Dishes().dishes().order()), QStringLiteral("NAME"));
    }

    void the_buttons_ask_their_questions() {
        open_form();
        // An answer is set before each click, because the question is asked while the click is
        // being handled.
        fx->prompter().answer_no();
        click(form.get(), "CM_New_Dish");
        fx->prompter().answer_no();
        click(form.get(), "CM_Delete_Dish");
        fx->prompter().answer_next(answer::cancel);
        click(form.get(), "CM_Delete_Food");
        QCOMPARE(told(),
                 (QStringList{"Confirm ?\tAdd a new dish ?", "Confirm !\tDelete current dish ?",
                              "Confirm !\tDelete current food from dish ?"}));
        // After three refusals both grids must be as they were.
        QCOMPARE(form->dish_grid()->model()->rowCount(), 2);
        QCOMPARE(food_names(), (QStringList{"Oats", "Milk"}));

        // A food without measures: the calculator says so.
        fx->prompter().clear();
        // No food in these tables has a row in numora_foods_weight, so a message comes in place of
        // the calculator.
        click(form.get(), "CM_Calc_Weight");
        QCOMPARE(told(), (QStringList{"!\tAlternative units was not defined for a food !"}));

        // Yes to a new dish: the row is typed into at once, in black.
        fx->prompter().clear();
        fx->prompter().answer_yes();
        click(form.get(), "CM_New_Dish");
        auto* grid = form->dish_grid();
        QCOMPARE(grid->model()->rowCount(), 3);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        // The new dish is the third row, index 2, and becomes the current one.
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(grid->currentIndex().data().toString(), QStringLiteral("New dish"));
        QCOMPARE(text_colour(grid->model(), 2, 0), black);
        QVERIFY(food_names().isEmpty());
        type_into(grid, "Stew");
        // The name is counted in the table itself, which shows that the typed text was stored and
        // not just displayed.
        QCOMPARE(fx->count(tables::numora_dishes,
                           {{"NAME", tablestore::compare::equal, value::of_text("Stew")}}),
                 std::int64_t{1});
        // Leaving the grid ends the editing: blue again.
        form->food_grid()->setFocus();
        QTRY_COMPARE(text_colour(grid->model(), 2, 0), blue);
        QVERIFY(!form->Dishes().dishes().editing());

        for (const char* name : {"CM_Get", "CM_Put"}) {
            auto* b = form->findChild<QPushButton*>(name);
            QVERIFY(b && !b->toolTip().isEmpty());
        }
        QCOMPARE(form->findChild<QPushButton*>("CM_Empty")->toolTip(),
                 QStringLiteral("Create empty dish in calculation (add foods in calculation)"));
        QCOMPARE(form->findChild<QPushButton*>("CM_Recipe")->toolTip(),
                 QStringLiteral("Show recipe"));
    }

    void insert_and_delete_keys_work_on_each_grid() {
        open_form();
        // On the dish grid, Insert and Delete ask the same questions as the buttons for dishes.
        fx->prompter().answer_no();
        QTest::keyClick(form->dish_grid(), Qt::Key_Insert);
        fx->prompter().answer_no();
        QTest::keyClick(form->dish_grid(), Qt::Key_Delete);
        // The same keys act on foods once the food grid has the keyboard.
        form->food_grid()->setFocus();
        fx->prompter().answer_yes();
        QTest::keyClick(form->food_grid(), Qt::Key_Delete);
        QCOMPARE(told(),
                 (QStringList{"Confirm ?\tAdd a new dish ?", "Confirm !\tDelete current dish ?",
                              "Confirm !\tDelete current food from dish ?"}));
        // Delete removed the current food, oats in the first row, which leaves the milk's 50 * 40
        // / 100 = 20.
        QCOMPARE(food_names(), (QStringList{"Milk"}));
        QCOMPARE(form->energy()->text(), QStringLiteral("20"));
        auto list =
            when_shown<ui::e_dialog_list_form_view>(form.get(), [](ui::e_dialog_list_form_view& l) {
                close_on_failure guard{l};
                click(&l, "CM_Cancel");
            });
        // Insert on the food grid opens the list of foods without a question first; cancelling the
        // list adds nothing.
        QTest::keyClick(form->food_grid(), Qt::Key_Insert);
        QTRY_VERIFY(*list);
        QCOMPARE(food_names(), (QStringList{"Milk"}));
    }

    void find_dish_makes_the_chosen_dish_current() {
        open_form();
        auto seen = when_shown<ui::e_query_form_view>(form.get(), [](ui::e_query_form_view& q) {
            close_on_failure guard{q};
            QCOMPARE(q.windowTitle(), QStringLiteral("Dishes"));
            // The cast is unchecked and holds as long as the condition on NAME is a substring
            // filter; the check that follows catches a missing condition, not one of another kind.
            auto* name =
                static_cast<ui::e_filter_substr_view*>(q.view()->Where()->condition("NAME"));
            QVERIFY(name);
            // The click is aimed near the label's left edge instead of its centre, and the next
            // line waits until the condition is ticked.
            QTest::mouseClick(name->Code_Label(), Qt::LeftButton, {}, QPoint(6, 8));
            QTRY_VERIFY(name->Code_Label()->isChecked());
            auto* box = name->Control()->text_box();
            box->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(box, "sou");
            QTest::mouseClick(q.view()->button("CM_Select"), Qt::LeftButton);
            // The lower-case "sou" finds Soup and leaves out Porridge, so one of the two dishes
            // remains.
            QCOMPARE(q.view()->grid_view()->model()->rowCount(), 1);
            QTest::mouseClick(q.view()->button("CM_Ok"), Qt::LeftButton);
        });
        click(form.get(), "CM_Find_Dish");
        QTRY_VERIFY(*seen);
        // The found dish becomes current in the window's own grid, and the food grid follows it.
        QCOMPARE(form->dish_grid()->currentIndex().data().toString(), QStringLiteral("Soup"));
        QCOMPARE(food_names(), (QStringList{"Water"}));
        form->activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->dish_grid()));
        // The query's result is the manager's and goes with it.
        const std::string view = form->Dishes().Dishes_view;
        QVERIFY(fx->session().is_open(view));
        // The window is destroyed within the test to see its query close as well. The query's name
        // was copied before, and cleanup's later reset of the empty pointer does nothing.
        form.reset();
        QVERIFY(!fx->session().is_open(view));
    }

    void typing_a_weight_recomputes_the_energy() {
        open_form();
        auto* grid = form->food_grid();
        // Weights cannot be typed until "CM_Edit_Food" opens the column.
        QVERIFY(
            !(foods()->flags(foods()->index(0, dishes_view::food_weight)) & Qt::ItemIsEditable));
        click(form.get(), "CM_Edit_Food");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        QCOMPARE(grid->currentIndex().column(), int(dishes_view::food_weight));
        QCOMPARE(text_colour(foods(), 0, dishes_view::food_weight), black);
        // Only the weight column opens for typing, so the name beside it keeps its green.
        QCOMPARE(text_colour(foods(), 0, dishes_view::food_name), green);
        type_into(grid, "30");
        QCOMPARE(foods()->index(0, dishes_view::food_weight).data().toString(),
                 QStringLiteral("30"));
        // Oats now give 30 * 350 / 100 = 105, and with the milk's 20 that makes 125.
        QCOMPARE(form->energy()->text(), QStringLiteral("125"));

        // The next row's weight: the energy follows each change.
        QTest::keyClick(grid, Qt::Key_Down);
        type_into(grid, "12.5");
        // Milk falls to 12.5 * 40 / 100 = 5, so the total is 105 + 5 = 110.
        QCOMPARE(form->energy()->text(), QStringLiteral("110"));

        // Away from the grid the column is read-only and green again.
        form->dish_grid()->setFocus();
        QTRY_VERIFY(!form->Dishes().weight_editable());
        QCOMPARE(text_colour(foods(), 0, dishes_view::food_weight), green);
        QVERIFY(
            !(foods()->flags(foods()->index(0, dishes_view::food_weight)) & Qt::ItemIsEditable));
    }

    void a_food_chosen_in_the_foods_list_joins_the_dish() {
        open_form();
        // The food is added after the window has opened, so the list has to read the table when it
        // is shown.
        food("Butter", 700);
        auto chosen = when_shown<ui::e_dialog_list_form_view>(
            form.get(), [](ui::e_dialog_list_form_view& list) {
                close_on_failure guard{list};
                QCOMPARE(list.windowTitle(), QStringLiteral("Foods"));
                auto* g = list.grid();
                // The column is looked up by its field, so the test does not depend on the list's
                // column order.
                const int name = static_cast<int>(*list.List().column_of("NAME"));
                // The row is found by its name, so the test does not depend on how the list is
                // sorted either.
                for (int r = 0; r < g->model()->rowCount(); ++r)
                    if (g->model()->index(r, name).data().toString() == "Butter")
                        g->setCurrentIndex(g->model()->index(r, name));
                click(&list, "CM_Ok");
            });
        click(form.get(), "CM_Add_Food");
        QTRY_VERIFY(*chosen);
        QCOMPARE(food_names(), (QStringList{"Oats", "Milk", "Butter"}));
        // The window manager gives the form the keyboard back once the list
        // over it has gone.
        form->activateWindow();
        auto* grid = form->food_grid();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        // The new food is the third row, and its weight cell is current and ready for typing.
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(grid->currentIndex().column(), int(dishes_view::food_weight));
        type_into(grid, "10");
        // Butter adds 10 * 700 / 100 = 70 to the former 90.
        QCOMPARE(form->energy()->text(), QStringLiteral("160"));

        // A food with measures: the calculator comes once the list has gone.
        const std::string egg = food("Egg", 150);
        // One measure for the egg: a piece weighs 60 g. Having such a row is what makes the
        // calculator appear after the choice.
        add(tables::numora_foods_weight, {{"ITEM_IDENT", value::of_text(new_identifier())},
                                          {"FOOD", value::of_text(egg)},
                                          {"UNITS", value::of_text("piece")},
                                          {"WEIGHT", value::of_number(60)}});
        // This handler is registered before the list is opened, because the calculator follows the
        // list's "Ok" without another click from the test.
        auto calculated =
            when_shown<numora_weight_calc_view>(form.get(), [](numora_weight_calc_view& v) {
                close_on_failure guard{v};
                // The list may still exist as a widget at this point, but it must no longer be
                // visible.
                for (auto* list : QApplication::topLevelWidgets())
                    QVERIFY(!qobject_cast<ui::e_dialog_list_form_view*>(list) ||
                            !list->isVisible());
                // Row 0 is the plain gram, so row 1 is the egg's piece.
                v.units()->setCurrentCell(1, 0);
                v.quantity()->setText(QStringLiteral("1"));
                click(&v, "CM_Ok");
            });
        auto egg_chosen = when_shown<ui::e_dialog_list_form_view>(
            form.get(), [](ui::e_dialog_list_form_view& list) {
                close_on_failure guard{list};
                auto* g = list.grid();
                const int name = static_cast<int>(*list.List().column_of("NAME"));
                for (int r = 0; r < g->model()->rowCount(); ++r)
                    if (g->model()->index(r, name).data().toString() == "Egg")
                        g->setCurrentIndex(g->model()->index(r, name));
                click(&list, "CM_Ok");
            });
        click(form.get(), "CM_Add_Food");
        QTRY_VERIFY(*egg_chosen);
        QTRY_VERIFY(*calculated);
        QCOMPARE(food_names(), (QStringList{"Oats", "Milk", "Butter", "Egg"}));
        // One piece of 60 g in the default dish of 100 g gives 60 per 100 g of dish.
        QCOMPARE(foods()->index(3, dishes_view::food_weight).data().toString(),
                 QStringLiteral("60"));
        // The egg adds 60 * 150 / 100 = 90 to the former 160.
        QCOMPARE(form->energy()->text(), QStringLiteral("250"));
    }

    void the_calculator_takes_keys_and_gives_its_result() {
        weight_calc_request request;
        request.food_name = "Egg, boiled, with a name long enough to wrap onto a second line";
        // With no dish weight in the request, the calculator starts from 100. The result is
        // quantity * unit weight * 100 / dish weight, here 2 * 1 * 100 / 100 = 2.
        request.weight = 2;
        request.units = {{"piece", 60}, {"cup", 30}};
        weight_calc_result got;
        auto seen = when_shown<numora_weight_calc_view>(this, [](numora_weight_calc_view& v) {
            close_on_failure guard{v};
            // The fields take the keyboard once the window has it.
            v.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&v));
            QCOMPARE(v.windowTitle(), QStringLiteral("Food weight calculation"));
            QVERIFY(!(v.windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(v.windowFlags() & Qt::WindowMaximizeButtonHint));
            auto* name = v.findChild<QLabel*>(QStringLiteral("Food_Name"));
            QVERIFY(name && name->wordWrap());
            QTableWidget* units = v.units();
            // Two units were requested; the calculator puts the gram, with weight 1, before them.
            QCOMPARE(units->rowCount(), 3);
            QCOMPARE(units->item(0, 0)->text(), QStringLiteral("g"));
            QCOMPARE(units->item(0, 1)->text(), QStringLiteral("1"));
            QCOMPARE(units->item(2, 0)->text(), QStringLiteral("cup"));
            QCOMPARE(units->currentRow(), 0);
            QCOMPARE(v.quantity()->text(), QStringLiteral("2"));
            QCOMPARE(v.dish_weight()->text(), QStringLiteral("100"));
            QCOMPARE(v.result()->text(), QStringLiteral("2"));
            QVERIFY(v.result()->isReadOnly());

            // The cup (30 g), twice, in a dish of 300 g.
            QTest::keyClick(units, Qt::Key_Down);
            // Two steps down from the gram pass the piece and reach the cup, so the result is 2 *
            // 30 * 100 / 100 = 60.
            QTest::keyClick(units, Qt::Key_Down);
            QCOMPARE(v.result()->text(), QStringLiteral("60"));
            v.dish_weight()->setFocus();
            v.dish_weight()->selectAll();
            QTest::keyClicks(v.dish_weight(), "300");
            // Not before the field is left.
            QCOMPARE(v.result()->text(), QStringLiteral("60"));
            QTest::keyClick(v.dish_weight(), Qt::Key_Tab);
            // Tab leaves the field and its value counts: 2 * 30 * 100 / 300 = 20.
            QCOMPARE(v.result()->text(), QStringLiteral("20"));
            // Enter takes the value and stays in the window.
            v.quantity()->setFocus();
            v.quantity()->selectAll();
            QTest::keyClicks(v.quantity(), "3x.456");
            // Digits only, and two decimals.
            QCOMPARE(v.quantity()->text(), QStringLiteral("3.45"));
            QTest::keyClick(v.quantity(), Qt::Key_Return);
            QVERIFY(v.isVisible());
            // 3.45 * 30 * 100 / 300 = 34.5.
            QCOMPARE(v.result()->text(), QStringLiteral("34.5"));
            v.quantity()->setFocus();
            v.quantity()->selectAll();
            // The new quantity is confirmed neither with Enter nor with Tab, so "Ok" itself has to
            // take it: 2 * 30 * 100 / 300 = 20, where the old value would give 34.5.
            QTest::keyClicks(v.quantity(), "2");
            click(&v, "CM_Ok");
        });
        got = ui::show_weight_calculator(nullptr, request);
        QVERIFY(*seen);
        QCOMPARE(got.weight, 20.0);
        // The request named no dish weight, and none comes back although 300 was typed; the last
        // call below, which names 250, gets it back.
        QVERIFY(!got.dish_weight);

        request.dish_weight = 250;
        auto cancelled = when_shown<numora_weight_calc_view>(this, [](numora_weight_calc_view& v) {
            close_on_failure guard{v};
            QCOMPARE(v.dish_weight()->text(), QStringLiteral("250"));
            QTest::keyClick(&v, Qt::Key_Escape);
        });
        got = ui::show_weight_calculator(nullptr, request);
        QVERIFY(*cancelled);
        // A cancelled calculator returns zero and no dish weight, even though the request had one.
        QCOMPARE(got.weight, 0.0);
        QVERIFY(!got.dish_weight);

        auto offered = when_shown<numora_weight_calc_view>(this, [](numora_weight_calc_view& v) {
            close_on_failure guard{v};
            click(&v, "CM_Ok");
        });
        got = ui::show_weight_calculator(nullptr, request);
        QVERIFY(*offered);
        // Accepted as offered, with the gram chosen: 2 * 1 * 100 / 250 = 0.8.
        QCOMPARE(got.weight, 0.8);
        QCOMPARE(got.dish_weight, std::optional<double>(250));
    }

    void the_recipe_form_saves_the_text() {
        open_form();
        auto saved = when_shown<recipe_form>(form.get(), [](recipe_form& r) {
            close_on_failure guard{r};
            QCOMPARE(r.windowTitle(), QStringLiteral("Porridge"));
            QVERIFY(r.editor()->toPlainText().isEmpty());
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(r.editor()));
            QTest::keyClicks(r.editor(), "Boil the milk.");
            // Enter starts a new line in the editor, which is stored as the "\n" checked below.
            QTest::keyClick(r.editor(), Qt::Key_Return);
            QTest::keyClicks(r.editor(), "Stir in the oats.");
            click(&r, "CM_Save");
        });
        click(form.get(), "CM_Recipe");
        QTRY_VERIFY(*saved);
        // The recipe is read back by the dish's identifier, apart from the form that saved it.
        QCOMPARE(QString::fromStdString(form->Dishes().recipe_of(porridge)),
                 QStringLiteral("Boil the milk.\nStir in the oats."));

        auto cancelled = when_shown<recipe_form>(form.get(), [](recipe_form& r) {
            close_on_failure guard{r};
            QCOMPARE(r.editor()->toPlainText(),
                     QStringLiteral("Boil the milk.\nStir in the oats."));
            // With everything selected, the typed word replaces the whole recipe, so a cancel that
            // still saved would be plain to see.
            r.editor()->selectAll();
            QTest::keyClicks(r.editor(), "Gone");
            click(&r, "CM_Cancel");
        });
        click(form.get(), "CM_Recipe");
        QTRY_VERIFY(*cancelled);
        QCOMPARE(QString::fromStdString(form->Dishes().recipe_of(porridge)),
                 QStringLiteral("Boil the milk.\nStir in the oats."));
    }

    void ok_and_empty_reach_the_receiver() {
        // Only the tables are prepared, because show_dishes builds and shows a window of its own.
        start_tables();
        auto ok = when_shown<dishes_view>(this, [](dishes_view& v) {
            close_on_failure guard{v};
            // Moving to the second dish shows that "Ok" hands over the current dish and not simply
            // the first one.
            QTest::keyClick(v.dish_grid(), Qt::Key_Down);
            click(&v, "CM_Ok");
        });
        QVERIFY(ui::show_dishes(fx->context(), fx->form().session_ptr(), nullptr, receiver));
        QVERIFY(*ok);
        // The name is read during the call, so the dishes table must still be open and on the
        // chosen row when the receiver is told.
        QCOMPARE(receiver.calls, (QStringList{"Dish_Selected numora_dishes", "Soup"}));

        receiver.calls.clear();
        auto empty = when_shown<dishes_view>(this, [](dishes_view& v) {
            close_on_failure guard{v};
            click(&v, "CM_Empty");
        });
        QVERIFY(ui::show_dishes(fx->context(), fx->form().session_ptr(), nullptr, receiver));
        QVERIFY(*empty);
        QCOMPARE(receiver.calls, (QStringList{"Empty_Dish"}));

        receiver.calls.clear();
        auto cancel = when_shown<dishes_view>(this, [](dishes_view& v) {
            close_on_failure guard{v};
            click(&v, "CM_Cancel");
        });
        // The call returns true after a cancel as well, so its result does not tell how the window
        // was closed; the receiver's empty list does.
        QVERIFY(ui::show_dishes(fx->context(), fx->form().session_ptr(), nullptr, receiver));
        QVERIFY(*cancel);
        QVERIFY(receiver.calls.isEmpty());
        // Its tables close with it.
        QVERIFY(!fx->session().is_open(tables::numora_dishes));
    }
};

QTEST_MAIN(dishes_window_test)
#include "dishes_window_test.moc"

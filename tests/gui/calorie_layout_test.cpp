// SPDX-License-Identifier: GPL-3.0-or-later
// The main window in the calorie layout: the calorie menu bar, the caption,
// the panels and the names button coming and going with the layout and the
// window's width with them, a food under a dish header with the keyboard on
// its weight, the names pop-up, the group box and the delete buttons.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolButton>

#include "_hollin/es_objects/ui/work_place.h"
#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/e_calculator_object_view.h"
#include "sheet/ui/e_calculator_items_model.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::testing::click;
using numora::ui::e_calculator_form;

namespace {

value text(const char* s) {
    return value::of_text(s);
}

}  // namespace

class calorie_layout_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    std::unique_ptr<e_calculator_form> window;

    e_calculator_object& doc() { return window->document(); }
    QTableView& grid() { return window->sheet_view()->grid(); }
    QLineEdit* name_box() { return window->findChild<QLineEdit*>(QStringLiteral("Name_")); }
    template <class W = QWidget>
    W* child(const char* name) {
        return window->findChild<W*>(QString::fromLatin1(name));
    }
    QStringList pads() {
        QStringList out;
        for (QAction* a : window->menuBar()->actions()) out << a->text().remove(QLatin1Char('&'));
        return out;
    }
    QAction* menu_action(const char* id) {
        for (QAction* pad : window->menuBar()->actions())
            if (pad->menu())
                for (QAction* a : pad->menu()->actions())
                    if (a->objectName() == QLatin1String(id)) return a;
        return nullptr;
    }
    bool typing_in_sheet() {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && editor->parentWidget() == grid().viewport();
    }
    bool keyboard_in_sheet() { return typing_in_sheet() || QApplication::focusWidget() == &grid(); }

    void start(std::optional<double> style = std::nullopt) {
        fx = std::make_unique<testing::document_fixture>();
        window = std::make_unique<e_calculator_form>(fx->context());
        QVERIFY(window->Start(style));
        window->resize(820, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window.get()));
    }
    void choose_style(int index) {
        auto* box = child<QComboBox>("Cb_Style");
        QVERIFY(box);
        box->setCurrentIndex(index);
        emit box->activated(index);
        QApplication::processEvents();
    }
    // Foods, and a dish of two of them.
    void add_meal_data() {
        auto db = fx->open_data();
        QVERIFY(db.insert("numora_foods", {{"IDENT", text("OATS______")},
                                           {"NAME", text("Oats")},
                                           {"ENERGY", value::of_number(350)}}));
        QVERIFY(db.insert("numora_foods", {{"IDENT", text("HONEY_____")},
                                           {"NAME", text("Honey")},
                                           {"ENERGY", value::of_number(300)}}));
        QVERIFY(db.insert("numora_dishes",
                          {{"IDENT", text("PORRIDGE__")}, {"NAME", text("Porridge")}}));
        QVERIFY(db.insert("numora_dishes_foods", {{"IDENT", text("PORRIDGE__")},
                                                  {"FOOD", text("OATS______")},
                                                  {"WEIGHT", value::of_number(20)}}));
    }
    void stand_on(const char* table, const char* ident) {
        es_data_session& s = window->form_data().session();
        QVERIFY(s.open(table));
        auto rows = s.database_of(table)->fetch(
            tablestore::query(s.table_of(table)).where_equal("IDENT", text(ident)).with_rowid());
        QVERIFY(rows && !rows.value().empty());
        s.find_alias(table)->current = rows.value().front().rowid();
    }
    void insert_porridge() {
        stand_on("numora_dishes", "PORRIDGE__");
        doc().Dish_Selected("numora_dishes");
    }
    // Clicks a cell of the grid as the user would.
    void click_cell(int row, sheet_column column) {
        const QModelIndex i = window->sheet_view()->model().index(row, static_cast<int>(column));
        grid().scrollTo(i);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(i).center());
        QTRY_COMPARE(grid().currentIndex().row(), row);
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    void cleanup() {
        window.reset();
        fx.reset();
    }

    // The calorie layout brings its menu bar, caption, panels and names
    // button; applied again it changes no width; back in the default
    // layout everything is as before.
    void switching_to_the_calorie_layout_and_back() {
        start();
        const QStringList main_pads = pads();
        const int width = window->width();
        const int name_width = name_box()->width();
        const int sheet_width = grid().width();
        QVERIFY(child("CM_Word")->isVisible());

        choose_style(1);
        QCOMPARE(window->windowTitle(), QStringLiteral("Calorie calculation"));
        QCOMPARE(pads(), QStringList({"Calculation", "Edit", "Items", "Tools", "Help"}));
        // Every entry of the calorie menu has its command; the export of
        // several days comes with the calorie reports.
        for (const menu_pad& pad : calorie_menu_table())
            for (const menu_entry& e : pad.entries)
                if (!e.separator() && e.identifier != "EATEN_EXPORT_EXCEL")
                    QVERIFY2(menu_action(std::string(e.identifier).c_str()),
                             std::string(e.identifier).c_str());
        QVERIFY(!menu_action("PROPERTIES"));
        QVERIFY(!menu_action("WORD"));
        QWidget* panel = child("pn_cl");
        QVERIFY(panel && panel->isVisible());
        QVERIFY(child("pn_cl2") && child("pn_cl2")->isVisible());
        QVERIFY(child("cm_nm") && child("cm_nm")->isVisible());
        QVERIFY(!child("CM_Word")->isVisible());
        QVERIFY(!child("CM_Excel")->isVisible());
        QVERIFY(!child("CM_Properties")->isVisible());
        QVERIFY(child("CM_Reports")->isVisible());
        // The panel stands left of the grid, level with its top.
        QWidget* sheet = window->document_view()->grid();
        QTRY_VERIFY(panel->geometry().right() < sheet->geometry().left());
        QCOMPARE(panel->geometry().top(), sheet->geometry().top());
        // The names button at the right end of the name box.
        QTRY_VERIFY(child("cm_nm")->geometry().left() >= name_box()->geometry().right());
        // The window grew by the panel: the grid keeps its width.
        QVERIFY(window->width() > width + panel->width());
        QTRY_COMPARE(grid().width(), sheet_width);
        for (const char* tip : {"CM_Add_Food", "CM_Add_Dish", "CM_Food_Weight"})
            QVERIFY2(child<QToolButton>(tip)->isVisible(), tip);
        QCOMPARE(child<QToolButton>("CM_Add_Food")->toolTip(),
                 QStringLiteral("Add food into current dish"));
        QCOMPARE(child<QToolButton>("CM_Add_Dish")->toolTip(),
                 QStringLiteral("Add dish into eaten"));
        QCOMPARE(child<QToolButton>("CM_Food_Weight")->toolTip(),
                 QStringLiteral("Calculate food weight"));
        QCOMPARE(child<QToolButton>("CM_Delete_Dish")->toolTip(),
                 QStringLiteral("Delete current dish"));
        QCOMPARE(child<QToolButton>("CM_Delete_Food")->toolTip(),
                 QStringLiteral("Delete current food"));
        auto* group = child<QComboBox>("Group");
        QCOMPARE(group->count(), 7);
        QCOMPARE(group->currentText(), QStringLiteral("Breakfast"));

        // Applied again while shown: the same sizes.
        QApplication::processEvents();
        const int calorie_width = window->width();
        const int calorie_name_width = name_box()->width();
        const int grid_width = grid().width();
        doc().Set_Style(2);
        QApplication::processEvents();
        QCOMPARE(window->width(), calorie_width);
        QCOMPARE(name_box()->width(), calorie_name_width);
        QCOMPARE(grid().width(), grid_width);
        QCOMPARE(child("pn_cl"), panel);

        // "Show in Numora style" from the calorie menu.
        menu_action("NUMORA_STYLE")->trigger();
        QApplication::processEvents();
        QCOMPARE(window->windowTitle(), QStringLiteral("Numora. Calculation"));
        QCOMPARE(pads(), main_pads);
        QCOMPARE(window->width(), width);
        QVERIFY(!child("pn_cl"));
        QVERIFY(!child("pn_cl2"));
        QVERIFY(!child("cm_nm"));
        QVERIFY(child("CM_Word")->isVisible());
        QVERIFY(child("CM_Properties")->isVisible());
        QTRY_COMPARE(name_box()->width(), name_width);
    }

    // A food chosen while a dish's header is current comes right under it,
    // and typing goes on at its weight.
    void a_food_goes_under_the_dish_header_with_the_keyboard_on_its_weight() {
        start(2.0);
        add_meal_data();
        insert_porridge();
        QCOMPARE(doc().Calculation.size(), 4u);
        click_cell(0, sheet_column::comments);
        stand_on("numora_foods", "HONEY_____");
        {
            const ui::work_place::command running(window.get());
            doc().Food_Sel.set_found("numora_foods");
        }
        QCOMPARE(doc().Calculation.line(1).COMMENTS, std::string("Honey"));
        QCOMPARE(doc().Calculation.line(2).COMMENTS, std::string("Oats"));
        QTRY_VERIFY(typing_in_sheet());
        QCOMPARE(grid().currentIndex().row(), 1);
        QCOMPARE(grid().currentIndex().column(), static_cast<int>(sheet_column::value2));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(doc().Calculation.line(1).value_n(2), 10.0);
        // The dish totals rebuilt the grid: the cursor stays on the food.
        QCOMPARE(grid().currentIndex().row(), 1);
        QCOMPARE(doc().Calculation.current(), 1u);
        QTRY_VERIFY(keyboard_in_sheet());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QTRY_VERIFY(typing_in_sheet());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(doc().Calculation.line(1).value_n(2), 50.0);
        // 50 g of honey and 20 g of oats in 100 g of the dish.
        QCOMPARE(doc().Calculation.line(3).RESULT, 220.0);
    }

    // The pop-up of names: the one chosen goes into the name box and the
    // calculation is changed; without stored calorie calculations a warning.
    void the_names_button_puts_a_chosen_name_into_the_name_box() {
        start(2.0);
        click(window.get(), "cm_nm");
        QCOMPARE(fx->prompter().lines(),
                 std::vector<std::string>({"!\tThere are no saved calories calculations !"}));
        QVERIFY(!doc().Modified);
        auto db = fx->open_data();
        QVERIFY(db.insert(
            "numora_headers",
            {{"IDENT", text("H1")}, {"NAME", text("SUNDAY")}, {"THEME", text("CALORIESCL")}}));
        QVERIFY(db.insert(
            "numora_headers",
            {{"IDENT", text("H2")}, {"NAME", text("MONDAY")}, {"THEME", text("CALORIESCL")}}));
        QStringList offered;
        const auto seen = testing::when_popup<QMenu>(window.get(), [&](QMenu& menu) {
            for (QAction* a : menu.actions()) offered << a->text();
            QTest::keyClick(&menu, Qt::Key_Down);
            QTest::keyClick(&menu, Qt::Key_Down);
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        click(window.get(), "cm_nm");
        QTRY_VERIFY(*seen);
        QCOMPARE(offered, QStringList({"MONDAY", "SUNDAY"}));
        QTRY_COMPARE(name_box()->text(), QStringLiteral("SUNDAY"));
        QCOMPARE(doc().Name_.Value, std::string("SUNDAY"));
        QVERIFY(doc().Modified);
        QTRY_VERIFY(keyboard_in_sheet());

        // Dismissed: nothing changes.
        const auto dismissed = testing::when_popup<QMenu>(
            window.get(), [](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); });
        doc().Modified = false;
        click(window.get(), "cm_nm");
        QTRY_VERIFY(*dismissed);
        QCOMPARE(name_box()->text(), QStringLiteral("SUNDAY"));
        QVERIFY(!doc().Modified);
    }

    // The group box writes the meal as the calculation's group, and a
    // loaded calculation shows its own.
    void the_group_box_writes_and_reads_the_group() {
        start(2.0);
        auto* group = child<QComboBox>("Group");
        QVERIFY(!doc().Modified);
        group->setCurrentIndex(4);
        emit group->activated(4);
        QCOMPARE(doc().Properties_Object()->Group, std::string("LUNCH_2___"));
        QVERIFY(doc().Modified);
        QCOMPARE(fx->count("groups", {{"IDENT", tablestore::compare::equal, text("LUNCH_2___")}}),
                 std::int64_t{1});

        add_meal_data();
        insert_porridge();
        doc().Name_.Value = "MEAL";
        QVERIFY(doc().Store());
        const std::string ident = doc().Calculation.Ident();
        group->setCurrentIndex(1);
        emit group->activated(1);
        QCOMPARE(group->currentText(), QStringLiteral("Dinner"));
        QVERIFY(doc().Load_Chosen(ident));
        QTRY_COMPARE(child<QComboBox>("Group")->currentText(), QStringLiteral("Lunch 2"));
        // The date box shows the calculation's date.
        QCOMPARE(child<QDateEdit>("Date")->date(), QDate(2024, 3, 15));
    }

    // The delete buttons ask first and delete only on Yes.
    void the_delete_buttons_ask_before_deleting() {
        start(2.0);
        add_meal_data();
        insert_porridge();
        click_cell(1, sheet_column::value2);
        fx->prompter().answer_no();
        click(window.get(), "CM_Delete_Food");
        QCOMPARE(fx->prompter().lines(),
                 std::vector<std::string>({"Confirm !\tDelete food \"Oats\" ?"}));
        QCOMPARE(doc().Calculation.size(), 4u);

        fx->prompter().clear();
        fx->prompter().answer_yes();
        click(window.get(), "CM_Delete_Dish");
        QCOMPARE(fx->prompter().lines(),
                 std::vector<std::string>({"Confirm !\tDelete dish \"Porridge\" ?"}));
        QCOMPARE(doc().Calculation.size(), 0u);
        QVERIFY(doc().Modified);
        QTRY_VERIFY(QApplication::focusWidget() == &grid() || typing_in_sheet());
    }
};

QTEST_MAIN(calorie_layout_test)
#include "calorie_layout_test.moc"

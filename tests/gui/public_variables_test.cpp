// SPDX-License-Identifier: GPL-3.0-or-later
// The name cell's completion list and the public variables list, driven
// with real keys and clicks: what the list offers and where, that the cell
// keeps the keyboard, picking a name, and the list E_Calc_PubVars turning
// its rows into public variables and putting a chosen name into the
// expression.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/name_completion_list.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"
#include "support/sheet_window.h"

using namespace numora;

namespace {

constexpr int name_col = 0;
constexpr int expression_col = 1;

using testing::sheet_window;

QStringList shown_names(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
}

// Types into whatever has the keyboard, one key at a time, as a person does.
void type_keys(const QString& text) {
    for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

// The cell editor open in the grid, else the grid itself: where the keys
// of a list dialog go (offscreen, a modal dialog does not take the keyboard
// from the window under it by itself).
QWidget* typing_target(QAbstractItemView* grid) {
    for (auto* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return grid;
}

void type_into(QAbstractItemView* grid, const QString& text) {
    for (const QChar c : text) QTest::keyClicks(typing_target(grid), QString(c));
}

// The remembered names, each a minute after the one before.
void remember(sheet_window& w, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        date_time t = w.clock.now();
        t.minute += 1;
        w.clock.set(t);
        QVERIFY(w.sheet.variable_save(n));
    }
}

}  // namespace

class public_variables_test : public QObject {
    Q_OBJECT

    ui::name_completion_list* completion(sheet_window& w) {
        return w.view->findChild<ui::name_completion_list*>(QStringLiteral("matchcurs"));
    }

    // Opens the name cell of the row and types the text over its name.
    void type_name(sheet_window& w, int row, const QString& text) {
        w.click_cell(row, name_col);
        QTRY_VERIFY(w.editing(row, name_col));
        w.editor()->selectAll();
        type_keys(text);
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void typing_shows_the_remembered_names_under_the_cell_and_keeps_the_keyboard() {
        sheet_window w("A = 2\nB = 3\n");
        remember(w, {"PRICE", "RATE", "PROFIT"});
        type_name(w, 1, QStringLiteral("pr"));
        ui::name_completion_list* list = completion(w);
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(shown_names(*list), (QStringList{"PRICE", "PROFIT"}));
        QCOMPARE(list->currentRow(), -1);
        // The cell keeps the keyboard and typing goes on there.
        QVERIFY(w.editing(1, name_col));
        QVERIFY(list->isWindow());
        QVERIFY(!list->isActiveWindow());
        QCOMPARE(w.editor()->text(), QStringLiteral("pr"));
        // One row below the cell, at its column.
        const QPoint cell_bottom = w.editor()->mapToGlobal(QPoint(0, w.editor()->height()));
        QCOMPARE(list->geometry().topLeft(), cell_bottom);
        QVERIFY(list->width() >= w.editor()->width());

        type_keys(QStringLiteral("o"));
        QTRY_COMPARE(shown_names(*list), (QStringList{"PROFIT"}));
        QCOMPARE(w.editor()->text(), QStringLiteral("pro"));
        w.key(Qt::Key_Backspace);
        QTRY_COMPARE(shown_names(*list), (QStringList{"PRICE", "PROFIT"}));
        // Nothing matches: no list.
        type_keys(QStringLiteral("x"));
        QTRY_VERIFY(!list->isVisible());
    }

    void down_and_enter_fill_the_name_and_move_to_the_expression() {
        sheet_window w("A = 2\nB = 3\nC = PRICE*2\n");
        remember(w, {"PRICE", "PROFIT"});
        const int recalculations = w.recalculations;
        w.clock.set({{2026, 12, 22}, 13, 0, 0});  // later than both
        type_name(w, 1, QStringLiteral("pr"));
        ui::name_completion_list* list = completion(w);
        QTRY_VERIFY(list->isVisible());
        // Up before the first name is the cell's: the list stays as it is.
        w.key(Qt::Key_Down);
        QCOMPARE(list->currentRow(), 0);
        w.key(Qt::Key_Down);
        QCOMPARE(list->currentRow(), 1);
        w.key(Qt::Key_Up);
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(w.editing(1, name_col));
        w.key(Qt::Key_Return);

        QTRY_VERIFY(w.editing(1, expression_col));
        QVERIFY(!list->isVisible());
        QCOMPARE(w.sheet.line(1).VARIABLE, std::string("PRICE"));
        // The sheet was recalculated: the line below computes with PRICE.
        QVERIFY(w.recalculations > recalculations);
        QCOMPARE(w.sheet.line(2).RESULT, 6.0);
        QVERIFY(w.modified->count() >= 1);
        // And the name was remembered again, now the latest.
        QCOMPARE(w.sheet.completion("P", 1), (std::vector<std::string>{"PROFIT", "PRICE"}));
    }

    void a_click_picks_and_esc_closes() {
        sheet_window w("A = 2\nB = 3\n");
        remember(w, {"PRICE", "PROFIT"});
        type_name(w, 1, QStringLiteral("p"));
        ui::name_completion_list* list = completion(w);
        QTRY_VERIFY(list->isVisible());
        // Esc closes the list only; the cell stays open with what was typed.
        w.key(Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QVERIFY(w.editing(1, name_col));
        QCOMPARE(w.editor()->text(), QStringLiteral("p"));
        // Enter without a name chosen leaves the cell with what was typed.
        type_keys(QStringLiteral("r"));
        QTRY_VERIFY(list->isVisible());
        w.key(Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(w.sheet.line(1).VARIABLE, std::string("PR"));

        type_name(w, 0, QStringLiteral("pro"));
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(shown_names(*list), (QStringList{"PROFIT"}));
        const QRect first = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        QTRY_VERIFY(w.editing(0, expression_col));
        QCOMPARE(w.sheet.line(0).VARIABLE, std::string("PROFIT"));
        QVERIFY(!list->isVisible());

        // Leaving the cell another way closes the list as well.
        type_name(w, 1, QStringLiteral("p"));
        QTRY_VERIFY(list->isVisible());
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        QVERIFY(!list->isVisible());
    }

    void the_list_turns_rate_into_udv_rate_and_puts_the_chosen_name_at_the_caret() {
        sheet_window w("A = 1\n");
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.editor()->selectAll();
        type_keys(QStringLiteral("2*"));
        QToolButton* button = w.button("CM_Pub_Var");
        QVERIFY(button->isEnabled());

        struct seen_list {
            QString title;
            QString help;
            int first_width = 0;
            std::vector<QColor> backgrounds;
            QString name_after_move;
            bool name_shows_whole = false;
            bool defined_at_once = false;
            double value_at_once = -1;
        } seen;
        w.scripted.answer_yes();  // "Add a new record ?"
        testing::when_shown<ui::e_dialog_list_form_view>(
            &w.window, [&](ui::e_dialog_list_form_view& d) {
                seen.title = d.windowTitle();
                seen.help = QString::fromStdString(d.Help_Item);
                ui::e_dialog_grid* grid = d.grid();
                seen.first_width = grid->columnWidth(0);
                testing::click(&d, "CM_New");
                QAbstractItemModel& m = *grid->model();
                const QModelIndex name = grid->currentIndex().siblingAtColumn(0);
                seen.backgrounds = {
                    m.data(name, Qt::BackgroundRole).value<QBrush>().color(),
                    m.data(name.siblingAtColumn(1), Qt::BackgroundRole).value<QBrush>().color()};
                grid->setCurrentIndex(name);
                type_into(grid, QStringLiteral("rate"));
                QTest::keyClick(typing_target(grid), Qt::Key_Tab);
                seen.name_after_move = m.data(name).toString();
                seen.name_shows_whole =
                    grid->columnWidth(0) >= 150 &&
                    grid->columnWidth(0) >= grid->fontMetrics().horizontalAdvance("UDV_RATE");
                seen.defined_at_once = w.registry.contains("UDV_RATE");
                type_into(grid, QStringLiteral("5"));
                QTest::keyClick(typing_target(grid), Qt::Key_Tab);
                // Ok leaves the grid (the value takes effect) and chooses the row.
                testing::click(&d, "CM_Ok");
                seen.value_at_once =
                    w.registry.contains("UDV_RATE") ? w.registry.find("UDV_RATE")->number : -1;
            });
        QTest::mouseClick(button, Qt::LeftButton);

        QCOMPARE(seen.title, QStringLiteral("Numora. User-defined public variables."));
        QCOMPARE(seen.help, QStringLiteral("User-defined variables"));
        QCOMPARE(seen.first_width, 150);
        QCOMPARE(seen.backgrounds,
                 (std::vector<QColor>{QColor(233, 255, 255), QColor(233, 255, 233)}));
        QCOMPARE(seen.name_after_move, QStringLiteral("UDV_RATE"));
        QVERIFY(seen.name_shows_whole);
        QVERIFY(seen.defined_at_once);
        QCOMPARE(seen.value_at_once, 5.0);

        // The keyboard is back in the expression cell, the caret after the name.
        QTRY_VERIFY(w.editing(0, expression_col));
        QCOMPARE(w.editor()->text(), QStringLiteral("2*UDV_RATE"));
        QCOMPARE(w.editor()->cursorPosition(), 10);
        QVERIFY(w.modified->count() >= 1);
        // The results show it before the cell is left.
        QCOMPARE(w.sheet.line(0).RESULT, 10.0);
        w.key(Qt::Key_Tab);
        QCOMPARE(w.sheet.line(0).RESULT, 10.0);
        QCOMPARE(w.sheet.line(0).EXPRESSION, std::string("2*UDV_RATE"));
        QCOMPARE(w.scripted.lines(), (std::vector<std::string>{"Confirm ?\tAdd a new record ?"}));
    }

    void a_value_still_being_typed_when_ok_is_pressed_is_written() {
        sheet_window w("A = 1\n");
        const std::int64_t row =
            w.tables.add("numora_public_variables", {{"IDENT", value::of_text(new_identifier())},
                                                     {"VARIABLE", value::of_text("UDV_RATE")},
                                                     {"VALUE", value::of_number(5)}});
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.editor()->end(false);
        type_keys(QStringLiteral("*"));
        auto shown = testing::when_shown<ui::e_dialog_list_form_view>(
            &w.window, [](ui::e_dialog_list_form_view& d) {
                testing::click(&d, "CM_Edit");
                ui::e_dialog_grid* grid = d.grid();
                grid->setCurrentIndex(grid->model()->index(0, 1));
                type_into(grid, QStringLiteral("7"));
                // Ok by its shortcut: the focus stays in the open cell.
                d.select();
            });
        w.view->insert_public_variable();
        QVERIFY(*shown);
        auto stored = w.tables.db().record_at("numora_public_variables", row);
        QVERIFY(stored && *stored);
        QCOMPARE((*stored)->number("VALUE"), 7.0);
        QCOMPARE(w.registry.find("UDV_RATE")->number, 7.0);
        QTRY_VERIFY(w.editing(0, expression_col));
        QCOMPARE(w.editor()->text(), QStringLiteral("1*UDV_RATE"));
    }

    void the_main_window_declares_them_and_its_items_menu_opens_the_list() {
        testing::document_fixture fx;
        {
            auto db = fx.open_data();
            QVERIFY(db.insert("numora_public_variables", {{"IDENT", value::of_text("V000000001")},
                                                          {"VARIABLE", value::of_text("UDV_RATE")},
                                                          {"VALUE", value::of_number(5)}}));
        }
        ui::e_calculator_form window(fx.context());
        QVERIFY(window.Start(std::nullopt));
        window.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(fx.registry().contains("UDV_RATE"));
        e_calculator_items& sheet = window.document().Calculation;
        sheet.assign_lines(parse_sheet_text("A = UDV_RATE*2\n").lines);
        sheet.calc_line();
        QCOMPARE(sheet.line(0).RESULT, 10.0);

        sheet.set_current_cell(0, sheet_column::expression);
        QAction* insert = window.findChild<QAction*>(QStringLiteral("INSERT_VARIABLE"));
        QVERIFY(insert);
        QVERIFY(insert->isEnabled());
        QString caption;
        auto shown = testing::when_shown<ui::e_dialog_list_form_view>(
            &window, [&](ui::e_dialog_list_form_view& d) {
                caption = d.windowTitle();
                testing::click(&d, "CM_Cancel");
            });
        insert->trigger();
        QTRY_VERIFY(*shown);
        QCOMPARE(caption, QStringLiteral("Numora. User-defined public variables."));
    }

    void a_row_without_a_name_inserts_nothing() {
        sheet_window w("A = 1\n");
        w.tables.add("numora_public_variables", {{"IDENT", value::of_text(new_identifier())},
                                                 {"VARIABLE", value::of_text("")},
                                                 {"VALUE", value::of_number(3)}});
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        const int modified = w.modified->count();
        auto shown = testing::when_shown<ui::e_dialog_list_form_view>(
            &w.window, [](ui::e_dialog_list_form_view& d) {
                d.grid()->setCurrentIndex(d.grid()->model()->index(0, 0));
                testing::click(&d, "CM_Ok");
            });
        w.view->insert_public_variable();
        QVERIFY(*shown);
        QVERIFY(!QApplication::activeModalWidget());
        QTRY_VERIFY(w.editing(0, expression_col));
        QCOMPARE(w.editor()->text(), QStringLiteral("1"));
        QCOMPARE(w.modified->count(), modified);
    }
};

QTEST_MAIN(public_variables_test)
#include "public_variables_test.moc"

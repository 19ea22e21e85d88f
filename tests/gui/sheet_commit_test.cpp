// SPDX-License-Identifier: GPL-3.0-or-later
// The main window leaves the sheet's cell being typed into before it runs a
// command: what was typed counts for the toolbar's Save and the menu's
// commands, and the menu's function picker goes on with the expression as
// it was typed.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/e_calc_properties_view.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calculator_form;

class sheet_commit_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    std::unique_ptr<e_calculator_form> window;

    e_calculator_object& doc() { return window->document(); }
    QAction* action(const char* id) { return window->findChild<QAction*>(QString::fromLatin1(id)); }

    // The window over a small calculation, unchanged, with the expression
    // cell of the line (0-based) open and the text typed at its end.
    void start_typing(int row, const QString& typed) {
        fx = std::make_unique<testing::document_fixture>();
        window = std::make_unique<e_calculator_form>(fx->context());
        QVERIFY(window->Start(std::nullopt));
        window->resize(760, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        doc().Calculation.assign_lines(parse_sheet_text("Costs\nA = 120\nB = A*3\n").lines);
        doc().Calculation.calc_line();
        doc().Modified = false;
        fx->prompter().clear();

        QTableView& grid = window->sheet_view()->grid();
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(row, int(sheet_column::expression)));
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) &&
                    editor->parentWidget() == grid.viewport());
        editor->end(false);
        QTest::keyClicks(editor, typed);
    }
    const line_record& line(std::size_t row) { return doc().Calculation.line(row); }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    void cleanup() {
        window.reset();
        fx.reset();
    }

    // A click that takes no focus from the cell (as a script's would): the
    // toolbar leaves the cell all the same, and the change is there when
    // Save shows the properties dialog.
    void the_toolbar_leaves_the_cell_before_its_command() {
        start_typing(2, QStringLiteral("+a"));
        doc().Name_.Value = "Lunch";
        doc().Set_Modified();  // Save is offered for a changed document only
        std::string meanwhile;
        auto shown = testing::when_shown<ui::e_calc_properties_view>(
            window.get(), [&](ui::e_calc_properties_view& d) {
                meanwhile = line(2).EXPRESSION;
                testing::click(&d, "CM_Cancel");
            });
        QToolButton* save = window->findChild<QToolButton*>(QStringLiteral("CM_Save"));
        QVERIFY(save->isEnabled());
        save->click();
        QTRY_VERIFY(*shown);
        QCOMPARE(meanwhile, std::string("A*3+A"));
        QCOMPARE(line(2).RESULT, 480.0);
        QVERIFY(fx->prompter().messages().empty());
    }

    void a_menu_command_runs_on_the_cell_as_left() {
        start_typing(1, QStringLiteral("0"));
        action("APPEND_VAR")->trigger();
        QCOMPARE(line(1).EXPRESSION, std::string("1200"));
        QCOMPARE(line(2).RESULT, 3600.0);
        QVERIFY(doc().Modified);
        QCOMPARE(doc().Calculation.size(), std::size_t(4));
        QTRY_COMPARE(window->sheet_view()->grid().currentIndex().row(), 3);
    }

    // The expression goes to the picker as typed: it is neither put into
    // capitals nor recalculated (an unfinished expression would fail).
    void the_menus_function_picker_keeps_the_expression_as_typed() {
        start_typing(2, QStringLiteral("+"));
        std::string meanwhile;
        auto shown = testing::when_shown<QDialog>(window.get(), [&](QDialog& picker) {
            meanwhile = line(2).EXPRESSION;
            QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("CM_Cancel")),
                              Qt::LeftButton);
        });
        action("INSERT_FUNCTION")->trigger();
        QTRY_VERIFY(*shown);
        QCOMPARE(meanwhile, std::string("A*3+"));
        QVERIFY(fx->prompter().messages().empty());
        QCOMPARE(line(2).RESULT, 360.0);
        QVERIFY(!doc().Modified);
    }
};

QTEST_MAIN(sheet_commit_test)
#include "sheet_commit_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>
#include <QIcon>

#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/clock.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_model.h"
#include "support/gui_test.h"

using namespace numora;

// Checks what the item model tells a view about a sheet: row counts, cell texts, colours, fonts,
// icons and tooltips. The test functions create the sheet first and the model over it afterwards,
// so the model is destroyed before the sheet it refers to. Lines go in through parse_sheet_text
// and assign_lines, calc_line works out the results, and the checks then read the model by row and
// column, both counted from zero.
class sheet_model_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    // The model follows every kind of change of the sheet and keeps the
    // item model rules while doing so.
    void follows_the_sheet() {
        testing::scripted_prompter p;
        program_registry registry;
        fixed_clock clk(civil_date{2026, 12, 22});
        e_calculator_items sheet(p, registry, clk);
        ui::e_calculator_items_model model(sheet);
        // Listens to the model's signals and checks the item model rules at every change; in this
        // mode a broken rule fails the running test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        sheet.assign_lines(parse_sheet_text("A = 2\nB = A*3\nHeading\n").lines);
        QCOMPARE(model.rowCount(), 3);
        sheet.calc_line();
        // Column 2 is the Result: B = A*3 = 2*3 = 6.
        QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("6"));
        sheet.new_line();
        QCOMPARE(model.rowCount(), 4);
        // The new row goes below the heading and takes the next free letter after A and B.
        QCOMPARE(model.data(model.index(3, 0)).toString(), QStringLiteral("C"));
        sheet.remove_line(0);
        QCOMPARE(model.rowCount(), 3);
        sheet.assign_lines(
            parse_sheet_text("Lunch\nDISH_SOUP\tVALUE4=VALUE1*VALUE2/100\t\t300\t40\n").lines);
        // The pass itself adds rows, two lines becoming four, so the model has to follow
        // insertions made during a calculation.
        sheet.calc_line();  // adds the dish totals
        QCOMPARE(model.rowCount(), 4);
        sheet.zap();
        QCOMPARE(model.rowCount(), 0);
    }

    void draws_by_the_display_rules() {
        testing::scripted_prompter p;
        program_registry registry;
        fixed_clock clk(civil_date{2026, 12, 22});
        e_calculator_items sheet(p, registry, clk);
        ui::e_calculator_items_model model(sheet);
        sheet.assign_lines(parse_sheet_text("A = 0\nB = NOPE\n").lines);
        sheet.calc_line();
        QCOMPARE(model.data(model.index(0, 0), Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(0, 0, 100));
        QCOMPARE(model.data(model.index(0, 4)).toString(), QString());  // a zero value is empty
        // NOPE is no variable of this sheet, so line B fails and its expression turns red.
        QCOMPARE(model.data(model.index(1, 1), Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(255, 0, 0));
        QVERIFY(model.data(model.index(1, 1), Qt::FontRole).value<QFont>().underline());
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Expression/Text"));
        QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QStringLiteral("Result of expression"));
        // The Result is computed, so a view must not open an editor on it.
        QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));
        // Only B fails, and one pass reports it once.
        QCOMPARE(p.messages().size(), std::size_t{1});
    }

    // A computed 0 shows, unlike the empty Result of a failed line, which
    // carries a warning and its message.
    void shows_a_computed_zero_and_marks_failing_lines() {
        testing::scripted_prompter p;
        program_registry registry;
        fixed_clock clk(civil_date{2026, 12, 22});
        e_calculator_items sheet(p, registry, clk);
        ui::e_calculator_items_model model(sheet);
        // C divides by zero and D = 0+2 = 2, which shows that the pass goes on after failing
        // lines.
        sheet.assign_lines(parse_sheet_text("A = 0\nB = NOPE\nC = 1/A\nD = A+2\n").lines);
        sheet.calc_line();
        const auto shown = [&](int row, int role) { return model.data(model.index(row, 2), role); };
        QCOMPARE(shown(0, Qt::DisplayRole).toString(), QStringLiteral("0"));
        QCOMPARE(shown(3, Qt::DisplayRole).toString(), QStringLiteral("2"));
        QVERIFY(!shown(0, Qt::DecorationRole).isValid());
        QVERIFY(!shown(0, Qt::ToolTipRole).isValid());

        QCOMPARE(shown(1, Qt::DisplayRole).toString(), QString());
        QVERIFY(!shown(1, Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(
            shown(1, Qt::ToolTipRole).toString(),
            QStringLiteral("Line 2 - syntax error (NOPE) ! Variable 'NOPE' is not found. (12)"));
        // An overflow marks its line as well.
        QCOMPARE(shown(2, Qt::DisplayRole).toString(), QString());
        QVERIFY(!shown(2, Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(shown(2, Qt::ToolTipRole).toString().startsWith(QStringLiteral("Line 3 (C) - ")));
        // Only the Result cell carries the mark.
        QVERIFY(!model.data(model.index(1, 1), Qt::ToolTipRole).isValid());
    }
};

// Supplies a main() that creates the application object first, which fonts and icons need.
QTEST_MAIN(sheet_model_test)
#include "sheet_model_test.moc"

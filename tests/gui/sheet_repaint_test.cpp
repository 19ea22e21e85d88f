// SPDX-License-Identifier: GPL-3.0-or-later
// What a recalculation announces and repaints: the results of the lines it
// went over, the values and marks only of the lines where they changed, and
// of the grid only the cells on the screen.
#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/clock.h"
#include "sheet/sheet_cell_rules.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_model.h"
#include "support/gui_test.h"
#include "support/sheet_window.h"

using namespace numora;

namespace {

constexpr int name_col = static_cast<int>(sheet_column::variable);
constexpr int expression_col = static_cast<int>(sheet_column::expression);
constexpr int result_col = static_cast<int>(sheet_column::result);
constexpr int value1_col = static_cast<int>(sheet_column::value1);

// The announcements of a model since the last clear(): whether one covered
// a cell, for a role (every role when the announcement named none).
class announcements {
public:
    explicit announcements(QAbstractItemModel& model)
        : spy_(&model, &QAbstractItemModel::dataChanged) {}
    void clear() { spy_.clear(); }
    bool cover(int row, int column, int role = Qt::DisplayRole) const {
        for (const QList<QVariant>& signal : spy_) {
            const auto first = signal.at(0).value<QModelIndex>();
            const auto last = signal.at(1).value<QModelIndex>();
            const auto roles = signal.at(2).value<QList<int>>();
            if (first.row() <= row && row <= last.row() && first.column() <= column &&
                column <= last.column() && (roles.isEmpty() || roles.contains(role)))
                return true;
        }
        return false;
    }

private:
    QSignalSpy spy_;
};

// A sheet and its model, without a window.
struct model_fixture {
    explicit model_fixture(const char* text) : sheet(prompter, registry, clk), model(sheet) {
        sheet.assign_lines(parse_sheet_text(text).lines);
        sheet.calc_line();
    }
    // Types into a cell and leaves it, as the grid does.
    void edit(std::size_t row, sheet_column column, const char* text) {
        sheet.enter_cell(row, column);
        sheet.leave_cell(row, column, text);
    }

    testing::scripted_prompter prompter;
    program_registry registry;
    fixed_clock clk{civil_date{2026, 12, 22}};
    e_calculator_items sheet;
    ui::e_calculator_items_model model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    announcements heard{model};
};

// L1 = 1, and each line below adds 1 to the one above.
std::string chain(int lines) {
    std::string text = "L1 = 1\n";
    for (int i = 2; i <= lines; ++i)
        text += "L" + std::to_string(i) + " = L" + std::to_string(i - 1) + "+1\n";
    return text;
}

// The region a widget painted since the last clear().
class paint_watch final : public QObject {
public:
    explicit paint_watch(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }
    QRegion painted;

    // Waits until what a window just shown still lays out and paints is
    // done (the caret of an open cell aside), and forgets it.
    void settle() {
        for (int round = 0; round < 100; ++round) {
            painted = QRegion();
            QTest::qWait(30);
            for (const QObject* child : widget_.children())
                if (auto* w = qobject_cast<const QWidget*>(child); w && w->isVisible())
                    painted -= w->geometry();
            if (painted.isEmpty()) return;
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }

private:
    QWidget& widget_;
};

}  // namespace

class sheet_repaint_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    // A's result feeds B's result and D's first value; C depends on
    // nothing. Typing shows live results: only the pass announces them.
    void values_and_marks_are_announced_where_they_changed() {
        model_fixture f("A = 1\nB = A+1\nC = 5\nD\tVALUE1=A;1\n");
        f.heard.clear();
        f.sheet.preview_cell(0, sheet_column::expression, "2");
        QCOMPARE(f.sheet.line(3).VALUE[0], 2.0);
        // The results of the lines the pass went over, as always.
        for (int row = 0; row < 4; ++row) QVERIFY(f.heard.cover(row, result_col));
        QVERIFY(f.heard.cover(3, value1_col));
        QVERIFY(!f.heard.cover(2, value1_col));
        // No line failed or passed anew: nothing else is drawn otherwise.
        for (int row = 0; row < 4; ++row)
            QVERIFY(!f.heard.cover(row, name_col, Qt::ForegroundRole));

        // A fails: its mark is drawn in all of its cells, and D's value,
        // now 0, is announced; B shows no error of its own. (C lies between
        // the two changes, too close to be left out of their announcement.)
        f.heard.clear();
        f.sheet.preview_cell(0, sheet_column::expression, "NOPE");
        QVERIFY(f.sheet.line(0).ERROR);
        for (int column : {name_col, expression_col, value1_col})
            QVERIFY(f.heard.cover(0, column, Qt::ForegroundRole));
        QVERIFY(f.heard.cover(3, value1_col));
        QVERIFY(!f.heard.cover(1, name_col, Qt::ForegroundRole));
        QCOMPARE(f.model.data(f.model.index(0, name_col), Qt::ForegroundRole).value<QBrush>(),
                 QBrush(QColor::fromRgb(colors::red)));

        // And passes again: the mark goes.
        f.heard.clear();
        f.sheet.preview_cell(0, sheet_column::expression, "3");
        QVERIFY(!f.sheet.line(0).ERROR);
        QVERIFY(f.heard.cover(0, expression_col, Qt::ForegroundRole));
        QVERIFY(!f.heard.cover(2, expression_col, Qt::ForegroundRole));
    }

    // What the model remembers of each line follows lines inserted and
    // removed, so that the next pass announces a change on its own row.
    void announcements_follow_inserted_and_removed_lines() {
        model_fixture f("A = 1\nB\tVALUE1=A;1\nC = 2\n");
        f.sheet.insert_line(0, parse_sheet_text("Heading\n").lines.front());
        f.heard.clear();
        f.sheet.preview_cell(1, sheet_column::expression, "NOPE");  // A, now the second line
        QVERIFY(f.heard.cover(1, name_col, Qt::ForegroundRole));
        QVERIFY(!f.heard.cover(0, name_col, Qt::ForegroundRole));
        QVERIFY(f.heard.cover(2, value1_col));  // B's value is 0 now
        QVERIFY(!f.heard.cover(3, value1_col));
        f.sheet.end_preview();

        f.sheet.remove_line(0);
        f.heard.clear();
        f.sheet.preview_cell(0, sheet_column::expression, "NOPE");
        QVERIFY(f.heard.cover(0, name_col, Qt::ForegroundRole));
        QVERIFY(f.heard.cover(1, value1_col));
        QVERIFY(!f.heard.cover(2, name_col, Qt::ForegroundRole));
        QVERIFY(!f.heard.cover(2, value1_col));
    }

    // A change at the top of a long chain changes every result below it;
    // the grid repaints the Result cells on the screen, not the viewport.
    void a_recalculation_repaints_the_results_on_the_screen() {
        testing::sheet_window w(chain(500));
        QTableView& grid = w.grid();
        paint_watch watch(*grid.viewport());
        // The cell open for typing paints itself (its caret blinks): the
        // grid's own painting is what is looked at.
        const auto grid_painted = [&] {
            QRegion region = watch.painted;
            if (QWidget* editor = w.editor(); editor && editor->parentWidget() == grid.viewport())
                region -= editor->geometry();
            return region;
        };
        QCoreApplication::processEvents();
        watch.painted = QRegion();

        w.sheet.preview_cell(0, sheet_column::expression, "5");
        QTRY_VERIFY(!grid_painted().isEmpty());
        const QRect painted = grid_painted().boundingRect();
        const int left = grid.columnViewportPosition(result_col);
        QCOMPARE(painted.left(), left);
        QCOMPARE(painted.right(), left + grid.columnWidth(result_col) - 1);
        // And what is painted is what the lines hold now.
        QCOMPARE(grid.model()->index(0, result_col).data().toString(), QStringLiteral("5"));
        QCOMPARE(grid.model()->index(499, result_col).data().toString(), QStringLiteral("504"));

        // A line scrolled to is drawn with its new result.
        grid.scrollToBottom();
        QCoreApplication::processEvents();
        watch.painted = QRegion();
        w.sheet.end_preview();
        QTRY_VERIFY(!grid_painted().isEmpty());
        QCOMPARE(grid.model()->index(499, result_col).data().toString(), QStringLiteral("500"));
    }

    // Enter leaves the cell, recalculates and opens the next line's cell:
    // the keyboard goes from the editor to the grid and on to the next
    // editor. What is repainted is the line left, the cell opened and the
    // results, not the other cells on the screen.
    void enter_repaints_the_cells_it_changed() {
        testing::sheet_window w(chain(500));
        QTableView& grid = w.grid();
        w.click_cell(0, expression_col);
        QTRY_VERIFY(w.editing(0, expression_col));
        w.key(Qt::Key_End);
        w.key(Qt::Key_Backspace);
        w.type(QStringLiteral("5"));
        w.key(Qt::Key_Home);  // Enter goes on to the next line
        paint_watch watch(*grid.viewport());
        watch.settle();

        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.editing(1, expression_col));
        QTRY_VERIFY(!watch.painted.isEmpty());
        QCOMPARE(w.sheet.line(0).EXPRESSION, std::string("5"));
        const auto painted = [&](int row, int column) {
            return watch.painted.intersects(grid.visualRect(w.index(row, column)));
        };
        const int last_shown = grid.rowAt(grid.viewport()->height() - 1);
        QVERIFY(last_shown > 3);
        for (int row = 0; row <= last_shown; ++row) QVERIFY(painted(row, result_col));
        QVERIFY(painted(0, expression_col));
        QVERIFY(painted(1, expression_col));
        for (int row = 2; row <= last_shown; ++row) {
            QVERIFY2(!painted(row, name_col), qPrintable(QString::number(row)));
            QVERIFY2(!painted(row, expression_col), qPrintable(QString::number(row)));
        }
        QCOMPARE(grid.model()->index(last_shown, result_col).data().toString(),
                 QString::number(last_shown + 5));
    }

    // Without the keyboard the grid draws no focus frame and may colour its
    // selection otherwise: when the keyboard comes and goes, the selected
    // lines and the current cell are repainted, the other cells are not.
    void focus_moves_repaint_the_selection_and_the_current_cell() {
        testing::sheet_window w(chain(40));
        QTableView& grid = w.grid();
        auto* elsewhere = new QLineEdit(&w.window);
        elsewhere->show();
        w.click_cell(2, expression_col);
        QTRY_VERIFY(w.editing(2, expression_col));
        w.key(Qt::Key_Down, Qt::ShiftModifier);
        w.key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(w.selected_rows(), (std::vector<int>{2, 3, 4}));
        QVERIFY(grid.hasFocus());
        paint_watch watch(*grid.viewport());
        watch.settle();
        const auto painted = [&](int row, int column) {
            return watch.painted.intersects(grid.visualRect(w.index(row, column)));
        };
        const auto repainted_selection = [&] {
            for (int row : {2, 3, 4})
                for (int column : {name_col, expression_col, value1_col})
                    if (!painted(row, column)) return false;
            return !painted(0, name_col) && !painted(8, expression_col);
        };

        elsewhere->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!watch.painted.isEmpty());
        QVERIFY(repainted_selection());

        watch.painted = QRegion();
        grid.setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!watch.painted.isEmpty());
        QVERIFY(repainted_selection());
        QCOMPARE(w.selected_rows(), (std::vector<int>{2, 3, 4}));
    }
};

QTEST_MAIN(sheet_repaint_test)
#include "sheet_repaint_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sheet_window.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_buttons.h"

namespace numora::testing {

// Puts a calculator sheet in a shown window and drives it with mouse and key events. The
// constructor fills and calculates the sheet before the view exists and attaches the signal
// counters last, so that these see only what the test does. click_cell aims at a cell, while key
// and type go to whichever widget has the focus; names, expressions and selected_rows read the
// outcome back.
sheet_window::sheet_window(std::string_view lines, prompter* messages)
    : scripted(tables.prompter),
      registry(tables.registry),
      context{messages ? *messages : scripted, registry, clock, launcher, NUMORA_SOURCE_DIR},
      sheet(messages ? *messages : scripted, registry, clock, NUMORA_SOURCE_DIR),
      form(tables.session) {
    sheet.set_table_access(&form);
    sheet.assign_lines(parse_sheet_text(lines).lines);
    sheet.calc_line();
    sheet.clear_history();
    scripted.clear();
    view = new ui::e_calculator_items_view(sheet, context);
    tester = std::make_unique<QAbstractItemModelTester>(
        &view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto* layout = new QVBoxLayout(&window);
    // The layout makes window the parent of the view, which is created without one. As window is
    // declared after sheet and context, it goes before both.
    layout->addWidget(&view->buttons());
    layout->addWidget(view, 1);
    window.resize(820, 420);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) qWarning("the sheet's window is not active");
    modified = std::make_unique<QSignalSpy>(view, &ui::e_calculator_items_view::modified);
    // A change counts when it spans the first to the last row and includes the result column: with
    // three lines, rows 0 to 2 count, row 1 alone does not. In a sheet of one line that line's own
    // change counts too.
    QObject::connect(&view->model(), &QAbstractItemModel::dataChanged,
                     [this](const QModelIndex& first, const QModelIndex& last) {
                         const int result = static_cast<int>(sheet_column::result);
                         if (first.row() == 0 && last.row() + 1 == view->model().rowCount() &&
                             first.column() <= result && result <= last.column())
                             ++recalculations;
                     });
}

sheet_window::~sheet_window() = default;

QToolButton* sheet_window::button(const char* name) {
    return view->buttons().button(name);
}

QLineEdit* sheet_window::editor() {
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

bool sheet_window::editing(int row, int column) {
    // The cell's editor is a child of the viewport, so a focused line edit elsewhere does not
    // count.
    return editor() && editor()->parentWidget() == grid().viewport() &&
           current() == index(row, column);
}

void sheet_window::click_cell(int row, int column, Qt::KeyboardModifiers modifiers) {
    // A cell out of view has its rectangle outside the viewport, where the click would miss it.
    grid().scrollTo(index(row, column));
    const QRect r = grid().visualRect(index(row, column));
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, modifiers, r.center());
}

void sheet_window::key(int k, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), modifiers);
}

void sheet_window::type(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
}

std::vector<std::string> sheet_window::names() const {
    std::vector<std::string> out;
    for (const auto& l : sheet.lines()) out.push_back(without_blanks(l.VARIABLE));
    return out;
}

std::vector<std::string> sheet_window::expressions() const {
    std::vector<std::string> out;
    for (const auto& l : sheet.lines()) out.push_back(l.EXPRESSION);
    return out;
}

std::vector<int> sheet_window::selected_rows() {
    std::vector<int> out;
    // The selection model promises no order of rows, hence the sort.
    for (const QModelIndex& i : grid().selectionModel()->selectedRows()) out.push_back(i.row());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace numora::testing

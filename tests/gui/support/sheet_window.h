// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "sheet/e_calculator_items.h"
#include "sheet/ui/e_calculator_items_model.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/framework_tables.h"

namespace numora::testing {

// A window holding a sheet's buttons and grid over the lines given as
// numora-calc's input, recalculated, shown and active; the prompter's
// messages and the history of that first recalculation are forgotten.
struct sheet_window {
    explicit sheet_window(std::string_view lines, prompter* messages = nullptr);
    ~sheet_window();

    QTableView& grid() { return view->grid(); }
    QModelIndex index(int row, int column) { return view->model().index(row, column); }
    QModelIndex current() { return grid().currentIndex(); }
    QToolButton* button(const char* name);

    // The editor of the cell being typed into, if that is the focus.
    static QLineEdit* editor();
    bool editing(int row, int column);
    void click_cell(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void type(const QString& text);

    std::vector<std::string> names() const;
    std::vector<std::string> expressions() const;
    std::vector<int> selected_rows();

    // The data folder with every table, and the window's table access.
    framework_tables tables;
    scripted_prompter& scripted;
    program_registry& registry;
    fixed_clock clock{civil_date{2026, 12, 22}};
    logging_launcher launcher{"/dev/null"};
    app_context context;
    e_calculator_items sheet;
    es_form_data form;
    QWidget window;
    ui::e_calculator_items_view* view = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<QSignalSpy> modified;
    // Whole recalculations since the window opened: announcements of the
    // results of every line (a cell left announces its own line only).
    int recalculations = 0;
};

}  // namespace numora::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// numora: the desktop program.
#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QTableView>

#include "app/program_registry.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/ui/qt_prompter.h"
#include "sheet/e_calculator_items.h"
#include "sheet/ui/e_calculator_items_model.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Numora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/numora.svg")));

    numora::ui::qt_prompter prompter;
    numora::program_registry registry;
    numora::system_clock clk;
    numora::e_calculator_items sheet(prompter, registry, clk);
    numora::ui::e_calculator_items_model model(sheet);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Numora. Calculation"));
    window.setMinimumSize(531, 284);
    auto* grid = new QTableView(&window);
    grid->setModel(&model);
    grid->setShowGrid(false);
    grid->verticalHeader()->hide();
    window.setCentralWidget(grid);
    window.resize(900, 560);
    window.show();
    sheet.new_line();
    return QApplication::exec();
}

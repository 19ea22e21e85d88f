// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ui/print_menu.h"

#include <QAction>
#include <QMenu>

#include "documents/calc_report.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Builds a new menu from print_menu_entries on each call and runs it until it closes. An entry
// with an empty prompt becomes a separator; the others carry their position as the action's data,
// which is read back from the action chosen.
std::optional<int> show_print_menu(QWidget* parent, const QPoint& at) {
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("print_menu"));
    for (const print_menu_entry& e : print_menu_entries()) {
        if (e.prompt.empty()) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(to_qstring(e.prompt));
        a->setData(e.position);
        a->setObjectName(QStringLiteral("print_%1").arg(e.position));
        if (e.position == static_cast<int>(report_kind::in_excel))
            a->setIcon(command_icon("excel18"));
        else if (e.position == static_cast<int>(report_kind::calculation))
            a->setIcon(command_icon("print"));
    }
    const QAction* chosen = menu.exec(at);
    // exec gives null when the menu is dismissed.
    if (!chosen) return std::nullopt;
    return chosen->data().toInt();
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <optional>

class QWidget;

namespace numora::ui {

// The print menu of a calculation at a point of the screen, with the entries
// of print_menu_entries. The position of the entry chosen, nothing when the
// menu was closed without a choice. Its object name is "print_menu".
std::optional<int> show_print_menu(QWidget* parent, const QPoint& at);

}  // namespace numora::ui

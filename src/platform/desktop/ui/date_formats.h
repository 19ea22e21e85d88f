// SPDX-License-Identifier: GPL-3.0-or-later
// The date texts of platform/evaluator/civil_date.h as Qt's date formats,
// for the widgets that show or read a date through QDate.
#pragma once

#include <QString>

namespace numora::ui {

// display_date_text: "yyyy/mm/dd".
inline const QString display_date_format = QStringLiteral("yyyy/MM/dd");
// date_box_text: "mm/dd/yyyy".
inline const QString date_box_format = QStringLiteral("MM/dd/yyyy");

}  // namespace numora::ui

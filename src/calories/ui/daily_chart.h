// SPDX-License-Identifier: GPL-3.0-or-later
// The daily chart of the calorie reports: calories per day as bars stacked
// by meal, one colour per meal with a legend, and the daily mean as a line.
// Drawn onto the first page of the report by the report printer.
#pragma once

#include <QColor>
#include <QRectF>

#include "calories/calorie_reports.h"

class QPainter;

namespace numora::ui {

// The colour of the meal at a position of daily_chart_data::meals.
QColor meal_color(std::size_t meal);

// Draws the chart into the rectangle (the body of a page). The painter's
// device gives the resolution that point sizes are taken at.
void paint_daily_chart(const daily_chart_data& chart, QPainter& painter, const QRectF& area);

// The report printer's painter: draws a picture that is a daily chart and
// leaves any other alone.
void paint_report_picture(const report_picture& picture, QPainter& painter, const QRectF& area);

}  // namespace numora::ui

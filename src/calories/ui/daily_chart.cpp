// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/ui/daily_chart.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// A step of the value axis that gives about five lines: 1, 2 or 5 times a
// power of ten.
double axis_step(double top) {
    // With nothing above zero to show, the logarithm below has no finite value. The fixed 100
    // gives such a chart an axis of one step, from 0 to 100.
    if (top <= 0) return 100;
    // Takes the first of 1, 2, 5 or 10 times the power of ten below the rough fifth that is no
    // smaller than it. A top of 2310 gives rough 462 and power 100; 100 and 200 are too small, so
    // the step is 500.
    const double rough = top / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough) return m * power;
    // Reached when the rough step lies above 5 times its power: 700 has power 100, 500 is too
    // small, and the step becomes 1000.
    return 10 * power;
}

QString number_text(double v) {
    // The 'f' format keeps a large value from turning into exponent notation.
    return QString::number(std::round(v), 'f', 0);
}

QString short_date(const civil_date& d) {
    // Month first, both padded to two digits: the fifth of March gives 03/05. The label width in
    // paint_daily_chart is measured on "00/00" and relies on this fixed form.
    return QStringLiteral("%1/%2")
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.day, 2, 10, QLatin1Char('0'));
}

}  // namespace

QColor meal_color(std::size_t meal) {
    static const std::array<QColor, 8> colors = {
        QColor(0x4e, 0x79, 0xa7), QColor(0xf2, 0x8e, 0x2b), QColor(0x59, 0xa1, 0x4f),
        QColor(0xed, 0xc9, 0x48), QColor(0xb0, 0x7a, 0xa1), QColor(0x76, 0xb7, 0xb2),
        QColor(0x9c, 0x75, 0x5f), QColor(0xba, 0xb0, 0xac)};
    // The colours repeat after eight meals, so position 8 gets the colour of position 0.
    return colors[meal % colors.size()];
}

void paint_daily_chart(const daily_chart_data& chart, QPainter& painter, const QRectF& area) {
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // A point is 1/72 inch, so 8.5 points at 96 dpi are about 11.3 device units. Every fixed
    // distance goes through this, which keeps the proportions the same on screen and on paper.
    auto pt = [dpi](double points) { return points * dpi / 72.0; };
    auto font_of = [&](double points, bool bold) {
        QFont f(QStringLiteral("DejaVu Sans"));
        // Pixel sizes are whole numbers and must be above zero, hence the rounding and the lower
        // limit of 1.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(pt(points)))));
        f.setBold(bold);
        return f;
    };
    const QFont title_font = font_of(15, true);
    const QFont text_font = font_of(8.5, false);
    const QColor ink(0x1d, 0x24, 0x30);
    const QColor muted(0x6b, 0x77, 0x85);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The top edge of whatever is drawn next; title and legend each move it down, and the plot
    // takes the rest.
    double y = area.top();
    painter.setFont(title_font);
    painter.setPen(QColor(0x16, 0x32, 0x4f));
    const double title_height = QFontMetricsF(title_font).height();
    painter.drawText(QRectF(area.left(), y, area.width(), title_height),
                     Qt::AlignLeft | Qt::AlignVCenter, to_qstring(chart.title));
    y += title_height + pt(6);

    painter.setFont(text_font);
    const QFontMetricsF fm(text_font);
    // Leaving here also protects the slot width further down, which divides by the number of days.
    // The painter's state has to be restored on this path too.
    if (chart.days.empty()) {
        painter.setPen(muted);
        painter.drawText(QRectF(area.left(), y, area.width(), fm.height() * 2),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("No calorie calculations are saved in this interval."));
        painter.restore();
        return;
    }

    // The legend: a swatch and the meal's name each, then the mean's line.
    double x = area.left();
    const double swatch = fm.height() * 0.8;
    auto legend_item = [&](const QString& text, auto draw_mark) {
        const double w = swatch + pt(4) + fm.horizontalAdvance(text) + pt(14);
        // An item that would cross the right edge starts a new line, unless it is already the
        // first on its line: a name wider than the area would only leave an empty line above it.
        if (x + w > area.right() && x > area.left()) {
            x = area.left();
            y += fm.height() * 1.4;
        }
        draw_mark(QRectF(x, y + (fm.height() - swatch) / 2, swatch, swatch));
        // Set after the mark is drawn, because the mark of the mean leaves its own dashed pen
        // behind.
        painter.setPen(ink);
        painter.drawText(QRectF(x + swatch + pt(4), y, w, fm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        x += w;
    };
    for (std::size_t m = 0; m < chart.meals.size(); ++m)
        legend_item(to_qstring(chart.meals[m]),
                    [&](const QRectF& r) { painter.fillRect(r, meal_color(m)); });
    const QPen mean_pen(QColor(0xc0, 0x39, 0x2b), pt(1.6), Qt::DashLine);
    const QString mean_text = QStringLiteral("Daily mean: %1").arg(number_text(chart.daily_mean));
    legend_item(mean_text, [&](const QRectF& r) {
        painter.setPen(mean_pen);
        painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    });
    y += fm.height() * 1.8;

    // The plot: the value axis at the left, the dates below.
    double highest = chart.daily_mean;
    // The search starts from the mean, so the mean's line fits into the plot as well as the
    // highest day.
    for (const auto& d : chart.days) highest = std::max(highest, d.total);
    const double step = axis_step(highest * 1.05);
    // Rounds up to whole steps, so the uppermost line is the plot's top edge. A highest day of
    // 2200 gives 2310 with the 5 % headroom, a step of 500 and a top of 2500. The lower limit of
    // one step keeps y_of from dividing by zero.
    const double top = std::max(step, std::ceil(highest * 1.05 / step) * step);
    const double axis_width = fm.horizontalAdvance(number_text(top)) + pt(6);
    // Two text lines stay free below the plot for the dates, and a tall page does not stretch the
    // plot beyond 0.62 of the width.
    const double plot_height = std::min(area.bottom() - y - fm.height() * 2, area.width() * 0.62);
    const QRectF plot(area.left() + axis_width, y, area.width() - axis_width, plot_height);
    auto y_of = [&](double v) { return plot.bottom() - v / top * plot.height(); };

    painter.setPen(QPen(QColor(0xe3, 0xe7, 0xec), pt(0.5)));
    // Half a step of tolerance, so that rounding errors summed up in v cannot drop the uppermost
    // line.
    for (double v = 0; v <= top + step / 2; v += step) {
        painter.setPen(QPen(QColor(0xe3, 0xe7, 0xec), pt(0.5)));
        painter.drawLine(QPointF(plot.left(), y_of(v)), QPointF(plot.right(), y_of(v)));
        painter.setPen(muted);
        painter.drawText(
            QRectF(area.left(), y_of(v) - fm.height() / 2, axis_width - pt(4), fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, number_text(v));
    }

    const double slot = plot.width() / static_cast<double>(chart.days.size());
    // A few days do not make a few wide blocks: a bar is never wider than
    // about a centimetre.
    const double bar = std::max(pt(0.5), std::min(slot * 0.7, pt(28)));
    for (std::size_t i = 0; i < chart.days.size(); ++i) {
        const auto& d = chart.days[i];
        const double left = plot.left() + slot * static_cast<double>(i) + (slot - bar) / 2;
        double base = 0;
        for (std::size_t m = 0; m < d.calories.size(); ++m) {
            // An empty meal draws nothing and leaves the base alone, so the next piece sits
            // directly on the one before.
            if (d.calories[m] <= 0) continue;
            const QRectF piece(left, y_of(base + d.calories[m]), bar,
                               y_of(base) - y_of(base + d.calories[m]));
            painter.fillRect(piece, meal_color(m));
            base += d.calories[m];
        }
    }
    painter.setPen(QPen(muted, pt(0.8)));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    // As many date labels as fit side by side.
    const double label_width = fm.horizontalAdvance(QStringLiteral("00/00")) + pt(6);
    // Rounded up so that neighbours do not overlap: labels 40 wide over slots of 15 give 2.67, so
    // each third day is labelled.
    const std::size_t every =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(label_width / slot)));
    painter.setPen(muted);
    for (std::size_t i = 0; i < chart.days.size(); i += every) {
        const double centre = plot.left() + slot * (static_cast<double>(i) + 0.5);
        painter.drawText(
            QRectF(centre - label_width / 2, plot.bottom() + pt(2), label_width, fm.height()),
            Qt::AlignHCenter | Qt::AlignTop, short_date(chart.days[i].date));
    }

    // Drawn after the bars, so the line stays visible across them.
    painter.setPen(mean_pen);
    painter.drawLine(QPointF(plot.left(), y_of(chart.daily_mean)),
                     QPointF(plot.right(), y_of(chart.daily_mean)));
    painter.restore();
}

void paint_report_picture(const report_picture& picture, QPainter& painter, const QRectF& area) {
    // The cast gives null for another kind of picture, and nothing is painted then.
    if (const auto* chart = dynamic_cast<const daily_chart_data*>(&picture))
        paint_daily_chart(*chart, painter, area);
}

}  // namespace numora::ui

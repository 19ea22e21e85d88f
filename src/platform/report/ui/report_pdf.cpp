// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/ui/report_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Room at the foot of each page for its number, in points.
constexpr double footer_points = 16;

}  // namespace

std::unique_ptr<QTextDocument> report_document(const printable_report& report) {
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    document->setDefaultFont(font);
    document->setHtml(to_qstring(report.html));
    // After the text, which would put its own (missing) title in place.
    document->setMetaInformation(QTextDocument::DocumentTitle, to_qstring(report.title));
    return document;
}

void print_report(QTextDocument& document, QPagedPaintDevice& device) {
    // The document is laid out at the device's resolution, so that point
    // sizes and the page breaks are those of the paper.
    document.documentLayout()->setPaintDevice(&device);
    const double dpi = device.logicalDpiY();
    const double footer = footer_points * dpi / 72.0;
    const QSizeF body(device.width(), device.height() - footer);
    document.setPageSize(body);
    const int pages = std::max(1, document.pageCount());

    QPainter painter(&device);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSizeF(7.5);
    const QString title = document.metaInformation(QTextDocument::DocumentTitle);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device.newPage();
        painter.save();
        painter.translate(0, -page * body.height());
        document.drawContents(&painter, QRectF(QPointF(0, page * body.height()), body));
        painter.restore();

        painter.save();
        painter.setFont(small);
        painter.setPen(QColor(0x70, 0x70, 0x70));
        const QRectF foot(0, body.height(), body.width(), footer);
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom,
                         title.isEmpty() ? QStringLiteral("Numora") : title);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
        painter.restore();
    }
}

bool write_report_pdf(const printable_report& report, const std::filesystem::path& file) {
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly)) return false;
    {
        QPdfWriter writer(&out);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setTitle(to_qstring(report.title));
        writer.setCreator(QStringLiteral("Numora"));
        const auto document = report_document(report);
        print_report(*document, writer);
    }
    return out.commit();
}

}  // namespace numora::ui

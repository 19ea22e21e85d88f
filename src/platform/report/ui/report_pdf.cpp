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

// Turns a report into a text document and paints it page by page onto a printer or a PDF writer.
// Writing a PDF runs both steps on an A4 writer; a preview runs them with its own printer. The
// title travels inside the document as metadata, from which the painting step takes the left-hand
// text of the foot.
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

void print_report(QTextDocument& document, QPagedPaintDevice& device, const report_picture* picture,
                  const picture_painter& painter) {
    // The document is laid out at the device's resolution, so that point
    // sizes and the page breaks are those of the paper.
    document.documentLayout()->setPaintDevice(&device);
    const double dpi = device.logicalDpiY();
    // Points become device units: at 300 dpi the foot takes 16 * 300 / 72, about 67 units, and the
    // body is shorter by that much.
    const double footer = footer_points * dpi / 72.0;
    const QSizeF body(device.width(), device.height() - footer);
    document.setPageSize(body);
    const bool with_picture = picture && painter;
    // A picture with an empty document gives 1 page, a picture with 3 text pages gives 4, and an
    // empty document without a picture still gives 1, with only its foot. The page count depends
    // on the page size set above.
    const bool with_text = !with_picture || !document.isEmpty();
    const int text_pages = with_text ? std::max(1, document.pageCount()) : 0;
    const int pages = text_pages + (with_picture ? 1 : 0);

    QPainter p(&device);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSizeF(7.5);
    const QString title = document.metaInformation(QTextDocument::DocumentTitle);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device.newPage();
        p.save();
        if (with_picture && page == 0) {
            painter(*picture, p, QRectF(QPointF(0, 0), body));
        } else {
            const int text_page = page - (with_picture ? 1 : 0);
            // The document is one tall strip of pages. For text page 2 the painter moves up by two
            // body heights and the rectangle picks that part of the strip, which lands at the top
            // of the paper. The restore below undoes the shift before the foot is drawn.
            p.translate(0, -text_page * body.height());
            document.drawContents(&p, QRectF(QPointF(0, text_page * body.height()), body));
        }
        p.restore();

        p.save();
        p.setFont(small);
        p.setPen(QColor(0x70, 0x70, 0x70));
        const QRectF foot(0, body.height(), body.width(), footer);
        p.drawText(foot, Qt::AlignLeft | Qt::AlignBottom,
                   title.isEmpty() ? QStringLiteral("Numora") : title);
        p.drawText(foot, Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
        p.restore();
    }
}

bool write_report_pdf(const printable_report& report, const std::filesystem::path& file,
                      const picture_painter& painter) {
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly)) return false;
    {
        // This block destroys the writer before commit(), so that nothing is left to write when
        // the file is put in place.
        QPdfWriter writer(&out);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setTitle(to_qstring(report.title));
        writer.setCreator(QStringLiteral("Numora"));
        const auto document = report_document(report);
        print_report(*document, writer, report.picture.get(), painter);
    }
    return out.commit();
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/office/ui/odt_document_writer.h"

#include <QFont>
#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include "platform/desktop/ui/qt_text.h"

namespace numora::office::ui {

std::string odt_document_writer::write(std::string_view text, const std::filesystem::path& file) {
    QString plain = numora::ui::to_qstring(text);
    // Every line end, a carriage return alone included, ends a paragraph;
    // the last one starts no empty paragraph after it.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (plain.endsWith(QLatin1Char('\n'))) plain.chop(1);

    QTextDocument document;
    document.setPlainText(plain);
    // A plain sans-serif font that office suites have; where this desktop
    // lacks it, Qt writes the desktop's own sans-serif family instead.
    QTextCharFormat body;
    body.setFontFamilies({QStringLiteral("Liberation Sans")});
    body.setFontPointSize(11);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(body);
    // The first line is the heading.
    QTextCursor heading(document.begin());
    heading.select(QTextCursor::LineUnderCursor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    heading.mergeCharFormat(bold);

    QTextDocumentWriter writer(numora::ui::to_qstring(file.string()), QByteArrayLiteral("odf"));
    if (writer.write(&document)) return {};
    const QString reason = writer.device() ? writer.device()->errorString() : QString();
    return "Could not write " + file.string() +
           (reason.isEmpty() ? std::string() : " (" + numora::ui::to_std_string(reason) + ")");
}

}  // namespace numora::office::ui

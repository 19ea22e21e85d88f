// SPDX-License-Identifier: GPL-3.0-or-later
#include "xlsx_reader.h"

#include <zip.h>

#include <QVector>
#include <QXmlStreamReader>

namespace numora::testing {

namespace {

// Reads a workbook back in two stages: entry copies the needed parts out of the zip, then
// read_xlsx parses shared texts and styles before the sheet, because the cells refer to both by
// number. An archive that does not open, a sheet or styles part that cannot be read, or broken XML
// in the sheet gives nothing.
std::optional<QByteArray> entry(zip_t* z, const char* name) {
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0) return std::nullopt;
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f) return std::nullopt;
    QByteArray data(static_cast<qsizetype>(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    // zip_fread may return -1 or fewer bytes than asked; both count as a failed read, so a half
    // filled array is not handed on.
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) return std::nullopt;
    return data;
}

struct font {
    bool bold = false;
    double size = 0;
};
// font is a position in the list of fonts; number_format is an id looked up in the map of format
// codes, not a position.
struct style {
    int font = 0;
    int number_format = 0;
};

}  // namespace

std::optional<xlsx_sheet> read_xlsx(const QString& file) {
    int error = 0;
    zip_t* z = zip_open(file.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!z) return std::nullopt;
    const auto sheet_xml = entry(z, "xl/worksheets/sheet1.xml");
    const auto strings_xml = entry(z, "xl/sharedStrings.xml");
    const auto styles_xml = entry(z, "xl/styles.xml");
    // The parts are copies by now, so the archive can close before the parsing and ahead of the
    // early returns below.
    zip_close(z);
    // Missing shared texts are no failure: a workbook without any may leave that part out.
    if (!sheet_xml || !styles_xml) return std::nullopt;

    QVector<QString> strings;
    if (strings_xml) {
        QXmlStreamReader x(*strings_xml);
        QString current;
        bool in_si = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") {
                in_si = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == u"t" && in_si) {
                // A text with mixed formatting is split into several t elements, so the pieces are
                // joined: "Net" and "Pay" give "NetPay".
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"si") {
                in_si = false;
                strings.push_back(current);
            }
        }
    }

    QVector<font> fonts;
    QVector<style> styles;
    QMap<int, QString> formats;
    {
        QXmlStreamReader x(*styles_xml);
        // The flags confine the lists to their sections. Font elements also occur in differential
        // formats and xf elements in cellStyleXfs; counting those would shift the positions the
        // cells refer to.
        bool in_fonts = false, in_xfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                if (n == u"fonts")
                    in_fonts = true;
                else if (n == u"cellXfs")
                    in_xfs = true;
                else if (n == u"numFmt")
                    formats[x.attributes().value(QStringLiteral("numFmtId")).toInt()] =
                        x.attributes().value(QStringLiteral("formatCode")).toString();
                else if (in_fonts && n == u"font")
                    fonts.push_back({});
                else if (in_fonts && n == u"b" && !fonts.isEmpty())
                    fonts.back().bold = true;
                else if (in_fonts && n == u"sz" && !fonts.isEmpty())
                    fonts.back().size = x.attributes().value(QStringLiteral("val")).toDouble();
                else if (in_xfs && n == u"xf")
                    styles.push_back({x.attributes().value(QStringLiteral("fontId")).toInt(),
                                      x.attributes().value(QStringLiteral("numFmtId")).toInt()});
            } else if (x.isEndElement()) {
                if (x.name() == u"fonts") in_fonts = false;
                if (x.name() == u"cellXfs") in_xfs = false;
            }
        }
    }

    xlsx_sheet out;
    QXmlStreamReader x(*sheet_xml);
    QString ref;
    xlsx_cell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == u"col") {
                const int min = x.attributes().value(QStringLiteral("min")).toInt();
                const int max = x.attributes().value(QStringLiteral("max")).toInt();
                // One col element covers a range: min 2 and max 4 store the same width for columns
                // 2, 3 and 4.
                for (int c = min; c <= max; ++c)
                    out.widths[c] = x.attributes().value(QStringLiteral("width")).toDouble();
            } else if (n == u"c") {
                ref = x.attributes().value(QStringLiteral("r")).toString();
                cell = {};
                cell.type = x.attributes().value(QStringLiteral("t")).toString();
                const int s = x.attributes().value(QStringLiteral("s")).toInt();
                if (s >= 0 && s < styles.size()) {
                    const style& st = styles[s];
                    if (st.font >= 0 && st.font < fonts.size()) {
                        cell.bold = fonts[st.font].bold;
                        cell.font_size = fonts[st.font].size;
                    }
                    // Ids without a numFmt element, such as the built-in ones, find nothing and
                    // leave the code empty.
                    cell.number_format = formats.value(st.number_format);
                } else if (!fonts.isEmpty()) {
                    cell.font_size = fonts[0].size;
                }
            } else if (n == u"f") {
                cell.formula = true;
            } else if (n == u"v") {
                cell.value = x.readElementText();
                // The stored value of a shared text is its position: 2 becomes the third text, and
                // a position past the end an empty one.
                if (cell.type == u"s") {
                    const int i = cell.value.toInt();
                    cell.value = i >= 0 && i < strings.size() ? strings[i] : QString();
                }
            }
        } else if (x.isEndElement() && x.name() == u"c") {
            // Stored at the closing tag, once the formula and value inside have been read; a cell
            // without either is kept too.
            out.cells[ref] = cell;
        }
    }
    if (x.hasError()) return std::nullopt;
    return out;
}

}  // namespace numora::testing

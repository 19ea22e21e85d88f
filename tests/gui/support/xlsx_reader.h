// SPDX-License-Identifier: GPL-3.0-or-later
// Reads back the first worksheet of an .xlsx workbook (a zip of XML
// files): every cell's value, type, font and whether it holds a formula,
// and the widths of the columns, so that tests can check what a
// spreadsheet program would show.
#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace numora::testing {

struct xlsx_cell {
    QString type;   // the cell's t attribute: "s" shared text, "b" logical, "" number
    QString value;  // the text itself for texts, else the stored value
    bool formula = false;
    bool bold = false;
    double font_size = 0;
    QString number_format;  // the format code of a date, empty for the general format
};

struct xlsx_sheet {
    QMap<QString, xlsx_cell> cells;  // by reference, "A1"
    QMap<int, double> widths;        // by column number from 1
    const xlsx_cell* at(const QString& ref) const {
        auto it = cells.find(ref);
        return it == cells.end() ? nullptr : &*it;
    }
    QString text(const QString& ref) const {
        const xlsx_cell* c = at(ref);
        return c ? c->value : QString();
    }
};

// Nothing when the file is no workbook this reader understands.
std::optional<xlsx_sheet> read_xlsx(const QString& file);

}  // namespace numora::testing

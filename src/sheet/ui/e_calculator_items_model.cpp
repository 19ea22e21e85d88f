// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/e_calculator_items_model.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStyle>

#include "_hollin/HollinProc/hollin_proc.h"
#include "platform/desktop/ui/qt_text.h"
#include "sheet/numeric_field.h"

namespace numora::ui {

namespace {

QString number_text(double v) {
    return to_qstring(E_TruncZero(format_numeric_20_7(v)));
}

QString value_text(double v) {
    return v == 0 ? QString() : number_text(v);
}

}  // namespace

e_calculator_items_model::e_calculator_items_model(e_calculator_items& sheet, QObject* parent)
    : QAbstractTableModel(parent),
      sheet_(sheet),
      warning_icon_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)),
      subscription_(sheet.subscribe(*this)) {}

int e_calculator_items_model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(sheet_.size());
}

int e_calculator_items_model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sheet_column_count;
}

QString e_calculator_items_model::cell_text(std::size_t row, sheet_column column) const {
    const line_record& l = sheet_.line(row);
    switch (column) {
        case sheet_column::variable:
            return to_qstring(l.VARIABLE);
        case sheet_column::expression:
            return to_qstring(l.EXPRESSION);
        case sheet_column::result:
            return sheet_.shows_result(row) ? number_text(l.RESULT) : QString();
        case sheet_column::comments:
            return to_qstring(l.COMMENTS);
        default:
            return value_text(l.VALUE[static_cast<std::size_t>(column) - 4]);
    }
}

QVariant e_calculator_items_model::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<sheet_column>(index.column());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cell_text(row, column);
        case Qt::DecorationRole:
            if (column == sheet_column::result && !sheet_.line_messages(row).empty())
                return warning_icon_;
            return {};
        case Qt::ToolTipRole: {
            if (column != sheet_column::result) return {};
            QStringList lines;
            for (const std::string& m : sheet_.line_messages(row)) lines << to_qstring(m);
            return lines.isEmpty() ? QVariant() : QVariant(lines.join(QLatin1Char('\n')));
        }
        case Qt::ForegroundRole: {
            const cell_style s = sheet_.display_rule(row, column);
            return QBrush(QColor::fromRgb(s.color));
        }
        case Qt::FontRole: {
            const cell_style s = sheet_.display_rule(row, column);
            if (!s.underline && !s.italic) return {};
            QFont f;
            f.setUnderline(s.underline);
            f.setItalic(s.italic);
            return f;
        }
        case Qt::TextAlignmentRole:
            if (column == sheet_column::result || column >= sheet_column::value1)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant e_calculator_items_model::headerData(int section, Qt::Orientation orientation,
                                              int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= sheet_column_count) return {};
    const sheet_column_layout& c = layout_.columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return to_qstring(c.caption);
    if (role == Qt::ToolTipRole) return to_qstring(c.tool_tip);
    return {};
}

void e_calculator_items_model::set_layout(const sheet_layout& layout) {
    const bool flags_change = [&] {
        for (int c = 0; c < sheet_column_count; ++c)
            if (layout.columns[static_cast<std::size_t>(c)].read_only !=
                layout_.columns[static_cast<std::size_t>(c)].read_only)
                return true;
        return false;
    }();
    layout_ = layout;
    emit headerDataChanged(Qt::Horizontal, 0, sheet_column_count - 1);
    if (flags_change && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, sheet_column_count - 1));
}

Qt::ItemFlags e_calculator_items_model::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (static_cast<sheet_column>(index.column()) != sheet_column::result &&
        !layout_.columns[static_cast<std::size_t>(index.column())].read_only)
        f |= Qt::ItemIsEditable;
    return f;
}

void e_calculator_items_model::sheet_about_to_reset() {
    beginResetModel();
}

void e_calculator_items_model::sheet_reset() {
    endResetModel();
}

void e_calculator_items_model::lines_changed(std::size_t first, std::size_t last) {
    emit dataChanged(index(static_cast<int>(first), 0),
                     index(static_cast<int>(last), sheet_column_count - 1));
}

void e_calculator_items_model::results_changed(std::size_t first, std::size_t last) {
    const int top = static_cast<int>(first);
    const int bottom = static_cast<int>(last);
    const auto column = [](sheet_column c) { return static_cast<int>(c); };
    emit dataChanged(index(top, column(sheet_column::result)),
                     index(bottom, column(sheet_column::result)));
    emit dataChanged(index(top, column(sheet_column::value1)),
                     index(bottom, column(sheet_column::value5)));
    // The texts of the other cells are as they were; a mark of the line may
    // have changed how they are drawn.
    const QList<int> drawing = {Qt::ForegroundRole, Qt::FontRole, Qt::BackgroundRole};
    for (sheet_column c :
         {sheet_column::variable, sheet_column::expression, sheet_column::comments})
        emit dataChanged(index(top, column(c)), index(bottom, column(c)), drawing);
}

void e_calculator_items_model::lines_about_to_be_inserted(std::size_t first, std::size_t count) {
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
}

void e_calculator_items_model::lines_inserted(std::size_t, std::size_t) {
    endInsertRows();
}

void e_calculator_items_model::lines_about_to_be_removed(std::size_t first, std::size_t count) {
    beginRemoveRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
}

void e_calculator_items_model::lines_removed(std::size_t, std::size_t) {
    endRemoveRows();
}

}  // namespace numora::ui

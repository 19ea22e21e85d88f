// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/ui/es_grid_model.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QLocale>

#include "platform/desktop/ui/date_formats.h"
#include "platform/desktop/ui/qt_text.h"
#include "platform/evaluator/civil_date.h"

namespace numora::ui {

using tablestore::field_type;

namespace {

QColor colour(const rgb_colour& c) {
    return QColor(c.red, c.green, c.blue);
}

bool is_number_field(field_type t) {
    return t == field_type::numeric || t == field_type::integer;
}

}  // namespace

es_grid_model::es_grid_model(es_grid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), watching_(grid.subscribe(*this)) {}

// The order matters. grid_gone goes out first, so es_grid_view has already dropped its grid
// pointer when endResetModel sets off its modelReset handlers. The subscription ends between the
// two reset calls, so views that ask again find gone() true and zero rows and columns.
void es_grid_model::grid_destroyed() {
    emit grid_gone();
    beginResetModel();
    watching_.reset();
    endResetModel();
}

// A valid parent is a cell, and cells of a table have no children. gone() is tested before grid_
// is touched, because the reference dangles once the grid is destroyed.
int es_grid_model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || gone() ? 0 : static_cast<int>(grid_.row_count());
}

int es_grid_model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || gone() ? 0 : static_cast<int>(grid_.columns().size());
}

QVariant es_grid_model::data(const QModelIndex& index, int role) const {
    // Both counts are zero once the grid is gone, so this check also keeps a stale index from
    // reaching it.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    const es_grid_column& c = grid_.columns()[column];
    if (c.command_button) return {};
    // A linked logical field counts as text here: it shows its cell text and gets no check box.
    const bool logical = c.type == field_type::logical && !c.linked;
    switch (role) {
        case Qt::DisplayRole:
            if (logical) return {};
            // Padding would push the text off the right edge, so it is trimmed for display, while
            // EditRole hands out the cell text untrimmed.
            if (c.right_aligned) return to_qstring(grid_.cell_text(row, column)).trimmed();
            return to_qstring(grid_.cell_text(row, column));
        case Qt::EditRole:
            if (logical) return {};
            return to_qstring(grid_.cell_text(row, column));
        case Qt::CheckStateRole:
            if (!logical) return {};
            return grid_.cell_value(row, column).logical ? Qt::Checked : Qt::Unchecked;
        case Qt::ForegroundRole:
            return QBrush(colour(grid_.foreground(row, column)));
        case Qt::BackgroundRole:
            // Without a colour from the grid the role stays empty and the view paints its own
            // background.
            if (auto b = grid_.background(row, column)) return QBrush(colour(*b));
            return {};
        case Qt::TextAlignmentRole:
            // A coded field shows a text, where a number shows a figure.
            if ((is_number_field(c.type) || c.right_aligned) && !c.linked && c.choices.empty())
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            if (logical) return QVariant::fromValue(Qt::AlignCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant es_grid_model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const es_grid_column& c = grid_.columns()[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return to_qstring(c.caption);
    if (role == Qt::ToolTipRole && !c.tooltip.empty()) return to_qstring(c.tooltip);
    // The captions of the sortable header are dark red.
    if (role == Qt::ForegroundRole) return QBrush(QColor(128, 0, 0));
    return {};
}

Qt::ItemFlags es_grid_model::flags(const QModelIndex& index) const {
    if (!index.isValid() || gone()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const auto column = static_cast<std::size_t>(index.column());
    if (grid_.cell_editable(column)) {
        if (grid_.columns()[column].type == field_type::logical)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

// An empty optional means the text cannot be read and nothing may be stored. A blank text is not
// such a failure: it gives 0 for numbers and a default value{} for dates.
std::optional<value> es_grid_model::value_from_text(const es_grid_column& c, const QString& text) {
    switch (c.type) {
        case field_type::character:
        case field_type::memo:
            return value::of_text(to_std_string(text));
        case field_type::numeric:
        case field_type::integer: {
            const QString t = text.trimmed();
            if (t.isEmpty()) return value::of_number(0);
            bool ok = false;
            // The C locale takes the point as decimal sign whatever the system's settings: "12.5"
            // gives 12.5.
            const double n = QLocale::c().toDouble(t, &ok);
            if (!ok) return std::nullopt;
            // The cast cuts the fraction towards zero for integer fields: 12.9 becomes 12 and
            // -12.9 becomes -12.
            return value::of_number(
                c.type == field_type::integer ? static_cast<double>(static_cast<long long>(n)) : n);
        }
        case field_type::date:
        case field_type::datetime: {
            const QString t = text.trimmed();
            if (t.isEmpty()) return value{};
            // Only the first ten characters are parsed, so a time typed after the date does not
            // reach the value, for datetime fields too.
            const QDate d = QDate::fromString(t.left(10), display_date_format);
            if (!d.isValid()) return std::nullopt;
            return value::of_date(julian_day({d.year(), d.month(), d.day()}));
        }
        case field_type::logical:
            // Only the first letter counts: " true" and "T" give true, any other text, an empty
            // one included, gives false.
            return value::of_logical(text.trimmed().toUpper().startsWith('T'));
    }
    return std::nullopt;
}

// Returns false when nothing was typed that fits the column, otherwise the grid's own answer.
// dataChanged is not emitted here; it comes from row_changed and edit_mode_changed, when the grid
// reports.
bool es_grid_model::setData(const QModelIndex& index, const QVariant& v, int role) {
    if (!index.isValid() || gone()) return false;
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    if (column >= grid_.columns().size()) return false;
    const es_grid_column& c = grid_.columns()[column];
    // Stays empty when the role does not suit the column or value_from_text refuses the text.
    std::optional<value> typed;
    if (role == Qt::CheckStateRole && c.type == field_type::logical)
        typed = value::of_logical(v.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
        typed = value_from_text(c, v.toString());
    if (!typed) return false;
    return grid_.set_cell(row, column, *typed);
}

// Has to be followed by grid_reset: Qt expects beginResetModel before the rows change and
// endResetModel after it.
void es_grid_model::grid_about_to_reset() {
    beginResetModel();
}

void es_grid_model::grid_reset() {
    endResetModel();
}

void es_grid_model::row_changed(std::size_t row) {
    const int r = static_cast<int>(row);
    // With five columns this spans 0 to 4; the lower bound of 0 keeps the last column from
    // becoming -1 when there are none.
    emit dataChanged(index(r, 0), index(r, std::max(columnCount() - 1, 0)));
}

void es_grid_model::current_changed(std::optional<std::size_t> row) {
    emit current_row_changed(row ? static_cast<int>(*row) : -1);
}

void es_grid_model::edit_mode_changed(bool editing) {
    // An empty table has no valid corner cells to name, so only the signal below goes out.
    // Otherwise the whole table is announced, as views must ask again for every cell's data.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit editing_changed(editing);
}

}  // namespace numora::ui

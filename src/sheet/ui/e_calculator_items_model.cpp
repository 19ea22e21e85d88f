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

// The test is on the stored double, not on its formatted text: 0.0 and -0.0 give an empty cell,
// while a tiny non-zero value still goes through number_text.
QString value_text(double v) {
    return v == 0 ? QString() : number_text(v);
}

}  // namespace

e_calculator_items_model::e_calculator_items_model(e_calculator_items& sheet, QObject* parent)
    : QAbstractTableModel(parent),
      sheet_(sheet),
      warning_icon_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)),
      subscription_(sheet.subscribe(*this)) {
    // Needs sheet_, which is initialised first. From here on shown_ holds one entry per sheet
    // line, at the same index, and the callbacks below keep it so.
    remember_all_shown();
}

int e_calculator_items_model::rowCount(const QModelIndex& parent) const {
    // A table has no rows below a cell, so a valid parent must give 0.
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
            // Unlike the value columns, a Result of zero is written out as a number; the cell is
            // blank only when the sheet says the line shows none.
            return sheet_.shows_result(row) ? number_text(l.RESULT) : QString();
        case sheet_column::comments:
            return to_qstring(l.COMMENTS);
        default:
            // Columns 4 to 8 map to VALUE[0] to VALUE[4]; any column that falls through to here
            // must lie in that range.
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
            // Editing starts from the displayed text, so a value cell holding zero opens with an
            // empty editor.
            return cell_text(row, column);
        case Qt::DecorationRole:
            if (column == sheet_column::result && !sheet_.line_messages(row).empty())
                return warning_icon_;
            return {};
        case Qt::ToolTipRole: {
            if (column != sheet_column::result) return {};
            QStringList lines;
            for (const std::string& m : sheet_.line_messages(row)) lines << to_qstring(m);
            // Several messages are shown one below the other; an invalid QVariant means no tool
            // tip.
            return lines.isEmpty() ? QVariant() : QVariant(lines.join(QLatin1Char('\n')));
        }
        case Qt::ForegroundRole: {
            const cell_style s = sheet_.display_rule(row, column);
            return QBrush(QColor::fromRgb(s.color));
        }
        case Qt::FontRole: {
            const cell_style s = sheet_.display_rule(row, column);
            // An invalid QVariant leaves the view's own font in place. Otherwise only underline
            // and italic are set, and Qt takes the remaining attributes from the view's font.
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
    // Must be worked out before layout_ is overwritten, since it compares the old read-only
    // columns with the new ones.
    const bool flags_change = [&] {
        for (int c = 0; c < sheet_column_count; ++c)
            if (layout.columns[static_cast<std::size_t>(c)].read_only !=
                layout_.columns[static_cast<std::size_t>(c)].read_only)
                return true;
        return false;
    }();
    layout_ = layout;
    emit headerDataChanged(Qt::Horizontal, 0, sheet_column_count - 1);
    // Qt has no signal of its own for changed item flags, so dataChanged over all cells makes the
    // views look again. Without rows there would be no valid index to send.
    if (flags_change && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, sheet_column_count - 1));
}

Qt::ItemFlags e_calculator_items_model::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The Result column stays uneditable whatever the layout says.
    if (static_cast<sheet_column>(index.column()) != sheet_column::result &&
        !layout_.columns[static_cast<std::size_t>(index.column())].read_only)
        f |= Qt::ItemIsEditable;
    return f;
}

void e_calculator_items_model::remember_all_shown() {
    shown_.clear();
    shown_.reserve(sheet_.size());
    for (const line_record& l : sheet_.lines()) shown_.emplace_back(l);
}

void e_calculator_items_model::sheet_about_to_reset() {
    beginResetModel();
}

void e_calculator_items_model::sheet_reset() {
    // The entries are rebuilt from the new lines before the views are told to read again, so the
    // next recalculation compares against what they then show.
    remember_all_shown();
    endResetModel();
}

void e_calculator_items_model::lines_changed(std::size_t first, std::size_t last) {
    // The remembered marks have to follow here as well. Say a value goes from 5 to 7 through this
    // call and a recalculation puts it back to 5: against a stale 5, results_changed would see no
    // difference and the cell would go on showing 7.
    for (std::size_t r = first; r <= last && r < shown_.size(); ++r)
        shown_[r] = shown_marks(sheet_.line(r));
    emit dataChanged(index(static_cast<int>(first), 0),
                     index(static_cast<int>(last), sheet_column_count - 1));
}

void e_calculator_items_model::results_changed(std::size_t first, std::size_t last) {
    const auto column = [](sheet_column c) { return static_cast<int>(c); };
    // The results as the sheet announced them: their texts are made only
    // for the rows drawn.
    emit dataChanged(index(static_cast<int>(first), column(sheet_column::result)),
                     index(static_cast<int>(last), column(sheet_column::result)));

    // The values and the marks only where they changed, in runs. A run goes
    // on over a few unchanged lines, so that changes here and there stay a
    // handful of signals.
    constexpr std::size_t bridge = 32;
    // A first of SIZE_MAX means that no run is open yet.
    struct run {
        std::size_t first = SIZE_MAX;
        std::size_t last = 0;
    };
    const auto values_changed = [&](const run& r) {
        emit dataChanged(index(static_cast<int>(r.first), column(sheet_column::value1)),
                         index(static_cast<int>(r.last), column(sheet_column::value5)));
    };
    // The texts of the other cells are as they were; a mark of the line
    // changes how they are drawn.
    const auto marks_changed = [&](const run& r) {
        const QList<int> drawing = {Qt::ForegroundRole, Qt::FontRole, Qt::BackgroundRole};
        for (sheet_column c :
             {sheet_column::variable, sheet_column::expression, sheet_column::comments})
            emit dataChanged(index(static_cast<int>(r.first), column(c)),
                             index(static_cast<int>(r.last), column(c)), drawing);
    };
    // The gap is measured from the last changed row, so a run can grow to any length. With changes
    // in rows 10, 40 and 100, row 40 joins the first run (30 apart), while row 100 (60 apart)
    // makes 10 to 40 be announced and opens a new run.
    const auto extend = [&](run& r, std::size_t row, const auto& announce) {
        if (r.first != SIZE_MAX && row - r.last <= bridge) {
            r.last = row;
            return;
        }
        if (r.first != SIZE_MAX) announce(r);
        r = {row, row};
    };
    // Values and marks run separately, because a changed value alone leaves the name, expression
    // and comment cells as they were drawn.
    run values, marks;
    for (std::size_t row = first; row <= last && row < shown_.size(); ++row) {
        const line_record& l = sheet_.line(row);
        shown_marks& was = shown_[row];
        // Compared with the entry from the last announcement, which is overwritten only at the end
        // of this pass.
        const bool marked = was.error != l.ERROR || was.if_out != l.IF_OUT;
        if (marked) extend(marks, row, marks_changed);
        // A mark colours the values too.
        if (marked || was.values != l.VALUE) extend(values, row, values_changed);
        was = shown_marks(l);
    }
    // extend announces a run only when a later one begins, so the last run of each kind is still
    // pending after the loop.
    if (values.first != SIZE_MAX) values_changed(values);
    if (marks.first != SIZE_MAX) marks_changed(marks);
}

void e_calculator_items_model::lines_about_to_be_inserted(std::size_t first, std::size_t count) {
    // Qt takes an inclusive last row: 2 lines at row 3 become 3 to 4. The count must be at least
    // 1, or last would fall before first.
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
}

void e_calculator_items_model::lines_inserted(std::size_t first, std::size_t count) {
    std::vector<shown_marks> added;
    added.reserve(count);
    // The new lines are already in the sheet by now. Their entries are gathered first and inserted
    // in one go, so those of the later lines move only once and keep pairing with their lines.
    for (std::size_t r = first; r < first + count; ++r) added.emplace_back(sheet_.line(r));
    shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(first), added.begin(), added.end());
    endInsertRows();
}

void e_calculator_items_model::lines_about_to_be_removed(std::size_t first, std::size_t count) {
    // Qt has to hear of a removal while the rows still exist, so that it can adjust selections and
    // persistent indexes, such as the one an open cell editor holds.
    beginRemoveRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
}

void e_calculator_items_model::lines_removed(std::size_t first, std::size_t count) {
    // Uses the row numbers from before the removal, which still fit shown_ because it has not been
    // shortened yet. The sheet is not read here, as its lines at these rows are already others.
    const auto at = shown_.begin() + static_cast<std::ptrdiff_t>(first);
    shown_.erase(at, at + static_cast<std::ptrdiff_t>(count));
    endRemoveRows();
}

}  // namespace numora::ui

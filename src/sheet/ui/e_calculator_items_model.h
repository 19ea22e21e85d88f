// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <array>
#include <vector>

#include "sheet/e_calculator_items.h"
#include "sheet/sheet_layout.h"

namespace numora::ui {

// The sheet as a table model: nine columns over the lines of an
// e_calculator_items, drawn by the sheet's display rules.
class e_calculator_items_model final : public QAbstractTableModel, private sheet_observer {
    Q_OBJECT
public:
    explicit e_calculator_items_model(e_calculator_items& sheet, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    e_calculator_items& sheet() { return sheet_; }

    // The captions, tool tips and read-only columns of the layout shown;
    // the default layout until another is set.
    void set_layout(const sheet_layout& layout);
    const sheet_layout& layout() const { return layout_; }

private:
    // The text a cell shows: numbers with their trailing zeros cut, a zero
    // value as an empty cell, the Result as far as the line shows it.
    QString cell_text(std::size_t row, sheet_column column) const;

    void sheet_about_to_reset() override;
    void sheet_reset() override;
    void lines_changed(std::size_t first, std::size_t last) override;
    void results_changed(std::size_t first, std::size_t last) override;
    void lines_about_to_be_inserted(std::size_t first, std::size_t count) override;
    void lines_inserted(std::size_t first, std::size_t count) override;
    void lines_about_to_be_removed(std::size_t first, std::size_t count) override;
    void lines_removed(std::size_t first, std::size_t count) override;

    // What the value columns and the marks of a line showed when they were
    // last announced: a recalculation announces only the lines where they
    // changed, so that a keystroke repaints the results, not every cell.
    struct shown_marks {
        std::array<double, 5> values{};
        bool error = false;
        bool if_out = false;
        explicit shown_marks(const line_record& l)
            : values(l.VALUE), error(l.ERROR), if_out(l.IF_OUT) {}
    };
    void remember_all_shown();

    e_calculator_items& sheet_;
    std::vector<shown_marks> shown_;
    sheet_layout layout_ = default_sheet_layout();
    // Marks the Result cell of a line that failed in its last recalculation.
    QIcon warning_icon_;
    subscription subscription_;
};

}  // namespace numora::ui

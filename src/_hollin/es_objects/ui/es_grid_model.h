// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of an es_grid as a table model: one column per grid column, in
// the colours the grid gives, logical fields as check boxes, codes and
// numbers on the right; cells are editable where the grid says so.
#pragma once

#include <QAbstractTableModel>
#include <optional>

#include "_hollin/es_objects/es_grid.h"

namespace numora::ui {

class es_grid_model : public QAbstractTableModel, private es_grid_observer {
    Q_OBJECT
public:
    explicit es_grid_model(es_grid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& v, int role = Qt::EditRole) override;

    es_grid& grid() { return grid_; }
    const es_grid& grid() const { return grid_; }

    // The text a person types for a value of the column, read back as the
    // field's value; nothing when it is not one (a number that is none).
    static std::optional<value> value_from_text(const es_grid_column& column, const QString& text);

signals:
    // The grid moved to another record (or to none: -1).
    void current_row_changed(int row);
    void editing_changed(bool editing);
    // The grid went before the model did.
    void grid_gone();

private:
    void grid_about_to_reset() override;
    void grid_reset() override;
    void row_changed(std::size_t row) override;
    void current_changed(std::optional<std::size_t> row) override;
    void edit_mode_changed(bool editing) override;
    void grid_destroyed() override;

    // The grid went first: the model shows nothing and reaches it no more.
    bool gone() const { return !watching_.active(); }

    es_grid& grid_;
    subscription watching_;  // reset when the grid goes
};

}  // namespace numora::ui

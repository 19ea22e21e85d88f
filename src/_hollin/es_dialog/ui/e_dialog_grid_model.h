// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a list dialog as a table model: one column per listed field,
// drawn blue while browsing and black while editing, or in the colours the
// list's rules give; cells are editable only in edit mode.
#pragma once

#include <QAbstractTableModel>

#include "_hollin/es_dialog/e_dialog_list_readonly.h"

namespace numora::ui {

class e_dialog_grid_model final : public QAbstractTableModel, private e_list_observer {
    Q_OBJECT
public:
    explicit e_dialog_grid_model(e_dialog_list_readonly& list, QObject* parent = nullptr);
    ~e_dialog_grid_model() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& v, int role = Qt::EditRole) override;

    e_dialog_list_readonly& list() { return list_; }

    // The text a person types for a value of the column, read back as the
    // field's value; nothing when it is not one (a number that is none).
    static std::optional<value> value_from_text(const e_list_column& column, const QString& text);

signals:
    // The list moved to another record (or to none: -1).
    void current_row_changed(int row);
    void editing_changed(bool editing);

private:
    void list_about_to_reset() override;
    void list_reset() override;
    void row_changed(std::size_t row) override;
    void current_changed(std::optional<std::size_t> row) override;
    void edit_mode_changed(bool editing) override;

    e_dialog_list_readonly& list_;
};

}  // namespace numora::ui

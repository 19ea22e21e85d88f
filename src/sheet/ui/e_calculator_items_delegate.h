// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>

#include "sheet/e_calculator_items.h"

namespace numora::ui {

class e_calculator_items_view;

// The editor of one cell of the sheet: a line of text of the field's width.
class sheet_cell_editor final : public QLineEdit {
    Q_OBJECT
public:
    sheet_cell_editor(const QModelIndex& index, QWidget* parent);

    const QPersistentModelIndex& index() const { return index_; }
    sheet_column column() const { return static_cast<sheet_column>(index_.column()); }

    // Where the caret goes when the editor first gets the focus. The
    // expression cell does not select its text when it is entered.
    void set_caret_on_entry(int caret) { caret_on_entry_ = caret; }
    void set_select_on_entry(bool select) { select_on_entry_ = select; }

    // Its cell has been entered (the sheet took its value).
    bool entered = false;

signals:
    void focus_changed(bool has_focus);
    // A right click; the default menu shows only when nobody listens.
    void context_requested(QPoint global_position);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPersistentModelIndex index_;
    std::optional<int> caret_on_entry_;
    bool select_on_entry_ = true;
};

// Editors and keys of the sheet's cells: each cell is entered when its
// editor opens and left when the editor hands its text back. In the
// expression cell Enter splits or moves on, Tab indents text lines and
// Delete at the end joins the next text line; Esc in the name cell leaves
// it like Enter; Alt+Up and Alt+Down move the line.
class e_calculator_items_delegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit e_calculator_items_delegate(e_calculator_items_view& view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The editor that is open, if any.
    sheet_cell_editor* open_editor() const { return open_.data(); }
    // Leaves the open cell: its text is handed over and the editor closes.
    void finish(QAbstractItemDelegate::EndEditHint hint = QAbstractItemDelegate::NoHint);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool key_pressed(sheet_cell_editor* editor, QKeyEvent* event);

    e_calculator_items_view& view_;
    mutable QPointer<sheet_cell_editor> open_;
    mutable bool handing_over_ = false;
};

// Carets of the editors count UTF-16 units; the sheet's count bytes of UTF-8.
std::size_t utf8_offset(const QString& text, int position);
int utf16_position(const std::string& text, std::size_t offset);

}  // namespace numora::ui

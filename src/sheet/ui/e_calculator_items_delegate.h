// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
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
    // Text with line breaks came in by the editor's own ways (its context
    // menu's Paste, the mouse's selection paste, a drop): the editor keeps
    // what it had and the text is for the sheet, as lines.
    void lines_pasted(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void edited(const QString& now);

    QPersistentModelIndex index_;
    QString kept_;  // the text before the last change
    std::optional<int> caret_on_entry_;
    bool select_on_entry_ = true;
};

// What a cell held when it was left: its text and the caret in it.
struct left_cell {
    int row = -1;
    sheet_column column = sheet_column::variable;
    QString text;
    int caret = 0;
};

// The cell being typed into: the open editor and its cell. Between two
// editors it holds how the next one opens: with a text of its own in place
// of the cell's value (a function put into the expression), the caret at a
// place, or on a cell that was entered before, so that the value it is
// compared with stays the one it had then.
struct edit_session {
    QPointer<sheet_cell_editor> editor;
    QPersistentModelIndex cell;
    std::optional<QString> next_text;
    std::optional<int> next_caret;
    bool next_entered_before = false;
};

// Editors and keys of the sheet's cells: each cell is entered when its
// editor opens and left when the editor hands its text to the sheet. In the
// expression cell Enter splits or moves on, Tab indents text lines and
// Delete at the end joins the next text line; Esc in the name cell leaves
// it like Enter; Alt+Up and Alt+Down move the line.
class e_calculator_items_delegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    e_calculator_items_delegate(e_calculator_items& sheet, e_calculator_items_view& view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Qt's own ways of leaving a cell (Tab, a click elsewhere, another
    // current cell) come here: the text goes to the sheet.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The editor that is open, if any.
    sheet_cell_editor* open_editor() const { return session_.editor.data(); }
    // Leaves the open cell: its text goes to the sheet's leave_cell and the
    // editor closes. What the cell held; nothing when no cell was open.
    std::optional<left_cell> commit(
        QAbstractItemDelegate::EndEditHint hint = QAbstractItemDelegate::NoHint);

    // Closes the open editor without handing its text to the sheet.
    void discard();

    // How the next editor opens (edit_session); forgotten once it opened.
    void open_next_with(const QString& text, int caret, bool entered_before);
    void open_next_at(int caret) { session_.next_caret = caret; }
    void forget_next();

    // The expression cell as it was last left, until the current cell moves.
    const std::optional<left_cell>& last_left_expression() const { return left_expression_; }
    void forget_left_expression() { left_expression_.reset(); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // Ends the session of the editor and hands its text to the sheet.
    std::optional<left_cell> hand_over(sheet_cell_editor* editor) const;
    bool key_pressed(sheet_cell_editor* editor, QKeyEvent* event);
    // Live results: a keystroke (re)starts the pause; when it ends, the text
    // of the open cell stands in for the stored one. The pause is none while
    // the results come quickly, so that a small sheet follows every key; a
    // sheet that takes longer waits until the typing pauses.
    void text_edited(sheet_cell_editor* editor) const;
    void show_live_results() const;

    e_calculator_items& sheet_;
    e_calculator_items_view& view_;
    // Qt's editor calls are const; the session is what they change.
    mutable edit_session session_;
    mutable std::optional<left_cell> left_expression_;
    mutable QTimer live_pause_;
    mutable qint64 last_live_nsecs_ = 0;  // what the last live results took
    // The editor the view let go of last (a reset while the cell was being
    // left): it is no longer the view's to close.
    mutable QPointer<QWidget> released_editor_;
};

// Carets of the editors count UTF-16 units; the sheet's count bytes of UTF-8.
std::size_t utf8_offset(const QString& text, int position);
int utf16_position(const std::string& text, std::size_t offset);

}  // namespace numora::ui

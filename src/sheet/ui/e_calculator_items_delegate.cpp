// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/e_calculator_items_delegate.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QValidator>
#include <functional>

#include "sheet/line_editing.h"
#include "sheet/ui/e_calculator_items_buttons.h"
#include "sheet/ui/e_calculator_items_view.h"

namespace numora::ui {

namespace {

// A validator that asks the sheet's rules whether a text may stand in a cell.
class rule_validator final : public QValidator {
public:
    rule_validator(bool (*rule)(std::string_view), QObject* parent)
        : QValidator(parent), rule_(rule) {}
    State validate(QString& input, int&) const override {
        return rule_(input.toStdString()) ? Acceptable : Invalid;
    }

private:
    bool (*rule_)(std::string_view);
};

bool blank(const QString& s) {
    return s.trimmed().isEmpty();
}

}  // namespace

std::size_t utf8_offset(const QString& text, int position) {
    return static_cast<std::size_t>(text.left(position).toUtf8().size());
}

int utf16_position(const std::string& text, std::size_t offset) {
    offset = clamp_caret(text, offset);
    return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(offset)).size());
}

// --- the cell editor ------------------------------------------------------------------

sheet_cell_editor::sheet_cell_editor(const QModelIndex& index, QWidget* parent)
    : QLineEdit(parent), index_(index) {
    setFrame(false);
    setObjectName(QStringLiteral("sheet_cell_editor"));
}

void sheet_cell_editor::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!select_on_entry_ || caret_on_entry_) {
        deselect();
        setCursorPosition(caret_on_entry_.value_or(static_cast<int>(text().size())));
        caret_on_entry_.reset();
        select_on_entry_ = true;  // only the first time
    }
    emit focus_changed(true);
}

void sheet_cell_editor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focus_changed(false);
}

void sheet_cell_editor::contextMenuEvent(QContextMenuEvent* event) {
    if (isSignalConnected(QMetaMethod::fromSignal(&sheet_cell_editor::context_requested))) {
        emit context_requested(event->globalPos());
        event->accept();
        return;
    }
    QLineEdit::contextMenuEvent(event);
}

// --- the delegate -----------------------------------------------------------------------

e_calculator_items_delegate::e_calculator_items_delegate(e_calculator_items_view& view)
    : QStyledItemDelegate(&view), view_(view) {}

QWidget* e_calculator_items_delegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                   const QModelIndex& index) const {
    auto* editor = new sheet_cell_editor(index, parent);
    switch (editor->column()) {
        case sheet_column::variable:
            editor->setMaxLength(static_cast<int>(line_record::variable_width));
            editor->setValidator(new rule_validator(&is_name_input, editor));
            connect(editor, &QLineEdit::textEdited, &view_, [this, editor] {
                if (view_.completion_) view_.completion_->text_edited(editor);
            });
            break;
        case sheet_column::expression:
            editor->setMaxLength(static_cast<int>(line_record::expression_width));
            editor->set_select_on_entry(false);
            connect(editor, &sheet_cell_editor::focus_changed, &view_,
                    &e_calculator_items_view::expression_focus_changed);
            if (view_.context_menu_wanted())
                connect(editor, &sheet_cell_editor::context_requested, &view_,
                        &e_calculator_items_view::expression_context_menu);
            break;
        case sheet_column::comments:
            editor->setMaxLength(static_cast<int>(line_record::comments_width));
            break;
        default:
            editor->setMaxLength(21);
            editor->setValidator(new rule_validator(&is_value_input, editor));
            editor->setAlignment(Qt::AlignRight);
            break;
    }
    open_ = editor;
    return editor;
}

void e_calculator_items_delegate::setEditorData(QWidget* widget, const QModelIndex& index) const {
    auto* editor = qobject_cast<sheet_cell_editor*>(widget);
    if (!editor) return;
    if (editor->entered) return;  // what is typed stays until the cell is left
    editor->entered = true;
    const auto row = static_cast<std::size_t>(index.row());
    const sheet_column column = editor->column();
    if (!view_.reopening_) view_.sheet().enter_cell(row, column);

    if (column == sheet_column::expression && view_.pending_) {
        editor->setText(view_.pending_->first);
        editor->set_caret_on_entry(view_.pending_->second);
        view_.pending_.reset();
    } else if (column == sheet_column::variable) {
        // The indentation is the recalculation's business, not the user's.
        editor->setText(index.data(Qt::EditRole).toString().trimmed());
    } else {
        editor->setText(index.data(Qt::EditRole).toString());
    }
    if (column == sheet_column::expression && view_.caret_on_focus_) {
        editor->set_caret_on_entry(
            std::min(*view_.caret_on_focus_, static_cast<int>(editor->text().size())));
        view_.caret_on_focus_.reset();
    }
    // The text keeps the colour the line's kind gives it.
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>()) {
        QPalette palette = editor->palette();
        palette.setBrush(QPalette::Text, foreground.value<QBrush>());
        editor->setPalette(palette);
    }
    if (column == sheet_column::variable && view_.completion_)
        view_.completion_->cell_entered(editor);
}

void e_calculator_items_delegate::setModelData(QWidget* widget, QAbstractItemModel* model,
                                               const QModelIndex& index) const {
    auto* editor = qobject_cast<sheet_cell_editor*>(widget);
    // A message shown while a cell is left takes the focus from the editor,
    // which hands its text over again; once is enough.
    if (!editor || handing_over_) return;
    handing_over_ = true;
    struct reset {
        bool& flag;
        ~reset() { flag = false; }
    } guard{handing_over_};
    const QString text = editor->text();
    if (editor->column() == sheet_column::expression)
        view_.left_ = {index.row(), text, editor->cursorPosition()};
    if (editor->column() == sheet_column::variable && view_.completion_)
        view_.completion_->cell_left();
    model->setData(index, text, Qt::EditRole);
}

void e_calculator_items_delegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (open_.data() == editor) open_.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
}

void e_calculator_items_delegate::finish(QAbstractItemDelegate::EndEditHint hint) {
    if (sheet_cell_editor* editor = open_.data()) {
        emit commitData(editor);
        emit closeEditor(editor, hint);
    }
}

bool e_calculator_items_delegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // While another window (a message, the function picker) or a menu
        // has the keyboard, the cell stays open with what was typed; it is
        // left only when the focus moves elsewhere in the window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    }
    if (event->type() == QEvent::KeyPress) {
        if (auto* editor = qobject_cast<sheet_cell_editor*>(object))
            if (key_pressed(editor, static_cast<QKeyEvent*>(event))) return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool e_calculator_items_delegate::key_pressed(sheet_cell_editor* editor, QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const sheet_column column = editor->column();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool plain = modifiers == Qt::NoModifier;
    e_calculator_items& sheet = view_.sheet();

    if (modifiers == Qt::AltModifier && (key == Qt::Key_Up || key == Qt::Key_Down) &&
        column <= sheet_column::comments) {
        view_.move_line(key == Qt::Key_Up);
        return true;
    }
    if (column == sheet_column::variable && view_.completion_ &&
        view_.completion_->key_pressed(editor, event))
        return true;

    switch (column) {
        case sheet_column::variable:
            // Esc keeps what was typed and leaves the cell, as Enter does.
            if ((enter || key == Qt::Key_Escape) && plain) {
                finish(QAbstractItemDelegate::EditNextItem);
                return true;
            }
            return false;
        case sheet_column::expression: {
            if (enter && plain) {
                view_.expression_enter(editor);
                return true;
            }
            const auto row = static_cast<std::size_t>(editor->index().row());
            const std::string text = editor->text().toStdString();
            const std::size_t caret = utf8_offset(editor->text(), editor->cursorPosition());
            if (key == Qt::Key_Tab && plain) {
                const auto indented = sheet.expression_tab(row, text, caret);
                if (!indented) return false;  // the cell is left
                editor->setText(QString::fromStdString(indented->text));
                editor->setCursorPosition(utf16_position(indented->text, indented->caret));
                return true;
            }
            if (key == Qt::Key_Delete && plain &&
                blank(editor->text().mid(editor->cursorPosition()))) {
                const int position = editor->cursorPosition();
                if (const auto joined = sheet.join_next_line(row, text, caret)) {
                    editor->setText(QString::fromStdString(*joined));
                    editor->setCursorPosition(position);
                    return true;
                }
            }
            return false;
        }
        default:
            if (enter && plain) {
                finish(QAbstractItemDelegate::EditNextItem);
                return true;
            }
            return false;
    }
}

void e_calculator_items_delegate::initStyleOption(QStyleOptionViewItem* option,
                                                  const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected) {
        // The colours of the lines keep their meaning on the current cell.
        const QVariant foreground = index.data(Qt::ForegroundRole);
        if (foreground.canConvert<QBrush>())
            option->palette.setBrush(QPalette::HighlightedText, foreground.value<QBrush>());
        option->palette.setColor(QPalette::Highlight, QColor(204, 228, 247));
    }
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/e_calculator_items_delegate.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

#include "platform/desktop/ui/qt_text.h"
#include "sheet/line_editing.h"
#include "sheet/sheet_clipboard.h"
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
        return rule_(to_std_string(input)) ? Acceptable : Invalid;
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
    connect(this, &QLineEdit::textChanged, this, [this](const QString& now) {
        if (!holds_line_break(to_std_string(now))) kept_ = now;
    });
    connect(this, &QLineEdit::textEdited, this, &sheet_cell_editor::edited);
}

void sheet_cell_editor::edited(const QString& now) {
    if (!holds_line_break(to_std_string(now))) return;
    // What came in is what lies between the parts that stayed.
    qsizetype head = 0;
    while (head < now.size() && head < kept_.size() && now[head] == kept_[head]) ++head;
    qsizetype tail = 0;
    while (tail < now.size() - head && tail < kept_.size() - head &&
           now[now.size() - 1 - tail] == kept_[kept_.size() - 1 - tail])
        ++tail;
    const QString pasted = now.mid(head, now.size() - head - tail);
    const QString kept = kept_;
    // The editor is in the middle of its change: it is taken back after it.
    QMetaObject::invokeMethod(
        this,
        [this, kept, pasted] {
            if (isUndoAvailable()) undo();
            if (text() != kept) setText(kept);
            emit lines_pasted(pasted);
        },
        Qt::QueuedConnection);
}

void sheet_cell_editor::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!select_on_entry_ || caret_on_entry_) {
        deselect();
        setCursorPosition(caret_on_entry_.value_or(static_cast<int>(text().size())));
        caret_on_entry_.reset();
        select_on_entry_ = true;  // only the first time
    }
}

// --- the delegate -----------------------------------------------------------------------

e_calculator_items_delegate::e_calculator_items_delegate(e_calculator_items& sheet,
                                                         e_calculator_items_view& view)
    : QStyledItemDelegate(&view), sheet_(sheet), view_(view) {
    live_pause_.setSingleShot(true);
    connect(&live_pause_, &QTimer::timeout, this, [this] { show_live_results(); });
}

QWidget* e_calculator_items_delegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                   const QModelIndex& index) const {
    auto* editor = new sheet_cell_editor(index, parent);
    switch (editor->column()) {
        case sheet_column::variable:
            editor->setMaxLength(static_cast<int>(line_record::variable_width));
            editor->setValidator(new rule_validator(&is_name_input, editor));
            view_.name_cell_opened(*editor);
            break;
        case sheet_column::expression:
            editor->setMaxLength(static_cast<int>(line_record::expression_width));
            editor->set_select_on_entry(false);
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
    connect(editor, &sheet_cell_editor::lines_pasted, &view_,
            [this](const QString& text) { view_.paste_lines(to_std_string(text)); });
    session_.editor = editor;
    session_.cell = index;
    connect(editor, &QLineEdit::textEdited, this, [this, editor] { text_edited(editor); });
    return editor;
}

void e_calculator_items_delegate::text_edited(sheet_cell_editor* editor) const {
    if (session_.editor != editor ||
        !sheet_.previews(static_cast<std::size_t>(editor->index().row()), editor->column()))
        return;
    constexpr qint64 quick_nsecs = 4'000'000;
    constexpr int pause_ms = 40;
    live_pause_.start(last_live_nsecs_ <= quick_nsecs ? 0 : pause_ms);
}

void e_calculator_items_delegate::show_live_results() const {
    const sheet_cell_editor* editor = session_.editor.data();
    if (!editor) return;
    QElapsedTimer took;
    took.start();
    sheet_.preview_cell(static_cast<std::size_t>(editor->index().row()), editor->column(),
                        to_std_string(editor->text()));
    last_live_nsecs_ = took.nsecsElapsed();
}

void e_calculator_items_delegate::setEditorData(QWidget* widget, const QModelIndex& index) const {
    auto* editor = qobject_cast<sheet_cell_editor*>(widget);
    if (!editor) return;
    if (editor->entered) return;  // what is typed stays until the cell is left
    editor->entered = true;
    const auto row = static_cast<std::size_t>(index.row());
    const sheet_column column = editor->column();
    if (!session_.next_entered_before) sheet_.enter_cell(row, column);

    if (column == sheet_column::expression && session_.next_text) {
        editor->setText(*session_.next_text);
        session_.next_text.reset();
    } else if (column == sheet_column::variable) {
        // The indentation is the recalculation's business, not the user's.
        editor->setText(index.data(Qt::EditRole).toString().trimmed());
    } else {
        editor->setText(index.data(Qt::EditRole).toString());
    }
    if (column == sheet_column::expression && session_.next_caret) {
        editor->set_caret_on_entry(
            std::min(*session_.next_caret, static_cast<int>(editor->text().size())));
        session_.next_caret.reset();
    }
    // The text keeps the colour the line's kind gives it.
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>()) {
        QPalette palette = editor->palette();
        palette.setBrush(QPalette::Text, foreground.value<QBrush>());
        editor->setPalette(palette);
    }
}

void e_calculator_items_delegate::setModelData(QWidget* widget, QAbstractItemModel*,
                                               const QModelIndex&) const {
    hand_over(qobject_cast<sheet_cell_editor*>(widget));
}

std::optional<left_cell> e_calculator_items_delegate::hand_over(sheet_cell_editor* editor) const {
    // An editor hands its text over once: the session ends first, so that
    // whatever the sheet shows while the cell is left (a message takes the
    // focus) finds no cell open.
    if (!editor || session_.editor != editor) return std::nullopt;
    const left_cell left{editor->index().row(), editor->column(), editor->text(),
                         editor->cursorPosition()};
    session_.editor.clear();
    session_.cell = QPersistentModelIndex();
    live_pause_.stop();
    if (left.column == sheet_column::expression) left_expression_ = left;
    sheet_.leave_cell(static_cast<std::size_t>(left.row), left.column, to_std_string(left.text));
    return left;
}

void e_calculator_items_delegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (session_.editor.data() == editor) {
        // The cell closes without being left (Esc): what was typed goes, and
        // so do the results it gave.
        session_.editor.clear();
        session_.cell = QPersistentModelIndex();
        live_pause_.stop();
        sheet_.end_preview();
    }
    released_editor_ = editor;
    QStyledItemDelegate::destroyEditor(editor, index);
}

std::optional<left_cell> e_calculator_items_delegate::commit(
    QAbstractItemDelegate::EndEditHint hint) {
    const QPointer<sheet_cell_editor> editor = session_.editor;
    if (!editor) return std::nullopt;
    auto left = hand_over(editor);
    if (editor && editor.data() != released_editor_.data()) emit closeEditor(editor, hint);
    return left;
}

void e_calculator_items_delegate::discard() {
    const QPointer<sheet_cell_editor> editor = session_.editor;
    if (!editor) return;
    session_.editor.clear();
    session_.cell = QPersistentModelIndex();
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void e_calculator_items_delegate::open_next_with(const QString& text, int caret,
                                                 bool entered_before) {
    session_.next_text = text;
    session_.next_caret = caret;
    session_.next_entered_before = entered_before;
}

void e_calculator_items_delegate::forget_next() {
    session_.next_text.reset();
    session_.next_caret.reset();
    session_.next_entered_before = false;
}

bool e_calculator_items_delegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // While another window (a message, the function picker), a menu or
        // the menu bar (its access keys) has the keyboard, the cell stays
        // open with what was typed; it is left only when the focus moves
        // elsewhere in the window. A menu's command hands it over first.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            reason == Qt::MenuBarFocusReason)
            return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The sheet's keys stay with the cell and the sheet, also when the
        // window has shortcuts for them: one key press, one action.
        if (qobject_cast<sheet_cell_editor*>(object) &&
            sheet_key_of(*static_cast<QKeyEvent*>(event)) != sheet_key::none) {
            event->accept();
            return true;
        }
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

    if (column == sheet_column::variable && view_.completion_key(*event)) return true;
    if (view_.editor_key(*editor, sheet_key_of(*event))) return true;

    if (modifiers == Qt::AltModifier && (key == Qt::Key_Up || key == Qt::Key_Down) &&
        column <= sheet_column::comments) {
        if (key == Qt::Key_Up)
            view_.move_up();
        else
            view_.move_down();
        return true;
    }

    switch (column) {
        case sheet_column::variable:
            // Esc keeps what was typed and leaves the cell, as Enter does.
            if ((enter || key == Qt::Key_Escape) && plain) {
                commit(QAbstractItemDelegate::EditNextItem);
                return true;
            }
            return false;
        case sheet_column::expression: {
            const auto row = static_cast<std::size_t>(editor->index().row());
            const QString typed = editor->text();
            const std::string text = to_std_string(typed);
            const std::size_t caret = utf8_offset(typed, editor->cursorPosition());
            if (enter && plain) {
                // The cell is left first; what Enter does next depends on
                // the line as that left it. Both are one undo step.
                auto step = sheet_.edit_step(row, sheet_column::expression);
                commit();
                sheet_.expression_enter(row, text, caret);
                return true;
            }
            if (key == Qt::Key_Tab && plain) {
                const auto indented = sheet_.expression_tab(row, text, caret);
                if (!indented) return false;  // the cell is left
                // Through the editor's own typing, so that Ctrl+Z takes it back.
                editor->selectAll();
                editor->insert(to_qstring(indented->text));
                editor->setCursorPosition(utf16_position(indented->text, indented->caret));
                return true;
            }
            if (key == Qt::Key_Delete && plain && blank(typed.mid(editor->cursorPosition()))) {
                const int position = editor->cursorPosition();
                if (const auto joined = sheet_.join_next_line(row, text, caret)) {
                    editor->setText(to_qstring(*joined));
                    editor->setCursorPosition(position);
                    return true;
                }
            }
            return false;
        }
        default:
            if (enter && plain) {
                commit(QAbstractItemDelegate::EditNextItem);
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

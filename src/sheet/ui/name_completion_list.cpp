// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/name_completion_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

#include "platform/desktop/ui/qt_text.h"
#include "sheet/e_calculator_items.h"

namespace numora::ui {

namespace {

// Rows shown at once; more scroll.
constexpr int visible_rows = 8;

}  // namespace

// Sets up a popup that suggests names for the attached line edit while the keyboard stays in that
// edit. Typing there refills the list, key() gets the edit's key events to steer it, and a click
// or Return ends in pick().
name_completion_list::name_completion_list(e_calculator_items& sheet, QWidget* owner)
    : QListWidget(owner), sheet_(sheet) {
    setObjectName(QStringLiteral("matchcurs"));
    // A window that is never activated and never takes the keyboard.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Clicks land on the viewport, a widget of its own with its own focus policy.
    viewport()->setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // All rows are equally high, which place() relies on when it measures only the first.
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pick(item->text()); });
}

// Moves the list to another line edit; null only detaches it. The old filters are removed before
// the pointers to their objects are overwritten.
void name_completion_list::attach(QLineEdit* editor) {
    close_list();
    if (editor_) editor_->removeEventFilter(this);
    if (window_) window_->removeEventFilter(this);
    editor_ = editor;
    editor_object_ = editor;
    window_ = editor ? editor->window() : nullptr;
    if (!editor) return;
    editor->installEventFilter(this);
    // The list stands where the cell was: a window moved or resized
    // under it takes it away.
    window_->installEventFilter(this);
    // textEdited comes from the user's typing and not from setText(), so the name that pick()
    // fills in does not open the list again. Connections to earlier editors stay, hence the
    // comparison.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] {
        if (editor_ == editor) refill();
    });
    connect(editor, &QObject::destroyed, this, [this] { close_list(); });
}

void name_completion_list::close_list() {
    hide();
    clear();
}

// Rebuilds the list from scratch on each edit. It is closed first, so it stays away when no name
// matches.
void name_completion_list::refill() {
    close_list();
    if (!editor_) return;
    const QString text = editor_->text();
    // The caret is passed as a count of UTF-8 bytes: after "né" the cursor is at 2 and the caret
    // at 3.
    const auto caret =
        static_cast<std::size_t>(text.left(editor_->cursorPosition()).toUtf8().size());
    const std::vector<std::string> names = sheet_.completion(to_std_string(text), caret);
    if (names.empty()) return;
    for (const std::string& n : names) addItem(to_qstring(n));
    // No name is chosen at first, so Return still belongs to the cell until Down selects one.
    setCurrentRow(-1);
    place();
    show();
}

void name_completion_list::place() {
    if (!editor_) return;
    // The list is at least as wide as the cell and grows with its longest name.
    int widest = editor_->width();
    const QFontMetrics metrics(font());
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(item(i)->text()) + 24);
    const int rows = std::min(count(), visible_rows);
    const int row_height = std::max(sizeHintForRow(0), metrics.height() + 2);
    int width = widest + 2 * frameWidth();
    if (count() > visible_rows) width += verticalScrollBar()->sizeHint().width();
    // Twelve names with rows of 20 pixels and a frame of 1 give 8 * 20 + 2 = 162; the other four
    // are reached by scrolling.
    const int height = rows * row_height + 2 * frameWidth();
    // One text row below the cell, at the cell's column; above it when the
    // screen ends below.
    QPoint at = editor_->mapToGlobal(QPoint(0, editor_->height()));
    if (const QScreen* screen = editor_->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + height > room.bottom())
            at.setY(editor_->mapToGlobal(QPoint(0, 0)).y() - height);
        // Shifts the list left where it would pass the screen's right edge: with a screen from 0
        // to 1919 and a width of 300, x = 1800 becomes 1619. The inner max keeps the upper bound
        // from falling below the lower one, which std::clamp does not allow; a list wider than the
        // screen starts at its left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width)));
    }
    setGeometry(at.x(), at.y(), width, height);
}

// True means that the list has used the key; on false the key is left to the cell.
bool name_completion_list::key(const QKeyEvent& event) {
    if (!is_open()) return false;
    // Masking drops the keypad flag, so that Enter on the keypad counts as pressed without
    // modifiers.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool alone_or_one = modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier ||
                              modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier;
    switch (event.key()) {
        case Qt::Key_Down:
            if (!alone_or_one) return false;
            // From no selection (-1) this goes to the first name. On the last name the row stays,
            // and the key is still used up.
            setCurrentRow(std::min(currentRow() + 1, count() - 1));
            return true;
        case Qt::Key_Up:
            // On the first name (or before it) Up is the cell's again.
            if (!alone_or_one || currentRow() <= 0) return false;
            setCurrentRow(currentRow() - 1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With no name selected, or with a modifier held, Return keeps its meaning in the
            // cell.
            if (modifiers != Qt::NoModifier || currentRow() < 0) return false;
            pick(currentItem()->text());
            return true;
        case Qt::Key_Escape:
            close_list();
            return true;
        default:
            return false;
    }
}

void name_completion_list::pick(const QString& name) {
    // Both the cell and the list can change under the calls below, so the target is held in a
    // guarded pointer of its own.
    const QPointer<QLineEdit> editor = editor_;
    close_list();
    if (!editor) return;
    editor->setText(name);
    // The cell is left as a Tab leaves it: the name is stored and
    // remembered, the sheet recalculated, and the next column is current.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent() delivers before it returns, so an event on the stack will do. The cell may close
    // while handling it and is not touched afterwards.
    QCoreApplication::sendEvent(editor, &tab);
}

// Only watches: the list closes when the cell loses the focus or is hidden, or when its window
// moves or changes size, and the event is passed to the base class.
bool name_completion_list::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == editor_object_ && (type == QEvent::FocusOut || type == QEvent::Hide))
        close_list();
    if (watched == window_ && (type == QEvent::Move || type == QEvent::Resize)) close_list();
    return QListWidget::eventFilter(watched, event);
}

}  // namespace numora::ui

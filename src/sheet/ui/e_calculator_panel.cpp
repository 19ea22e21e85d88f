// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/e_calculator_panel.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"
#include "sheet/ui/e_calculator_items_delegate.h"
#include "sheet/ui/e_calculator_items_view.h"

namespace numora::ui {

namespace {

// Runs the operator-button drawer of a sheet: when it shows, how far it is slid up, and what its
// buttons do to the open expression cell. Focus changes start a zero-length timer whose check
// shows or hides the drawer; mouse events go through the view, which calls back into the slides.
// Each slide step stores the shown height and has the view lay the sheet out again. A button press
// reads the cell's text and caret, has an edit computed on them, and writes the result back into
// the cell. The drawer keeps no copy of the expression.
constexpr int strip_height = 3;
// A whole slide, up or down.
constexpr int slide_ms = 120;

QString rgb(unsigned color) {
    // The color is packed as 0xRRGGBB: 0x336699 gives rgb(51,102,153).
    return QStringLiteral("rgb(%1,%2,%3)")
        .arg((color >> 16) & 0xFF)
        .arg((color >> 8) & 0xFF)
        .arg(color & 0xFF);
}

// The open cell's text and caret as the sheet counts them.
struct typed {
    std::string text;
    std::size_t caret = 0;
};
typed typed_in(const sheet_cell_editor& editor) {
    // Qt counts the cursor in UTF-16 units, the sheet in UTF-8 bytes: in "√9" with the cursor
    // after the root sign, position 1 becomes caret 3.
    return {to_std_string(editor.text()), utf8_offset(editor.text(), editor.cursorPosition())};
}

// Through the editor's own typing, so that Ctrl+Z in the cell takes it back.
void put_into(sheet_cell_editor& editor, const text_edit& edit) {
    editor.selectAll();
    // insert() replaces the selection and keeps the undo history, which setText() would clear. It
    // leaves the cursor at the end of the text, so the caret has to be set after it.
    editor.insert(to_qstring(edit.text));
    editor.setCursorPosition(utf16_position(edit.text, edit.caret));
}

}  // namespace

e_calculator_panel::e_calculator_panel(e_calculator_items_view& view) : QFrame(&view), view_(view) {
    // The style sheet below selects the drawer by this name.
    setObjectName(QStringLiteral("Buttons_Panel"));
    // The keyboard stays in the expression cell whatever is clicked here.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive only while a mouse button is held, and mouseMoveEvent()
    // could not raise the drawer.
    setMouseTracking(true);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#Buttons_Panel { background: rgb(0,95,107); }"
                                 "QToolButton { background: %1; color: black; border: 1px solid "
                                 "rgb(0,60,70); border-radius: 4px; font-size: 15px; "
                                 "font-weight: bold; }"
                                 "QToolButton:hover { background: %2; }"
                                 "QToolButton[picture=\"true\"] { background: transparent; "
                                 "border: none; }"
                                 "QToolButton[picture=\"true\"]:pressed { background: %2; }")
                      .arg(rgb(panel_label_color), rgb(panel_label_hover_color)));
    add_buttons();
    // Hidden explicitly, so that showing the view does not show the drawer with it; follow_focus()
    // decides that.
    hide();

    slide_.setEasingCurve(QEasingCurve::Linear);
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shown_height_ = v.toInt();
        view_.check_sizes();
    });
    connect(&slide_, &QVariantAnimation::finished, this, [this] {
        // visible_ changes only here when a slide runs to its end. A slide stopped halfway does
        // not emit finished, so until then visible_ holds the state from before the slide.
        visible_ = slide_.endValue().toInt() > strip_height;
        view_.check_sizes();
    });

    // Decided once the focus has settled: moving from one expression cell
    // to the next does not take the drawer away in between.
    focus_check_.setSingleShot(true);
    focus_check_.setInterval(0);
    connect(&focus_check_, &QTimer::timeout, this, [this] { follow_focus(); });
    // Starting a timer that is already pending restarts it, so a burst of focus changes ends in
    // one check.
    connect(qApp, &QApplication::focusChanged, this, [this] { focus_check_.start(); });
}

// Fills the grid from left to right in the order of panel_buttons(), starting a new row after each
// name that row_ends_after() accepts.
void e_calculator_panel::add_buttons() {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(4);
    int row = 0;
    int column = 0;
    for (const panel_button& b : panel_buttons()) {
        auto* button = new QToolButton(this);
        button->setObjectName(to_qstring(b.name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(40, 32);
        if (!b.tooltip.empty()) {
            button->setToolTip(to_qstring(b.tooltip));
            button->setAccessibleName(to_qstring(b.tooltip));
        }
        if (b.picture.empty()) {
            button->setText(to_qstring(b.label));
        } else {
            // The picture rules of the style sheet match on this property.
            button->setProperty("picture", true);
            button->setIcon(command_icon(b.picture));
            button->setIconSize(QSize(30, 30));
        }
        // Leave events of the buttons reach eventFilter() this way, which checks where the mouse
        // went.
        button->installEventFilter(this);
        // The button's description is captured by value, so the handler holds no reference into
        // the loop.
        connect(button, &QToolButton::clicked, this, [this, b] { pressed(b); });
        layout->addWidget(button, row, column++);
        if (row_ends_after(b.name)) {
            ++row;
            column = 0;
        }
    }
    // columnCount() is the index just past the last used column; that empty column takes the spare
    // width and keeps the buttons together at the left.
    layout->setColumnStretch(layout->columnCount(), 1);
    // Opened at the mouse it reaches down to the sheet's bottom; the
    // buttons stay together at its top.
    layout->setRowStretch(layout->rowCount(), 1);
}

// Finds the button by the object name given in add_buttons(); null when there is none of that
// name.
QToolButton* e_calculator_panel::button(std::string_view name) const {
    return findChild<QToolButton*>(to_qstring(name));
}

int e_calculator_panel::drawer_height() const {
    return layout()->sizeHint().height();
}

int e_calculator_panel::shown_height() const {
    if (isHidden()) return 0;
    // Zero means that no height has been set yet; the drawer is created slid up, so its full
    // height counts.
    return shown_height_ > 0 ? shown_height_ : drawer_height();
}

// --- sliding ------------------------------------------------------------------------------

// A slide on its way goes on; one the other way turns round where it is.
void e_calculator_panel::slide_up() {
    // During a slide visible_ is still the old state, so the direction is read from the end value
    // instead. Repeated mouse moves over a rising drawer therefore do not restart its slide.
    if (sliding() ? slide_.endValue().toInt() > strip_height : visible_) return;
    slide_to(drawer_height(), true);
}

void e_calculator_panel::slide_down() {
    if (sliding() ? slide_.endValue().toInt() == strip_height : !visible_) return;
    slide_to(strip_height, false);
}

void e_calculator_panel::slide_to(int height, bool up) {
    slide_.stop();
    // With no height recorded yet, the slide starts from the end opposite to its target.
    const int from = shown_height_ > 0 ? shown_height_ : (up ? strip_height : drawer_height());
    shown_height_ = from;
    if (isHidden()) {
        // Nothing to watch: it is where it slid to when it shows again.
        shown_height_ = height;
        // No animation will finish to set this, so it is set at once.
        visible_ = up;
        return;
    }
    const int distance = std::abs(height - from);
    slide_.setStartValue(from);
    slide_.setEndValue(height);
    // The time shrinks with the distance, so the speed stays the same. With a drawer of 103
    // pixels, the slide from 3 to 103 takes 116 ms, and one turned round at 53 goes down in 58 ms.
    // The inner max keeps the divisor above zero.
    slide_.setDuration(std::max(1, slide_ms * distance / std::max(1, drawer_height())));
    slide_.start();
}

// Skips the animation: the running slide is stopped, which emits no finished, so visible_ and the
// layout are updated here.
void e_calculator_panel::open_at(int mouse_y) {
    slide_.stop();
    const int sheet_height = view_.height();
    shown_height_ = sheet_height - drawer_top_at_mouse(mouse_y, sheet_height, drawer_height());
    visible_ = true;
    view_.check_sizes();
}

// --- following the expression cell ------------------------------------------------------------

void e_calculator_panel::follow_focus() {
    QWidget* focus = QApplication::focusWidget();
    // The window is not active: the cell keeps the keyboard for when it is.
    if (!focus) return;
    sheet_cell_editor* editor = view_.expression_editor();
    const bool typing = editor && editor == focus;
    // watched_ turns null when its editor is destroyed, so a new editor gets the filter even if it
    // is created at the same address.
    if (typing && watched_ != editor) {
        watched_ = editor;
        editor->installEventFilter(this);
    }
    if (typing == !isHidden()) return;
    // A slide that nobody would see is over at once.
    if (!typing && sliding()) slide_.setCurrentTime(slide_.duration());
    setVisible(typing);
    view_.check_sizes();
}

bool e_calculator_panel::eventFilter(QObject* object, QEvent* event) {
    if (object == watched_) {
        // A right click in the expression cell opens the drawer at the mouse,
        // in place of the cell's shortcut menu.
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                // The event's own position is relative to the cell, while open_at() expects a
                // height in the view.
                const QPoint at = view_.mapFromGlobal(mouse->globalPosition().toPoint());
                open_at(at.y());
            }
        } else if (event->type() == QEvent::ContextMenu) {
            return true;
        }
        // The press itself still goes on to the cell.
        return false;
    }
    if (event->type() == QEvent::Leave) mouse_left();
    return QFrame::eventFilter(object, event);
}

void e_calculator_panel::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    if (!visible_) view_.show_panel();
}

void e_calculator_panel::mouseMoveEvent(QMouseEvent* event) {
    QFrame::mouseMoveEvent(event);
    // Covers a mouse that already rests on the strip when the drawer has slid down: no new enter
    // event comes then, only moves.
    if (!visible_) view_.show_panel();
}

void e_calculator_panel::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    mouse_left();
}

void e_calculator_panel::mouse_left() {
    // Leaving a button for the drawer around it is no leaving.
    const QRect drawer(mapTo(window(), QPoint(0, 0)), size());
    // The cursor is asked for its present position, and both sides are compared in window
    // coordinates.
    if (drawer.contains(window()->mapFromGlobal(QCursor::pos()))) return;
    view_.hide_panel();
}

// --- the buttons ------------------------------------------------------------------------------

void e_calculator_panel::pressed(const panel_button& b) {
    sheet_cell_editor* editor = view_.expression_editor();
    // The buttons act on an open expression cell only.
    if (!editor) return;
    const typed now = typed_in(*editor);
    switch (b.action) {
        case panel_action::symbol:
            // An empty result leaves the cell untouched.
            if (const auto inserted = view_.sheet().insert_symbol(b.label, now.text, now.caret))
                put_into(*editor, *inserted);
            break;
        case panel_action::step_left:
            editor->deselect();
            // Only the caret moves; the selection is dropped and the text stays. The new caret is
            // converted back to Qt's count.
            editor->setCursorPosition(utf16_position(now.text, step_left(now.text, now.caret)));
            break;
        case panel_action::step_right:
            editor->deselect();
            editor->setCursorPosition(utf16_position(now.text, step_right(now.text, now.caret)));
            break;
        case panel_action::back_space:
            if (const auto deleted = back_space(now.text, now.caret)) put_into(*editor, *deleted);
            break;
        case panel_action::enter:
            view_.panel_enter();
            // The cell may have been left by now, so the editor is not used after this call.
            return;
        case panel_action::names:
            show_names(*editor);
            return;
    }
}

void e_calculator_panel::show_names(sheet_cell_editor& editor) {
    const std::vector<std::string> names = view_.sheet().panel_names();
    if (names.empty()) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Variables_Menu"));
    for (const std::string& name : names) menu.addAction(to_qstring(name));
    // exec() runs its own event loop, in which the cell can be destroyed; the guarded pointer
    // turns null then.
    const QPointer<sheet_cell_editor> cell(&editor);
    const QAction* picked = menu.exec(QCursor::pos());
    if (!picked || !cell) return;
    // Read after the menu closes, so that the name goes into the text and caret as they are now.
    const typed now = typed_in(*cell);
    if (const auto inserted =
            view_.sheet().insert_symbol(to_std_string(picked->text()), now.text, now.caret))
        put_into(*cell, *inserted);
}

}  // namespace numora::ui

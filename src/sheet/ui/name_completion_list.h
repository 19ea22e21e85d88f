// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <QPointer>

namespace numora {
class e_calculator_items;
}

class QKeyEvent;
class QLineEdit;

namespace numora::ui {

// The completion list under the name cell (matchcurs): the remembered names
// that the text up to the caret begins, the one used longest ago first. It
// is a window of its own that never takes the keyboard, so typing goes on in
// the cell: Down (and Up when it is not on the first name) moves through the
// list, Enter or a click picks a name, Esc closes it. A picked name fills the
// cell and a Tab leaves it, as the user would. The list closes when the cell
// loses the keyboard or closes.
class name_completion_list final : public QListWidget {
    Q_OBJECT
public:
    name_completion_list(e_calculator_items& sheet, QWidget* owner);

    // A name cell opened: it is the cell the list belongs to (__CurObj)
    // until it closes.
    void attach(QLineEdit* editor);
    // A key pressed in the name cell; true when the list used it.
    bool key(const QKeyEvent& event);

    bool is_open() const { return isVisible(); }
    void close_list();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The text of the cell changed by typing: the list shows what matches.
    void refill();
    void pick(const QString& name);
    void place();

    e_calculator_items& sheet_;
    QPointer<QLineEdit> editor_;
    // The same cell, compared with what an event comes from also while that
    // is being destroyed (when it is no longer a QLineEdit).
    const QObject* editor_object_ = nullptr;
    QPointer<QWidget> window_;
};

}  // namespace numora::ui

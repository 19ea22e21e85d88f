// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/e_calculator_items_buttons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "_hollin/es_objects/ui/work_place.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"
#include "sheet/ui/e_calculator_items_view.h"

namespace numora::ui {

// A row of tool buttons that passes each click to the sheet's view. The constructor makes the
// layout first, because add puts each button into it, and keeps pointers to the three buttons that
// refresh enables or disables. An event filter on the function and public variable buttons tells
// the sheet when the mouse enters or leaves them.
e_calculator_items_buttons::e_calculator_items_buttons(e_calculator_items_view& view,
                                                       QWidget* parent)
    : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("Sheet_Buttons"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    connect(add("CM_New_Line", "newrec16", "Add a new line with a variable into end of the list"),
            &QToolButton::clicked, this, [this] {
                // A named object lives until the end of the handler, so it spans the call to the
                // view; an unnamed one would be gone at the semicolon. The other handlers do the
                // same.
                const work_place::command running(this);
                view_.append_line();
            });
    connect(
        add("CM_Ins_Line", "insrec16", "Insert a new line with a variable after the current line"),
        &QToolButton::clicked, this, [this] {
            const work_place::command running(this);
            view_.insert_variable_line();
        });
    connect(add("CM_Comments", "gtext16", "Insert a text line"), &QToolButton::clicked, this,
            [this] {
                const work_place::command running(this);
                view_.insert_text_line();
            });
    connect(add("CM_If_Else", "ifelse", "Insert IF ... ELSE ... ENDIF construction"),
            &QToolButton::clicked, this, [this] {
                const work_place::command running(this);
                view_.insert_if();
            });
    // The document buttons: what they did marks the document modified.
    move_up_ = add("CM_Move_Up", "scrollup", "Move the current line top. ALT+UP ARROW");
    connect(move_up_, &QToolButton::clicked, this, [this] {
        const work_place::command running(this);
        // The sheet is marked modified only when the view reports that it moved the line; delete
        // and insert function below follow the same rule.
        if (view_.move_up()) view_.sheet().set_modified();
    });
    connect(add("CM_Delete_Line", "delrec16", "Delete the current line"), &QToolButton::clicked,
            this, [this] {
                const work_place::command running(this);
                if (view_.delete_line()) view_.sheet().set_modified();
            });
    function_ = add("CM_Function", "funct22", "Insert a function into expression");
    connect(function_, &QToolButton::clicked, this, [this] {
        const work_place::command running(this);
        if (view_.insert_function()) view_.sheet().set_modified();
    });
    pub_var_ = add("CM_Pub_Var", "vars", "Public variables. Create, edit, insert ...");
    connect(pub_var_, &QToolButton::clicked, this, [this] {
        const work_place::command running(this);
        view_.insert_public_variable();
    });
    // While the mouse is over these two, leaving the expression cell only
    // keeps its text.
    function_->installEventFilter(this);
    pub_var_->installEventFilter(this);
    layout->addStretch(1);
}

// Makes a button owned by this widget, so nothing has to delete it. The name becomes the object
// name, which button() searches for, and the tooltip also serves as the accessible name, since the
// button shows only a picture.
QToolButton* e_calculator_items_buttons::add(const char* name, const char* picture,
                                             const char* tooltip) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(to_qstring(tooltip));
    b->setAccessibleName(to_qstring(tooltip));
    b->setIcon(command_icon(picture));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setFixedSize(26, 26);
    layout()->addWidget(b);
    return b;
}

QToolButton* e_calculator_items_buttons::button(std::string_view name) const {
    // Gives null when no button has that name.
    return findChild<QToolButton*>(to_qstring(name));
}

// Only these three depend on the state of the sheet; the other buttons are not touched here.
void e_calculator_items_buttons::refresh(const sheet_button_states& states) {
    function_->setEnabled(states.function);
    pub_var_->setEnabled(states.pub_var);
    move_up_->setEnabled(states.move_up);
}

bool e_calculator_items_buttons::eventFilter(QObject* object, QEvent* event) {
    if (object == function_ || object == pub_var_) {
        if (event->type() == QEvent::Enter)
            view_.sheet().set_Mouse_on_functions(true);
        else if (event->type() == QEvent::Leave)
            view_.sheet().set_Mouse_on_functions(false);
    }
    // The filter only watches: the event goes on to the base class, so the buttons still react to
    // the mouse as usual.
    return QWidget::eventFilter(object, event);
}

}  // namespace numora::ui

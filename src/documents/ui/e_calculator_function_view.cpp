// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ui/e_calculator_function_view.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_documents/ui/es_doc_main_container_view.h"
#include "_hollin/es_objects/ui/work_place.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Lays out the function editor, with the document's buttons and the name box above the grid, and
// keeps the name box in step with the document. An edit lasts from the moment the focus enters the
// box until name_left ends it, and handed_over_ remembers the text last exchanged, so an unchanged
// name is not submitted again. Commands hand the name over through commit_name, leaving the box
// does so through name_left, and in both LostFocus may correct or refuse it. Status changes of the
// document come back through refresh.
e_calculator_function_view::e_calculator_function_view(e_calculator_function& document,
                                                       QWidget* grid, QWidget* sheet_buttons,
                                                       QWidget* parent)
    : QWidget(parent), document_(document) {
    setObjectName(QStringLiteral("Document"));
    buttons_ = new es_doc_main_container_view(document_, this);
    // A click on a tool button need not take the focus from the name box, so a name still being
    // typed is handed over before the command.
    buttons_->set_before_command([this] { commit_name(); });

    name_label_ = new QLabel(QStringLiteral("&Name:"), this);
    name_label_->setObjectName(QStringLiteral("Es_label1"));
    name_label_->setToolTip(QStringLiteral("Double-click to change calculation name"));
    name_label_->installEventFilter(this);
    prefix_label_ = new QLabel(QStringLiteral("UDF_"), this);
    prefix_label_->setObjectName(QStringLiteral("Es_label2"));
    prefix_label_->setToolTip(QStringLiteral("Double click to change a name"));
    prefix_label_->installEventFilter(this);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("Name_"));
    name_->setMaxLength(static_cast<int>(e_calculator_function::name_width));
    // Keys other than letters and digits do nothing, as in a masked box; the
    // document checks the name again when it is left.
    name_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9 ]*")), name_));
    name_->setAccessibleName(QStringLiteral("Name"));
    name_->setMinimumWidth(90);
    name_->installEventFilter(this);
    name_label_->setBuddy(name_);

    close_ =
        make_command_button("CM_Close", "close", QStringLiteral("Close function editor"), this);
    connect(close_, &QToolButton::clicked, this, [this] {
        const work_place::command running(this);
        run_guarded("CM_Close", [&] {
            // A refused name keeps the function editor open, with the focus back in the box.
            if (commit_name()) document_.CM_Close_Click();
        });
    });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(6);
    top->addWidget(buttons_);
    top->addSpacing(4);
    top->addWidget(name_label_);
    auto* name_row = new QHBoxLayout;
    name_row->setSpacing(1);
    name_row->addWidget(prefix_label_);
    name_row->addWidget(name_, 1);
    top->addLayout(name_row, 1);
    top->addWidget(close_);

    // The document fills the window less 12 in width and 11 in height.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 5);
    column->setSpacing(5);
    column->addLayout(top);
    // Reparenting makes this view the owner of the caller's grid, which is deleted with it; the
    // sheet's buttons below are taken over likewise.
    grid->setParent(this);
    column->addWidget(grid, 1);
    if (sheet_buttons) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        sheet_buttons->setParent(this);
        row->addWidget(sheet_buttons);
        row->addStretch(1);
        column->addLayout(row);
    }

    // Subscribing waits until the controls exist, because a status change leads straight to
    // refresh.
    status_ = document_.subscribe(*this);
    refresh();
}

void e_calculator_function_view::refresh() {
    // While the box is being edited, what the user typed stays; a value the
    // document put in (a new or a loaded function) replaces one that was
    // handed over already.
    const QString value = to_qstring(document_.Name_.Value);
    // With "AREA" handed over and still in the box, a loaded "TAX" replaces it; had the user typed
    // on to "AREA2", that text would stay.
    if (name_->text() != value && (!editing_name_ || name_->text() == handed_over_)) {
        name_->setText(value);
        handed_over_ = value;
    }
    name_->setEnabled(document_.Name_.Enabled);
    close_->setVisible(document_.CM_Close.visible);
}

bool e_calculator_function_view::commit_name() {
    // Nothing new to hand over counts as success, and the document is not asked.
    if (!editing_name_ || name_->text() == handed_over_) return true;
    document_.Name_.Value = to_std_string(name_->text());
    const bool ok = document_.Name_.LostFocus();
    // LostFocus may have changed the value, so the box is filled from the document whether the
    // name was accepted or not.
    name_->setText(to_qstring(document_.Name_.Value));
    if (!ok) {
        work_place::focus_on_purpose(name_);
        return false;
    }
    handed_over_ = name_->text();
    document_.Name_.GotFocus();  // still in the box: this value is the one to compare with next
    return true;
}

void e_calculator_function_view::name_left() {
    if (!editing_name_) return;
    if (name_->text() != handed_over_) {
        document_.Name_.Value = to_std_string(name_->text());
        const bool ok = document_.Name_.LostFocus();
        name_->setText(to_qstring(document_.Name_.Value));
        if (!ok) {
            // The focus comes back once the focus change under way is over.
            QTimer::singleShot(0, name_, [box = name_] { work_place::focus_on_purpose(box); });
            // editing_name_ stays true, so the returning focus continues this edit and does not
            // start another.
            return;
        }
    }
    // Cleared before refresh, which may then replace the text with whatever the document holds
    // after name_box_left.
    editing_name_ = false;
    handed_over_ = name_->text();
    document_.name_box_left();
    refresh();
}

bool e_calculator_function_view::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_) {
        if (event->type() == QEvent::FocusIn && !editing_name_) {
            editing_name_ = true;
            handed_over_ = name_->text();
            document_.Name_.Value = to_std_string(name_->text());
            document_.Name_.GotFocus();
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // Only a popup such as the context menu leaves the edit open; switching to another
            // window hands the name over like any other loss of focus.
            run_guarded("Name_", [&] { name_left(); });
        }
    } else if ((watched == name_label_ || watched == prefix_label_) &&
               event->type() == QEvent::MouseButtonDblClick) {
        run_guarded("Es_label1", [&] { document_.name_label_double_click(); });
        refresh();
        // The double click ends here and does not reach the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace numora::ui

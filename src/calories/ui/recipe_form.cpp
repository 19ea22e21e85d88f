// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/ui/recipe_form.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "_hollin/es_objects/ui/es_controls.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Edits a dish's recipe as plain text in a modal dialog. The constructor fills the box and ties
// the two buttons to the dialog's accept and reject; nothing is stored here. edit() runs the whole
// exchange: it builds the form, waits in exec() and reads the box only after an accept, so the
// caller decides what becomes of the text.
recipe_form::recipe_form(std::string_view dish_name, std::string_view text, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Recipe"));
    setWindowTitle(to_qstring(dish_name));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Its caller stays above the other windows, and so does it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(true);

    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("Text"));
    editor_->setPlainText(to_qstring(text));
    // Tab moves on to the buttons instead of being typed into the recipe.
    editor_->setTabChangesFocus(true);

    auto* save = new es_commandbutton(tr("&Save"), this);
    save->setObjectName(QStringLiteral("CM_Save"));
    save->setIcon(command_icon("save"));
    auto* cancel = new es_commandbutton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CM_Cancel"));
    cancel->setIcon(command_icon("cancel"));
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editor_, 1);
    layout->addLayout(buttons);
    resize(480, 360);
    editor_->setFocus(Qt::OtherFocusReason);
}

std::string recipe_form::text() const {
    return to_std_string(editor_->toPlainText());
}

std::optional<std::string> recipe_form::edit(QWidget* parent, std::string_view dish_name,
                                             std::string_view text) {
    recipe_form form(dish_name, text, parent);
    // Escape and the window's close button end as a reject too. A box emptied and saved gives an
    // empty string, which is not the same as nothing.
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.text();
}

}  // namespace numora::ui

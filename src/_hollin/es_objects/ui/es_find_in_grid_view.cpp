// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/ui/es_find_in_grid_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_objects/ui/es_controls.h"
#include "_hollin/es_objects/ui/es_grid_model.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Connects a small search dialog to the grid view it was opened from. The dialog works on the data
// session of the grid's form, so the view must already have a grid. Each press of the find button
// copies the typed text into the search core, runs the search there and, on a match, moves the
// view to the cell. Cancel goes through reject, which also releases the form.
es_find_in_grid_view::es_find_in_grid_view(const app_context& context, es_grid_view& view)
    : es_form_dialog(context, view.grid()->form().session_ptr(), true, &view),
      view_(view),
      core_(*view.grid(), context.messages) {
    setObjectName(QStringLiteral("es_find_in_grid"));
    setWindowTitle(to_qstring(es_find_in_grid::caption));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* label = new es_label(tr("&Look for"), this);
    label->setObjectName(QStringLiteral("Label1"));
    text_ = new es_textbox(this);
    text_->setObjectName(QStringLiteral("Text1"));
    text_->setMaxLength(es_find_in_grid::text_width);
    text_->setMinimumWidth(text_->fontMetrics().averageCharWidth() * 32);
    label->setBuddy(text_);

    auto* find_button = new es_commandbutton(tr("&Find"), this);
    find_button->setObjectName(QStringLiteral("CM_Find"));
    find_button->setIcon(command_icon("find16"));
    // Enter in the text box presses this button. Auto-default has to be set here because
    // es_commandbutton turns it off.
    find_button->setDefault(true);
    find_button->setAutoDefault(true);
    auto* cancel = new es_commandbutton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CM_Cancel"));
    cancel->setIcon(command_icon("cancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(text_, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(find_button);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 1, 0, 1, 2);
    // The dialog keeps the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(find_button, &QPushButton::clicked, this, &es_find_in_grid_view::find);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    text_->setFocus(Qt::OtherFocusReason);
}

void es_find_in_grid_view::find() {
    core_.Look_for = to_std_string(text_->text());
    const auto found = core_.Find();
    // Without a match, or while the view has no grid model, the current cell stays where it was.
    if (found && view_.grid_model()) {
        // The matching cell becomes the grid's current one; the next "Find"
        // starts after it.
        const QModelIndex i = view_.grid_model()->index(static_cast<int>(found->row),
                                                        static_cast<int>(found->column));
        view_.setCurrentIndex(i);
        view_.scrollTo(i);
        // The model index takes the column as the search counts it, but BeforeRowColChange is
        // given the display position, which can differ from it. It runs after the view has moved.
        core_.grid().BeforeRowColChange(core_.grid().display_position(found->column));
    }
    // With the text selected, typing replaces it and Enter searches for the same text again.
    text_->setFocus(Qt::OtherFocusReason);
    text_->selectAll();
}

}  // namespace numora::ui

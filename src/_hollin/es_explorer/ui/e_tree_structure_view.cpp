// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_explorer/ui/e_tree_structure_view.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Shows the two lists of levels that an e_tree_structure holds and turns clicks, double-clicks,
// drags and the arrows into calls on it. The dialog_ object owns the order and both selections.
// show_lists copies them into the widgets; the row handlers and take_order write the user's
// changes back. Ok reads the order once more, sets RetValue and accepts, while Cancel and the loss
// of focus reject. The flag closing_ is shared by these ways out, so that the dialog is closed
// only once.
e_tree_structure_view::e_tree_structure_view(e_tree_structure& dialog, const app_context& context,
                                             std::shared_ptr<es_data_session> caller_session,
                                             QWidget* parent)
    : e_dialog_form(context, std::move(caller_session), parent), dialog_(dialog) {
    setObjectName(QStringLiteral("e_tree_structure"));
    setWindowTitle(to_qstring(e_tree_structure::caption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* active_label = new QLabel(QStringLiteral("&Active groups and order"), this);
    active_ = new QListWidget(this);
    active_->setObjectName(QStringLiteral("Active"));
    active_->setDragDropMode(QAbstractItemView::InternalMove);
    active_->setDefaultDropAction(Qt::MoveAction);
    active_->setSelectionMode(QAbstractItemView::SingleSelection);
    // An item view gets its drop events through its viewport, so the filter has to sit there and
    // not on the list itself.
    active_->viewport()->installEventFilter(this);
    active_label->setBuddy(active_);
    auto* inactive_label = new QLabel(QStringLiteral("&Inactive groups"), this);
    inactive_ = new QListWidget(this);
    inactive_->setObjectName(QStringLiteral("Inactive"));
    inactive_->setSelectionMode(QAbstractItemView::SingleSelection);
    inactive_label->setBuddy(inactive_);

    to_active_ = new QToolButton(this);
    to_active_->setObjectName(QStringLiteral("CM_Activate"));
    to_active_->setIcon(command_icon("back"));
    to_active_->setToolTip(QStringLiteral("Move to the active groups"));
    to_active_->setAccessibleName(to_active_->toolTip());
    to_inactive_ = new QToolButton(this);
    to_inactive_->setObjectName(QStringLiteral("CM_Deactivate"));
    to_inactive_->setIcon(command_icon("forward"));
    to_inactive_->setToolTip(QStringLiteral("Move to the inactive groups"));
    to_inactive_->setAccessibleName(to_inactive_->toolTip());
    for (QToolButton* b : {to_active_, to_inactive_}) {
        b->setIconSize(QSize(20, 20));
        b->setMinimumSize(32, 32);
    }
    connect(to_active_, &QToolButton::clicked, this, [this] { activate(); });
    connect(to_inactive_, &QToolButton::clicked, this, [this] { deactivate(); });

    ok_ = new QPushButton(command_icon("ok"), QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("CM_Ok"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(command_icon("cancel"), QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CM_Cancel"));
    connect(ok_, &QPushButton::clicked, this, [this] { ok(); });
    // closing_ is set before reject, because hiding the window also deactivates it and changeEvent
    // would otherwise queue a second reject.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        closing_ = true;
        reject();
    });

    // Qt reports row -1 when no row is current; cast to size_t that would become a huge index, so
    // the last selection is kept instead.
    connect(active_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) dialog_.active_selected = static_cast<std::size_t>(row);
    });
    connect(inactive_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) dialog_.inactive_selected = static_cast<std::size_t>(row);
    });
    // A drag may reach the model as a row move or as an insertion followed by a removal. This
    // signal reports the first kind; the drop handling in eventFilter does not depend on which it
    // was.
    connect(active_->model(), &QAbstractItemModel::rowsMoved, this, [this] { take_order(); });
    connect(active_, &QListWidget::itemDoubleClicked, this, [this] { deactivate(); });
    connect(inactive_, &QListWidget::itemDoubleClicked, this, [this] { activate(); });

    auto* grid = new QGridLayout;
    grid->addWidget(active_label, 0, 0);
    grid->addWidget(inactive_label, 0, 2);
    grid->addWidget(active_, 1, 0);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(to_active_);
    arrows->addWidget(to_inactive_);
    arrows->addStretch(1);
    grid->addLayout(arrows, 1, 1);
    grid->addWidget(inactive_, 1, 2);
    // Only the two list columns stretch, so the arrows between them keep their width when the
    // dialog grows.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid, 1);
    column->addLayout(buttons);
    setMinimumSize(420, 300);
    resize(460, 320);
    // Comes last because it fills the lists and sets the arrows, which must all exist by now.
    show_lists();
}

void e_tree_structure_view::show_lists() {
    auto fill = [](QListWidget* list, const std::vector<explorer_level>& levels,
                   std::optional<std::size_t> current) {
        // Filling by code must not pass for a choice of the user: with the list's signals blocked,
        // the currentRowChanged handlers cannot write to the dialog's selections meanwhile. The
        // model's own signals still run, so the view follows.
        const QSignalBlocker block(list);
        list->clear();
        for (const explorer_level& l : levels) list->addItem(to_qstring(l.PROP_NAME));
        // Without a selection, or with one past the end (index 2 of 2 levels), the list is left
        // with no current row.
        if (current && *current < levels.size()) list->setCurrentRow(static_cast<int>(*current));
    };
    fill(active_, dialog_.active(), dialog_.active_selected);
    fill(inactive_, dialog_.inactive(), dialog_.inactive_selected);
    to_inactive_->setEnabled(dialog_.can_deactivate());
    to_active_->setEnabled(dialog_.can_activate());
}

// The items carry only their text, so the new order is handed over as captions from top to bottom.
// The current row counts in that new order and is therefore stored after the reorder: with A, B, C
// and C dragged to the top, the captions are C, A, B and, if C is current, the selection is 0.
void e_tree_structure_view::take_order() {
    std::vector<std::string> captions;
    for (int i = 0; i < active_->count(); ++i)
        captions.push_back(to_std_string(active_->item(i)->text()));
    dialog_.reorder_active(captions);
    if (active_->currentRow() >= 0)
        dialog_.active_selected = static_cast<std::size_t>(active_->currentRow());
}

// dialog_.activate() takes no argument, so the row current in the inactive list is stored first;
// with no current row the stored selection stands. The lists are redrawn only when the call
// reports true.
void e_tree_structure_view::activate() {
    if (inactive_->currentRow() >= 0)
        dialog_.inactive_selected = static_cast<std::size_t>(inactive_->currentRow());
    if (dialog_.activate()) show_lists();
}

// The mirror of activate, also reached by a double-click in the active list.
void e_tree_structure_view::deactivate() {
    if (active_->currentRow() >= 0)
        dialog_.active_selected = static_cast<std::size_t>(active_->currentRow());
    if (dialog_.deactivate()) show_lists();
}

void e_tree_structure_view::ok() {
    // Reads the list again, since a drop's delayed take_order may not have run yet when Ok is
    // pressed.
    take_order();
    closing_ = true;
    // Set before accept, so that the result is in place when the dialog ends.
    RetValue = value::of_logical(true);
    accept();
}

// The filter sees the drop before the list has handled it, when the rows still stand in their old
// order. The zero timer puts the reading off until control is back in the event loop, and with
// `this` as its context it is dropped if the dialog is destroyed first.
bool e_tree_structure_view::eventFilter(QObject* watched, QEvent* e) {
    // After a drop the list's new order is read once the move is over.
    if (watched == active_->viewport() && e->type() == QEvent::Drop)
        QTimer::singleShot(0, this, [this] { take_order(); });
    return e_dialog_form::eventFilter(watched, e);
}

void e_tree_structure_view::changeEvent(QEvent* e) {
    e_dialog_form::changeEvent(e);
    // Losing the focus closes the dialog as "Cancel" does.
    if (e->type() != QEvent::ActivationChange) return;
    // Remembers that the window has been active once; an activation change that comes before that,
    // while it is being opened, must not close it.
    if (isActiveWindow()) {
        was_active_ = true;
        return;
    }
    if (was_active_ && isVisible() && !closing_) {
        closing_ = true;
        // The reject waits until this event has been handled, and visibility is tested again
        // because the dialog may have closed by then.
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) reject();
        });
    }
}

}  // namespace numora::ui

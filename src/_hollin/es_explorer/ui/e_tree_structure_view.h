// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Create tree structure": the active levels in their order
// (dragged into another order), the inactive ones, the two arrows between
// the lists, "Ok" and "Cancel". It closes with Esc and when it loses the
// focus, as "Cancel" would.
#pragma once

#include "_hollin/es_dialog/ui/e_dialog_form.h"
#include "_hollin/es_explorer/e_tree_structure.h"

class QListWidget;
class QPushButton;
class QToolButton;

namespace numora::ui {

class e_tree_structure_view : public e_dialog_form {
    Q_OBJECT
public:
    e_tree_structure_view(e_tree_structure& dialog, const app_context& context,
                          std::shared_ptr<es_data_session> caller_session,
                          QWidget* parent = nullptr);

    e_tree_structure& dialog() { return dialog_; }
    QListWidget* active_list() const { return active_; }
    QListWidget* inactive_list() const { return inactive_; }

    // The arrows, "Ok" and "Cancel".
    void activate();
    void deactivate();
    void ok();

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Shows the dialog's lists and the arrows' states.
    void show_lists();
    // The active list's order after a drag, into the dialog.
    void take_order();

    e_tree_structure& dialog_;
    QListWidget* active_;
    QListWidget* inactive_;
    QToolButton* to_active_;
    QToolButton* to_inactive_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool closing_ = false;
    bool was_active_ = false;
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "_hollin/es_dialog/ui/e_dialog_form.h"
#include "_hollin/es_objects/ui/es_controls.h"
#include "documents/e_calc_properties.h"

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace numora::ui {

class es_link_view;

// The dialog "Calculation properties" over the document's properties: it
// shows them, hands every change to them and shows the buttons of the
// state the document opened it in. Made once, hidden between uses; it works
// on the main window's data session.
class e_calc_properties_view : public e_dialog_form, public es_change_target {
    Q_OBJECT
public:
    e_calc_properties_view(const app_context& context,
                           std::shared_ptr<es_data_session> caller_session,
                           e_calc_properties& properties, QWidget* parent = nullptr);
    ~e_calc_properties_view() override;

    // Shows the dialog centred over the window and returns when it is
    // hidden again.
    void show_modal(QWidget* window);
    // Shows the values of the properties.
    void refresh();
    // Hands a value still being edited over, as leaving its box would.
    bool commit_edits();

    // The lookup controls report their choices here.
    void change_event() override;

    es_link_view* theme() const { return theme_; }
    es_link_view* group() const { return group_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void done_if_hidden();

    e_calc_properties& properties_;
    es_link_view* theme_;
    es_link_view* group_;
    QButtonGroup* plan_;
    QButtonGroup* income_;
    QDateEdit* date_;
    QLineEdit* code_;
    QPushButton* close_;
    QPushButton* save_;
    QPushButton* cancel_;
    bool editing_code_ = false;
    bool showing_ = false;
};

}  // namespace numora::ui

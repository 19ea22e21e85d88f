// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "documents/e_calculator_function.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace numora::ui {

class es_doc_main_container_view;

// The function document in the function editor: the document's buttons, the
// labels "Name:" and "UDF_" before the name box, and the close button above
// the sheet's grid and its buttons.
class e_calculator_function_view : public QWidget, private document_observer {
    Q_OBJECT
public:
    // The grid is the sheet's own view and the sheet's buttons go below it;
    // both are made by the caller.
    e_calculator_function_view(e_calculator_function& document, QWidget* grid,
                               QWidget* sheet_buttons, QWidget* parent = nullptr);

    e_calculator_function& document() { return document_; }
    QLineEdit* name_box() const { return name_; }
    QLabel* name_label() const { return name_label_; }
    QLabel* prefix_label() const { return prefix_label_; }
    es_doc_main_container_view* buttons() const { return buttons_; }

    // Hands the name box's value to the document when it is being edited,
    // as leaving it would. False when the document refused it; the box then
    // has its old value and the focus.
    bool commit_name();
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void name_left();
    void status_changed() override { refresh(); }

    e_calculator_function& document_;
    es_doc_main_container_view* buttons_;
    QLabel* name_label_;
    QLabel* prefix_label_;
    QLineEdit* name_;
    QToolButton* close_;
    bool editing_name_ = false;
    // What the box held when its value was last handed to the document.
    QString handed_over_;
    subscription status_;
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>

#include "documents/e_calculator_object.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace numora::ui {

class es_doc_main_container_view;

// The calculation document in the main window: the document's buttons,
// the name box, the style box and the close button above the sheet's grid.
class e_calculator_object_view : public QWidget, private document_observer {
    Q_OBJECT
public:
    // The grid is the sheet's own view, made by the caller, and the sheet's
    // buttons stand beside the document's.
    e_calculator_object_view(e_calculator_object& document, QWidget* grid, QWidget* sheet_buttons,
                             QWidget* parent = nullptr);

    e_calculator_object& document() { return document_; }
    QLineEdit* name_box() const { return name_; }
    QComboBox* style_box() const { return style_; }
    QWidget* grid() const { return grid_; }
    es_doc_main_container_view* buttons() const { return buttons_; }

    // Called before a button's command runs (the document's buttons and
    // CM_Word, CM_Excel), so that a field still being edited hands its value
    // over first; the name box's alone by default.
    void set_before_command(std::function<void()> f);

    // Hands the name box's value to the document when it is being edited,
    // as leaving it would. False when the document refused it; the box then
    // has its old value and the focus.
    bool commit_name();
    // Shows the document's state: name, enabled name box, style box.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void name_left();
    void status_changed() override { refresh(); }

    e_calculator_object& document_;
    QWidget* grid_;
    es_doc_main_container_view* buttons_;
    QLabel* name_label_;
    QLineEdit* name_;
    QLabel* style_label_;
    QComboBox* style_;
    QToolButton* word_;
    QToolButton* excel_;
    QToolButton* close_;
    std::function<void()> before_command_;
    bool editing_name_ = false;
    // What the box held when its value was last handed to the document.
    QString handed_over_;
    subscription status_;
};

}  // namespace numora::ui

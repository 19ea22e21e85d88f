// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets of the query window's conditions, one kind each: the check
// box Code_Label captioned with the field's name, the operation
// CMP_Operation ("=" or "<>") and the kind's value controls. A condition
// that is off shows only its check box row in a collapsed area, and its
// value controls are enabled only while it is on. Every edit goes straight
// into the condition (core); leaving a box applies the condition's leave
// rules and shows the result.
#pragma once

#include <functional>
#include <vector>

#include "_hollin/es_dialog/e_filter_char.h"
#include "_hollin/es_dialog/e_filter_code.h"
#include "_hollin/es_dialog/e_filter_date.h"
#include "_hollin/es_dialog/e_filter_link.h"
#include "_hollin/es_dialog/e_filter_logical.h"
#include "_hollin/es_dialog/e_filter_numeric.h"
#include "_hollin/es_dialog/e_filter_substr.h"
#include "_hollin/es_extended_objects/ui/e_scroll_container_view.h"
#include "_hollin/es_objects/ui/es_controls.h"

class QGridLayout;
class QHBoxLayout;
class QSpinBox;

namespace numora::ui {

class e_get_substr_view;
class es_form;
class es_link_view;

class e_filter_condition_view : public es_container, public e_scroll_item {
    Q_OBJECT
public:
    e_filter_condition_view(e_filter_condition& condition, QWidget* parent = nullptr);
    ~e_filter_condition_view() override;

    e_filter_condition& condition() const { return condition_; }
    es_checkbox* Code_Label() const { return check_; }
    es_combobox* CMP_Operation() const { return operation_; }

    // The conditions of one area line their controls up: the check box
    // column is as wide as the widest caption.
    int label_width_hint() const;
    void set_label_width(int width);

    // In a collapsed area a condition that is off is only its check box row.
    void set_collapsed(bool collapsed);
    bool collapsed() const { return collapsed_; }

    // Shows what the condition holds (after a load or a clearing).
    virtual void refresh();
    // The state of the controls: shown, enabled, and the height that follows.
    void Show_Status() override;
    // The designed full height.
    int Expanded_Size() const;

    QSize sizeHint() const override;

signals:
    // Ticked or unticked: the area stacks its conditions again.
    void size_changed();

protected:
    // The kinds put their controls into the check box row, or into rows of
    // their own below it, in the column of the value controls.
    void add_value(QWidget* control, bool enabled_while_on = true);
    QHBoxLayout* add_row();
    // A label of the value controls ("From", "to"), always enabled.
    es_label* add_label(const QString& text);
    // A text box that remembers its value when entered and calls `left`
    // with whether the user changed it when it is left.
    es_textbox* add_box(const char* name, int characters, std::function<void(bool changed)> left);

private:
    e_filter_condition& condition_;
    es_checkbox* check_;
    es_combobox* operation_;
    QGridLayout* rows_;
    QHBoxLayout* first_row_;
    std::vector<QWidget*> row_widgets_;  // the rows below the first
    std::vector<QWidget*> values_;       // shown only when on or expanded
    std::vector<QWidget*> enabled_;      // enabled only while on
    bool collapsed_ = false;
};

class e_filter_numeric_view : public e_filter_condition_view {
    Q_OBJECT
public:
    e_filter_numeric_view(e_filter_numeric& condition, QWidget* parent = nullptr);
    void refresh() override;
    es_textbox* From_Value() const { return from_; }
    es_textbox* To_Value() const { return to_; }

private:
    e_filter_numeric& numeric_;
    es_textbox* from_;
    es_textbox* to_;
};

class e_filter_char_view : public e_filter_condition_view {
    Q_OBJECT
public:
    e_filter_char_view(e_filter_char& condition, QWidget* parent = nullptr);
    void refresh() override;
    es_textbox* From_Value() const { return from_; }
    es_textbox* To_Value() const { return to_; }

private:
    e_filter_char& text_;
    es_textbox* from_;
    es_textbox* to_;
};

class e_filter_logical_view : public e_filter_condition_view {
    Q_OBJECT
public:
    e_filter_logical_view(e_filter_logical& condition, QWidget* parent = nullptr);
    void refresh() override;
    es_checkbox* Value() const { return value_; }

private:
    e_filter_logical& logical_;
    es_checkbox* value_;
};

class e_filter_date_view : public e_filter_condition_view {
    Q_OBJECT
public:
    e_filter_date_view(e_filter_date& condition, QWidget* parent = nullptr);
    void refresh() override;
    es_textbox* From_Value() const { return from_; }
    es_textbox* To_Value() const { return to_; }
    es_checkbox* CK_Months() const { return months_; }
    es_checkbox* CK_Days() const { return days_; }

private:
    // The date typed into a box; a date that is none puts the last one back.
    void take_date(es_textbox* box, value& into);

    e_filter_date& date_;
    es_textbox* from_;
    es_textbox* to_;
    es_checkbox* months_;
    es_combobox* month_from_;
    es_combobox* month_to_;
    es_checkbox* months_not_;
    es_checkbox* days_;
    QSpinBox* day_from_;
    QSpinBox* day_to_;
    es_checkbox* days_not_;
};

class e_filter_link_view : public e_filter_condition_view {
    Q_OBJECT
public:
    e_filter_link_view(e_filter_link& condition, es_form& form, QWidget* parent = nullptr);
    void refresh() override;
    es_link_view* Control() const { return link_; }
    // The lookup control chose another record.
    void change_event() override;

private:
    e_filter_link& condition_link_;
    es_link_view* link_;
};

class e_filter_substr_view : public e_filter_condition_view {
    Q_OBJECT
public:
    e_filter_substr_view(e_filter_substr& condition, QWidget* parent = nullptr);
    void refresh() override;
    e_get_substr_view* Control() const { return editor_; }
    es_combobox* Choice() const { return choice_; }

private:
    e_filter_substr& substr_;
    e_get_substr_view* editor_;
    es_combobox* choice_;
};

// The widget of a condition, by its kind; the link's lookup control works
// in the form's data session.
e_filter_condition_view* make_condition_view(e_filter_condition& condition, es_form& form,
                                             QWidget* parent);

}  // namespace numora::ui

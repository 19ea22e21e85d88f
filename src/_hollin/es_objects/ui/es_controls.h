// SPDX-License-Identifier: GPL-3.0-or-later
// The base controls screens are built from. Most pass every turn of the
// mouse wheel on to their parent after handling it themselves, so that a
// wheel turn over any control of a scrolling area reaches the control that
// scrolls. Buttons are no tab stops: Tab moves between the boxes. The
// container keeps a modified state and passes change events up to the
// nearest object that keeps one (a document, a dialog).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWheelEvent>

class QButtonGroup;
class QRadioButton;

namespace numora::ui {

// An object with a modified state: the change events of the controls inside
// it end here. Documents and dialogs that hold document controls implement it.
class es_change_target {
public:
    virtual ~es_change_target() = default;
    virtual void change_event() = 0;
};

// Passes a wheel event on to the widget's parent, in the parent's
// coordinates, and on up until an ancestor takes it; whether one did
// becomes the event's answer.
void forward_wheel(QWidget* from, QWheelEvent* e);

template <class Base>
class es_wheel_forwarding : public Base {
public:
    using Base::Base;

protected:
    void wheelEvent(QWheelEvent* e) override {
        Base::wheelEvent(e);
        forward_wheel(this, e);
    }
};

class es_listbox : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
};

class es_checkbox : public es_wheel_forwarding<QCheckBox> {
    Q_OBJECT
public:
    explicit es_checkbox(QWidget* parent = nullptr) : es_wheel_forwarding<QCheckBox>(parent) {}
    explicit es_checkbox(const QString& text, QWidget* parent = nullptr)
        : es_wheel_forwarding<QCheckBox>(text, parent) {}
};

class es_commandbutton : public es_wheel_forwarding<QPushButton> {
    Q_OBJECT
public:
    explicit es_commandbutton(QWidget* parent = nullptr);
    explicit es_commandbutton(const QString& text, QWidget* parent = nullptr);
};

class es_editbox : public es_wheel_forwarding<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit es_editbox(QWidget* parent = nullptr) : es_wheel_forwarding<QPlainTextEdit>(parent) {}
};

class es_label : public es_wheel_forwarding<QLabel> {
    Q_OBJECT
public:
    explicit es_label(QWidget* parent = nullptr) : es_wheel_forwarding<QLabel>(parent) {}
    explicit es_label(const QString& text, QWidget* parent = nullptr)
        : es_wheel_forwarding<QLabel>(text, parent) {}
};

// Options numbered from 1; Value is the number of the checked one.
class es_optiongroup : public es_wheel_forwarding<QGroupBox> {
    Q_OBJECT
public:
    explicit es_optiongroup(QWidget* parent = nullptr);
    // The options, top to bottom; they are numbered 1, 2, ...
    void set_options(const QStringList& captions);
    int Value() const;
    void set_Value(int v);
    QRadioButton* option(int number) const;

signals:
    // The user checked another option.
    void interactive_change(int value);

private:
    QButtonGroup* group_;
};

class es_pageframe : public es_wheel_forwarding<QTabWidget> {
    Q_OBJECT
public:
    explicit es_pageframe(QWidget* parent = nullptr) : es_wheel_forwarding<QTabWidget>(parent) {}
};

class es_shape : public es_wheel_forwarding<QFrame> {
    Q_OBJECT
public:
    explicit es_shape(QWidget* parent = nullptr) : es_wheel_forwarding<QFrame>(parent) {}
};

class es_spinner : public es_wheel_forwarding<QDoubleSpinBox> {
    Q_OBJECT
public:
    explicit es_spinner(QWidget* parent = nullptr) : es_wheel_forwarding<QDoubleSpinBox>(parent) {}
};

class es_textbox : public es_wheel_forwarding<QLineEdit> {
    Q_OBJECT
public:
    explicit es_textbox(QWidget* parent = nullptr) : es_wheel_forwarding<QLineEdit>(parent) {}

    int Pad_Left = 0;
    int Pad_Right = 0;
    // The value padded as Pad_Left or Pad_Right say; the box shows it.
    void pad();
};

class es_combobox : public es_wheel_forwarding<QComboBox> {
    Q_OBJECT
public:
    explicit es_combobox(QWidget* parent = nullptr) : es_wheel_forwarding<QComboBox>(parent) {}
};

class es_container : public es_wheel_forwarding<QFrame>, public es_change_target {
    Q_OBJECT
public:
    explicit es_container(QWidget* parent = nullptr) : es_wheel_forwarding<QFrame>(parent) {}

    bool Modified = false;
    QDateTime Modified_Time;  // null until the first change

    // Marks the container changed now and refreshes it (Show_status).
    void set_modified();
    virtual void Show_status() {}

    // Passes the event to the nearest ancestor that keeps a modified state;
    // nothing when there is none.
    void change_event() override;

    // The distance of the control (default: this container) from the left
    // or top edge of the form's client area: its offset and those of its
    // ancestors below the form, where a page of a page frame counts the
    // difference between the frame's width (height) and the page's, which
    // is the tab row for the top.
    int get_form_left(const QWidget* control = nullptr) const;
    int get_form_top(const QWidget* control = nullptr) const;
};

// The nearest ancestor of the widget that keeps a modified state.
es_change_target* change_target_above(const QWidget* w);

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/ui/e_calories_panel_view.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_objects/ui/work_place.h"
#include "calories/calorie_mode.h"
#include "platform/desktop/ui/date_formats.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// The three actions draw one frame around them while the mouse is over any
// of them.
class hover_frame final : public QFrame {
public:
    // Starts without a frame; the enter and leave events below switch only the shape, so the line
    // width set here stays in force.
    explicit hover_frame(QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("actions"));
        setFrameShape(QFrame::NoFrame);
        setLineWidth(1);
    }

protected:
    void enterEvent(QEnterEvent* event) override {
        setFrameShape(QFrame::StyledPanel);
        QFrame::enterEvent(event);
    }
    // Qt sends a parent no leave event when the mouse moves onto one of its children, so the frame
    // stays while the pointer goes from button to button.
    void leaveEvent(QEvent* event) override {
        setFrameShape(QFrame::NoFrame);
        QFrame::leaveEvent(event);
    }
};

// Makes one picture-over-caption button; the caller connects it and puts it in the layout. The
// parent owns it.
QToolButton* action_button(const char* name, std::string_view picture, const QString& caption,
                           const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(command_icon(picture));
    b->setIconSize(QSize(32, 32));
    b->setText(caption);
    b->setToolTip(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // Expanding in width makes the buttons equally wide, whatever the length of their captions.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The panel's actions are for the mouse; the keyboard has the menu.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

// Builds the boxes and the actions, then subscribes to the document and fills the boxes from its
// calories panel. User changes go to the panel or the document, and status notifications come back
// through refresh.
e_calories_panel_view::e_calories_panel_view(e_calculator_object& document, QWidget* parent)
    : QFrame(parent), document_(document) {
    setObjectName(QStringLiteral("pn_cl"));
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("Group"));
    group_->setAccessibleName(QStringLiteral("Group"));
    // The order of meal_groups matters: a meal's place in the box, counted from 1, is its number
    // in the panel.
    for (const meal_group& meal : meal_groups) group_->addItem(to_qstring(meal.box_text));
    auto* group_label = new QLabel(QStringLiteral("&Group"), this);
    group_label->setBuddy(group_);
    // activated comes only from a choice by the user, not from setCurrentIndex in refresh, so
    // showing a meal never chooses it again.
    connect(group_, &QComboBox::activated, this, [this](int index) {
        run("Group", [&] {
            // The panel is asked for at each use because the document may have none. The first
            // entry, index 0, is passed on as group 1.
            if (e_calories_panel* panel = document_.pn_cl()) (void)panel->choose_group(index + 1);
        });
    });

    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("Date"));
    date_->setAccessibleName(QStringLiteral("Date"));
    date_->setDisplayFormat(date_box_format);
    date_->setCalendarPopup(true);
    // The default range of QDateEdit begins long after year 1, and setDate would move an earlier
    // date to that limit.
    date_->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    auto* date_label = new QLabel(QStringLiteral("&Date"), this);
    date_label->setBuddy(date_);
    // editingFinished comes on Enter or when the focus leaves, not at each keystroke. This path
    // goes straight to run_guarded, so before_command_ is not called for it.
    connect(date_, &QDateEdit::editingFinished, this,
            [this] { run_guarded("Date", [&] { date_left(); }); });

    auto* actions = new hover_frame(this);
    auto* list = new QVBoxLayout(actions);
    list->setContentsMargins(2, 2, 2, 2);
    list->setSpacing(2);
    struct action {
        const char* name;
        std::string_view picture;
        const char* caption;
        const char* tip;
        void (*command)(e_calculator_object&);
    };
    const action all[] = {
        {"CM_Add_Food", "addfood", "Add food", "Add food into current dish",
         [](e_calculator_object& d) { (void)d.Insert_Food(); }},
        {"CM_Add_Dish", "adddish", "Add dish", "Add dish into eaten",
         [](e_calculator_object& d) { (void)d.Insert_Dish(); }},
        {"CM_Food_Weight", "foodweight", "Food weight", "Calculate food weight",
         [](e_calculator_object& d) { (void)d.Calc_Weight(false); }},
    };
    for (const action& a : all) {
        QToolButton* b = action_button(a.name, a.picture, QString::fromUtf8(a.caption),
                                       QString::fromUtf8(a.tip), actions);
        // a is captured by value because the table ends with the constructor; the literals and
        // functions it points to live on.
        connect(b, &QToolButton::clicked, this,
                [this, a] { run(a.name, [&] { a.command(document_); }); });
        list->addWidget(b);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(3);
    column->addWidget(group_label);
    column->addWidget(group_);
    column->addSpacing(6);
    column->addWidget(date_label);
    column->addWidget(date_);
    column->addSpacing(12);
    column->addWidget(actions);
    column->addStretch(1);

    // Subscribing comes after the widgets are made, since a notification runs refresh, which uses
    // both group_ and date_.
    status_ = document_.subscribe(*this);
    refresh();
}

// Runs a command of the group box or an action button: running covers the whole call, and the hook
// comes before the command, so the command sees the edit already handed over. Both are inside
// run_guarded.
void e_calories_panel_view::run(const char* name, const std::function<void()>& command) {
    const work_place::command running(this);
    run_guarded(name, [&] {
        if (before_command_) before_command_();
        command();
    });
}

void e_calories_panel_view::date_left() {
    e_calories_panel* panel = document_.pn_cl();
    if (!panel) return;
    const QDate d = date_->date();
    // When the panel answers false, the boxes are read back from it.
    if (!panel->leave_date(civil_date{d.year(), d.month(), d.day()})) refresh();
}

void e_calories_panel_view::refresh() {
    const e_calories_panel* panel = document_.pn_cl();
    if (!panel) return;
    {
        const QSignalBlocker block(group_);
        // The reverse of the step in the group box's slot: Group 3 selects index 2. A Group of 0
        // would give -1, which leaves the box with no selection.
        group_->setCurrentIndex(panel->Group - 1);
    }
    // A date being typed is not overwritten by a notification: the box is left alone while it has
    // the focus, and also when the panel has no date.
    if (const auto d = panel->Date(); d && !date_->hasFocus()) {
        const QSignalBlocker block(date_);
        date_->setDate(QDate(d->year, d->month, d->day));
    }
}

}  // namespace numora::ui

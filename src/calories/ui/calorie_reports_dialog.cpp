// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/ui/calorie_reports_dialog.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/desktop/ui/date_formats.h"

namespace numora::ui {

namespace {

QDate to_qdate(const civil_date& d) {
    return QDate(d.year, d.month, d.day);
}

civil_date from_qdate(const QDate& d) {
    return civil_date{d.year(), d.month(), d.day()};
}

QDateEdit* date_box(QWidget* parent, const QString& name) {
    auto* box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setDisplayFormat(date_box_format);
    box->setCalendarPopup(true);
    // Set explicitly because Qt's own minimum is in 1752, and a date before the minimum would not
    // be taken as it is.
    box->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    return box;
}

// A group of choices, one radio button each, with ids from 1 in their
// order; the buttons are named prefix + id.
QGroupBox* choices(QWidget* parent, const QString& title, const QString& prefix,
                   std::initializer_list<const char*> texts, QButtonGroup*& group) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    // The group makes the buttons exclusive and reports their ids, but does not own them; they
    // belong to the box. It is handed out through `group` for the caller to keep.
    group = new QButtonGroup(parent);
    int id = 1;
    for (const char* text : texts) {
        auto* b = new QRadioButton(QString::fromUtf8(text), box);
        b->setObjectName(prefix + QString::number(id));
        // The ids are given explicitly because Qt would otherwise hand out negative ones. They are
        // cast to the enums later, so the order of the texts must match the enum values.
        group->addButton(b, id++);
        layout->addWidget(b);
    }
    // Takes up the spare height, so that the buttons stay together at the top when the layout
    // makes the box taller.
    layout->addStretch(1);
    return box;
}

}  // namespace

// The order of the steps counts: the groups and date boxes must exist before interval_chosen runs,
// and the last date is set again after it.
Calorie_Reports_Dialog::Calorie_Reports_Dialog(civil_date today, QWidget* parent)
    : QDialog(parent), today_(today) {
    setObjectName(QStringLiteral("Calorie_Reports_Dialog"));
    setWindowTitle(QStringLiteral("Calorie reports"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // The captions get the ids 1 to 7, which interval_chosen casts to calorie_interval. A caption
    // added or moved here needs the same change in that enum.
    auto* interval_box = choices(
        this, QStringLiteral("Interval"), QStringLiteral("interval_"),
        {"Today", "Yesterday", "This month", "Last month", "This year", "Last year", "Dates"},
        intervals_);
    auto* type_box = choices(this, QStringLiteral("Report"), QStringLiteral("type_"),
                             {"Calories", "Nutrients"}, types_);
    auto* detail_box = choices(this, QStringLiteral("Detail"), QStringLiteral("detail_"),
                               {"Detailed", "Daily summary", "Summary"}, details_);

    first_ = date_box(this, QStringLiteral("First_Date"));
    last_ = date_box(this, QStringLiteral("Last_Date"));
    const date_interval opening = opening_interval(today);
    first_->setDate(to_qdate(opening.first));
    last_->setDate(to_qdate(opening.last));
    // Checking a button in code does not send idClicked, which comes only from a click. That is
    // why interval_chosen is called by hand below.
    intervals_->button(static_cast<int>(calorie_interval::this_month))->setChecked(true);
    types_->button(static_cast<int>(calorie_report_type::calories))->setChecked(true);
    details_->button(static_cast<int>(calorie_detail::daily_summary))->setChecked(true);
    // Called for the state of the date boxes, which it disables for every choice except "Dates".
    // It also writes the dates of the interval into them.
    interval_chosen(static_cast<int>(calorie_interval::this_month));
    // The opening dates run to today, not to the month's end: only a pick
    // of "This month" by the user moves the last date.
    last_->setDate(to_qdate(opening.last));
    connect(intervals_, &QButtonGroup::idClicked, this, &Calorie_Reports_Dialog::interval_chosen);

    auto* report = new QPushButton(QStringLiteral("Report"), this);
    report->setObjectName(QStringLiteral("CM_Report"));
    // The default button answers Enter, so the dialog can be confirmed as it opens.
    report->setDefault(true);
    auto* chart = new QPushButton(QStringLiteral("Daily chart"), this);
    chart->setObjectName(QStringLiteral("CM_Chart"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CM_Cancel"));
    // "Report" and "Daily chart" collect the same choices and differ only in the flag passed to
    // finish.
    connect(report, &QPushButton::clicked, this, [this] { finish(false); });
    connect(chart, &QPushButton::clicked, this, [this] { finish(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* kinds = new QVBoxLayout;
    kinds->addWidget(type_box);
    kinds->addWidget(detail_box);
    auto* top = new QHBoxLayout;
    top->addWidget(interval_box);
    top->addLayout(kinds);
    auto* dates = new QHBoxLayout;
    dates->addWidget(first_);
    dates->addWidget(new QLabel(QStringLiteral("-"), this));
    dates->addWidget(last_);
    dates->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(report);
    buttons->addWidget(chart);
    buttons->addWidget(cancel);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addLayout(dates);
    page->addSpacing(6);
    page->addLayout(buttons);
    // Taken after the layouts are filled, as the size hint is worked out from their contents.
    setFixedSize(sizeHint());
    report->setFocus(Qt::OtherFocusReason);
}

// Runs for each click on an interval and once from the constructor. The boxes can be edited only
// under "Dates"; otherwise they show the interval chosen, and setDate works on them while they are
// disabled.
void Calorie_Reports_Dialog::interval_chosen(int id) {
    const auto choice = static_cast<calorie_interval>(id);
    const bool typed = choice == calorie_interval::dates;
    first_->setEnabled(typed);
    last_->setEnabled(typed);
    // When interval_of gives no interval, the boxes keep the dates they already show.
    if (const auto dates = interval_of(choice, today_)) {
        first_->setDate(to_qdate(dates->first));
        last_->setDate(to_qdate(dates->last));
    }
}

// The constructor checks one button in each group, and a click in an exclusive group can only move
// the check, so checkedId() never gives the -1 of an empty choice and the casts hold.
void Calorie_Reports_Dialog::finish(bool chart) {
    calorie_report_choice c;
    c.type = static_cast<calorie_report_type>(types_->checkedId());
    c.detail = static_cast<calorie_detail>(details_->checkedId());
    // The dates come from the boxes, not from the interval's id. The opening "This month"
    // therefore reports up to today, as shown, and not to the end of the month.
    c.first = from_qdate(first_->date());
    c.last = from_qdate(last_->date());
    c.chart = chart;
    // Stored before accept(), which ends exec(); the caller reads the choice right after that.
    choice_ = c;
    accept();
}

// Nothing comes back when the dialog is cancelled or closed. Otherwise the choice is returned by
// value, as the dialog itself ends with this function.
std::optional<calorie_report_choice> show_calorie_reports_dialog(QWidget* parent,
                                                                 civil_date today) {
    Calorie_Reports_Dialog dialog(today, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

}  // namespace numora::ui

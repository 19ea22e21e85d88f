// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/ui/es_date_interval_view.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/desktop/ui/date_formats.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// The box's lowest date stands for the empty date, shown as a blank.
const QDate empty_date(100, 1, 1);

// Qt shows the special text when the box holds its minimum date, so the range must start at
// empty_date. The text is one space because Qt treats an empty string as no special text.
QDateEdit* date_box(QWidget* parent, const QString& name) {
    auto* box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setDisplayFormat(date_box_format);
    box->setCalendarPopup(true);
    box->setDateRange(empty_date, QDate(9999, 12, 31));
    box->setSpecialValueText(QStringLiteral(" "));
    return box;
}

// Writes a date into a box; no date becomes empty_date, which the box shows as blank.
void show_date(QDateEdit* box, const std::optional<civil_date>& d) {
    box->setDate(d ? QDate(d->year, d->month, d->day) : empty_date);
}

// The reverse of show_date: empty_date comes back as no date, so an untouched blank box yields
// nullopt.
std::optional<civil_date> shown_date(const QDateEdit* box) {
    const QDate d = box->date();
    if (!d.isValid() || d == empty_date) return std::nullopt;
    return civil_date{d.year(), d.month(), d.day()};
}

}  // namespace

// Keeps a reference to the dialog object, which must outlive the window. The dates are only copied
// into the boxes here; edits reach the dialog object through take_dates.
es_date_interval_view::es_date_interval_view(es_date_interval& dialog, civil_date today,
                                             QWidget* parent)
    : QDialog(parent), dialog_(dialog), today_(today) {
    setObjectName(QStringLiteral("ES_Date_Interval"));
    setWindowTitle(to_qstring(dialog.caption()));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    from_ = date_box(this, QStringLiteral("From"));
    to_ = date_box(this, QStringLiteral("To"));
    show_date(from_, dialog.From);
    show_date(to_, dialog.To);
    from_->installEventFilter(this);
    to_->installEventFilter(this);
    auto* from_label = new QLabel(QStringLiteral("&From"), this);
    // The buddy makes the label's shortcut letter move the focus to the box, which also triggers
    // the filling in of today's date.
    from_label->setBuddy(from_);
    auto* to_label = new QLabel(QStringLiteral("&to"), this);
    to_label->setBuddy(to_);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("CM_Ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CM_Cancel"));
    // The dates are copied before accept, since ES_Date_Interval reads them from the dialog object
    // once exec has returned. "Cancel" skips the copy.
    connect(ok, &QPushButton::clicked, this, [this] {
        take_dates();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* dates = new QHBoxLayout;
    dates->addWidget(from_label);
    dates->addWidget(from_);
    dates->addSpacing(8);
    dates->addWidget(to_label);
    dates->addWidget(to_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* page = new QVBoxLayout(this);
    page->addLayout(dates);
    page->addSpacing(8);
    page->addLayout(buttons);
    // The size hint is taken after the layouts are filled, so the fixed size fits their content.
    setFixedSize(sizeHint());
    // An empty first date stays empty until the user goes into its box.
    (dialog.From ? from_ : to_)->setFocus(Qt::OtherFocusReason);
}

// Entering a blank box puts today's date in it, and the date stays there even if the user types
// nothing. The event is then passed on, so the box still handles its focus as usual.
bool es_date_interval_view::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QDateEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn && box->date() == empty_date) {
        show_date(box, today_);
        box->setSelectedSection(QDateTimeEdit::MonthSection);
    }
    return QDialog::eventFilter(watched, event);
}

void es_date_interval_view::take_dates() {
    dialog_.From = shown_date(from_);
    dialog_.To = shown_date(to_);
}

// The dialog object is declared before the view that refers to it, so the view is destroyed first.
// After "Ok" the result is whatever the dialog object's own Ok returns.
bool ES_Date_Interval(QWidget* parent, std::string_view caption, date_interval_values& dates,
                      civil_date today) {
    es_date_interval dialog(caption, dates, today);
    es_date_interval_view view(dialog, today, parent);
    if (view.exec() != QDialog::Accepted) return false;
    return dialog.Ok(dates);
}

}  // namespace numora::ui

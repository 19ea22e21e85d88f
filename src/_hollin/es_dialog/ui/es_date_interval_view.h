// SPDX-License-Identifier: GPL-3.0-or-later
// The window of ES_Date_Interval: "From" and "to" before two date boxes,
// "Ok" and "Cancel", without minimise and maximise buttons. An empty date
// shows as an empty box; the box takes today's date, to be typed over, when
// the user enters it.
#pragma once

#include <QDialog>
#include <optional>
#include <string_view>

#include "_hollin/es_dialog/es_date_interval.h"

class QDateEdit;
class QPushButton;

namespace numora::ui {

class es_date_interval_view final : public QDialog {
    Q_OBJECT
public:
    es_date_interval_view(es_date_interval& dialog, civil_date today, QWidget* parent = nullptr);

    QDateEdit* from_box() const { return from_; }
    QDateEdit* to_box() const { return to_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take_dates();

    es_date_interval& dialog_;
    civil_date today_;
    QDateEdit* from_;
    QDateEdit* to_;
};

// Shows the dialog modally over the parent. On "Ok" the dates shown go to
// `dates` and the result is true; "Cancel" leaves them and yields false.
bool ES_Date_Interval(QWidget* parent, std::string_view caption, date_interval_values& dates,
                      civil_date today);

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog of the calorie reports (Calorie_Reports_Dialog): the interval,
// the report type and the detail level; "Report" and "Daily chart" hand the
// choice back, "Cancel" nothing. The interval choices set the dates
// (interval_of); only "Dates" lets the user type them.
#pragma once

#include <QDialog>
#include <optional>

#include "calories/calorie_reports.h"

class QButtonGroup;
class QDateEdit;

namespace numora::ui {

class Calorie_Reports_Dialog final : public QDialog {
    Q_OBJECT
public:
    explicit Calorie_Reports_Dialog(civil_date today, QWidget* parent = nullptr);

    // The choice made, once "Report" or "Daily chart" closed the dialog.
    const std::optional<calorie_report_choice>& choice() const { return choice_; }

private:
    void interval_chosen(int id);
    void finish(bool chart);

    civil_date today_;
    QButtonGroup* intervals_;
    QButtonGroup* types_;
    QButtonGroup* details_;
    QDateEdit* first_;
    QDateEdit* last_;
    std::optional<calorie_report_choice> choice_;
};

// Shows the dialog modally; the choice, or nothing on "Cancel".
std::optional<calorie_report_choice> show_calorie_reports_dialog(QWidget* parent, civil_date today);

}  // namespace numora::ui

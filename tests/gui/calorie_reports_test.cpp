// SPDX-License-Identifier: GPL-3.0-or-later
// The calorie reports' windows: the reports dialog's defaults, its date
// boxes that only "Dates" enables, and what "Report", "Daily chart" and
// "Cancel" hand back; ES_Date_Interval's "Ok" and "Cancel"; the daily chart
// as it is drawn.
#include <QButtonGroup>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

#include "_hollin/es_dialog/ui/es_date_interval_view.h"
#include "app/ui/e_calculator_form.h"
#include "calories/ui/calorie_reports_dialog.h"
#include "calories/ui/daily_chart.h"
#include "documents/e_calculator_object.h"
#include "documents/style_table.h"
#include "platform/report/ui/qt_report_printer.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::Calorie_Reports_Dialog;
using numora::ui::es_date_interval_view;

namespace {

// The fixed day the dialogs are given as today. It falls mid-month in a leap year, so "up to
// today" (15 March) differs from the whole month (31 March), and last month ends on 29 February.
const civil_date today{2024, 3, 15};

// Finds a radio button by its object name among all descendants of the dialog. findChild gives
// null when no radio button has that name, so a caller that uses the result at once relies on the
// name being right.
QRadioButton* radio(QWidget* dialog, const char* name) {
    return dialog->findChild<QRadioButton*>(QString::fromLatin1(name));
}

// The same lookup for date boxes, shared by the two dialogs: First_Date and Last_Date in the
// reports dialog, From and To in the interval dialog.
QDateEdit* date_box(QWidget* dialog, const char* name) {
    return dialog->findChild<QDateEdit*>(QString::fromLatin1(name));
}

// Types a date into a date box as the user does, "mm/dd/yyyy": each part
// typed over the part selected in turn.
void type_date(QDateEdit* box, const QString& text) {
    box->setFocus();
    // The loop below reads three parts, so the text needs both slashes: "01/05/2023" gives "01",
    // "05" and "2023".
    const QStringList parts = text.split('/');
    // This order must match the order of the parts in the text, since part i is typed into section
    // i.
    const QDateTimeEdit::Section sections[] = {
        QDateTimeEdit::MonthSection, QDateTimeEdit::DaySection, QDateTimeEdit::YearSection};
    for (int i = 0; i < 3; ++i) {
        box->setSelectedSection(sections[i]);
        QTest::keyClicks(box, parts[i]);
    }
    // Tab follows the last part, as a user would leave the box, so the typing is finished when the
    // caller goes on to the next control.
    QTest::keyClick(box, Qt::Key_Tab);
}

}  // namespace

// Each private slot but initTestCase is one test. Some build a dialog and click in it directly;
// the others call the function that shows it, and for those a handler is registered with
// when_shown beforehand, because the call gives its result only when the dialog has closed. The
// flag that when_shown returns is checked afterwards, so a dialog that did not appear fails the
// test.
class calorie_reports_test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the reporter is in place for all of them.
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void the_dialog_opens_on_this_month_with_its_dates_locked() {
        Calorie_Reports_Dialog dialog(today);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Calorie reports"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
        const QStringList intervals = {"Today",     "Yesterday", "This month", "Last month",
                                       "This year", "Last year", "Dates"};
        // The buttons' object names count from 1 and the list from 0, so index 2, "This month", is
        // interval_3. The comparison with i == 2 checks both that it is chosen and that the other
        // six are not.
        for (int i = 0; i < intervals.size(); ++i) {
            // The temporary byte array lives until the end of the full expression, long enough for
            // radio() to read its characters.
            auto* b = radio(&dialog, QStringLiteral("interval_%1").arg(i + 1).toLatin1());
            QVERIFY(b);
            QCOMPARE(b->text(), intervals[i]);
            QCOMPARE(b->isChecked(), i == 2);
        }
        QCOMPARE(radio(&dialog, "type_1")->text(), QStringLiteral("Calories"));
        QVERIFY(radio(&dialog, "type_1")->isChecked());
        QCOMPARE(radio(&dialog, "type_2")->text(), QStringLiteral("Nutrients"));
        QCOMPARE(radio(&dialog, "detail_1")->text(), QStringLiteral("Detailed"));
        QCOMPARE(radio(&dialog, "detail_2")->text(), QStringLiteral("Daily summary"));
        QVERIFY(radio(&dialog, "detail_2")->isChecked());
        QCOMPARE(radio(&dialog, "detail_3")->text(), QStringLiteral("Summary"));
        // This month, up to today.
        QCOMPARE(date_box(&dialog, "First_Date")->date(), QDate(2024, 3, 1));
        // On opening, the interval ends today, 15 March; clicking "This month" gives the whole
        // month instead, as the next test shows.
        QCOMPARE(date_box(&dialog, "Last_Date")->date(), QDate(2024, 3, 15));
        QVERIFY(!date_box(&dialog, "First_Date")->isEnabled());
        QVERIFY(!date_box(&dialog, "Last_Date")->isEnabled());
        // The dash between the date boxes is looked up by its text, so every label is searched and
        // one match is enough.
        bool dash = false;
        for (auto* l : dialog.findChildren<QLabel*>()) dash = dash || l->text() == "-";
        QVERIFY(dash);
        for (const char* b : {"CM_Report", "CM_Chart", "CM_Cancel"})
            QVERIFY(dialog.findChild<QPushButton*>(QString::fromLatin1(b)));
        QCOMPARE(dialog.findChild<QPushButton*>("CM_Chart")->text(), QStringLiteral("Daily chart"));
    }

    void picking_intervals_sets_the_dates_and_only_dates_unlocks_them() {
        Calorie_Reports_Dialog dialog(today);
        dialog.show();
        QTest::mouseClick(radio(&dialog, "interval_4"), Qt::LeftButton);  // Last month
        QCOMPARE(date_box(&dialog, "First_Date")->date(), QDate(2024, 2, 1));
        // February 2024 has 29 days, so a fixed month length of 28 or 30 would fail here.
        QCOMPARE(date_box(&dialog, "Last_Date")->date(), QDate(2024, 2, 29));
        QVERIFY(!date_box(&dialog, "First_Date")->isEnabled());
        QTest::mouseClick(radio(&dialog, "interval_3"), Qt::LeftButton);  // This month
        // A click on "This month" sets the last day of the month, 31 March, and not today as when
        // the dialog opens.
        QCOMPARE(date_box(&dialog, "Last_Date")->date(), QDate(2024, 3, 31));
        QTest::mouseClick(radio(&dialog, "interval_7"), Qt::LeftButton);  // Dates
        QVERIFY(date_box(&dialog, "First_Date")->isEnabled());
        QVERIFY(date_box(&dialog, "Last_Date")->isEnabled());
        // The dates stay as they were until the user types others.
        QCOMPARE(date_box(&dialog, "First_Date")->date(), QDate(2024, 3, 1));
        QTest::mouseClick(radio(&dialog, "interval_1"), Qt::LeftButton);  // Today
        // Leaving "Dates" for a fixed interval writes that interval's dates over the old ones and
        // locks the boxes again.
        QCOMPARE(date_box(&dialog, "First_Date")->date(), QDate(2024, 3, 15));
        QVERIFY(!date_box(&dialog, "Last_Date")->isEnabled());
    }

    void report_hands_back_the_typed_dates_and_the_kinds() {
        // The handler has to be registered before the dialog is shown: show_calorie_reports_dialog
        // does not return until the dialog closes, so the clicks must come from within that call.
        auto seen = testing::when_shown<Calorie_Reports_Dialog>(this, [](QDialog& d) {
            // "Dates" is clicked first because the date boxes are disabled under the other
            // intervals, and a disabled box takes no typing.
            QTest::mouseClick(radio(&d, "interval_7"), Qt::LeftButton);
            type_date(date_box(&d, "First_Date"), "01/05/2023");
            type_date(date_box(&d, "Last_Date"), "02/20/2023");
            QTest::mouseClick(radio(&d, "type_2"), Qt::LeftButton);
            QTest::mouseClick(radio(&d, "detail_1"), Qt::LeftButton);
            testing::click(&d, "CM_Report");
        });
        const auto choice = ui::show_calorie_reports_dialog(nullptr, today);
        QVERIFY(*seen);
        // The choice is empty after a cancel, so it is checked before the lines below look into
        // it.
        QVERIFY(choice);
        QCOMPARE(choice->type, calorie_report_type::nutrients);
        QCOMPARE(choice->detail, calorie_detail::detailed);
        QVERIFY(choice->first == (civil_date{2023, 1, 5}));
        QVERIFY(choice->last == (civil_date{2023, 2, 20}));
        // "Report" and "Daily chart" return the same kind of choice, and this flag tells them
        // apart.
        QVERIFY(!choice->chart);
    }

    void daily_chart_sets_the_chart_flag_and_cancel_hands_back_nothing() {
        // Nothing but the chart button is clicked, so the choice must carry the dialog's defaults:
        // calories, daily summary, 1 to 15 March.
        auto seen = testing::when_shown<Calorie_Reports_Dialog>(
            this, [](QDialog& d) { testing::click(&d, "CM_Chart"); });
        auto choice = ui::show_calorie_reports_dialog(nullptr, today);
        QVERIFY(*seen);
        QVERIFY(choice);
        QVERIFY(choice->chart);
        QCOMPARE(choice->type, calorie_report_type::calories);
        QCOMPARE(choice->detail, calorie_detail::daily_summary);
        QVERIFY(choice->first == (civil_date{2024, 3, 1}));
        QVERIFY(choice->last == today);

        // Each showing gets a handler and a flag of its own, so a flag set by an earlier dialog
        // cannot satisfy the check for this one.
        seen = testing::when_shown<Calorie_Reports_Dialog>(
            this, [](QDialog& d) { testing::click(&d, "CM_Cancel"); });
        choice = ui::show_calorie_reports_dialog(nullptr, today);
        QVERIFY(*seen);
        QVERIFY(!choice);
        // Escape is Cancel too.
        seen = testing::when_shown<Calorie_Reports_Dialog>(
            this, [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        QVERIFY(!ui::show_calorie_reports_dialog(nullptr, today));
        QVERIFY(*seen);
    }

    void date_interval_ok_hands_back_both_dates() {
        // Neither date is given, which makes the dialog fill in its own: an empty From and today
        // in To.
        date_interval_values dates{std::nullopt, std::nullopt};
        auto seen = testing::when_shown<es_date_interval_view>(this, [](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Calorie calculation dates"));
            QVERIFY(!(d.windowFlags() & Qt::WindowMaximizeButtonHint));
            // No first date offered: the empty date; no last one: today.
            QCOMPARE(date_box(&d, "From")->text().trimmed(), QString());
            QCOMPARE(date_box(&d, "To")->date(), QDate(2024, 3, 15));
            // Just From is typed; To keeps the offered 15 March, which must come back as if the
            // user had entered it.
            type_date(date_box(&d, "From"), "03/01/2024");
            testing::click(&d, "CM_Ok");
        });
        // The return value tells "Ok" from "Cancel"; the dates themselves come back through the
        // dates argument.
        QVERIFY(ui::ES_Date_Interval(nullptr, "Calorie calculation dates", dates, today));
        QVERIFY(*seen);
        QVERIFY(dates.first == (civil_date{2024, 3, 1}));
        QVERIFY(dates.last == today);
    }

    void date_interval_cancel_leaves_the_dates() {
        date_interval_values dates{civil_date{2024, 3, 1}, civil_date{2024, 3, 9}};
        auto seen = testing::when_shown<es_date_interval_view>(this, [](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Date interval"));
            QCOMPARE(date_box(&d, "From")->date(), QDate(2024, 3, 1));
            QCOMPARE(date_box(&d, "To")->date(), QDate(2024, 3, 9));
            // The date is changed before the cancel so that the checks after the call can show
            // that 31 December did not reach the caller's values.
            type_date(date_box(&d, "To"), "12/31/2024");
            testing::click(&d, "CM_Cancel");
        });
        QVERIFY(!ui::ES_Date_Interval(nullptr, "", dates, today));
        QVERIFY(*seen);
        QVERIFY(dates.first == (civil_date{2024, 3, 1}));
        QVERIFY(dates.last == (civil_date{2024, 3, 9}));
    }

    void the_chart_stacks_meals_in_their_colours() {
        // Each day lists its amounts in the order of the meals, followed by the day's total: 400 +
        // 600 = 1000 and 500 + 0 = 500. The mean is (1000 + 500) / 2 = 750.
        daily_chart_data chart;
        chart.title = "Calories per day";
        chart.meals = {"Breakfast", "Dinner"};
        chart.days = {{civil_date{2024, 3, 1}, {400, 600}, 1000},
                      {civil_date{2024, 3, 2}, {500, 0}, 500}};
        chart.daily_mean = 750;
        QImage page(800, 1000, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before the chart is drawn and its
        // colours counted.
        page.fill(Qt::white);
        {
            // The braces end the painter before the pixels are read, so that the drawing is
            // finished by then.
            QPainter p(&page);
            ui::paint_report_picture(chart, p, QRectF(0, 0, 800, 1000));
        }
        // Counts the pixels of exactly this colour over the full height, from x_from up to but not
        // including x_to. Pixels blended with the background at an edge do not match, so the
        // checks below use thresholds instead of exact areas.
        auto count = [&](const QColor& c, int x_from, int x_to) {
            int n = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = x_from; x < x_to; ++x) n += page.pixelColor(x, y) == c;
            return n;
        };
        // Both meals on the first day's bar (left half), only breakfast on
        // the second one's (right half).
        const QColor breakfast = ui::meal_color(0);
        // The index is the meal's position in chart.meals: 0 is Breakfast and 1 is Dinner.
        const QColor dinner = ui::meal_color(1);
        // The two ranges leave out the strip from 420 to 460, between the bars of the two days.
        QVERIFY(count(breakfast, 100, 420) > 1000);
        QVERIFY(count(dinner, 100, 420) > 1000);
        QVERIFY(count(breakfast, 460, 800) > 1000);
        QVERIFY(count(dinner, 460, 800) < 50);  // the legend's swatch only
    }

    // The main window in the calorie layout: Ctrl+P opens the reports
    // dialog, and its report reaches the window's print preview.
    void print_in_the_calorie_layout_previews_the_chosen_report() {
        // The fixture is declared before the window, so it is destroyed after it; the window works
        // on the fixture's context.
        testing::document_fixture fx;
        ui::e_calculator_form window(fx.context());
        QVERIFY(window.Start(std::nullopt));
        window.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // Qt matches a shortcut against the active window, so Ctrl+P is sent only once the
        // activation has arrived.
        QTRY_VERIFY(window.isActiveWindow());
        QStringList previewed;
        window.report_printer().set_printers_for_testing(true);
        // The document meant for the preview goes to this callback, and its plain text is kept for
        // the checks below.
        window.report_printer().set_preview_for_testing(
            [&](QTextDocument& d) { previewed << d.toPlainText(); });
        // The calorie layout is chosen before the key is pressed, as Ctrl+P here has to lead to
        // the calorie reports.
        window.document().choose_style(calorie_style);
        auto seen = testing::when_shown<Calorie_Reports_Dialog>(this, [](QDialog& d) {
            QTest::mouseClick(radio(&d, "detail_3"), Qt::LeftButton);
            testing::click(&d, "CM_Report");
        });
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        // Both results are waited for with the event loop running, since they need not be there
        // when the key press returns.
        QTRY_VERIFY(*seen);
        QTRY_COMPARE(previewed.size(), 1);
        // The fixture's clock shows 15 March 2024; nothing is stored.
        QVERIFY2(previewed[0].contains("Calories in summary from 2024/03/01 to 2024/03/15"),
                 qPrintable(previewed[0]));
        QVERIFY(previewed[0].contains(
            "No calorie calculations are saved from 2024/03/01 to 2024/03/15."));
        // That nothing is stored is said in the report itself, so the user gets no message
        // besides.
        QVERIFY(fx.prompter().messages().empty());
    }

    void the_export_command_asks_for_the_dates_and_opens_the_workbook() {
        testing::document_fixture fx;
        ui::e_calculator_form window(fx.context());
        QVERIFY(window.Start(std::nullopt));
        window.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto seen = testing::when_shown<es_date_interval_view>(this, [](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Calorie calculation dates"));
            // Unlike a call without dates, the command offers both: the first of the fixture's
            // month and its today.
            QCOMPARE(date_box(&d, "From")->date(), QDate(2024, 3, 1));
            QCOMPARE(date_box(&d, "To")->date(), QDate(2024, 3, 15));
            testing::click(&d, "CM_Ok");
        });
        window.document().Menu_Selected("EATEN_EXPORT_EXCEL");
        // No waiting is needed here: the command is called directly and has dealt with the dialog
        // when it returns.
        QVERIFY(*seen);
        QCOMPARE(fx.launcher().opened.size(), std::size_t(1));
        // Just the file's name is compared, because its folder depends on the fixture.
        QVERIFY(fx.launcher().opened[0].ends_with("/Calories.xlsx"));
        QVERIFY(fx.prompter().messages().empty());
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(calorie_reports_test)
#include "calorie_reports_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Widgets that show a date through QDate show the same text as the core
// writes for it.
#include "platform/desktop/ui/date_formats.h"

#include <QDate>
#include <QtTest>

#include "platform/desktop/ui/qt_text.h"
#include "platform/evaluator/civil_date.h"

using namespace numora;

// Each date is written once by Qt and once by the core, and the two texts must be equal.
class date_formats_test : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with the test of the same name without "_data" and runs that test once
    // for each row.
    void qt_formats_write_the_cores_texts_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("two digits") << 2024 << 11 << 30;
        QTest::newRow("one digit month and day") << 2024 << 3 << 1;
        QTest::newRow("first year") << 1 << 1 << 1;
        QTest::newRow("last day") << 9999 << 12 << 31;
    }
    void qt_formats_write_the_cores_texts() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        const civil_date d{year, month, day};
        const QDate q(year, month, day);
        QCOMPARE(q.toString(ui::display_date_format), ui::to_qstring(display_date_text(d)));
        QCOMPARE(q.toString(ui::date_box_format), ui::to_qstring(date_box_text(d)));
        // Reading the core's text back with Qt's format must give the same day, so the format
        // serves for parsing as well.
        QCOMPARE(QDate::fromString(ui::to_qstring(display_date_text(d)), ui::display_date_format),
                 q);
    }
};

// QDate needs no window system, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(date_formats_test)
#include "date_formats_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's export to the spreadsheet program, read back from the
// workbook it writes: cells, captions, fonts and widths.
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QtTest>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_objects/es_form_data.h"
#include "_hollin/es_objects/es_grid.h"
#include "_hollin/es_objects/es_grid_export.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/ui/qt_text.h"
#include "platform/office/xlsx_workbook.h"
#include "support/grid_tables.h"
#include "support/gui_test.h"
#include "support/xlsx_reader.h"

using namespace numora;

namespace {

struct fixture {
    fixture()
        : launcher(t.working_folder() / "desktop.log"), ctx{t.prompter, t.registry, clk,
                                                            launcher,   {},         nullptr} {
        if (!form.Use("sample")) qFatal("sample does not open");
        grid.set_columns("sample", "IDENT");
        view.set_grid(grid);
        view.resize(900, 300);
    }
    QString workbook() const {
        return ui::to_qstring((t.working_folder() / excel_export_file_name).string());
    }
    QString desktop_log() const {
        QFile f(ui::to_qstring((t.working_folder() / "desktop.log").string()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    testing::grid_tables t;
    fixed_clock clk{civil_date{2026, 3, 1}};
    logging_launcher launcher;
    app_context ctx;
    es_form_data form{t.session};
    es_grid grid{form};
    ui::es_grid_view view{&ctx};
};

}  // namespace

class grid_export_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void the_workbook_holds_the_captions_cells_fonts_and_widths() {
        fixture f;
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.t.prompter.answer_yes();
        QVERIFY(f.view.load_in_excel("Calculations", "Household", "Numora"));
        QCOMPARE(f.t.prompter.lines(),
                 (std::vector<std::string>{"?\tLoad data in Excel ?", "\tData loading"}));
        QCOMPARE(f.desktop_log(), QStringLiteral("file ") + f.workbook() + QStringLiteral("\n"));

        const auto sheet = testing::read_xlsx(f.workbook());
        QVERIFY(sheet);
        // From the top: the third caption, the second, the first, each
        // followed by an empty row, then the header row.
        QCOMPARE(sheet->text("A1"), QStringLiteral("Numora"));
        QCOMPARE(sheet->text("A3"), QStringLiteral("Household"));
        QCOMPARE(sheet->text("A5"), QStringLiteral("Calculations"));
        for (const char* ref : {"A1", "A3", "A5"}) QVERIFY(sheet->at(ref)->bold);
        for (const char* ref : {"A2", "A4", "A6", "B1"}) QVERIFY(!sheet->at(ref));

        const QStringList header = {"Code",  "Name of it",  "Group",        "AMOUNT",
                                    "Done",  "Day",         "Year. Day",    "Month. Day",
                                    "STAMP", "Year. STAMP", "Month. STAMP", "NOTE"};
        for (int c = 0; c < header.size(); ++c) {
            const QString ref = QChar('A' + c) + QStringLiteral("7");
            const testing::xlsx_cell* cell = sheet->at(ref);
            QVERIFY2(cell, qPrintable(ref));
            QCOMPARE(cell->value, header[c]);
            QVERIFY(cell->bold);
            // As large as the records below it.
            QCOMPARE(cell->font_size, sheet->at("B8")->font_size);
            QVERIFY(cell->font_size >= 10);
        }

        // The first record.
        QCOMPARE(sheet->text("A8"), QStringLiteral("1"));
        QCOMPARE(sheet->at("A8")->type, QStringLiteral("s"));  // a code stays a text
        QCOMPARE(sheet->text("B8"), QStringLiteral("Beta"));
        QCOMPARE(sheet->text("C8"), QStringLiteral("2 Pears"));
        QCOMPARE(sheet->text("D8").toDouble(), 12.5);
        QCOMPARE(sheet->at("E8")->type, QStringLiteral("b"));
        QCOMPARE(sheet->text("E8"), QStringLiteral("1"));
        // 5 March 2024 is day 45356 of the spreadsheet's calendar.
        QCOMPARE(sheet->text("F8").toDouble(), 45356.0);
        QCOMPARE(sheet->at("F8")->number_format, QStringLiteral("yyyy/mm/dd"));
        QCOMPARE(sheet->text("G8"), QStringLiteral("2024"));
        QCOMPARE(sheet->text("H8"), QStringLiteral("3"));
        QVERIFY(qAbs(sheet->text("I8").toDouble() -
                     (45356.0 + (10 * 3600 + 20 * 60 + 30) / 86400.0)) < 1e-6);
        // The third record: a text that begins with "=" is no formula.
        QCOMPARE(sheet->text("L10"), QStringLiteral("=1+1"));
        QCOMPARE(sheet->at("L10")->type, QStringLiteral("s"));
        QVERIFY(!sheet->at("L10")->formula);
        // The second record has no date: its three cells stay empty.
        QVERIFY(!sheet->at("F9") && !sheet->at("G9") && !sheet->at("H9"));

        // Every column is wide enough for its caption and its values, the
        // dates for yyyy/mm/dd (a narrower one shows "####"), whatever width
        // the grid gave it; a short one stays narrow.
        const QMap<int, double> at_least = {{1, 4},  {2, 10}, {3, 7},  {4, 6},  {5, 4},
                                            {6, 10}, {7, 9},  {8, 10}, {9, 19}, {12, 10}};
        for (auto it = at_least.begin(); it != at_least.end(); ++it)
            QVERIFY2(sheet->widths.value(it.key()) >= it.value(),
                     qPrintable(QStringLiteral("column %1: %2")
                                    .arg(it.key())
                                    .arg(sheet->widths.value(it.key()))));
        QVERIFY(sheet->widths.value(5) < 10);
    }

    // A text that is no UTF-8 (from a data file another program wrote)
    // would make the shared strings a part that a spreadsheet calls damaged.
    void texts_that_are_no_utf8_or_hold_control_characters_leave_the_workbook_whole() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::filesystem::path file = ui::to_std_string(dir.filePath("texts.xlsx"));
        office::worksheet sheet;
        sheet.at(0, 0) = office::cell::of_text("bad\xFFutf8");
        sheet.at(1, 0) = office::cell::of_text("cut \xE2\x82");
        sheet.at(2, 0) = office::cell::of_text("\x1B[31mred\x07");
        sheet.at(3, 0) = office::cell::of_text("after");
        QCOMPARE(QString::fromStdString(office::write_xlsx(sheet, file)), QString());

        const auto back = testing::read_xlsx(ui::to_qstring(file.string()));
        QVERIFY(back);
        QCOMPARE(back->text("A1"), QStringLiteral("bad\uFFFDutf8"));
        QCOMPARE(back->text("A2"), QStringLiteral("cut \uFFFD\uFFFD"));
        // Control characters are written in the workbook's own escapes.
        QCOMPARE(back->text("A3"), QStringLiteral("_x001B_[31mred_x0007_"));
        QCOMPARE(back->text("A4"), QStringLiteral("after"));
    }

    void no_exports_nothing() {
        fixture f;
        f.t.prompter.answer_no();
        QVERIFY(!f.view.load_in_excel());
        QVERIFY(!QFile::exists(f.workbook()));
        QVERIFY(f.desktop_log().isEmpty());
    }

    // Esc during a long export asks "Cancel process ?"; Yes stops it, and the
    // records collected so far are opened.
    void esc_stops_a_long_export_with_the_records_so_far() {
        fixture f;
        {
            auto tx = f.t.db().begin_immediate();
            QVERIFY(tx);
            for (int i = 0; i < 300; ++i)
                f.t.add("sample", {{"IDENT", value::of_text("N" + std::to_string(i))},
                                   {"NAME", value::of_text("More " + std::to_string(i))}});
            QVERIFY(tx->commit());
        }
        f.grid.refresh();
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.t.prompter.answer_yes();  // Cancel process ?
        // The key waits in the queue until the loop lets the window system in.
        QCoreApplication::postEvent(
            &f.view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(f.view.load_in_excel({}, {}, {}, true));
        QCOMPARE(f.t.prompter.lines(),
                 (std::vector<std::string>{"Data loading\t3", "Confirm !\tCancel process ?"}));
        const auto sheet = testing::read_xlsx(f.workbook());
        QVERIFY(sheet);
        // The header and the records before the question.
        QVERIFY(sheet->at("B100"));
        QVERIFY(!sheet->at("B200"));
        QVERIFY(f.view.updatesEnabled() && f.view.window()->updatesEnabled());
    }
};

QTEST_MAIN(grid_export_test)
#include "grid_export_test.moc"

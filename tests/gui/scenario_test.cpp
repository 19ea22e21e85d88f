// SPDX-License-Identifier: GPL-3.0-or-later
// From start to end, as a person uses the program the first time: a fresh
// working folder; the first start runs the setup and opens the main window;
// at the next start a calculation is typed, saved with its
// properties, a new one is started, the first is opened again with its lines
// and properties, and deleted.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_grid_model.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "app/ui/e_calculator_form.h"
#include "app/ui/numora_desktop.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/e_calc_explorer_view.h"
#include "documents/ui/e_calc_properties_view.h"
#include "platform/desktop/clock.h"
#include "sheet/ui/e_calculator_items_buttons.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calculator_form;

namespace {

QWidget* focused() {
    return QApplication::focusWidget();
}

}  // namespace

class scenario_test : public QObject {
    Q_OBJECT

    // One start of the program: its own program-wide values, as a new
    // process would have, on the same folders.
    struct run {
        testing::scripted_prompter prompter;
        program_registry registry;
        fixed_clock clock{civil_date{2024, 6, 3}};
        testing::recording_launcher desktop;
        app_context context{prompter, registry, clock, desktop,
                            std::filesystem::path(NUMORA_BIN_DIR)};
        ui::numora_desktop program{context};

        startup_outcome start(std::function<void(e_calculator_form&)> body = {}) {
            program.event_loop = [this, body] {
                if (body) body(*program.window());
            };
            return program.run({}, NUMORA_BIN_DIR);
        }
    };

    // Types into the cell that is open for typing, then Enter.
    static void type_line(const QString& text) {
        QTRY_VERIFY(qobject_cast<QLineEdit*>(focused()));
        QTest::keyClicks(focused(), text);
        QTest::keyClick(focused(), Qt::Key_Return);
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void a_first_calculation_from_start_to_end() {
        testing::temp_folders folders;
        const std::filesystem::path working =
            std::filesystem::path(folders.root().toStdString()) / "Numora2";

        {
            // The first start sets up and opens the window at once.
            run first;
            bool shown = false;
            QCOMPARE(first.start([&](e_calculator_form& w) {
                shown = QTest::qWaitForWindowExposed(&w);
                QVERIFY(std::filesystem::exists(working / "Setup.Ok"));
            }),
                     startup_outcome::ran);
            QVERIFY(shown);
            QVERIFY(first.registry.logical_or("setupok", false));
        }

        run second;
        bool body_ran = false;
        const startup_outcome outcome = second.start([&](e_calculator_form& w) {
            body_ran = true;
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(w.windowTitle(), QStringLiteral("Numora. Calculation"));
            e_calculator_object& doc = w.document();
            QCOMPARE(doc.Calculation.size(), std::size_t(2));
            QCOMPARE(second.registry.find("___ES_Version")->text, std::string("2.0"));

            // The expression cell of the first line is open for typing.
            QTableView& grid = w.sheet_view()->grid();
            QTRY_VERIFY(grid.hasFocus() || grid.isAncestorOf(focused()));
            QCOMPARE(grid.currentIndex().row(), 1);
            QCOMPARE(grid.currentIndex().column(), int(sheet_column::expression));
            type_line(QStringLiteral("120*4"));
            type_line(QStringLiteral("a*0.19"));
            type_line(QStringLiteral("A+B"));
            QTRY_COMPARE(doc.Calculation.size(), std::size_t(5));
            QCOMPARE(doc.Calculation.line(2).EXPRESSION, std::string("A*0.19"));
            QCOMPARE(doc.Calculation.line(3).RESULT, 571.2);
            QVERIFY(doc.Modified);

            auto* name = w.findChild<QLineEdit*>(QStringLiteral("Name_"));
            QTest::mouseClick(name, Qt::LeftButton);
            QTRY_VERIFY(name->hasFocus());
            QTest::keyClicks(name, QStringLiteral("Rent"));

            auto stored = testing::when_shown<ui::e_calc_properties_view>(
                &w, [](ui::e_calc_properties_view& d) {
                    auto* report = d.findChild<QRadioButton*>(QStringLiteral("Plan_Report2"));
                    QTest::mouseClick(report, Qt::LeftButton, {}, QPoint(5, report->height() / 2));
                    auto* code = d.findChild<QLineEdit*>(QStringLiteral("Code"));
                    QTest::mouseClick(code, Qt::LeftButton);
                    QTest::keyClicks(code, QStringLiteral("7"));
                    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("CM_Save")),
                                      Qt::LeftButton);
                });
            QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("CM_Save")), Qt::LeftButton);
            QVERIFY(*stored);
            QVERIFY(!doc.Modified);
            const std::string first_ident = doc.Calculation.Ident();

            // A new calculation: nothing to ask, the properties carry over.
            QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("CM_New")), Qt::LeftButton);
            QVERIFY(doc.Calculation.Ident() != first_ident);
            QCOMPARE(name->text(), QString());
            QCOMPARE(doc.Calculation.size(), std::size_t(2));
            QCOMPARE(doc.Properties_Object()->Plan_Report.Value, 2);
            doc.Properties_Object()->choose_plan(3);  // changed in the dialog of the new one
            doc.Modified = false;

            // Open: the explorer of calculations, on the folder of the first
            // theme; "Open document" loads the calculation in it.
            QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("CM_Open")), Qt::LeftButton);
            auto* explorer = w.findChild<ui::e_calc_explorer_view*>();
            QVERIFY(explorer);
            QTRY_VERIFY(explorer->isVisible());
            QCOMPARE(explorer->windowTitle(), QStringLiteral("Numora. Calculations"));
            QCOMPARE(explorer->calc().Explorer().Folder().row_count(), std::size_t(1));
            QTest::mouseClick(explorer->findChild<QToolButton*>(QStringLiteral("CM_Modify")),
                              Qt::LeftButton);
            QTRY_VERIFY(!explorer->isVisible());
            QCOMPARE(doc.Calculation.Ident(), first_ident);
            QCOMPARE(name->text(), QStringLiteral("Rent"));
            QCOMPARE(doc.Calculation.size(), std::size_t(5));
            QCOMPARE(doc.Calculation.line(1).EXPRESSION, std::string("120*4"));
            QCOMPARE(doc.Calculation.line(1).RESULT, 480.0);
            QCOMPARE(doc.Calculation.line(3).EXPRESSION, std::string("A+B"));
            QCOMPARE(doc.Properties_Object()->Plan_Report.Value, 2);
            QCOMPARE(doc.Properties_Object()->Code.Value, std::string("         7"));
            QCOMPARE(*doc.Properties_Object()->Date, (civil_date{2024, 6, 3}));
            QVERIFY(!doc.Modified);
            QVERIFY(!doc.ThisIs_Blank);
            QVERIFY(!name->isEnabled());

            // Delete, after its question; a new calculation is shown.
            second.prompter.answer_yes();
            w.findChild<QAction*>(QStringLiteral("DELETE"))->trigger();
            QVERIFY(doc.ThisIs_Blank);
            QVERIFY(doc.Calculation.Ident() != first_ident);
            w.close();
            QVERIFY(!w.isVisible());
        });
        QVERIFY(body_ran);
        QCOMPARE(outcome, startup_outcome::ran);
        QVERIFY(std::filesystem::exists(working / "Numora_Settings.est"));
        QCOMPARE(second.prompter.lines(),
                 std::vector<std::string>{"Confirm !\tDelete a current document ?"});

        // What is left in the tables: nothing of the deleted calculation.
        {
            program_registry registry;
            registry.set_text("HOLLINSET_Path", (working / "DATA").string() + "/");
            auto db = tablestore::database::open(working / "DATA" / "numora.db");
            QVERIFY(db);
            QCOMPARE(db.value().count("numora_headers").value(), std::int64_t(0));
            QCOMPARE(db.value().count("numora_items").value(), std::int64_t(0));
        }
    }
};

QTEST_MAIN(scenario_test)
#include "scenario_test.moc"

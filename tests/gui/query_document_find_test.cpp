// SPDX-License-Identifier: GPL-3.0-or-later
// "Find..." of the main window: the query window over the saved
// calculations, its choice loaded into the calculation document, with the
// unsaved-changes question first, and the window kept for the next Find.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_dialog/ui/e_filter_condition_view.h"
#include "_hollin/es_dialog/ui/e_filter_scroll_container_view.h"
#include "_hollin/es_dialog/ui/e_query_form_view.h"
#include "_hollin/es_dialog/ui/e_query_view.h"
#include "_hollin/es_extended_objects/ui/e_get_substr_view.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "app/ui/e_calculator_form.h"
#include "documents/document_storage.h"
#include "documents/e_calculator_object.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_text.h"
#include "support/document_fixture.h"
#include "support/document_headers.h"
#include "support/gui_test.h"

using namespace numora;

namespace {

// Checks the way from the main window's "CM_Find" button through the query window into the
// calculation document. Calculations are first stored through a sheet and its header, then the
// main window is started on the same fixture and the button is clicked. Handlers registered with
// when_shown before each click operate the query window, and the flags they return tell whether
// they ran. The window and the fixture are members shared by the slots, and cleanup releases them
// in a fixed order.
void search_name(ui::e_query_form_view& q, const QString& part) {
    auto* name = static_cast<ui::e_filter_substr_view*>(q.view()->Where()->condition("NAME"));
    QVERIFY(name);
    // A click toggles, so a condition that is already ticked, as in a window opened again, must
    // not be clicked.
    if (!name->Code_Label()->isChecked())
        QTest::mouseClick(name->Code_Label(), Qt::LeftButton, {}, QPoint(6, 8));
    QTRY_VERIFY(name->Code_Label()->isChecked());
    auto* box = name->Control()->text_box();
    box->setFocus(Qt::MouseFocusReason);
    // Replaces the text of an earlier search instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, part);
    QTest::mouseClick(q.view()->button("CM_Select"), Qt::LeftButton);
}

}  // namespace

class query_document_find_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    // Declared after fx and so destroyed before it, since the window works with the context that
    // the fixture provides.
    std::unique_ptr<ui::e_calculator_form> window;

    // A calculation stored as the program stores it.
    std::string store(const char* name, const char* text) {
        e_calculator_items sheet(fx->prompter(), fx->registry(), fx->time());
        sheet.set_table_access(&fx->form());
        // The lines are parsed and calculated before saving, so the records hold results and not
        // just expressions.
        sheet.assign_lines(parse_sheet_text(text).lines);
        sheet.calc_line();
        const std::string ident = new_identifier();
        // An empty identifier tells the caller that saving failed.
        if (!save_with_header(sheet, "numora_headers", testing::header_of(ident, name))) return {};
        return ident;
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    // Runs after each test, also after a failed one. The window goes first because it still uses
    // the fixture.
    void cleanup() {
        window.reset();
        fx.reset();
    }

    void ok_loads_the_chosen_calculation_after_asking_about_changes() {
        fx = std::make_unique<testing::document_fixture>();
        const std::string rent = store("Rent 2024", "Rent\nA = 700\nB = A*12\n");
        // A second calculation whose name lacks "rent", so that the single row expected below
        // shows that the search really filters.
        QVERIFY(!store("Car", "Fuel\nC = 40\n").empty());
        window = std::make_unique<ui::e_calculator_form>(fx->context());
        QVERIFY(window->Start(std::nullopt));
        window->resize(760, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* find = window->findChild<QToolButton*>(QStringLiteral("CM_Find"));
        QVERIFY(find);
        QVERIFY(find->isVisible());

        // Changes in the document: the choice asks about them first.
        window->document().Set_Modified();
        // Queued before the click, because the question comes while the choice is being handled.
        // "No" drops the changes and lets the load go on.
        fx->prompter().answer_next(answer::no);
        // Registered before the click that opens the window; the value behind the returned pointer
        // turns true once the handler has run.
        auto seen =
            testing::when_shown<ui::e_query_form_view>(window.get(), [](ui::e_query_form_view& q) {
                QCOMPARE(q.windowTitle(), QStringLiteral("Query"));
                search_name(q, QStringLiteral("rent"));
                QCOMPARE(q.view()->grid_view()->model()->rowCount(), 1);
                q.grab().save(QStringLiteral("/tmp/query_find.png"));
                QTest::mouseClick(q.view()->button("CM_Ok"), Qt::LeftButton);
            });
        QTest::mouseClick(find, Qt::LeftButton);
        QTRY_VERIFY(*seen);
        // The stored text has three lines: Rent, A = 700 and B = A*12. Lines count from 0, so
        // line(1) is A with the result 700.
        QTRY_COMPARE(window->document().Calculation.size(), 3u);
        QCOMPARE(window->document().Calculation.line(1).RESULT, 700.0);
        QVERIFY(!window->document().Modified);
        QVERIFY(!window->document().ThisIs_Blank);
        const auto& messages = fx->prompter().messages();
        // The search may leave messages of its own, so the question is looked for anywhere in the
        // list and not at a fixed place.
        QVERIFY(std::any_of(messages.begin(), messages.end(),
                            [](const auto& m) { return m.text == "Save changes ?"; }));

        // The same window comes back with its conditions; "Close" loads nothing.
        auto again =
            testing::when_shown<ui::e_query_form_view>(window.get(), [](ui::e_query_form_view& q) {
                auto* name = q.view()->Where()->condition("NAME");
                QVERIFY(name->Code_Label()->isChecked());
                QTest::mouseClick(q.view()->button("CM_Close"), Qt::LeftButton);
            });
        QTest::mouseClick(find, Qt::LeftButton);
        QTRY_VERIFY(*again);
        // Still the three lines loaded before, so closing the window left the document as it was.
        QCOMPARE(window->document().Calculation.size(), 3u);
        (void)rent;
    }
};

// Provides main() with a QApplication; the .moc include below it brings in the meta-object code
// for the class defined in this .cpp file.
QTEST_MAIN(query_document_find_test)
#include "query_document_find_test.moc"

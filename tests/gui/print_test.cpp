// SPDX-License-Identifier: GPL-3.0-or-later
// Printing from the main window: the print menu of Ctrl+P and of the
// document's print button, the chosen form in the print preview, and on a
// desktop without a printer the warning and a PDF file written and opened.
// The preview is caught through the printer's seam instead of being shown.
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/e_calculator_object_view.h"
#include "platform/report/ui/qt_report_printer.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calculator_form;

// Drives printing from the main window with real key presses and clicks. A test calls start(),
// which builds the window over a fresh fixture, fills a small sheet and sends previews into
// previewed, then arms a handler for the print menu and only then opens that menu. The outcome is
// read from three places: previewed, the fixture's prompter messages and the files its launcher
// was asked to open. Handlers and answers have to be in place before the key press, because the
// menu and dialogs appear in response to it.
class print_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    // Declared after fx so that it is destroyed first: the window is built on the context that fx
    // supplies.
    std::unique_ptr<e_calculator_form> window;
    QStringList previewed;  // the plain text of every document previewed

    e_calculator_object& doc() { return window->document(); }
    QTableView& grid() { return window->sheet_view()->grid(); }
    bool keyboard_in_sheet() {
        QWidget* f = QApplication::focusWidget();
        // An open cell editor is a child of the grid's viewport, so the keyboard counts as in the
        // sheet both when the grid itself has it and when a cell is being edited.
        return f == &grid() || (f && f->parentWidget() == grid().viewport());
    }

    QByteArray where_the_keyboard_is() {
        QWidget* f = QApplication::focusWidget();
        return QByteArray("focus ") + (f ? f->metaObject()->className() : "none") + " " +
               (f ? f->objectName().toUtf8() : QByteArray()) + ", active " +
               (QApplication::activeWindow()
                    ? QApplication::activeWindow()->metaObject()->className()
                    : "none") +
               ", popup " + (QApplication::activePopupWidget() ? "yes" : "no");
    }
    // The keyboard is back in the sheet once the window is active again:
    // the offscreen desktop does not always give the activation back by
    // itself when a pop-up or a dialog over the window has gone.
    void expect_keyboard_in_sheet() {
        window->activateWindow();
        QTRY_VERIFY2(keyboard_in_sheet(), where_the_keyboard_is());
    }
    void start(bool printers) {
        fx = std::make_unique<testing::document_fixture>();
        window = std::make_unique<e_calculator_form>(fx->context());
        QVERIFY(window->Start(std::nullopt));
        window->resize(760, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        // Both seams are set before a test can print, so the result does not depend on the
        // printers of the machine running it.
        window->report_printer().set_printers_for_testing(printers);
        window->report_printer().set_preview_for_testing(
            [this](QTextDocument& d) { previewed << d.toPlainText(); });
        doc().Calculation.assign_lines(
            parse_sheet_text("Costs\nWOOD = 120.5\nNAILS\t3\tbox of <100>\n").lines);
        // The lines go straight into the document, past the grid, so they are calculated here and
        // the view is refreshed once the name is set too.
        doc().Calculation.calc_line();
        doc().Name_.Value = "Kitchen";
        window->document_view()->refresh();
        QTRY_VERIFY2(keyboard_in_sheet(), where_the_keyboard_is());
    }
    // Chooses the entry of the print menu as soon as it shows.
    std::shared_ptr<bool> choose(int position) {
        // The returned flag turns true once the menu has been handled; tests wait on it to know
        // that the menu really appeared.
        return testing::when_popup<QMenu>(this, [position](QMenu& menu) {
            // Entries are found by object name, so position 2 looks for print_2 whatever its
            // caption says.
            auto* a = menu.findChild<QAction*>(QStringLiteral("print_%1").arg(position));
            QVERIFY(a);
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
        });
    }
    void press_print() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    void cleanup() {
        // The window goes before the fixture it uses. previewed is emptied because one test object
        // serves all tests and data rows.
        window.reset();
        fx.reset();
        previewed.clear();
    }

    void the_print_menu_closed_without_a_choice_prints_nothing() {
        start(true);
        QStringList entries;
        QString name;
        auto seen = testing::when_popup<QMenu>(this, [&](QMenu& menu) {
            name = menu.objectName();
            for (QAction* a : menu.actions()) entries << (a->isSeparator() ? "-" : a->text());
            QTest::keyClick(&menu, Qt::Key_Escape);
        });
        press_print();
        QTRY_VERIFY(*seen);
        QCOMPARE(name, QStringLiteral("print_menu"));
        QCOMPARE(entries, QStringList({"Calculation", "Calculation (form 2)",
                                       "Calculation (form 3)", "-", "In Excel"}));
        // Something that must not happen cannot be polled for, so the event loop runs a little to
        // let a late preview or message arrive.
        QTest::qWait(50);
        QVERIFY(previewed.isEmpty());
        QVERIFY(fx->prompter().messages().empty());
        QVERIFY(fx->launcher().opened.empty());
        expect_keyboard_in_sheet();
    }

    void a_chosen_form_reaches_the_preview_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("by_button");
        QTest::addColumn<QString>("mark");
        // The mark is text looked for in the preview to tell that the form at this position was
        // the one printed.
        QTest::newRow("Numora by Ctrl+P") << 1 << false << "Expression";
        QTest::newRow("Numora2 by Ctrl+P") << 2 << false << "Amount";
        QTest::newRow("Numora3 by the print button") << 3 << true << "Worksheet of the calculation";
    }
    void a_chosen_form_reaches_the_preview() {
        QFETCH(int, position);
        QFETCH(bool, by_button);
        QFETCH(QString, mark);
        start(true);
        auto seen = choose(position);
        if (by_button)
            testing::click(window.get(), "CM_Reports");
        else
            press_print();
        QTRY_VERIFY(*seen);
        // Waiting for exactly one preview also makes the previewed[0] reads below valid.
        QTRY_COMPARE(previewed.size(), 1);
        QVERIFY(previewed[0].contains(QStringLiteral("Kitchen")));
        QVERIFY(previewed[0].contains(mark));
        QVERIFY(previewed[0].contains(QStringLiteral("WOOD")));
        QVERIFY(previewed[0].contains(QStringLiteral("120.5")));
        QVERIFY(fx->prompter().messages().empty());
        expect_keyboard_in_sheet();
    }

    void without_a_printer_it_warns_and_writes_the_pdf_chosen() {
        start(false);
        // The temporary string behind c_str() lives until the end of this statement, by which time
        // the QString holds its own copy.
        const QString pdf = fx->data_folder().parent_path().string().c_str() +
                            QStringLiteral("/kitchen-report.pdf");
        fx->prompter().answer_yes();
        QString offered;
        auto dialog = testing::when_shown<QFileDialog>(this, [&](QFileDialog& d) {
            // Read before selectFile() replaces the suggestion; value(0) gives an empty string if
            // nothing is selected.
            offered = d.selectedFiles().value(0);
            d.selectFile(pdf);
            // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
            // through the base still runs the file dialog's own version.
            static_cast<QDialog&>(d).accept();  // as its Save button does
        });
        auto seen = choose(1);
        press_print();
        QTRY_VERIFY(*seen);
        QTRY_VERIFY(*dialog);
        QTRY_VERIFY(!fx->launcher().opened.empty());
        QVERIFY(offered.endsWith(QStringLiteral("/Kitchen.pdf")));
        // Each entry is title, tab, text, and the order counts: the warning comes before the
        // question.
        QCOMPARE(fx->prompter().lines(),
                 (std::vector<std::string>{
                     "Can not print a document !\tPrinter not installed !",
                     "Confirm !\tWrite the calculation into a PDF file instead ?"}));
        QCOMPARE(fx->launcher().opened, std::vector<std::string>{"file " + pdf.toStdString()});
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // A PDF file starts with these five bytes, so an empty file or another format fails here.
        QCOMPARE(written.read(5), QByteArray("%PDF-"));
        QVERIFY(previewed.isEmpty());
        expect_keyboard_in_sheet();
    }

    void without_a_printer_declining_the_pdf_writes_nothing() {
        start(false);
        fx->prompter().answer_no();
        auto seen = choose(2);
        press_print();
        QTRY_VERIFY(*seen);
        // The two messages are the warning and the PDF question, so the checks below run only
        // after the question has been asked.
        QTRY_COMPARE(fx->prompter().messages().size(), std::size_t{2});
        QVERIFY(fx->launcher().opened.empty());
        QVERIFY(previewed.isEmpty());
        expect_keyboard_in_sheet();
    }
};

QTEST_MAIN(print_test)
#include "print_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's way out to the office programs: Export into MS Word,
// Export into MS Excel and Send e-mail in the menu, the buttons CM_Word and
// CM_Excel, what each hands to the desktop (the launcher's log of
// NUMORA_DESKTOP_LOG), the warnings when the desktop cannot start the
// program, and the keyboard back in the sheet afterwards.
#include <stdlib.h>

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <fstream>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_app/app_context.h"
#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/ui/qt_desktop_launcher.h"
#include "platform/office/ui/odt_document_writer.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"
#include "support/xlsx_reader.h"
#include "support/zip_entries.h"

using namespace numora;
using numora::ui::e_calculator_form;

namespace {

// Each request gets false and leaves no trace, so the window meets a desktop on which neither a
// file nor a mail can be passed on. The return value is the whole signal; nothing is thrown.
class failing_desktop final : public desktop_launcher {
public:
    bool open_url(std::string_view) override { return false; }
    bool open_file(const std::filesystem::path&) override { return false; }
    bool compose_mail(const mail_message&) override { return false; }
};

// Splits at the newline only, so a tab inside or at the end of an entry survives; the mail test
// counts on that. A log that does not exist reads as no entries, and the comparison with the
// expected ones then fails.
std::vector<std::string> log_lines(const std::filesystem::path& log) {
    std::ifstream in(log, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

// Every window test begins with start(), works the menu or the buttons, then compares the log, the
// files in the working folder and the prompter's messages. The xdg-email test needs no window and
// drives the launcher directly.
class office_export_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    std::unique_ptr<desktop_launcher> desktop;
    // One writer serves all tests of the run. The context receives its address, so it must outlive
    // each context, which cleanup() ensures by dropping the context after every test.
    office::ui::odt_document_writer writer;
    std::unique_ptr<app_context> context;
    std::unique_ptr<e_calculator_form> window;
    std::filesystem::path log;

    e_calculator_object& doc() { return window->document(); }
    QAction* action(const char* id) { return window->findChild<QAction*>(QString::fromLatin1(id)); }
    std::filesystem::path working() const { return fx->working_folder(); }

    // The window with the desktop of this run: the launcher that
    // NUMORA_DESKTOP_LOG chooses, or one that can start nothing.
    void start(bool desktop_works = true) {
        // The fixture comes first because the log path and most parts of the context are taken
        // from it.
        fx = std::make_unique<testing::document_fixture>();
        // Beside the working folder, not in it, so that the log never lies among the exported
        // files.
        log = working().parent_path() / "desktop.log";
        if (desktop_works) {
            ::setenv("NUMORA_DESKTOP_LOG", log.c_str(), 1);
            // The variable is set around this one call and removed again, so the choice of
            // launcher is made here and does not leak into later tests of the same process.
            desktop = ui::make_desktop_launcher();
            ::unsetenv("NUMORA_DESKTOP_LOG");
        } else {
            desktop = std::make_unique<failing_desktop>();
        }
        // A context built by hand instead of fx->context(), because the launcher and the writer
        // are this test's own; prompter, registry, time and program folder stay the fixture's.
        context = std::make_unique<app_context>(
            app_context{fx->prompter(), fx->registry(), fx->time(), *desktop,
                        fx->context().program_folder, nullptr, nullptr, nullptr, &writer});
        window = std::make_unique<e_calculator_form>(*context);
        QVERIFY(window->Start(std::nullopt));
        window->resize(900, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Being exposed is not enough: QApplication::focusWidget(), on which the typing and the
        // keyboard checks rest, needs the window to be active.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Rows 0 to 3: a title, RATE, TOTAL and a line whose expression begins with an equals
        // sign. That last one shows whether an export carries =1+1 as text.
        doc().Calculation.assign_lines(
            parse_sheet_text("Costs\nRATE = 2.5\nTOTAL = RATE*2\n\t=1+1\tnot a formula\n").lines);
        // Fills the results the exports show, here TOTAL = 2.5*2 = 5.
        doc().Calculation.calc_line();
        // The ampersand and the spaces are deliberate: the name ends up in a file name, in XML as
        // &amp; and in a mail address as %26.
        doc().Name_.Value = "Loan & Co";
        view_refresh();
    }
    void view_refresh() {
        window->findChild<QLineEdit*>(QStringLiteral("Name_"))
            ->setText(QStringLiteral("Loan & Co"));
    }
    // Opens the expression cell of a line and types into it, without
    // leaving it.
    void type_into_expression(int row, const QString& text) {
        QTableView& grid = window->sheet_view()->grid();
        const QModelIndex cell = grid.model()->index(row, int(sheet_column::expression));
        grid.setFocus();
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        // edit() gives the keyboard to the cell's line edit. If the cell did not open, the cast
        // yields null and the check stops before it is used.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // With the old text selected, the first key replaces it: 2.5 becomes 4, not 2.54.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    // True for the grid as well as for an open cell editor, since isAncestorOf() looks through all
    // levels of children.
    bool keyboard_in_sheet() const {
        QWidget* f = QApplication::focusWidget();
        return f && window->sheet_view()->isAncestorOf(f);
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    void cleanup() {
        // The reverse of the order in start(): the window uses the context, and the context was
        // built from the launcher and the fixture.
        window.reset();
        context.reset();
        desktop.reset();
        fx.reset();
    }

    void the_menu_offers_word_excel_and_mail() {
        start();
        for (const char* id : {"WORD", "EXCEL", "EMAIL"}) {
            QVERIFY2(action(id), id);
            QVERIFY2(action(id)->isEnabled(), id);
        }
        for (const auto& [name, tip] : {std::pair{"CM_Word", "Export to MS Word"},
                                        std::pair{"CM_Excel", "Export to MS Excel"}}) {
            auto* b = window->findChild<QToolButton*>(QString::fromLatin1(name));
            QVERIFY2(b && b->isVisible(), name);
            QCOMPARE(b->toolTip(), QString::fromLatin1(tip));
        }
    }

    // Each export is a new document of its own, named after the
    // calculation; the text typed into a cell that is still open counts.
    void word_hands_a_new_odt_of_the_sheet_to_the_word_processor() {
        start();
        action("WORD")->trigger();
        QTRY_VERIFY(keyboard_in_sheet());
        // The first document holds the stored 2.5. The 4 is typed but the cell not left, so the
        // second document shows it only if the export takes in the open editor.
        type_into_expression(1, QStringLiteral("4"));
        testing::click(window.get(), "CM_Word");
        QTRY_VERIFY(keyboard_in_sheet());
        const auto first = working() / "Loan & Co.odt", second = working() / "Loan & Co (2).odt";
        QCOMPARE(log_lines(log),
                 (std::vector<std::string>{"file " + first.string(), "file " + second.string()}));
        // Both are read after the second export, so the old figures in the first also prove that
        // it was not overwritten.
        const auto before = testing::read_zip_entry(first, "content.xml");
        const auto after = testing::read_zip_entry(second, "content.xml");
        QVERIFY(before && after);
        QVERIFY(before->find(">Loan &amp; Co<") != std::string::npos);
        QVERIFY(before->find("RATE<text:tab/><text:tab/>2.5<text:tab/><text:tab/>2.5<") !=
                std::string::npos);
        QVERIFY(before->find(">=1+1 <text:tab/><text:tab/>not a formula<") != std::string::npos);
        QVERIFY(after->find("RATE<text:tab/><text:tab/>4<text:tab/><text:tab/>4<") !=
                std::string::npos);
        // The typed value was calculated through as well: 4*2 gives 8 in the line below.
        QVERIFY(after->find("TOTAL<text:tab/><text:tab/>RATE*2<text:tab/><text:tab/>8<") !=
                std::string::npos);
        QVERIFY(fx->prompter().messages().empty());
    }

    void excel_hands_the_workbook_of_the_grid_to_the_spreadsheet_program() {
        start();
        testing::click(window.get(), "CM_Excel");
        QTRY_VERIFY(keyboard_in_sheet());
        action("EXCEL")->trigger();
        const auto book = working() / "excel_export.xlsx";
        // The same path twice: the workbook keeps one fixed name, where the Word documents are
        // numbered.
        QCOMPARE(log_lines(log),
                 (std::vector<std::string>{"file " + book.string(), "file " + book.string()}));
        const auto sheet = testing::read_xlsx(QString::fromStdString(book.string()));
        QVERIFY(sheet);
        QCOMPARE(sheet->text("A1"), QStringLiteral("Loan & Co"));
        QCOMPARE(sheet->text("A3"), QStringLiteral("Variable"));
        QCOMPARE(sheet->text("C3"), QStringLiteral("Result"));
        QCOMPARE(sheet->text("A5"), QStringLiteral("RATE"));
        QCOMPARE(sheet->text("C5"), QStringLiteral("2.5"));
        QCOMPARE(sheet->at("C5")->type, QString());  // a number
        QCOMPARE(sheet->text("B7"), QStringLiteral("=1+1"));
        QVERIFY(!sheet->at("B7")->formula);
        // No question before, the passing message only.
        for (const auto& m : fx->prompter().messages()) QCOMPARE(m.kind, std::string("passing"));
    }

    void mail_hands_a_mailto_address_with_the_text_to_the_mail_program() {
        start();
        action("EMAIL")->trigger();
        QTRY_VERIFY(keyboard_in_sheet());
        const auto lines = log_lines(log);
        QCOMPARE(lines.size(), std::size_t(1));
        // Everything the user wrote is percent-encoded, a tab as %09 and a line end as %0D%0A. An
        // unencoded & would start another field of the address. The tab at the very end is a raw
        // one, outside the encoded text.
        QCOMPARE(lines[0],
                 std::string("mail mailto:?subject=Calculation%3A%20Loan%20%26%20Co&body="
                             "Calculation%0D%0ALoan%20%26%20Co%0D%0A%0D%0ACosts%20%0D%0A"
                             "RATE%09%092.5%09%092.5%09%0D%0ATOTAL%09%09RATE%2A2%09%095%09%0D%0A"
                             "%3D1%2B1%20%09%09not%20a%20formula%0D%0A\t"));
    }

    void a_desktop_that_cannot_start_the_program_is_a_warning_that_loses_nothing() {
        start(false);
        action("WORD")->trigger();
        action("EXCEL")->trigger();
        action("EMAIL")->trigger();
        QTRY_VERIFY(keyboard_in_sheet());
        const std::string office = " ! Check MS Office installed on your computer !";
        std::vector<std::string> warnings;
        for (const auto& m : fx->prompter().messages())
            if (m.kind == "warning") warnings.push_back(m.title + "\t" + m.text);
        // In the order of the three actions. The two exports name the file they had written before
        // the launcher refused; the mail has no file to name.
        QCOMPARE(warnings,
                 (std::vector<std::string>{
                     "Problem !\tCould not create a MS Word document" + office +
                         "\nThe file was written to " + (working() / "Loan & Co.odt").string(),
                     "Could not call Excel !\tExcel not installed or working with errors !\n"
                     "The file was written to " +
                         (working() / "excel_export.xlsx").string(),
                     "Problem !\tCould not call MS OutLook" + office}));
        QVERIFY(testing::read_zip_entry(working() / "Loan & Co.odt", "content.xml"));
    }

    // A mail with an attachment goes to xdg-email, each part one argument
    // of its own: nothing the user wrote reaches a shell.
    void xdg_email_gets_every_part_as_one_argument() {
        QTemporaryDir bin;
        const QString recorded = bin.filePath(QStringLiteral("arguments"));
        {
            // The inner block closes the script before it is run; Linux refuses to execute a file
            // that is still open for writing.
            std::ofstream script(bin.filePath(QStringLiteral("xdg-email")).toStdString());
            // Writes each argument followed by a line of two dashes. The output is renamed into
            // place only when complete, so the wait for the file below cannot catch it half
            // written.
            script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > \""
                   << recorded.toStdString() << ".part\"\nmv \"" << recorded.toStdString()
                   << ".part\" \"" << recorded.toStdString() << "\"\n";
        }
        std::filesystem::permissions(bin.filePath(QStringLiteral("xdg-email")).toStdString(),
                                     std::filesystem::perms::owner_all);
        const QByteArray old_path = qgetenv("PATH");
        // In front of the old path, so this script is found first while the shell still finds mv.
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + old_path);
        mail_message m;
        m.cc = "boss@example.com";
        // A shell expanding this subject would create the file "hacked"; the quotes would upset
        // any command line pasted together from text.
        m.subject = "Calculation: $(touch " + bin.filePath(QStringLiteral("hacked")).toStdString() +
                    "); `id` 'q' \"d\"";
        m.body = "A\t\t1\rB\r";
        m.attachment = "/tmp/my book.xlsx";
        ui::qt_desktop_launcher launcher;
        const bool started = launcher.compose_mail(m);
        // Restored before the checks, because a failing one leaves the test at once.
        qputenv("PATH", old_path);
        QVERIFY(started);
        QTRY_VERIFY(QFileInfo::exists(recorded));
        std::ifstream in(recorded.toStdString(), std::ios::binary);
        const std::string args{std::istreambuf_iterator<char>(in), {}};
        // The body's carriage returns arrive as newlines. Its own last newline and the one printf
        // adds make the blank line before the dashes.
        QCOMPARE(args,
                 "--cc\n--\nboss@example.com\n--\n--subject\n--\n" + m.subject +
                     "\n--\n--body\n--\nA\t\t1\nB\n\n--\n--attach\n--\n/tmp/my book.xlsx\n--\n");
        QVERIFY(!QFileInfo::exists(bin.filePath(QStringLiteral("hacked"))));

        // Without xdg-email the attachment cannot go with the mail: that
        // is a failure, not a mail without it.
        QTemporaryDir empty;
        // The path is this empty folder alone, so an xdg-email installed on the machine is not
        // found either.
        qputenv("PATH", empty.path().toLocal8Bit());
        const bool without = launcher.compose_mail(m);
        qputenv("PATH", old_path);
        QVERIFY(!without);
    }
};

// Written out instead of QTEST_MAIN because the tests run under numora_application. It must exist
// before any widget; the exit code is the result of qExec().
int main(int argc, char** argv) {
    ui::numora_application app(argc, argv);
    office_export_test test;
    return QTest::qExec(&test, argc, argv);
}
#include "office_export_test.moc"

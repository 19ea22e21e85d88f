// SPDX-License-Identifier: GPL-3.0-or-later
// Every way out of the main window with unsaved changes asks "Save changes ?"
// first: Calculation > Exit and Ctrl+Q, the error handler's Yes, the end of
// the desktop session; what could not be stored comes back at the next
// start. A page the desktop cannot open is a warning that loses nothing.
// The menus' keys: Ctrl+S saves what is being typed into a cell, F1 keeps
// its topic, and a cell keeps its own editing keys.
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>

#include "_hollin/HollinProc/run_time_error.h"
#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/help.h"
#include "_hollin/es_app/program_end.h"
#include "_hollin/es_app/program_registry.h"
#include "app/ui/e_calculator_form.h"
#include "app/ui/numora_desktop.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/e_calc_properties_view.h"
#include "platform/desktop/ui/qt_text.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calc_properties_view;
using numora::ui::e_calculator_form;

namespace {

// Drives the main window through its keys, menus and ways of ending, and checks what is asked,
// stored or kept. start builds a fresh fixture, error handler and window, write and name put an
// unsaved calculation in them, and cleanup takes everything down after each test. Replies are
// queued on the scripted prompter before the step that asks, since the question is answered within
// that step. The session test builds its own objects instead, because it runs the program twice
// over one data folder.
class no_browser final : public desktop_launcher {
public:
    bool open_url(std::string_view) override { return false; }
    bool open_file(const std::filesystem::path&) override { return false; }
    bool compose_mail(const mail_message&) override { return false; }
};

// Keeps the topics in the order they are asked for, so a test can check which help opened and how
// often.
class recording_help final : public help_viewer {
public:
    void show_help(std::string_view topic) override { topics.emplace_back(topic); }
    std::vector<std::string> topics;
};

// Lists the files that hold calculations kept without being saved, known by the start of their
// names. The folder must exist, or the iterator throws.
std::vector<std::filesystem::path> kept_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().starts_with("Unsaved_")) files.push_back(e.path());
    return files;
}

}  // namespace

class way_out_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    // Later members refer to earlier ones: the context and the handler both point at this object,
    // and the window is built on the context.
    std::unique_ptr<program_end> ending;
    std::unique_ptr<app_context> context;
    std::unique_ptr<e_calculator_form> window;
    std::vector<int> ends;  // the statuses the error handler ended with
    std::unique_ptr<ui::error_handler> handler;
    recording_help help;

    e_calculator_object& doc() { return window->document(); }
    QAction* action(const char* id) { return window->findChild<QAction*>(QString::fromLatin1(id)); }

    // Builds in order of dependence and waits until the window is active, so that focus and
    // shortcuts work from the test's first key. Without a desktop given, the fixture's launcher is
    // used.
    void start(desktop_launcher* desktop = nullptr) {
        fx = std::make_unique<testing::document_fixture>();
        ending = std::make_unique<program_end>(fx->prompter(), fx->registry());
        context = std::make_unique<app_context>(app_context{
            fx->prompter(), fx->registry(), fx->time(), desktop ? *desktop : fx->launcher(),
            fx->context().program_folder, &help, ending.get()});
        handler = std::make_unique<ui::error_handler>(
            fx->prompter(), [this](int status) { ends.push_back(status); });
        handler->set_program_end(ending.get());
        ui::numora_application::instance()->set_error_handler(handler.get());
        window = std::make_unique<e_calculator_form>(*context);
        QVERIFY(window->Start(std::nullopt));
        window->resize(760, 480);
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // The default text gives three lines: a plain one, then A at 120 and B at 360. Set_Modified
    // puts the document in the state in which leaving asks about saving.
    void write(const char* text = "Costs\nA = 120\nB = A*3\n") {
        doc().Calculation.assign_lines(parse_sheet_text(text).lines);
        doc().Calculation.calc_line();
        doc().Set_Modified();
    }
    void name(const QString& text) {
        auto* box = window->findChild<QLineEdit*>(QStringLiteral("Name_"));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, text);
    }
    // Opens the expression cell of the last line for typing.
    QWidget* open_cell() {
        QTableView& grid = window->sheet_view()->grid();
        const int last = grid.model()->rowCount() - 1;
        const QModelIndex cell = grid.model()->index(last, int(sheet_column::expression));
        grid.setFocus();
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        // A cell that opens gives its editor the focus, so the focused widget is taken for it; if
        // that is no line edit, the cell did not open and the caller gets null.
        QWidget* editor = QApplication::focusWidget();
        return qobject_cast<QLineEdit*>(editor) ? editor : nullptr;
    }
    std::int64_t stored() { return fx->count("numora_headers"); }

private slots:
    void initTestCase() {
        testing::install_qt_fault_reporter();
        QVERIFY(ui::numora_application::instance());
    }
    // Qt Test calls this after each test, a failed one included. The handler is unhooked from the
    // application before it is destroyed, and the window goes before the context and fixture it
    // uses. ends and help belong to the test object, which lives through all the tests, so they
    // are emptied by hand.
    void cleanup() {
        ui::numora_application::instance()->set_error_handler(nullptr);
        window.reset();
        handler.reset();
        context.reset();
        ending.reset();
        fx.reset();
        ends.clear();
        help.topics.clear();
    }

    // The keys stand beside the entries; F1 in the window still opens the
    // help of the window's own topic, and F1 in the open Help menu the
    // start page, as the entry does.
    void the_menus_show_their_keys_and_f1_keeps_its_topic() {
        start();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);  // the cell open for typing
        QCOMPARE(help.topics, std::vector<std::string>{
                                  "Multiline extended calculator and NotePad in a same case"});
        const std::pair<const char*, const char*> keys[] = {{"NEW", "Ctrl+N"},  {"SAVE", "Ctrl+S"},
                                                            {"OPEN", "Ctrl+O"}, {"FIND", "Ctrl+F"},
                                                            {"EXIT", "Ctrl+Q"}, {"HELP", "F1"}};
        for (const auto& [id, key] : keys) {
            QVERIFY2(action(id), id);
            QCOMPARE(action(id)->shortcut().toString(QKeySequence::PortableText),
                     QString::fromLatin1(key));
        }
        auto* pad = window->findChild<QMenu*>(QStringLiteral("pad_Help"));
        QTest::keyClick(window.get(), Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY(pad->isVisible());
        QTest::keyClick(pad, Qt::Key_F1);
        QTRY_COMPARE(help.topics.size(), std::size_t(2));
        QCOMPARE(help.topics[1], std::string());
    }

    // The Edit entries show once their commands exist; while a cell is
    // typed into, its own editing keys stay the cell's.
    void edit_keys_stay_with_the_cell_being_typed_into() {
        start();
        // The commands only note that they ran, so an empty list later proves that no shortcut got
        // past the cell.
        std::vector<std::string> ran;
        for (const char* id : {"UNDO", "REDO", "CUT", "COPY", "PASTE", "SELECT_ALL"})
            doc().add_command(id, [&ran, id] { ran.emplace_back(id); });
        window->build_menu();
        QVERIFY(window->findChild<QMenu*>(QStringLiteral("pad_Edit")));
        QCOMPARE(action("REDO")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                      QKeySequence(QStringLiteral("Ctrl+Y"))}));
        auto* editor = qobject_cast<QLineEdit*>(open_cell());
        QVERIFY(editor);
        editor->clear();
        // A line edit claims its standard editing keys before shortcuts see them. Here 12 is
        // selected and copied, End drops the selection so that pasting adds to the text instead of
        // replacing it, giving 1212, and undo takes it back to 12.
        QTest::keyClicks(editor, QStringLiteral("12"));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("1212"));
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("12"));
        QVERIFY(ran.empty());
        // Undo waits for an edit of the sheet; the entries themselves reach
        // their commands.
        QVERIFY(!action("UNDO")->isEnabled());
        // Triggering the entry goes round the keys and shows that it is wired to its command,
        // although Ctrl+C stayed with the cell.
        action("COPY")->trigger();
        QCOMPARE(ran, std::vector<std::string>{"COPY"});
    }

    // The test runs once for each row, with its own start and cleanup. Only cancel keeps the
    // window open; no closes it, by key as well as by mouse.
    void exit_asks_as_the_close_box_does_data() {
        QTest::addColumn<bool>("by_key");
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Ctrl+Q, no: closes") << true << int(answer::no) << true;
        QTest::newRow("Ctrl+Q, cancel: stays") << true << int(answer::cancel) << false;
        QTest::newRow("Exit in the menu, no: closes") << false << int(answer::no) << true;
    }
    void exit_asks_as_the_close_box_does() {
        QFETCH(bool, by_key);
        QFETCH(int, reply);
        QFETCH(bool, closes);
        start();
        QSignalSpy ended(window.get(), &e_calculator_form::ended);
        write();
        QVERIFY(action("EXIT"));
        QCOMPARE(action("EXIT")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        // Queued before the key or click, as the question comes up while that event is still being
        // handled.
        fx->prompter().answer_next(static_cast<answer>(reply));
        if (by_key) {
            QWidget* editor = open_cell();  // the key works while a cell is typed into
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
        } else {
            auto* pad = window->findChild<QMenu*>(QStringLiteral("pad_Calculation"));
            QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
            QTRY_VERIFY(pad->isVisible());
            QTest::mouseClick(pad, Qt::LeftButton, {},
                              pad->actionGeometry(action("EXIT")).center());
        }
        QCOMPARE(fx->prompter().lines(),
                 std::vector<std::string>{"Document was modified !\tSave changes ?"});
        // The retry allows for a window that closes only after the event has returned. ended must
        // come once on closing and not at all after cancel.
        QTRY_COMPARE(window->isVisible(), !closes);
        QCOMPARE(ended.count(), closes ? 1 : 0);
        QCOMPARE(stored(), 0);
    }

    // The error handler's "Yes, end the program": the calculation is asked
    // about first, as on closing.
    void the_error_handlers_yes_asks_about_the_changes_first_data() {
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("ends_program");
        QTest::addColumn<bool>("kept");
        QTest::newRow("no: ends, the changes dropped") << int(answer::no) << true << false;
        QTest::newRow("cancel: goes on") << int(answer::cancel) << false << false;
        // Yes opens the properties dialog, which the test cancels: nothing is stored that way, so
        // the changes have to turn up in a file instead.
        QTest::newRow("yes, the dialog left unstored: kept, ends")
            << int(answer::yes) << true << true;
    }
    void the_error_handlers_yes_asks_about_the_changes_first() {
        QFETCH(int, reply);
        QFETCH(bool, ends_program);
        QFETCH(bool, kept);
        start();
        write();
        name(QStringLiteral("Rent"));
        // Two replies in the order of the questions: yes to ending the program, then the row's
        // reply about the changes.
        fx->prompter().answer_yes();  // "Cancel a program ?"
        fx->prompter().answer_next(static_cast<answer>(reply));
        // Set up before the error, because the dialog blocks inside run_guarded. After no or
        // cancel it does not open, so the flag stays false and the timer goes with the window that
        // owns it.
        auto shown = testing::when_shown<e_calc_properties_view>(
            window.get(), [](e_calc_properties_view& d) { testing::click(&d, "CM_Cancel"); });
        // The exception does not reach the test: run_guarded passes it to the handler installed by
        // start, and both questions have been answered when it returns.
        ui::run_guarded("SAVE", [] { throw run_time_error(1705, "File access is denied"); });
        const auto lines = fx->prompter().lines();
        QCOMPARE(lines.size(), std::size_t(2));
        QCOMPARE(lines[1], std::string("Document was modified !\tSave changes ?"));
        QCOMPARE(*shown, static_cast<answer>(reply) == answer::yes);
        // Ending only calls the function given in start, so the test goes on and can check the
        // status: one entry of 1, or none after cancel.
        QCOMPARE(ends, ends_program ? std::vector<int>{1} : std::vector<int>{});
        QCOMPARE(kept_in(fx->data_folder()).size(), std::size_t(kept ? 1 : 0));
        QVERIFY(window->isVisible());  // ending is the handler's, not the window's
        QVERIFY(doc().Modified);
    }

    // Help > "Numora home page" on a desktop without a browser: a warning,
    // no question, and the calculation stays as it was.
    void a_page_the_desktop_cannot_open_is_only_a_warning() {
        no_browser desktop;
        start(&desktop);
        write();
        QVERIFY(action("NUMORA_HOME"));
        action("NUMORA_HOME")->trigger();
        const auto& m = fx->prompter().messages();
        // Exactly one message, so no question about saving came up beside the warning.
        QCOMPARE(m.size(), std::size_t(1));
        QCOMPARE(m[0].kind, std::string("warning"));
        QCOMPARE(m[0].title, std::string("Could not call the web browser !"));
        QVERIFY(ui::to_qstring(m[0].text).startsWith(
            QStringLiteral("The web browser could not open https://")));
        QVERIFY(ends.empty());
        QVERIFY(doc().Modified);
        QCOMPARE(doc().Calculation.size(), std::size_t(3));
    }

    // Ctrl+S while a cell is typed into: what is typed is in the calculation
    // that is saved.
    void ctrl_s_saves_what_is_being_typed() {
        start();
        write("A = 1\n");
        name(QStringLiteral("Typed"));
        QWidget* editor = open_cell();
        QVERIFY(editor);
        // Selecting first makes the typed text replace the 1 from the sheet, so that the cell
        // reads 7*6 and not a mix of both.
        qobject_cast<QLineEdit*>(editor)->selectAll();
        QTest::keyClicks(editor, QStringLiteral("7*6"));
        std::string in_the_document;
        auto shown = testing::when_shown<e_calc_properties_view>(
            window.get(), [&](e_calc_properties_view& d) {
                // Read while the dialog is open and before CM_Save is clicked, which proves that
                // the typed text reached the document before it was stored.
                in_the_document = doc().Calculation.lines().back().EXPRESSION;
                testing::click(&d, "CM_Save");
            });
        // Returns only after the dialog has closed, since the dialog's event loop runs inside this
        // key event; the flag and the counts can therefore be checked at once.
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(*shown);
        QCOMPARE(in_the_document, std::string("7*6"));
        QCOMPARE(stored(), 1);
        QCOMPARE(fx->count("numora_items",
                           {{"EXPRESSION", tablestore::compare::equal, value::of_text("7*6")}}),
                 1);
    }

    // The session ends without allowing a question: the calculation is
    // kept, and the next start offers it back into its window.
    void a_session_that_ends_keeps_the_calculation_for_the_next_start() {
        // Both runs share this temporary folder, so the second finds what the first kept and the
        // user's own data stays untouched. Declared first, it outlives everything below.
        testing::temp_folders folders;
        testing::scripted_prompter prompter;
        program_registry registry;
        fixed_clock clock{civil_date{2024, 6, 3}};
        testing::recording_launcher desktop;
        program_end ending(prompter, registry);
        app_context context{
            prompter, registry, clock, desktop, std::filesystem::path(NUMORA_BIN_DIR),
            nullptr,  &ending};
        {
            ui::numora_desktop program(context);
            // Takes the place of the event loop: run calls it when the window exists, so the test
            // can act as the user inside a running program.
            program.event_loop = [&] {
                e_calculator_form& w = *program.window();
                e_calculator_object& d = w.document();
                d.Calculation.assign_lines(parse_sheet_text("Costs\nA = 120\nB = A*3\n").lines);
                d.Calculation.calc_line();
                d.Set_Modified();
                // False means that no question may be asked; the check for no messages below
                // confirms that the calculation was kept without one.
                QVERIFY(program.session_ends(false));
            };
            QCOMPARE(program.run({}, NUMORA_BIN_DIR), startup_outcome::ran);
        }
        QVERIFY(prompter.messages().empty());

        ui::numora_desktop next(context);
        bool restored = false;
        next.event_loop = [&] {
            e_calculator_object& d = next.window()->document();
            // Index 2 is the third line, B = A*3, so 120 times 3 must give 360 again. Modified
            // shows that the restored calculation still counts as unsaved.
            restored =
                d.Modified && d.Calculation.size() == 3 && d.Calculation.line(2).RESULT == 360;
        };
        // Queued before run, as the offer to restore comes up during the start and its answer
        // decides what event_loop finds.
        prompter.answer_yes();
        QCOMPARE(next.run({}, NUMORA_BIN_DIR), startup_outcome::ran);
        QCOMPARE(prompter.lines(),
                 std::vector<std::string>{"Confirm !\tA calculation without a name was not saved "
                                          "when Numora ended. Restore it ?"});
        // Also fails if event_loop was not called, as the flag starts out false.
        QVERIFY(restored);
    }
};

// Written out instead of using QTEST_MAIN, because the tests need a numora_application, which
// initTestCase checks for, and it must exist before any widget.
int main(int argc, char** argv) {
    ui::numora_application app(argc, argv);
    way_out_test test;
    return QTest::qExec(&test, argc, argv);
}
#include "way_out_test.moc"

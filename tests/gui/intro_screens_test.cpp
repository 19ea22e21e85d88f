// SPDX-License-Identifier: GPL-3.0-or-later
// The greeting at start, the About screen and the tutorial window, as a
// user meets them: with clicks, keys and the focus going elsewhere.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/help.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_extended_objects/ui/e_about_container_view.h"
#include "_hollin/es_ole/web_pages.h"
#include "app/ui/e_calculator_form.h"
#include "app/ui/numora_about_view.h"
#include "app/ui/numora_desktop.h"
#include "app/ui/numora_onstart_form.h"
#include "app/ui/numora_tutorial_view.h"
#include "documents/e_calculator_object.h"
#include "platform/desktop/clock.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calculator_form;
namespace fs = std::filesystem;

namespace {

// Plays the program's introductory windows through to their end and checks what each leaves
// behind: the help topics asked for, the settings file and the addresses opened. The tests work at
// two levels. `run` goes through the whole program start with a test body in place of the event
// loop, which allows two starts on the same folders, while window_fixture builds just the main
// window and hands it this recorder as its help. Windows that should be destroyed, not merely
// hidden, are held in a QPointer, which turns null when they go.
class recording_help final : public help_viewer {
public:
    void show_help(std::string_view topic) override {
        // The view need not end in a zero, so its size is passed along; the QString is a copy and
        // stays valid after the call.
        shown << QString::fromUtf8(topic.data(), int(topic.size()));
    }
    QStringList shown;
};

// A main window over fresh data tables, with a help that records what it
// was asked to show.
struct window_fixture {
    // When Start fails the window is left unshown, and the wait for exposure that opens each test
    // using this fixture then fails.
    window_fixture()
        : context{fx.prompter(), fx.registry(),     fx.time(),
                  fx.launcher(), NUMORA_SOURCE_DIR, &help} {
        window = std::make_unique<e_calculator_form>(context);
        if (!window->Start(std::nullopt)) return;
        window->Show();
    }
    // Finds an action by its object name anywhere below the window, and gives null when there is
    // none.
    QAction* action(const char* id) { return window->findChild<QAction*>(QString::fromLatin1(id)); }

    // The order of these members matters: `context` is built from `fx` and `help`, and `window`
    // from `context`, so the window is also the first to be destroyed.
    testing::document_fixture fx;
    recording_help help;
    app_context context;
    std::unique_ptr<e_calculator_form> window;
};

// A file that is missing or can not be read gives an empty string, so a comparison with the
// expected settings fails instead of the test stopping here.
QString file_text(const fs::path& p) {
    QFile f(QString::fromStdString(p.string()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QWidget* focused() {
    return QApplication::focusWidget();
}

// The topics the help should have recorded after walking from the first step to step n: for 2,
// "Tutorial. Step 1" and "Tutorial. Step 2".
QStringList steps_up_to(int n) {
    QStringList topics;
    for (int i = 1; i <= n; ++i) topics << QStringLiteral("Tutorial. Step %1").arg(i);
    return topics;
}

// Gives null for a step without a button, which is how a test shows that there is no step 8.
QAbstractButton* step_button(QWidget* tutorial, int n) {
    return tutorial->findChild<QAbstractButton*>(QStringLiteral("Step%1").arg(n));
}

}  // namespace

class intro_screens_test : public QObject {
    Q_OBJECT

    // One start of the program on the folders of the test, as a new
    // process: the setup at the first, then the main window.
    struct run {
        testing::scripted_prompter prompter;
        program_registry registry;
        fixed_clock clock{civil_date{2024, 6, 3}};
        testing::recording_launcher desktop;
        app_context context{prompter, registry, clock, desktop, fs::path(NUMORA_BIN_DIR)};
        // Comes last because it works on `context`, which in turn is built from the four members
        // above it.
        ui::numora_desktop program{context};

        // Swaps the program's event loop for `body`, so the test's code runs once the main window
        // exists, and returns the outcome of the whole run. A check that fails inside `body`
        // leaves only `body`; the run still finishes and reports its outcome.
        startup_outcome start(std::function<void(e_calculator_form&)> body) {
            program.event_loop = [this, body] { body(*program.window()); };
            return program.run({}, NUMORA_BIN_DIR);
        }
    };

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void
    the_greeting_at_start_leaves_the_keyboard_to_the_sheet_and_its_box_decides_the_next_start() {
        // Outlives both runs, so the second start finds the settings that the first one wrote.
        testing::temp_folders folders;
        const fs::path settings =
            fs::path(folders.root().toStdString()) / "Numora2" / "Numora_Settings.est";
        {
            // The inner block destroys the first program before its settings file is read and the
            // second one starts, as between two processes.
            run first;
            QCOMPARE(first.start([&](e_calculator_form& w) {
                QVERIFY(QTest::qWaitForWindowExposed(&w));
                w.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&w));
                auto* greeting = w.findChild<ui::numora_onstart_form*>();
                QVERIFY(greeting);
                QTRY_VERIFY(greeting->isVisible());
                QVERIFY(!(greeting->windowFlags() & Qt::WindowTitleHint));
                QCOMPARE(greeting->height(), 178);
                QVERIFY(greeting->show_next()->isChecked());

                // The sheet keeps the keyboard: what is typed lands in it.
                QTableView& grid = w.sheet_view()->grid();
                // The focus has to be on a child of the grid, the open cell's editor, since a
                // widget is not its own ancestor.
                QTRY_VERIFY(grid.isAncestorOf(focused()));
                QTest::keyClicks(focused(), QStringLiteral("6*7"));
                QTest::keyClick(focused(), Qt::Key_Return);
                QTRY_COMPARE(w.document().Calculation.line(1).RESULT, 42.0);
                // The greeting is visible all this time, yet the main window has stayed the active
                // one.
                QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&w));

                QPointer<ui::numora_onstart_form> gone = greeting;
                // Clicks near the left end, on the box itself: a check box answers only on its
                // indicator and label, and the middle of a wide one may lie past both.
                QTest::mouseClick(greeting->show_next(), Qt::LeftButton, {},
                                  QPoint(6, greeting->show_next()->height() / 2));
                QVERIFY(!greeting->show_next()->isChecked());
                testing::click(greeting, "CM_Later");
                QTRY_VERIFY(!gone);
            }),
                     startup_outcome::ran);
            QVERIFY(first.prompter.messages().empty());
        }
        // A settings line holds the name, the type and the value, separated by tabs; here a
        // logical with the value false, from the box unticked above.
        QCOMPARE(file_text(settings),
                 QStringLiteral("NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tL\tF\n"));

        run second;
        QCOMPARE(second.start([&](e_calculator_form& w) {
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(!w.findChild<ui::numora_onstart_form*>());
        }),
                 startup_outcome::ran);
    }

    void read_tutorial_closes_the_greeting_once_the_tutorial_has_closed() {
        window_fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // The result is null when the greeting is not wanted, which the last line of this test
        // relies on.
        QPointer<ui::numora_onstart_form> greeting =
            ui::show_greeting_if_wanted(f.context, f.window.get());
        QVERIFY(greeting);
        QVERIFY(QTest::qWaitForWindowExposed(greeting.data()));
        testing::click(greeting, "CM_Tutorial");
        auto* tutorial = f.window->findChild<ui::numora_tutorial_view*>();
        QVERIFY(tutorial);
        QTRY_VERIFY(tutorial->isVisible());
        // The greeting is hidden but must still exist: it goes, and the setting is written, only
        // after the tutorial has closed.
        QVERIFY(greeting && !greeting->isVisible());
        QCOMPARE(f.help.shown, steps_up_to(1));
        const fs::path settings = f.fx.working_folder() / "Numora_Settings.est";
        QVERIFY(!fs::exists(settings));  // not while the tutorial is open

        tutorial->close();
        QTRY_VERIFY(!greeting);
        // The box was left ticked, so the value stored is T and the greeting would come again.
        QCOMPARE(file_text(settings),
                 QStringLiteral("NUMORA SETTINGS 1\n__NUMORASET_Show_Greeting\tL\tT\n"));

        // Changing the value in the registry is enough to stop the greeting; no new start is
        // needed.
        f.fx.registry().set_logical("__NUMORASET_Show_Greeting", false);
        QVERIFY(!ui::show_greeting_if_wanted(f.context, f.window.get()));
    }

    void next_on_the_last_step_and_previous_on_the_first_change_nothing() {
        window_fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.action("TUTORIAL")->trigger();
        auto* tutorial = f.window->findChild<ui::numora_tutorial_view*>();
        QVERIFY(tutorial);
        QTRY_VERIFY(tutorial->isVisible());
        QCOMPARE(tutorial->windowTitle(), QStringLiteral("Numora tutorial steps"));
        QVERIFY(!(tutorial->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(tutorial->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(tutorial->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(tutorial->frameGeometry().top(), tutorial->screen()->availableGeometry().top());
        QCOMPARE(f.help.shown, steps_up_to(1));
        QVERIFY(step_button(tutorial, 1)->isChecked());

        // Already on step 1, so the step stays and no topic is asked for a second time.
        testing::click(tutorial, "CM_Previous");
        QCOMPARE(tutorial->tutorial().Steps(), 1);
        QCOMPARE(f.help.shown, steps_up_to(1));
        QVERIFY(step_button(tutorial, 1)->isChecked());

        // Six clicks lead from step 1 to step 7, and each adds exactly one topic to the list.
        for (int i = 0; i < 6; ++i) testing::click(tutorial, "CM_Next");
        QCOMPARE(f.help.shown, steps_up_to(7));
        testing::click(tutorial, "CM_Next");
        QCOMPARE(tutorial->tutorial().Steps(), 7);
        QCOMPARE(f.help.shown, steps_up_to(7));
        QVERIFY(step_button(tutorial, 7)->isChecked());
        QVERIFY(!step_button(tutorial, 8));

        // Forgets the walk so far, so that the list below holds only the jumps: top gives 1, the
        // button 4, bottom 7 and Previous 6.
        f.help.shown.clear();
        testing::click(tutorial, "CM_Go_Top");
        QTest::mouseClick(step_button(tutorial, 4), Qt::LeftButton);
        testing::click(tutorial, "CM_Go_Bottom");
        testing::click(tutorial, "CM_Previous");
        QCOMPARE(f.help.shown, (QStringList{"Tutorial. Step 1", "Tutorial. Step 4",
                                            "Tutorial. Step 7", "Tutorial. Step 6"}));
        QVERIFY(step_button(tutorial, 6)->isChecked());

        // "Tutorial..." again brings the same window forward on its step.
        f.action("TUTORIAL")->trigger();
        // The count shows that no second window was made, and the step is still 6 rather than back
        // at 1.
        QCOMPARE(f.window->findChildren<ui::numora_tutorial_view*>().size(), 1);
        QCOMPARE(tutorial->tutorial().Steps(), 6);
    }

    void the_about_screen_shows_the_figures_opens_its_links_and_closes_when_it_loses_the_focus() {
        window_fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // Set before the screen opens, because both the link's text and the address opened are
        // expected to carry this page.
        f.fx.registry().set_text("___ES_Numora_Home_Page", "https://example.org/numora/");
        f.action("ABOUT")->trigger();
        QPointer<ui::numora_about_view> about = f.window->findChild<ui::numora_about_view*>();
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowActive(about.data()));
        QCOMPARE(about->windowTitle(), QStringLiteral("About Numora"));
        QCOMPARE(about->findChild<QLabel*>("Version")->text(), QStringLiteral("2.0"));
        QCOMPARE(about->findChild<QLabel*>("Build")->text(), QStringLiteral("30"));
        QCOMPARE(about->panel()->findChild<QLabel*>("BottomLabel1")->text(),
                 QStringLiteral("     Projects     "));
        QCOMPARE(about->panel()->findChild<QLabel*>("TopLabel1")->text(),
                 QStringLiteral("Quellstone"));
        // The panel moves while it is shown.
        QVERIFY(about->panel()->running());
        // The position is only a starting point for the wait on the next line, which passes as
        // soon as the label has moved from it.
        const QPoint was = about->panel()->findChild<QLabel*>("TopLabel1")->pos();
        QTRY_VERIFY(about->panel()->findChild<QLabel*>("TopLabel1")->pos() != was);

        // The links go through the desktop launcher, each to its page.
        QVERIFY(about->findChild<QLabel*>("Product_Link")->text().contains("example.org/numora/"));
        for (const char* name : {"Maker_Link", "Product_Link"}) {
            auto* link = about->findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY(link);
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            // Emits the label's signal directly, so the test does not depend on where the link
            // text is drawn.
            emit link->linkActivated(link->text());
        }
        // Compares the whole list, so each link must have opened its page exactly once, the
        // maker's first.
        QCOMPARE(f.fx.launcher().opened,
                 (std::vector<std::string>{
                     "url " + web_page_address(f.fx.registry(), web_page::maker_home),
                     "url https://example.org/numora/"}));

        // A click on the main window ends the screen.
        QTableView& grid = f.window->sheet_view()->grid();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(20, 5));
        QTRY_VERIFY(!about);

        // So does another window taking the focus.
        f.action("ABOUT")->trigger();
        // The first screen has been destroyed by now, so the search finds the new one, and the
        // same pointer can watch it go.
        about = f.window->findChild<ui::numora_about_view*>();
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowActive(about.data()));
        // Has no parent, so it is a window of its own; activating it takes the focus without a
        // click on the main window.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_VERIFY(!about);
    }
};

QTEST_MAIN(intro_screens_test)
#include "intro_screens_test.moc"

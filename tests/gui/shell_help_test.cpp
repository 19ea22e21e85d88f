// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: opened at a topic or at the start page, its topic list,
// links between pages and to the web, and F1 of a dialog.
#include <QListWidget>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/program_registry.h"
#include "app/help_index.h"
#include "app/ui/help_window.h"
#include "app/ui/pub_set.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/ui/qt_text.h"
#include "support/gui_test.h"

using namespace numora;

namespace {

const std::filesystem::path program_folder = NUMORA_SOURCE_DIR;

QString page_of(const QTextBrowser* b) {
    return QFileInfo(b->source().toLocalFile()).fileName();
}

}  // namespace

class shell_help_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void opens_at_the_page_of_a_topic() {
        testing::scripted_prompter p;
        QTemporaryDir dir;
        logging_launcher desktop(ui::to_std_string(dir.filePath("desktop.log")));
        ui::qt_help_viewer viewer(program_folder, p, desktop);
        QVERIFY(!viewer.window());  // made only when help is asked for

        viewer.show_help(help_topics::explorer);
        ui::help_window* w = viewer.window();
        QVERIFY(w);
        QTRY_VERIFY(w->isVisible());
        auto* browser = w->findChild<QTextBrowser*>("Help_Browser");
        auto* topics = w->findChild<QListWidget*>("Help_Topics");
        QVERIFY(browser && topics);
        QCOMPARE(page_of(browser), QStringLiteral("explorer.html"));
        QCOMPARE(w->current_topic(), QStringLiteral("Exploring calculations"));
        QCOMPARE(topics->currentItem()->text(), QStringLiteral("Exploring calculations"));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Open document")));
        w->grab().save(QStringLiteral("/tmp/numora-help-explorer.png"));
        w->resize(w->minimumSize());
        w->grab().save(QStringLiteral("/tmp/numora-help-explorer-min.png"));

        // Every window's topic has a page of its own in the window.
        for (const std::string_view topic : window_help_topics()) {
            viewer.show_help(topic);
            QCOMPARE(viewer.window(), w);  // one help window for the program
            QCOMPARE(w->current_topic(), ui::to_qstring(topic));
        }
    }

    void opens_at_the_start_page_without_a_known_topic() {
        testing::scripted_prompter p;
        QTemporaryDir dir;
        logging_launcher desktop(ui::to_std_string(dir.filePath("desktop.log")));
        ui::qt_help_viewer viewer(program_folder, p, desktop);
        for (const char* topic : {"", "Some window without help", "exploring calculations"}) {
            viewer.show_help(topic);
            auto* browser = viewer.window()->findChild<QTextBrowser*>("Help_Browser");
            QCOMPARE(page_of(browser), QStringLiteral("index.html"));
            QCOMPARE(viewer.window()->current_topic(), QString());
            QCOMPARE(viewer.window()->findChild<QListWidget*>("Help_Topics")->currentRow(), 0);
        }
        QVERIFY(viewer.window()
                    ->findChild<QTextBrowser*>("Help_Browser")
                    ->toPlainText()
                    .contains(QStringLiteral("Numora help")));
    }

    void moves_between_pages_with_the_list_links_and_history() {
        testing::scripted_prompter p;
        QTemporaryDir dir;
        const QString log = dir.filePath("desktop.log");
        logging_launcher desktop(ui::to_std_string(log));
        ui::qt_help_viewer viewer(program_folder, p, desktop);
        viewer.show_help({});
        ui::help_window* w = viewer.window();
        auto* browser = w->findChild<QTextBrowser*>("Help_Browser");
        auto* topics = w->findChild<QListWidget*>("Help_Topics");
        auto* back = w->findChild<QToolButton*>("CM_Help_Back");
        auto* home = w->findChild<QToolButton*>("CM_Help_Contents");
        QVERIFY(back && home);
        QVERIFY(!back->isEnabled());

        // The topic list with the keyboard.
        topics->setFocus();
        QTest::keyClick(topics, Qt::Key_Down);
        QCOMPARE(page_of(browser), QStringLiteral("calculation_window.html"));
        QVERIFY(back->isEnabled());

        // A link to another page, and one to an anchor of a page.
        emit browser->anchorClicked(QUrl(QStringLiteral("tutorial_3.html")));
        QCOMPARE(page_of(browser), QStringLiteral("tutorial_3.html"));
        QCOMPARE(topics->currentItem()->text(), QStringLiteral("Tutorial. Step 3"));
        emit browser->anchorClicked(QUrl(QStringLiteral("functions.html#mortgage")));
        QCOMPARE(page_of(browser), QStringLiteral("functions.html"));

        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(page_of(browser), QStringLiteral("tutorial_3.html"));
        QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(page_of(browser), QStringLiteral("functions.html"));
        QTest::keyClick(topics, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(page_of(browser), QStringLiteral("tutorial_3.html"));
        QTest::keyClick(browser, Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(page_of(browser), QStringLiteral("index.html"));

        // Web addresses go to the desktop's browser; anything else outside
        // the help is not followed.
        emit browser->anchorClicked(QUrl(QStringLiteral("https://www.example.org/numora")));
        emit browser->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
        emit browser->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
        QCOMPARE(page_of(browser), QStringLiteral("index.html"));
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("url https://www.example.org/numora\n"));
    }

    // F1 in a dialog without a topic of its own opens the start page; Esc
    // closes the help window again.
    void f1_opens_the_help_of_the_window() {
        testing::temp_folders folders;
        testing::scripted_prompter p;
        program_registry registry;
        system_clock clk;
        QTemporaryDir dir;
        logging_launcher desktop(ui::to_std_string(dir.filePath("desktop.log")));
        ui::qt_help_viewer viewer(program_folder, p, desktop);
        app_context context{p, registry, clk, desktop, program_folder, &viewer};

        ui::pub_set dialog(context);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_F1);
        QVERIFY(viewer.window());
        QTRY_VERIFY(viewer.window()->isVisible());
        QCOMPARE(page_of(viewer.window()->findChild<QTextBrowser*>("Help_Browser")),
                 QStringLiteral("index.html"));
        QVERIFY(dialog.isVisible());  // F1 does not close the dialog

        QTest::keyClick(viewer.window(), Qt::Key_Escape);
        QTRY_VERIFY(!viewer.window()->isVisible());
    }

    // F1 in a modal dialog: the help comes in front of it and takes the
    // mouse while the dialog stays open and modal. A help window made
    // before, behind the main window, comes along too.
    void the_help_of_a_modal_dialog_can_be_used_while_it_is_open() {
        testing::temp_folders folders;
        testing::scripted_prompter p;
        program_registry registry;
        system_clock clk;
        QTemporaryDir dir;
        logging_launcher desktop(ui::to_std_string(dir.filePath("desktop.log")));
        ui::qt_help_viewer viewer(program_folder, p, desktop);
        app_context context{p, registry, clk, desktop, program_folder, &viewer};
        QWidget main_window;
        main_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main_window));
        viewer.show_help({});  // opened from the main window, then left open

        for (int round = 0; round < 2; ++round) {  // a second dialog: the help follows it
            ui::pub_set dialog(context, &main_window);
            bool used = false;
            QTimer::singleShot(0, &dialog, [&] {
                const auto close_dialog = qScopeGuard([&] { dialog.reject(); });
                QTRY_VERIFY(dialog.isVisible());
                QCOMPARE(QApplication::activeModalWidget(), &dialog);
                QTest::keyClick(&dialog, Qt::Key_F1);
                ui::help_window* w = viewer.window();
                QTRY_VERIFY(w->isVisible());
                QTRY_VERIFY(w->isActiveWindow());
                QCOMPARE(QApplication::activeModalWidget(), &dialog);
                QVERIFY(dialog.isVisible());

                // A click goes through the window system, which drops it
                // on a window that a modal dialog blocks.
                auto* topics = w->findChild<QListWidget*>("Help_Topics");
                QListWidgetItem* item = topics->item(2 + round);
                const QPoint at =
                    topics->viewport()->mapTo(w, topics->visualItemRect(item).center());
                QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
                QTRY_COMPARE(w->current_topic(), item->text());
                used = true;
            });
            dialog.exec();
            QVERIFY(used);
        }
    }
};

QTEST_MAIN(shell_help_test)
#include "shell_help_test.moc"

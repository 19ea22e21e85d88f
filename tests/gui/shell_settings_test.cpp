// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Public settings": the data folder shown, chosen with the
// folder picker, stored by "Set", and nothing stored by "Cancel".
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/local_settings.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/program_registry.h"
#include "app/ui/pub_set.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/ui/qt_text.h"
#include "support/gui_test.h"

using namespace numora;
namespace fs = std::filesystem;

namespace {

// One dialog over fresh folders, with a folder picker that answers from a
// queue and records where it was opened.
struct dialog_fixture {
    // Members are built in the order of their declaration below, not of this list: the folders,
    // prompter, registry and clock already exist when the launcher takes its log path and the
    // context takes what it needs.
    dialog_fixture()
        : desktop((fs::path(ui::to_std_string(folders.root())) / "desktop.log")),
          context{p, registry, clk, desktop, NUMORA_SOURCE_DIR} {}

    fs::path root() const { return ui::to_std_string(folders.root()); }
    fs::path working() const { return root() / "Numora2"; }

    // The picker keeps a pointer to this fixture, so a dialog must not outlive it; the tests
    // declare the fixture first, which destroys the dialog first. The picker is set before the
    // dialog is shown, and open() returns at once, which leaves the test free to click.
    std::unique_ptr<ui::pub_set> open() {
        auto d = std::make_unique<ui::pub_set>(context);
        d->set_folder_picker([this](QWidget* parent, const std::string& start) {
            picker_opened_at.push_back(start);
            picker_parent = parent;
            // The answer is copied out before its entry is erased. An empty queue answers like a
            // queued nullopt, as a cancelled picker: with one path queued, the first click gets
            // the path and a second would get nothing.
            std::optional<std::string> a = picks.empty() ? std::nullopt : picks.front();
            if (!picks.empty()) picks.erase(picks.begin());
            return a;
        });
        d->open();
        return d;
    }
    // Reads the stored settings again instead of asking the dialog, so it shows what a later start
    // would find; nullopt when no folder is stored.
    std::optional<std::string> stored() const {
        return read_stored_data_path(working().string()).folder;
    }

    testing::temp_folders folders;
    testing::scripted_prompter p;
    program_registry registry;
    system_clock clk;
    logging_launcher desktop;
    app_context context;
    std::vector<std::optional<std::string>> picks;
    std::vector<std::string> picker_opened_at;
    QWidget* picker_parent = nullptr;
};

QString path_text(const fs::path& p) {
    return ui::to_qstring(p.string());
}

}  // namespace

// Each test makes its own fixture, and with it its own folders and registry, so a folder stored by
// one test does not show up in another.
class shell_settings_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void shows_the_data_folder_in_a_box_that_takes_no_typing() {
        dialog_fixture f;
        auto d = f.open();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QCOMPARE(d->windowTitle(), QStringLiteral("Public settings"));
        auto* path = d->findChild<QLineEdit*>("Path");
        QVERIFY(path);
        QCOMPARE(path->text(), path_text(f.working() / "DATA"));
        QVERIFY(path->isReadOnly());
        // The keys go straight to the box, without a need for focus, so it is the read-only state
        // that has to keep the text as it was.
        QTest::keyClicks(path, "xyz");
        QCOMPARE(path->text(), path_text(f.working() / "DATA"));
        bool labelled = false;
        for (auto* l : d->findChildren<QLabel*>())
            labelled |= l->text() == QStringLiteral("Directory with data");
        QVERIFY(labelled);
        for (const char* name : {"CM_Choose_Path", "CM_Set", "CM_Cancel"}) {
            auto* b = d->findChild<QPushButton*>(name);
            QVERIFY2(b, name);
            QVERIFY2(!b->icon().isNull(), name);                  // buttons show pictures
            QVERIFY2(b->width() >= b->sizeHint().width(), name);  // no clipped caption
        }
        d->grab().save(QStringLiteral("/tmp/numora-public-settings.png"));
        d->resize(d->minimumSizeHint());
        d->grab().save(QStringLiteral("/tmp/numora-public-settings-min.png"));
    }

    void a_chosen_folder_is_created_and_kept_for_the_next_start() {
        dialog_fixture f;
        const fs::path chosen = f.root() / "shared" / "numora data";
        f.picks.push_back(chosen.string());
        auto d = f.open();
        const std::string running = f.registry.find("HOLLINSET_Path")->text;

        QTest::mouseClick(d->findChild<QPushButton*>("CM_Choose_Path"), Qt::LeftButton);
        QCOMPARE(f.picker_opened_at, std::vector<std::string>{(f.working() / "DATA").string()});
        QCOMPARE(f.picker_parent, d.get());
        QCOMPARE(d->findChild<QLineEdit*>("Path")->text(), path_text(chosen));
        QVERIFY(!fs::exists(chosen));  // nothing happens before "Set"

        QTest::mouseClick(d->findChild<QPushButton*>("CM_Set"), Qt::LeftButton);
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // Neither "shared" nor the folder in it was made by the test, so "Set" has to create both
        // levels.
        QVERIFY(fs::is_directory(chosen));
        QCOMPARE(f.stored(), std::optional<std::string>(chosen.string()));
        // The running program keeps its folder.
        QCOMPARE(f.registry.find("HOLLINSET_Path")->text, running);
        QVERIFY(f.p.messages().empty());
    }

    void a_cancelled_picker_or_dialog_stores_nothing() {
        dialog_fixture f;
        // Two answers for two clicks: the first leaves the shown path alone, the second changes
        // the text only, which "Cancel" then has to discard.
        f.picks.push_back(std::nullopt);
        f.picks.push_back((f.root() / "elsewhere").string());
        auto d = f.open();
        auto* path = d->findChild<QLineEdit*>("Path");
        const QString shown = path->text();

        QTest::mouseClick(d->findChild<QPushButton*>("CM_Choose_Path"), Qt::LeftButton);
        QCOMPARE(path->text(), shown);
        QTest::mouseClick(d->findChild<QPushButton*>("CM_Choose_Path"), Qt::LeftButton);
        QCOMPARE(path->text(), path_text(f.root() / "elsewhere"));
        QTest::mouseClick(d->findChild<QPushButton*>("CM_Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QVERIFY(!fs::exists(f.root() / "elsewhere"));
        QVERIFY(!f.stored());

        // Set with nothing chosen closes without writing anything.
        auto again = f.open();
        QTest::mouseClick(again->findChild<QPushButton*>("CM_Set"), Qt::LeftButton);
        QTRY_VERIFY(!again->isVisible());
        // The missing file also shows that the cancelled dialog before it wrote nothing there, as
        // both dialogs share one working folder.
        QVERIFY(!fs::exists(f.working() / "local.db"));
    }

    void a_folder_that_cannot_be_made_keeps_the_dialog_open() {
        dialog_fixture f;
        // A plain file in the place of a parent folder makes creation fail whatever the rights of
        // the user are. The stream is a temporary, closed at the end of this statement, so the
        // file exists before the dialog runs.
        std::ofstream(f.root() / "a file") << "x";
        const fs::path bad = f.root() / "a file" / "sub";
        f.picks.push_back(bad.string());
        auto d = f.open();
        QTest::mouseClick(d->findChild<QPushButton*>("CM_Choose_Path"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>("CM_Set"), Qt::LeftButton);
        // The prompter records a message as title, tab and text. The list is compared as a whole,
        // so a second message would fail the test too.
        QCOMPARE(f.p.lines(), std::vector<std::string>{"Error !\tCould not create the folder " +
                                                       bad.string() + " !"});
        QVERIFY(d->isVisible());
        QVERIFY(!f.stored());
    }

    void works_with_the_keyboard() {
        dialog_fixture f;
        const fs::path chosen = f.root() / "by keys";
        f.picks.push_back(chosen.string());
        auto d = f.open();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // Focus arrives only once the window is active, which can be later than its exposure,
        // hence the waiting compare. The keys below go to whichever widget has the focus, so the
        // order of focus is tested along with them.
        QTRY_COMPARE(QApplication::focusWidget(), d->findChild<QPushButton*>("CM_Choose_Path"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // "..."
        QCOMPARE(d->findChild<QLineEdit*>("Path")->text(), path_text(chosen));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->findChild<QPushButton*>("CM_Set"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(f.stored(), std::optional<std::string>(chosen.string()));

        // Esc is Cancel.
        auto again = f.open();
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        QTest::keyClick(again.get(), Qt::Key_Escape);
        QTRY_VERIFY(!again->isVisible());
        QCOMPARE(again->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(shell_settings_test)
#include "shell_settings_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time errors in the desktop program: an error that leaves an event
// handler or a slot is shown by ES_OnError, and the program ends or goes on
// as the user answers; Esc during a long loop asks "Cancel process ?".
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "_hollin/HollinProc/run_time_error.h"
#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/HollinProc/ui/escape_guard.h"
#include "_hollin/HollinProc/ui/qt_prompter.h"
#include "support/gui_test.h"

using namespace numora;

namespace {

// A widget whose key handler fails as the test tells it to.
class failing_widget : public QWidget {
public:
    int keys = 0;
    int fail_with = 0;  // the error number of the next key; 0: no error

protected:
    void keyPressEvent(QKeyEvent*) override {
        ++keys;
        if (const int n = std::exchange(fail_with, 0))
            throw run_time_error(n, "Something broke", "KEYPRESS", {});
    }
};

// The end of the program, as a test sees it.
struct recorded_end {
    std::vector<int> statuses;
    ui::error_handler::end_action action() {
        return [this](int status) { statuses.push_back(status); };
    }
};

// Answers the next message box with its button, once it is shown, and
// keeps what it showed.
struct box_answer {
    QString text, title;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    void press_when_shown(QMessageBox::StandardButton button) {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [this, timer, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            text = box->text();
            title = box->windowTitle();
            buttons = box->standardButtons();
            icon = box->icon();
            timer->stop();
            timer->deleteLater();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
        timer->start();
    }
};

}  // namespace

class shell_errors_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        testing::install_qt_fault_reporter();
        QVERIFY(ui::numora_application::instance());
    }
    void cleanup() { ui::numora_application::instance()->set_error_handler(nullptr); }

    void an_error_in_an_event_handler_asks_whether_to_end_the_program() {
        testing::scripted_prompter p;
        recorded_end end;
        ui::error_handler handler(p, end.action());
        ui::numora_application::instance()->set_error_handler(&handler);
        failing_widget w;
        w.setObjectName("Calculation");
        w.show();

        w.fail_with = 1705;
        p.answer_no();
        QTest::keyClick(&w, Qt::Key_A);
        QCOMPARE(
            p.lines(),
            std::vector<std::string>{
                "Error !\tSomething broke (1705), program KEYPRESS, line 0\nCancel a program ?"});
        QVERIFY(end.statuses.empty());
        QTest::keyClick(&w, Qt::Key_B);  // the program goes on with the next event
        QCOMPARE(w.keys, 2);

        w.fail_with = 1705;
        p.answer_yes();
        QTest::keyClick(&w, Qt::Key_C);
        QCOMPARE(end.statuses, std::vector<int>{1});
    }

    void an_overflow_is_only_shown() {
        testing::scripted_prompter p;
        recorded_end end;
        ui::error_handler handler(p, end.action());
        ui::numora_application::instance()->set_error_handler(&handler);
        failing_widget w;
        w.show();
        w.fail_with = numeric_overflow_error;
        QTest::keyClick(&w, Qt::Key_A);
        QCOMPARE(p.lines(),
                 std::vector<std::string>{"!\tSomething broke  May be a dividing onto zero ! !"});
        QCOMPARE(p.messages()[0].kind, std::string("warning"));
        QVERIFY(end.statuses.empty());
    }

    // A failing menu command.
    void an_error_in_a_slot_stops_only_that_slot() {
        testing::scripted_prompter p;
        recorded_end end;
        ui::error_handler handler(p, end.action());
        ui::numora_application::instance()->set_error_handler(&handler);
        QPushButton button(QStringLiteral("Recompile user-defined functions"));
        bool after = false;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ui::run_guarded("RECOMPILE_FUNCTIONS", [&] {
                throw run_time_error(1705, "File access is denied", "E_Numora_Compile_UDF", {});
                after = true;
            });
        });
        button.show();
        p.answer_no();
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(!after);
        QCOMPARE(p.lines(),
                 std::vector<std::string>{"Error !\tFile access is denied (1705), program "
                                          "E_Numora_Compile_UDF, line 0\nCancel a program ?"});
        QVERIFY(end.statuses.empty());
    }

    // Enter in the question goes on: a key pressed while typing never ends
    // the program.
    void enter_in_the_question_box_goes_on() {
        ui::qt_prompter prompter;
        recorded_end end;
        ui::error_handler handler(prompter, end.action());
        ui::numora_application::instance()->set_error_handler(&handler);
        failing_widget w;
        w.show();
        bool no_is_default = false;
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [&no_is_default, timer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            no_is_default = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer->start();
        w.fail_with = 12;
        QTest::keyClick(&w, Qt::Key_A);
        QVERIFY(no_is_default);
        QVERIFY(end.statuses.empty());
        QTest::keyClick(&w, Qt::Key_B);  // the program goes on
        QCOMPARE(w.keys, 2);
    }

    // The question as the user sees it: its text, title, icon and the
    // buttons Yes and No, each doing what it says.
    void the_question_box_ends_or_goes_on() {
        ui::qt_prompter prompter;
        recorded_end end;
        ui::error_handler handler(prompter, end.action());
        ui::numora_application::instance()->set_error_handler(&handler);
        failing_widget w;
        w.show();

        box_answer no;
        no.press_when_shown(QMessageBox::No);
        w.fail_with = 12;
        QTest::keyClick(&w, Qt::Key_A);
        QCOMPARE(no.title, QStringLiteral("Error !"));
        QCOMPARE(
            no.text,
            QStringLiteral("Something broke (12), program KEYPRESS, line 0\nCancel a program ?"));
        QCOMPARE(no.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(no.icon, QMessageBox::Question);
        QVERIFY(end.statuses.empty());

        box_answer yes;
        yes.press_when_shown(QMessageBox::Yes);
        w.fail_with = 12;
        QTest::keyClick(&w, Qt::Key_A);
        QCOMPARE(yes.title, QStringLiteral("Error !"));
        QCOMPARE(end.statuses, std::vector<int>{1});
    }

    void without_a_handler_errors_are_not_caught() {
        // The development run: no handler installed, the event passes
        // through untouched.
        failing_widget w;
        w.show();
        QTest::keyClick(&w, Qt::Key_A);
        QCOMPARE(w.keys, 1);
    }

    void escape_asks_whether_to_cancel_the_process() {
        testing::scripted_prompter p;
        failing_widget w;
        w.show();
        {
            ui::escape_guard guard(p);
            p.answer_no();
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(!guard.cancelled());
            p.answer_yes();
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(guard.cancelled());
            QTest::keyClick(&w, Qt::Key_Escape);  // asked once only
            QTest::keyClick(&w, Qt::Key_A);       // other keys pass
            QCOMPARE(w.keys, 1);
        }
        QCOMPARE(p.lines(), (std::vector<std::string>{"Confirm !\tCancel process ?",
                                                      "Confirm !\tCancel process ?"}));
        QTest::keyClick(&w, Qt::Key_Escape);  // the loop has ended: Esc is the window's again
        QCOMPARE(w.keys, 2);
    }
};

int main(int argc, char** argv) {
    ui::numora_application app(argc, argv);
    shell_errors_test test;
    return QTest::qExec(&test, argc, argv);
}
#include "shell_errors_test.moc"

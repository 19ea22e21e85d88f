// SPDX-License-Identifier: GPL-3.0-or-later
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <fstream>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/help.h"
#include "_hollin/es_dialog/ui/e_dialog_form.h"
#include "_hollin/es_objects/ui/es_controls.h"
#include "_hollin/es_objects/ui/es_form.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "support/framework_tables.h"
#include "support/gui_test.h"

using namespace numora;

namespace {

// Topics are kept in call order, so comparing the whole vector checks both the text and that help
// was asked for exactly once.
struct recording_help : help_viewer {
    void show_help(std::string_view topic) override { topics.emplace_back(topic); }
    std::vector<std::string> topics;
};

struct fixture {
    // Members are built in the order of their declaration, whatever the initializer list says: t
    // has to come before launcher, which asks it for the working folder, and ctx comes last
    // because it is given the others.
    fixture()
        : launcher(t.working_folder() / "desktop.log"), ctx{t.prompter, t.registry, clk,
                                                            launcher,   {},         &help} {}
    testing::framework_tables t;
    fixed_clock clk{civil_date{2026, 3, 1}};
    logging_launcher launcher;
    recording_help help;
    app_context ctx;
};

// It is a widget as well as a change target, so it can stand in the parent chain that a
// container's change_event() climbs.
class counting_target final : public QWidget, public ui::es_change_target {
public:
    void change_event() override { ++changes; }
    int changes = 0;
};

class status_container final : public ui::es_container {
public:
    using ui::es_container::es_container;
    void Show_status() override { ++refreshes; }
    int refreshes = 0;
};

// Sends one notch down (-120 in Qt's wheel units) to the middle of the widget. sendEvent()
// delivers before it returns, so callers can compare values at once; a widget that ignores the
// event lets it go on to its parent.
void wheel_down(QWidget* over) {
    const QPoint local(over->width() / 2, over->height() / 2);
    QWheelEvent e(local, over->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(over, &e);
}

}  // namespace

class framework_form_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    // A wheel turn over a label, or over a spinner that turns its value too,
    // reaches the area that scrolls.
    void the_wheel_reaches_the_scrolling_area() {
        QScrollArea area;
        auto* inside = new ui::es_container;
        auto* column = new QVBoxLayout(inside);
        auto* label = new ui::es_label(QStringLiteral("Calories"));
        auto* spinner = new ui::es_spinner;
        spinner->setRange(0, 100);
        spinner->setValue(50);
        column->addWidget(label);
        column->addWidget(spinner);
        // Makes the content far taller than the 150 pixels of the area; without it there would be
        // nothing to scroll and the bar would stay at 0.
        column->addSpacing(2000);
        // The area takes ownership of the container and gives it the size its layout asks for at
        // this moment, so the column has to be filled first.
        area.setWidget(inside);
        area.resize(200, 150);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar* bar = area.verticalScrollBar();
        QCOMPARE(bar->value(), 0);

        wheel_down(label);
        QVERIFY(bar->value() > 0);
        const int after_label = bar->value();
        // The event goes straight to the spinner, so it doesn't matter whether the first turn has
        // moved it out of view. One notch takes 50 to 49, and the bar still has to move on from
        // after_label.
        wheel_down(spinner);
        QCOMPARE(spinner->value(), 49.0);
        QVERIFY(bar->value() > after_label);
    }

    void a_change_event_reaches_the_nearest_holder_of_a_modified_state() {
        counting_target holder;
        auto* outer = new status_container(&holder);
        auto* inner = new ui::es_container(outer);
        // The call starts two levels down: it passes outer, which is no change target, and is
        // counted once in holder.
        inner->change_event();
        QCOMPARE(holder.changes, 1);

        ui::es_container alone;
        alone.change_event();  // nobody above: nothing happens

        QVERIFY(outer->Modified_Time.isNull());
        // One call raises the flag, stamps the time that was null until now, and refreshes the
        // status through the virtual Show_status().
        outer->set_modified();
        QVERIFY(outer->Modified);
        QVERIFY(!outer->Modified_Time.isNull());
        QCOMPARE(outer->refreshes, 1);
    }

    void positions_count_from_the_forms_client_area() {
        fixture f;
        ui::es_form_widget form(f.ctx, ui::es_form::private_session(f.ctx), false);
        form.resize(400, 300);
        auto* holder = new ui::es_container(&form);
        // Each level gets its own offset, so a level left out of the sum, or counted twice,
        // changes the result.
        holder->setGeometry(10, 20, 380, 260);
        auto* pages = new ui::es_pageframe(holder);
        pages->setGeometry(5, 7, 360, 240);
        pages->addTab(new QWidget, QStringLiteral("Main"));
        auto* second = new QWidget;
        pages->addTab(second, QStringLiteral("More"));
        auto* box = new ui::es_textbox(second);
        box->move(30, 40);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A tab widget lays out just its current page, so the second page has to be in front
        // before its height and width are read.
        pages->setCurrentIndex(1);

        // What the page frame is higher than its page is taken as lying above the page. With a
        // page 210 high it would be 240 - 210 = 30, and the box's top 20 + 7 + 30 + 40 = 97.
        const int tab_row = pages->height() - second->height();
        QVERIFY(tab_row >= pages->tabBar()->height());
        QCOMPARE(holder->get_form_top(box), 20 + 7 + tab_row + 40);
        QCOMPARE(holder->get_form_left(box), 10 + 5 + (pages->width() - second->width()) + 30);
        // Without an argument the container answers for itself.
        QCOMPARE(holder->get_form_top(), 20);
    }

    void the_base_controls_behave_alike() {
        ui::es_commandbutton button(QStringLiteral("Ok"));
        QVERIFY(!(button.focusPolicy() & Qt::TabFocus));  // Tab skips buttons

        ui::es_textbox box;
        box.setText(QStringLiteral(" 12 "));
        // As long as Pad_Left isn't set, pad() leaves the text alone, outer blanks included.
        box.pad();
        QCOMPARE(box.text(), QStringLiteral(" 12 "));
        // With a width, the outer blanks go first and the rest is right-aligned: " 12 " becomes
        // "12", then eight blanks and "12".
        box.Pad_Left = 10;
        box.pad();
        QCOMPARE(box.text(), QStringLiteral("        12"));

        ui::es_optiongroup plan;
        plan.set_options(
            {QStringLiteral("Plan"), QStringLiteral("Report"), QStringLiteral("Other")});
        plan.set_Value(3);
        QCOMPARE(plan.Value(), 3);
        int picked = 0;
        // Connected after set_Value(3), so picked can only come from the click. Options count from
        // 1.
        connect(&plan, &ui::es_optiongroup::interactive_change, this, [&](int v) { picked = v; });
        plan.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plan));
        // Aims at the left edge, where the radio mark is: the empty space to the right of a
        // caption doesn't take clicks.
        QTest::mouseClick(plan.option(1), Qt::LeftButton, {},
                          QPoint(5, plan.option(1)->height() / 2));
        QCOMPARE(picked, 1);
        QCOMPARE(plan.Value(), 1);
    }

    // Closing a window releases what it opened; a modal dialog leaves its
    // caller's table open; F1 shows the window's help topic.
    void a_window_releases_its_tables_and_files_when_it_closes() {
        fixture f;
        auto session = ui::es_form::private_session(f.ctx);
        ui::es_form_widget window(f.ctx, session, false);
        window.Help_Item = "Number, date and analitical properties of the calculation";
        QVERIFY(window.form_data().Use("themes"));
        // Using a table that is already open succeeds too, and the single close at the end still
        // releases it.
        QVERIFY(window.form_data().Use("themes"));
        // The file is really written below, and its stream closed at once, so that its absence
        // after the close proves it was deleted.
        const auto tmp = window.form_data().TmpName("scratch");
        { std::ofstream(tmp) << "x"; }
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F1);
        QCOMPARE(f.help.topics, std::vector<std::string>{
                                    "Number, date and analitical properties of the calculation"});

        {
            // The dialog works in the window's session. It finds "themes" open and opens "groups"
            // itself, so reject() may close "groups" alone.
            ui::e_dialog_form dialog(f.ctx, session, &window);
            QVERIFY(dialog.form_data().Use("themes"));
            QVERIFY(dialog.form_data().Use("groups"));
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.reject();
            QVERIFY(session->is_open("themes"));  // the caller's
            QVERIFY(!session->is_open("groups"));
        }

        QVERIFY(window.close());
        QVERIFY(!session->is_open("themes"));
        QVERIFY(!std::filesystem::exists(tmp));
        QVERIFY(window.form_data().AliasList().empty());
    }

    void show_error_shows_the_last_error_of_the_session() {
        fixture f;
        ui::es_form_widget window(f.ctx, ui::es_form::private_session(f.ctx), false);
        // Without an error in the session there is no message, and the result is 1.
        QCOMPARE(window.Show_Error(), 1);
        QVERIFY(f.t.prompter.messages().empty());
        window.session().set_error(1705, "File access is denied.");
        // The message joins the given text, the session's error text and its number in brackets;
        // the 55 doesn't appear in it.
        window.Show_Error(55, "Line 3 - syntax error (A+) !");
        QCOMPARE(f.t.prompter.lines(),
                 std::vector<std::string>{
                     "!\tLine 3 - syntax error (A+) ! File access is denied. (1705)"});
    }
};

// The class with Q_OBJECT stands in a .cpp, so its moc output has to be included after it or the
// link fails.
QTEST_MAIN(framework_form_test)
#include "framework_form_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's own controls driven through their widgets: the scroll
// container with the wheel, its arrows, its thumb and the focus; the
// substring editor's "Last values"; the progress window of the desktop
// prompter; the balloon hint.
#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "_hollin/HollinProc/ui/escape_guard.h"
#include "_hollin/HollinProc/ui/qt_prompter.h"
#include "_hollin/es_extended_objects/ui/e_get_substr_view.h"
#include "_hollin/es_extended_objects/ui/e_scroll_container_view.h"
#include "_hollin/es_extended_objects/ui/es_progres.h"
#include "_hollin/es_extended_objects/ui/es_tooltip_container_view.h"
#include "platform/desktop/clock.h"
#include "support/gui_test.h"

using namespace numora;

namespace {

// Sends a turn of the wheel at the middle of the widget. An angle of 120 is one notch away from
// the user, and a negative one goes towards the user. The event is delivered before sendEvent
// returns, so it can live on the stack, and Qt passes it on to the parents of a widget that
// ignores it.
void wheel(QWidget* over, int angle) {
    const QPoint local(over->width() / 2, over->height() / 2);
    QWheelEvent e(local, over->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(over, &e);
}

// Qt wants no button named as the cause of a move, only in the set of those held down, so a drag
// passes LeftButton for press and move and NoButton for the release. The point is relative to the
// widget and may lie outside it.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A window with a scroll container of 300 by 200 holding `count` boxes of
// 120 by 40, each with a label inside.
struct stacked {
    // Builds the window hidden, arranges the boxes and then shows it; tests wait for it to be
    // exposed before they measure. A width above that of the container, such as 400, is how a test
    // gets the horizontal bar.
    explicit stacked(int count, int box_width = 120) {
        window.resize(320, 220);
        where = new ui::e_scroll_container_view(&window);
        where->setGeometry(10, 10, 300, 200);
        for (int i = 0; i < count; ++i) {
            // Made without a parent, because add_control hands it over to the container, which
            // destroys it along with itself.
            auto* box = new ui::es_container;
            box->resize(box_width, 40);
            auto* label = new ui::es_label(QStringLiteral("Condition %1").arg(i + 1), box);
            label->setGeometry(4, 4, 100, 16);
            auto* edit = new ui::es_textbox(box);
            edit->setObjectName(QStringLiteral("edit%1").arg(i + 1));
            edit->setGeometry(4, 20, 100, 18);
            labels.push_back(label);
            edits.push_back(edit);
            where->add_control(box);
        }
        where->Arrange();
        window.show();
    }
    QWidget window;
    ui::e_scroll_container_view* where;
    // Plain pointers for reaching the inner controls; the boxes own them. An entry is not removed
    // when its box is deleted, so it must not be used after that.
    std::vector<ui::es_label*> labels;
    std::vector<ui::es_textbox*> edits;
};

// Used in two ways: inside a timer, to get hold of the dialog that a click has opened, and after
// the click, to see that no dialog is left.
QWidget* modal_or_null() {
    return QApplication::activeModalWidget();
}

}  // namespace

// Tests the controls one by one in small windows that each test builds for itself, so no state
// passes from one test to the next. Wheel and drag are sent as events made by hand, while clicks
// and keys go through Qt Test. Where a click opens a modal dialog, a timer of zero length is set
// first, and its handler works in the dialog while it is open. Times come from a fixed clock,
// which makes the expected texts exact.
class extended_controls_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void controls_that_fit_show_no_bar_and_are_centred() {
        stacked s(2);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QVERIFY(!s.where->SB_Vertical()->isVisible());
        QVERIFY(!s.where->SB_Horisontal()->isVisible());
        // The container keeps an edge of 2 on each side, so 300 by 200 leaves 296 by 196 for the
        // area.
        QCOMPARE(s.where->Scroll_area()->geometry(), QRect(2, 2, 296, 196));
        // Centred across: (296 - 120) / 2 = 88. Downwards the first box starts at 3 and the next
        // follows after its height of 40 and a gap of 3, at 46.
        QCOMPARE(s.where->controls()[0]->geometry(), QRect(88, 3, 120, 40));
        QCOMPARE(s.where->controls()[1]->geometry(), QRect(88, 46, 120, 40));
        // Nothing to scroll: the wheel changes nothing.
        wheel(s.labels[1], -120);
        QCOMPARE(s.where->Scroll_area()->y(), 2);
        s.where->grab().save(QStringLiteral("/tmp/e4-scroll-fits.png"));
    }

    // A wheel turn over a label inside a condition, over the bar, or over the
    // container's own edge scrolls the area by three steps of 3.
    void the_wheel_over_any_control_inside_scrolls_the_area() {
        stacked s(8);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        auto* bar = s.where->SB_Vertical();
        QVERIFY(bar->isVisible());
        QVERIFY(!s.where->SB_Horisontal()->isVisible());
        // Stack: 8 * 43 = 344 high; 344 - 200 + 4 = 148 do not fit.
        QCOMPARE(bar->bar().Max_Value, 148.0);
        // The bar is 17 wide and stands 1 from the right edge: 300 - 1 - 17 = 282.
        QCOMPARE(bar->geometry(), QRect(282, 2, 17, 196));

        // One notch is 3 steps of 3, so the value becomes 9; the double turn below adds 18 and
        // makes 27, and one notch back gives 18. The area moves the opposite way from its starting
        // place, so its top is 2 minus the value.
        wheel(s.labels[0], -120);  // towards the user
        QCOMPARE(bar->bar().Cur_Value, 9.0);
        QCOMPARE(s.where->Scroll_area()->y(), 2 - 9);
        wheel(s.edits[2], -240);
        QCOMPARE(bar->bar().Cur_Value, 27.0);
        wheel(bar, 120);  // away from the user, over the bar itself
        QCOMPARE(bar->bar().Cur_Value, 18.0);
        QCOMPARE(s.where->Scroll_area()->y(), 2 - 18);
        // Ten notches would be 90, far more than the 18 left, so the value stops at 0 and does not
        // go negative.
        wheel(s.where, 1200);
        QCOMPARE(bar->bar().Cur_Value, 0.0);
        QCOMPARE(s.where->Scroll_area()->y(), 2);
        // The thumb moved along: at the top it sits right below the arrow.
        QCOMPARE(bar->center()->y(), 17);
        s.where->grab().save(QStringLiteral("/tmp/e4-scroll-tall.png"));
    }

    void arrows_step_and_the_thumb_follows_a_drag() {
        stacked s(8);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        auto* bar = s.where->SB_Vertical();
        // On the vertical bar right_bott is the lower arrow and left_top the upper one. A click is
        // one step of 3: down, down and up leave the value at 3 and the area at 2 - 3 = -1.
        QTest::mouseClick(bar->right_bott(), Qt::LeftButton);
        QCOMPARE(bar->bar().Cur_Value, 3.0);
        QTest::mouseClick(bar->right_bott(), Qt::LeftButton);
        QTest::mouseClick(bar->left_top(), Qt::LeftButton);
        QCOMPARE(bar->bar().Cur_Value, 3.0);
        QCOMPARE(s.where->Scroll_area()->y(), -1);

        // Drag the thumb down to the far end: the area shows its bottom.
        QWidget* thumb = bar->center();
        const QPoint middle(thumb->width() / 2, thumb->height() / 2);
        mouse(thumb, QEvent::MouseButtonPress, middle, Qt::LeftButton);
        // The move of 400 is longer than the whole bar, so it also checks the limit: the value
        // stops at the maximum of 148 and the thumb right above the lower arrow.
        mouse(thumb, QEvent::MouseMove, middle + QPoint(0, 400), Qt::LeftButton);
        mouse(thumb, QEvent::MouseButtonRelease, middle + QPoint(0, 400), Qt::NoButton);
        QCOMPARE(bar->bar().Cur_Value, 148.0);
        QCOMPARE(thumb->geometry().bottom() + 1, bar->right_bott()->y());
        // Measured in the container: the eighth box begins at 3 + 7 * 43 = 304 in the area, whose
        // top is at 2 - 148 = -146, so it shows from 158 to 197, just inside the edge at 198.
        const QRect last(s.where->controls().back()->mapTo(s.where, QPoint(0, 0)), QSize(120, 40));
        QVERIFY(last.bottom() < s.where->height() - 2);
        QVERIFY(last.top() > 0);
    }

    // The controls' going and the focus leaving them reach the container
    // only while it is whole.
    void a_container_goes_with_its_controls_and_the_focus_inside() {
        stacked s(3);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        // A box outside the container, to take the focus once the container and the focused box in
        // it are gone.
        auto* other = new ui::es_textbox(&s.window);
        other->setGeometry(0, 0, 10, 10);
        other->show();
        // A widget gets the focus only in the active window, and activation may come later, so the
        // focus is awaited before anything is deleted.
        s.window.activateWindow();
        s.edits[1]->setFocus();
        QTRY_VERIFY(s.edits[1]->hasFocus());

        delete s.where->controls()[0];  // a control that goes by itself leaves the list
        QCOMPARE(s.where->controls().size(), std::size_t{2});

        // The first box was deleted above, so this is now the one with the focused edit. The
        // QPointer turns null when the box is destroyed, which proves that deleting the container
        // took its controls along.
        const QPointer<QWidget> box = s.where->controls()[0];
        delete s.where;
        QVERIFY(!box);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
    }

    // Tab into a box below the visible part: the area scrolls so that its
    // condition shows whole.
    void the_focus_brings_its_control_into_view() {
        stacked s(8);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        s.window.activateWindow();
        s.edits[0]->setFocus();
        QTRY_VERIFY(s.edits[0]->hasFocus());
        // Five Tabs lead from the first edit to the sixth. The key goes to whatever has the focus
        // at that moment, as it moves with each press. The sixth box begins at 3 + 5 * 43 = 218,
        // below the visible 196.
        for (int i = 1; i < 6; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(s.edits[5]->hasFocus());
        QWidget* box = s.where->controls()[5];
        const QRect r(box->mapTo(s.where, QPoint(0, 0)), box->size());
        QVERIFY2(r.top() >= 2 && r.bottom() < s.where->height() - 2,
                 "the focused condition shows whole");
        // Scrolling caused by the focus has to move the bar too: its value and the place of the
        // area stay tied, as they are for the wheel.
        QCOMPARE(s.where->SB_Vertical()->bar().Cur_Value, 2.0 - s.where->Scroll_area()->y());
    }

    void a_wide_stack_shows_both_bars_and_removing_controls_brings_them_back() {
        stacked s(8, 400);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QVERIFY(s.where->SB_Vertical()->isVisible());
        QVERIFY(s.where->SB_Horisontal()->isVisible());
        // The horizontal bar lies 1 above the lower edge, at 182, and is 281 wide, which leaves
        // the corner free for the vertical bar.
        QCOMPARE(s.where->SB_Horisontal()->geometry(), QRect(2, 200 - 1 - 17, 300 - 2 - 17, 17));
        QTest::mouseClick(s.where->SB_Horisontal()->right_bott(), Qt::LeftButton);
        QCOMPARE(s.where->Scroll_area()->x(), 2 - 3);
        // With both bars shown the wheel still scrolls downwards: ten notches of 9 make 90, within
        // the range.
        wheel(s.where, -1200);
        QCOMPARE(s.where->Scroll_area()->y(), 2 - 90);
        s.where->grab().save(QStringLiteral("/tmp/e4-scroll-both.png"));

        while (s.where->controls().size() > 2) s.where->remove_control(s.where->controls().back());
        // Two boxes need 86 of the height, so the vertical bar goes and the area returns to the
        // top. They are still 400 wide, so the horizontal bar stays.
        s.where->Arrange();
        QVERIFY(!s.where->SB_Vertical()->isVisible());
        QCOMPARE(s.where->Scroll_area()->y(), 2);
        QVERIFY(s.where->SB_Horisontal()->isVisible());
    }

    void last_values_puts_the_picked_value_into_the_box() {
        QWidget window;
        window.resize(300, 120);
        auto* sub = new ui::e_get_substr_view(&window);
        sub->setGeometry(20, 30, 220, 26);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy chosen(sub, &ui::e_get_substr_view::chosen);

        // Nothing remembered yet: the button opens nothing.
        QTest::mouseClick(sub->list_button(), Qt::LeftButton);
        QVERIFY(!modal_or_null());

        // A new value goes to the front, but one that is already there is not added twice and
        // keeps its place: the second "apple" leaves "pear" first.
        for (const char* v : {"apple", "pear", "apple"}) {
            sub->set_text(QString::fromLatin1(v));
            sub->Add_Value_To_Item();
        }
        QCOMPARE(sub->editor().Item_List, (std::vector<std::string>{"pear", "apple"}));
        // Typed but not remembered, so "plum" must be missing from the list that opens and is
        // replaced by the value picked there.
        sub->set_text(QStringLiteral("plum"));

        QRect opened_at;
        QStringList shown;
        // The timer is set before the click and fires once the dialog is open. The handler only
        // notes what it sees; the comparisons follow after the dialog has closed.
        QTimer::singleShot(0, [&] {
            QWidget* w = modal_or_null();
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QStringLiteral("Last values"));
            opened_at = w->geometry();
            auto* list = w->findChild<QListWidget*>("List");
            QVERIFY(list);
            for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
            w->grab().save(QStringLiteral("/tmp/e4-last-values.png"));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(1)).center());
        });
        QTest::mouseClick(sub->list_button(), Qt::LeftButton);
        QTRY_VERIFY(!modal_or_null());
        QCOMPARE(shown, (QStringList{"pear", "apple"}));
        QCOMPARE(sub->text(), QStringLiteral("apple"));
        QCOMPARE(chosen.count(), 1);
        const QPoint box = sub->text_box()->mapToGlobal(QPoint(0, 0));
        // The dialog opens 50 below the upper left corner of the text box, in screen coordinates.
        QCOMPARE(opened_at.topLeft(), box + QPoint(0, 50));

        // Esc closes it without a choice.
        QTimer::singleShot(0, [&] {
            QWidget* w = modal_or_null();
            QVERIFY(w);
            QTest::keyClick(w->findChild<QListWidget*>("List"), Qt::Key_Escape);
        });
        QTest::mouseClick(sub->list_button(), Qt::LeftButton);
        QTRY_VERIFY(!modal_or_null());
        QCOMPARE(chosen.count(), 1);

        // An editor kept by its owner: the widget shows and changes it.
        e_get_substr kept;
        kept.Item_List = {"fig", "date"};
        kept.Text = "lime";
        // The editor is attached by reference: its text shows at once, and the value picked and
        // the one added below are written into the owner's object itself.
        sub->attach_editor(kept);
        QCOMPARE(sub->text(), QStringLiteral("lime"));
        QTimer::singleShot(0, [&] {
            auto* list = modal_or_null()->findChild<QListWidget*>("List");
            QCOMPARE(list->count(), 2);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(1)).center());
        });
        QTest::mouseClick(sub->list_button(), Qt::LeftButton);
        QTRY_VERIFY(!modal_or_null());
        QCOMPARE(kept.Text, std::string("date"));
        QCOMPARE(chosen.count(), 2);
        sub->set_text(QStringLiteral("melon"));
        sub->Add_Value_To_Item();
        QCOMPARE(kept.Item_List.front(), std::string("melon"));

        // Leaving the box trims it.
        sub->text_box()->setFocus();
        window.activateWindow();
        QTRY_VERIFY(sub->text_box()->hasFocus());
        sub->set_text(QStringLiteral("  kiwi  "));
        // Losing the focus is what trims the text; set_text alone leaves the blanks in, so the box
        // must really have had the focus before.
        sub->text_box()->clearFocus();
        QCOMPARE(sub->text(), QStringLiteral("kiwi"));
    }

    // The desktop prompter's progress: the borderless window on top with its
    // caption, the bar, the percentage and, from the second step, the times.
    void the_progress_window_shows_steps_percentage_and_times() {
        // Starts 20 seconds before midnight, so that the time passed has to be counted across the
        // change of date.
        fixed_clock clk(date_time{{2026, 3, 1}, 23, 59, 40});
        QWidget main_window;
        main_window.resize(500, 400);
        main_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main_window));
        main_window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &main_window);
        ui::qt_prompter prompter;
        // Set before the progress opens, so that the starting time is taken from this clock too.
        prompter.set_clock(clk);
        prompter.progress_open("Data loading", 4);
        ui::es_progres* w = prompter.progress_window();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        // The type of a window is a pattern of bits that other types share in part, so it is cut
        // out with the mask and compared whole.
        QCOMPARE(w->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(w->caption_label()->text(), QStringLiteral("Data loading"));
        auto text = [&](const char* name) { return w->findChild<QLabel*>(name)->text(); };
        auto* fill = w->findChild<QWidget*>("FillBar");
        auto* frame = w->findChild<QWidget*>("EmptyBar");
        QVERIFY(fill && frame);
        QCOMPARE(text("Percent"), QStringLiteral("0 %"));
        QVERIFY(!fill->isVisible());
        QVERIFY(!w->findChild<QLabel*>("Time_Passed")->isVisible());

        // The number names the step that begins, not one that has ended, so step 1 of 4 is still 0
        // percent. The bar appears all the same, 1 wide.
        QVERIFY(prompter.progress_step(1, "Table packing: themes"));
        QCOMPARE(text("StepName"), QStringLiteral("Table packing: themes"));
        QCOMPARE(text("Percent"), QStringLiteral("0 %"));
        QVERIFY(fill->isVisible());
        QCOMPARE(fill->width(), 1);

        clk.set(date_time{{2026, 3, 2}, 0, 0, 10});  // past midnight
        QVERIFY(prompter.progress_step(2, "Index creation: themes code"));
        QCOMPARE(text("Percent"), QStringLiteral("25 %"));
        QCOMPARE(fill->width(), frame->width() / 4 - 1);
        // One step has ended: 30 s for it, so 2 minutes for all four.
        QVERIFY(w->findChild<QLabel*>("Time_Passed")->isVisible());
        QCOMPARE(text("Time_Passed"), QStringLiteral("Passed: 30s"));
        QCOMPARE(text("Time_Total"), QStringLiteral("Total: 2m 0s"));
        QCOMPARE(text("Time_Remained"), QStringLiteral("Remained: 1m 30s"));
        // The clock has not moved: two steps have now ended in 30 s, 15 s for one, so the total is
        // 60 s and 30 s remain.
        QVERIFY(prompter.progress_step(3, "Index creation: themes name"));
        QCOMPARE(text("Percent"), QStringLiteral("50 %"));
        QCOMPARE(text("Time_Passed"), QStringLiteral("Passed: 30s"));
        QCOMPARE(text("Time_Total"), QStringLiteral("Total: 1m 0s"));
        QCOMPARE(text("Time_Remained"), QStringLiteral("Remained: 30s"));
        w->grab().save(QStringLiteral("/tmp/e4-progress.png"));

        // A number that is not the next one puts the bar there.
        QVERIFY(prompter.progress_step(4, ""));
        QCOMPARE(text("Percent"), QStringLiteral("75 %"));
        // Going back to 1 is out of turn, so the bar is put at one quarter, where the first call
        // with 1 gave 0 percent. Its width is then exactly a quarter, while reaching 25 percent by
        // the next step left it 1 short.
        prompter.progress_step(1, "back");
        QCOMPARE(text("Percent"), QStringLiteral("25 %"));
        QCOMPARE(fill->width(), frame->width() / 4);

        // A question asked during the loop shows over the progress window,
        // which stays on top of every other.
        QWidget* asked_over = nullptr;
        QTimer::singleShot(0, [&] {
            QWidget* box = modal_or_null();
            QVERIFY(box);
            asked_over = box->parentWidget();
            QTest::keyClick(box, Qt::Key_Y, Qt::AltModifier);
            // If Alt+Y has not closed the box, Return does. The pointer is only compared here
            // before it is used again, because the box may already be gone.
            if (modal_or_null() == box) QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY(prompter.ask_yes_no("Cancel process ?", "Confirm !"));
        QCOMPARE(asked_over, static_cast<QWidget*>(w));

        prompter.progress_close();
        // The window is gone after closing, so the pointer taken from the prompter earlier must
        // not be used any more.
        QVERIFY(!prompter.progress_window());
    }

    // A loop that can be stopped makes Esc ask while the progress window is
    // up; the question's answer stops it.
    void esc_asks_to_cancel_while_the_progress_window_is_up() {
        testing::scripted_prompter questions;
        questions.answer_yes();
        fixed_clock clk(civil_date{2026, 3, 1});
        QWidget owner;
        owner.resize(300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Declared after its owner, so it is destroyed first and takes itself off the owner's
        // children; otherwise the owner would try to delete an object on the stack.
        ui::es_progres progress(clk, 10, "Data loading", &owner);
        ui::escape_guard esc(questions);
        progress.NextStep();
        // Esc is pressed between two steps, as in a real loop. The single line expected below,
        // title and text separated by a tab, shows that one key press asks once.
        QTest::keyClick(&progress, Qt::Key_Escape);
        progress.NextStep();
        QVERIFY(esc.cancelled());
        QCOMPARE(questions.lines(), (std::vector<std::string>{"Confirm !\tCancel process ?"}));
    }

    void the_balloon_hides_when_clicked_or_when_the_mouse_goes_down_outside() {
        QWidget form;
        form.resize(400, 300);
        auto* holder = new QWidget(&form);
        holder->setGeometry(50, 40, 300, 200);
        auto* hint = new ui::es_tooltip_container_view(holder);
        hint->setGeometry(20, 30, 240, 90);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(hint->label()->text(),
                 QStringLiteral(
                     "This is a first line of the calculation. Enter a mathematic expression."));
        hint->grab().save(QStringLiteral("/tmp/e4-balloon.png"));

        // Points are given in the form. The balloon starts at 50 + 20 = 70 and 40 + 30 = 70 there
        // and is 240 by 90, so its corner is at 310, 160, which still counts as inside. The next
        // point, with x at 69, is outside and hides it.
        hint->Hide(QPoint(70 + 240, 70 + 90));  // its lower right corner, in the form
        QVERIFY(hint->isVisible());
        hint->Hide(QPoint(69, 200));
        QVERIFY(!hint->isVisible());

        hint->show_hint();
        QVERIFY(hint->isVisible());
        // The label covers part of the balloon, so a click on it has to hide the balloon as well.
        QTest::mouseClick(hint->label(), Qt::LeftButton);
        QVERIFY(!hint->isVisible());
    }
};

QTEST_MAIN(extended_controls_test)
#include "extended_controls_test.moc"

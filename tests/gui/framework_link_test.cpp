// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_grid_model.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "_hollin/es_extended_objects/ui/es_link_view.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "support/framework_tables.h"
#include "support/gui_test.h"

using namespace numora;

namespace {

// A dialog with a lookup control for the themes and a box after it; it
// counts the change events that reach it.
class host_dialog final : public ui::es_form_dialog, public ui::es_change_target {
public:
    host_dialog(const app_context& ctx, std::shared_ptr<es_data_session> s)
        : ui::es_form_dialog(ctx, std::move(s), false) {
        auto* column = new QVBoxLayout(this);
        // The control becomes a child of this dialog, and its change events end in change_event()
        // below, where the tests count them.
        link = new ui::es_link_view(*this, this);
        // The lookup table has to be named before a code or a name can be searched.
        link->link().Child_Table = "themes";
        link->link().Select_caption = "Select a theme";
        link->set_label(QStringLiteral("Theme"));
        // Gives the focus somewhere to go: typed text is looked up when its box is left, so a test
        // needs a second widget to leave it for.
        other = new QLineEdit(this);
        other->setObjectName(QStringLiteral("Other"));
        column->addWidget(link);
        column->addWidget(other);
        column->addStretch();
        resize(420, 220);
    }
    void change_event() override { ++changes; }

    // Both widgets are children of the dialog and are deleted with it.
    ui::es_link_view* link;
    QLineEdit* other;
    int changes = 0;
};

struct fixture {
    // The codes are stored right-aligned in ten characters. Two names begin with "ho" in different
    // case, one with "hea" and one with "Ca", which fixes how many matches each typed text finds.
    // The kept identifiers are what the control's Value is compared with; no test chooses
    // "holidays abroad", so its identifier isn't kept.
    fixture()
        : launcher(t.working_folder() / "desktop.log"), ctx{t.prompter, t.registry, clk,
                                                            launcher,   {},         nullptr} {
        household = t.add_lookup("themes", "         7", "Household");
        t.add_lookup("themes", "         8", "holidays abroad");
        health = t.add_lookup("themes", "         9", "Health");
        car = t.add_lookup("themes", "        10", "Car");
    }
    testing::framework_tables t;
    fixed_clock clk{civil_date{2026, 3, 1}};
    logging_launcher launcher;
    app_context ctx;
    std::string household, health, car;
};

// Waits until the window is active, because hasFocus() is true only in the active window. A failed
// QVERIFY leaves just this helper: the test is marked as failed but runs on.
void show_and_activate(QWidget* w) {
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

}  // namespace

// The tests follow one path: text typed in the code or name box is resolved to a record, the
// record fills both boxes and Value, and a single change event reaches the dialog. Text that leads
// to no record has to leave all of these as they were.
class framework_link_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void a_code_typed_as_7_becomes_right_aligned() {
        fixture f;
        host_dialog d(f.ctx, f.t.session);
        show_and_activate(&d);
        auto* code = d.link->code_box();
        code->setFocus();
        QTRY_VERIFY(code->hasFocus());
        QTest::keyClicks(code, "7");
        // Tab leaves the box, which starts the lookup: "7" is padded to nine blanks and "7", that
        // code is found, and the name and Value follow from its record.
        QTest::keyClick(code, Qt::Key_Tab);
        QTRY_COMPARE(code->text(), QStringLiteral("         7"));
        QCOMPARE(d.link->name_box()->text(), QStringLiteral("Household"));
        QCOMPARE(d.link->link().Value, f.household);
        QCOMPARE(d.changes, 1);
        QVERIFY(f.t.prompter.messages().empty());

        // An unknown code: the message, the old code back, the focus kept.
        code->setFocus();
        QTRY_VERIFY(code->hasFocus());
        // Typing then replaces the old code; otherwise the digits would be added to it.
        code->selectAll();
        QTest::keyClicks(code, "77");
        d.other->setFocus();
        QCOMPARE(f.t.prompter.lines(), std::vector<std::string>{"Error !\tValue not found !"});
        QCOMPARE(code->text(), QStringLiteral("         7"));
        // Awaited, as the focus has first gone to the other box and then has to come back. Value
        // hasn't changed, so the count stays at 1.
        QTRY_VERIFY(code->hasFocus());
        QCOMPARE(d.changes, 1);
        // The picture is for looking at; nothing compares it.
        d.grab().save(QStringLiteral("/tmp/framework_link.png"));
    }

    void several_records_with_the_code_offer_their_names_in_a_menu() {
        fixture f;
        // A second record with the code 7, so that the code alone no longer decides.
        f.t.add_lookup("themes", "         7", "Hobbies");
        host_dialog d(f.ctx, f.t.session);
        show_and_activate(&d);
        auto* code = d.link->code_box();
        code->setFocus();
        QTRY_VERIFY(code->hasFocus());
        QStringList offered;
        // Has to be prepared before the click, since the menu appears while the click's effects
        // are being handled.
        auto shown = testing::when_popup<QMenu>(&d, [&](QMenu& menu) {
            QCOMPARE(menu.objectName(), QStringLiteral("Code_Matches"));
            for (QAction* a : menu.actions()) offered << a->text();
            // The first: without a choice the last one would stay.
            QTest::keyClick(&menu, Qt::Key_Down);
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        QTest::keyClicks(code, "7");
        QTest::mouseClick(d.other, Qt::LeftButton);
        // Without this check a menu that never opened would go unnoticed, because the comparisons
        // in the handler wouldn't run.
        QTRY_VERIFY(*shown);
        QCOMPARE(offered, (QStringList{QStringLiteral("Household"), QStringLiteral("Hobbies")}));
        QTRY_COMPARE(d.link->name_box()->text(), QStringLiteral("Household"));
        QCOMPARE(d.link->link().Value, f.household);
        // Two candidates still make one change, counted once for the final choice.
        QCOMPARE(d.changes, 1);
    }

    void a_name_picked_from_the_matches_is_taken() {
        fixture f;
        host_dialog d(f.ctx, f.t.session);
        show_and_activate(&d);
        auto* name = d.link->name_box();
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        // The search compares beginnings and ignores case: "ho" finds "Household" and "holidays
        // abroad", but neither "Health" nor "Car".
        QTest::keyClicks(name, "ho");
        QListWidget* matches = d.link->match_list();
        QVERIFY(matches);
        QTRY_VERIFY(matches->isVisible());
        QCOMPARE(matches->count(), 2);
        QCOMPARE(matches->item(0)->text(), QStringLiteral("Household"));
        QCOMPARE(matches->item(1)->text(), QStringLiteral("holidays abroad"));
        QVERIFY(name->hasFocus());  // the user types on
        d.grab().save(QStringLiteral("/tmp/framework_link_matches.png"));

        // The keys go to the name box, which passes them on to the list. The first match is
        // current from the start, so Down leads to row 1, Up back to row 0, and Return takes
        // "Household".
        QTest::keyClick(name, Qt::Key_Down);
        QCOMPARE(matches->currentRow(), 1);
        QTest::keyClick(name, Qt::Key_Up);
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(!matches->isVisible());
        QCOMPARE(name->text(), QStringLiteral("Household"));
        // The cursor goes back to the start of the name.
        QCOMPARE(name->cursorPosition(), 0);
        QCOMPARE(d.link->code_box()->text(), QStringLiteral("         7"));
        QCOMPARE(d.changes, 0);  // until the box is left
        d.other->setFocus();
        QTRY_COMPARE(d.changes, 1);
        QCOMPARE(d.link->link().Value, f.household);

        // A click on a match picks it too.
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        // The name picked before is still in the box and would become part of the search text.
        name->clear();
        QTest::keyClicks(name, "HEA");
        QTRY_VERIFY(matches->isVisible());
        QCOMPARE(matches->count(), 1);
        // Item views receive the mouse on their viewport, and visualItemRect() counts from there
        // too.
        QTest::mouseClick(matches->viewport(), Qt::LeftButton, {},
                          matches->visualItemRect(matches->item(0)).center());
        QCOMPARE(name->text(), QStringLiteral("Health"));
        d.other->setFocus();
        QTRY_COMPARE(d.changes, 2);
        QCOMPARE(d.link->link().Value, f.health);
    }

    void esc_in_the_name_box_restores_the_choice() {
        fixture f;
        host_dialog d(f.ctx, f.t.session);
        // Setting Value alone doesn't fill the boxes: Locate_Properties() fetches the code and the
        // name of its record. This isn't a change by the user, so no change event is counted.
        d.link->link().Value = f.household;
        d.link->link().Locate_Properties();
        show_and_activate(&d);
        auto* name = d.link->name_box();
        QCOMPARE(name->text(), QStringLiteral("Household"));
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        name->selectAll();
        QTest::keyClicks(name, "Ca");
        QTRY_VERIFY(d.link->match_list()->isVisible());
        // One Esc closes the matches, drops the typed "Ca", puts the old name back and gives up
        // the focus.
        QTest::keyClick(name, Qt::Key_Escape);
        QVERIFY(d.isVisible());  // Esc belongs to the box, not to the dialog
        QVERIFY(!name->hasFocus());
        QVERIFY(!d.link->match_list()->isVisible());
        QCOMPARE(name->text(), QStringLiteral("Household"));
        QCOMPARE(d.link->code_box()->text(), QStringLiteral("         7"));
        QCOMPARE(d.link->link().Value, f.household);
        QCOMPARE(d.changes, 0);

        // Typing without picking and leaving restores as well.
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        name->selectAll();
        // "Car" is the full name of a record, but a name counts only when it is picked from the
        // matches, so leaving the box brings "Household" back.
        QTest::keyClicks(name, "Car");
        d.other->setFocus();
        QTRY_COMPARE(name->text(), QStringLiteral("Household"));
        QCOMPARE(d.changes, 0);
    }

    void the_select_button_fills_the_control_from_the_list() {
        fixture f;
        host_dialog d(f.ctx, f.t.session);
        show_and_activate(&d);
        QString caption;
        // The click below doesn't return while the modal list is open, so the steps inside the
        // list are queued first and run in the list's own event loop.
        QTimer::singleShot(0, &d, [&] {
            auto* list =
                qobject_cast<ui::e_dialog_list_form_view*>(QApplication::activeModalWidget());
            // If the list isn't the active modal widget, it is looked for among the visible
            // top-level windows.
            if (!list) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* l = qobject_cast<ui::e_dialog_list_form_view*>(w);
                        l && l->isVisible())
                        list = l;
            }
            QVERIFY(list);
            caption = list->windowTitle();
            QVERIFY(!list->findChild<QPushButton*>("CM_New"));  // a read-only control's list
            auto* grid = list->grid();
            const int name = static_cast<int>(*list->List().column_of("NAME"));
            // The row is found by its name, so the test doesn't depend on the order of the list.
            // OK then takes the current row.
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (grid->model()->index(r, name).data().toString() == QStringLiteral("Car"))
                    grid->setCurrentIndex(grid->model()->index(r, name));
            QTest::mouseClick(list->findChild<QPushButton*>("CM_Ok"), Qt::LeftButton);
        });
        // Set before the click, because it decides how the list is opened. A record can still be
        // chosen from it.
        d.link->link().ReadOnly = true;
        QTest::mouseClick(d.link->select_button(), Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Select a theme"));
        QCOMPARE(d.link->name_box()->text(), QStringLiteral("Car"));
        QCOMPARE(d.link->code_box()->text(), QStringLiteral("        10"));
        QCOMPARE(d.link->link().Value, f.car);
        // A choice from the list counts at once, unlike a picked name, which waits until the box
        // is left.
        QCOMPARE(d.changes, 1);
        QVERIFY(d.link->find_button()->isVisible());  // the query window over the lookup table
    }
};

QTEST_MAIN(framework_link_test)
#include "framework_link_test.moc"

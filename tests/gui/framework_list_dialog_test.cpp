// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemModelTester>
#include <QBrush>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/help.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_dialog/es_pform.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_grid_model.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/text.h"
#include "support/framework_tables.h"
#include "support/gui_test.h"

using namespace numora;

namespace {

// Receives the choice of a list. It reads the name from the record that is current in the session
// at the moment of the call, so the list has to stand on the chosen row before it calls. Without a
// current record just the alias is kept, and names stays shorter than aliases.
struct recording_pform : es_pform {
    void set_found(std::string_view alias) override {
        aliases.emplace_back(alias);
        // Text fields are filled up with blanks to their width, so these are cut off before names
        // are compared.
        if (auto r = current_record(*session, alias))
            names.emplace_back(trim_trailing(r->text("NAME")));
    }
    // Not owned, and used without a check: it has to be set before a list calls set_found().
    es_data_session* session = nullptr;
    std::vector<std::string> aliases;
    std::vector<std::string> names;
};

// Keeps the topics in the order they were asked for.
struct recording_help : help_viewer {
    void show_help(std::string_view topic) override { topics.emplace_back(topic); }
    std::vector<std::string> topics;
};

// The tables, the program's context and three groups, one of which a
// calculation names.
struct fixture {
    // The launcher needs the working folder of t, so t is declared first. The codes 1 to 3 put the
    // groups in the same order as their names.
    fixture()
        : launcher(t.working_folder() / "desktop.log"), ctx{t.prompter, t.registry, clk,
                                                            launcher,   {},         &help} {
        apples = t.add_lookup("groups", "         1", "Apples");
        pears = t.add_lookup("groups", "         2", "Pears");
        plums = t.add_lookup("groups", "         3", "Plums");
        // This record names Pears by its identifier, which is what makes deleting Pears fail while
        // Plums can go.
        t.add("numora_headers", {{"IDENT", value::of_text(new_identifier())},
                                 {"NAME", value::of_text("Budget")},
                                 {"GROUP", value::of_text(pears)}});
        // The session belongs to t, which is declared before pform and so outlives it.
        pform.session = t.session.get();
    }
    testing::framework_tables t;
    fixed_clock clk{civil_date{2026, 3, 1}};
    logging_launcher launcher;
    recording_help help;
    app_context ctx;
    recording_pform pform;
    std::string apples, pears, plums;
};

// If the model gives no brush for a cell, the result is black, the colour of a default QBrush.
// Black therefore also stands for "no colour of its own".
QColor text_colour(const QAbstractItemModel* m, int row, int column) {
    return m->data(m->index(row, column), Qt::ForegroundRole).value<QBrush>().color();
}

}  // namespace

// The tests open a list in one of two ways: ES_Dialog_List_RO() gives one for choosing, without a
// "New" button, ES_Dialog_List() one that can also add, edit and delete. Both are driven by keys
// and clicks, and the results are read from the model, the tables, the recorded messages or the
// form that receives the choice.
class framework_list_dialog_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void choosing_calls_set_found_once_and_cancel_never() {
        fixture f;
        auto list = ui::ES_Dialog_List_RO(f.ctx, f.t.session, nullptr, "Groups", "groups");
        QVERIFY(list);
        // Watches the model for as long as the test runs and reports broken row counts, indexes or
        // signals as failures of this test. It is declared after the list, so it is gone before
        // the model is.
        QAbstractItemModelTester tester(list->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Set before the list is shown, so that the choice has a receiver.
        list->core().PForm = &f.pform;
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QCOMPARE(list->windowTitle(), QStringLiteral("Groups"));
        QVERIFY(!list->findChild<QPushButton*>("CM_New"));
        auto* grid = list->grid();
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->currentIndex().row(), 0);

        // Two steps from row 0 lead to row 2, Plums.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::mouseClick(list->findChild<QPushButton*>("CM_Ok"), Qt::LeftButton);
        QTRY_VERIFY(!list->isVisible());
        // Comparing the whole vector shows that OK made exactly one call.
        QCOMPARE(f.pform.aliases, std::vector<std::string>{"groups"});
        QCOMPARE(f.pform.names, std::vector<std::string>{"Plums"});
        // The result is kept twice, in the list's core and in its window, and both have to say
        // yes.
        QVERIFY(list->core().RetValue);
        QVERIFY(list->RetValue.logical);

        auto again = ui::ES_Dialog_List_RO(f.ctx, f.t.session, nullptr, "Groups", "groups");
        QVERIFY(again);
        again->core().PForm = &f.pform;
        again->show();
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        QTest::mouseClick(again->findChild<QPushButton*>("CM_Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!again->isVisible());
        // Still the one call from the first list: Cancel adds none and leaves the result false.
        QCOMPARE(f.pform.aliases.size(), std::size_t{1});
        QVERIFY(!again->core().RetValue);
    }

    void edit_mode_right_aligns_codes_and_ends_when_the_focus_leaves() {
        fixture f;
        // A table of its own, with a code of 5 characters instead of 10, shows that the alignment
        // follows the field's width. Its single tag is on IDENT, so neither CODE nor NAME can be
        // searched by typing.
        QVERIFY(f.t.db().create_table(
            {"codes5",
             {tablestore::char_field("IDENT", 10), tablestore::char_field("CODE", 5),
              tablestore::char_field("NAME", 20)},
             {{"IDENT", "IDENT"}}}));
        f.t.add("codes5", {{"IDENT", value::of_text("A")},
                           {"CODE", value::of_text("    1")},
                           {"NAME", value::of_text("One")}});
        f.t.add("codes5", {{"IDENT", value::of_text("B")},
                           {"CODE", value::of_text("    2")},
                           {"NAME", value::of_text("Two")}});
        auto list = ui::ES_Dialog_List(f.ctx, f.t.session, nullptr, "Codes", "codes5");
        QVERIFY(list);
        QAbstractItemModelTester tester(list->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        auto* grid = list->grid();
        auto* model = grid->model();
        const int code = static_cast<int>(*list->List().column_of("CODE"));
        // While browsing, cells can't be edited and codes are blue; in edit mode they can and the
        // code is black. The same pair of checks comes back at the end.
        QVERIFY(!(model->flags(model->index(0, code)) & Qt::ItemIsEditable));
        QCOMPARE(text_colour(model, 0, code), QColor(0, 0, 255));

        // Browsing: a letter on a column without a tag of its name does
        // nothing, it types nothing.
        grid->setCurrentIndex(model->index(0, static_cast<int>(*list->List().column_of("NAME"))));
        QTest::keyClick(grid, Qt::Key_X);
        QCOMPARE(f.t.text_of("codes5", "A", "NAME"), std::string("One"));

        QTest::mouseClick(list->findChild<QPushButton*>("CM_Edit"), Qt::LeftButton);
        QVERIFY(list->List().editing());
        QVERIFY(model->flags(model->index(0, code)) & Qt::ItemIsEditable);
        QCOMPARE(text_colour(model, 0, code), QColor(0, 0, 0));
        // Edit mode lasts as long as the focus is in the grid, so typing has to wait until the
        // focus has arrived there.
        QTRY_VERIFY(grid->hasFocus());

        // The first key opens the cell's editor, the others go into it.
        grid->setCurrentIndex(model->index(0, code));
        QTest::keyClick(grid, Qt::Key_1);
        // The editor is created by the key press, so it can only be reached as the widget that now
        // has the focus.
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid);
        QTest::keyClicks(editor, "2");
        // Leaving the code cell stores the text aligned: "1" and "2" make "12", which becomes
        // three blanks and "12" in the field of 5.
        QTest::keyClick(editor, Qt::Key_Tab);  // to the next column of the same row
        QTRY_COMPARE(f.t.text_of("codes5", "A", "CODE"), std::string("   12"));

        // The name's editor takes no more than the field's 20 characters.
        auto* name_editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(name_editor);
        QCOMPARE(name_editor->maxLength(), 20);
        QTest::keyClick(name_editor, Qt::Key_Escape);  // leaves the name as it was
        grid->setCurrentIndex(model->index(1, code));
        QTest::keyClick(grid, Qt::Key_7);
        // Return stores the text as typed and stays on the cell, so the code is still "7" without
        // blanks in front.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(f.t.text_of("codes5", "B", "CODE"), std::string("7"));
        // Clicking a button takes the focus from the grid: edit mode ends and
        // the row's code is right-aligned.
        f.t.prompter.answer_no();
        QTest::mouseClick(list->findChild<QPushButton*>("CM_Delete"), Qt::LeftButton);
        QTRY_VERIFY(!list->List().editing());
        QCOMPARE(f.t.text_of("codes5", "B", "CODE"), std::string("    7"));
        QVERIFY(!(model->flags(model->index(0, code)) & Qt::ItemIsEditable));
        QCOMPARE(text_colour(model, 0, code), QColor(0, 0, 255));
        // After a No nothing else happens: there is no search for references, and the row stays.
        QCOMPARE(f.t.prompter.lines(), std::vector<std::string>{"Confirm !\tDelete current row ?"});
    }

    void new_adds_a_record_and_delete_is_refused_by_a_reference() {
        fixture f;
        auto list = ui::ES_Dialog_List(f.ctx, f.t.session, nullptr, "Groups", "groups");
        QVERIFY(list);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        auto* grid = list->grid();

        // A Yes is ready before "New" is clicked, in case of a question.
        f.t.prompter.answer_yes();
        QTest::mouseClick(list->findChild<QPushButton*>("CM_New"), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 4);
        // The new record comes last, row 3 after the three groups, with the name "New", and the
        // list goes straight into edit mode.
        QCOMPARE(grid->currentIndex().row(), 3);
        const int name = static_cast<int>(*list->List().column_of("NAME"));
        QCOMPARE(grid->model()->index(3, name).data().toString(), QStringLiteral("New"));
        QVERIFY(list->List().editing());

        grid->setCurrentIndex(grid->model()->index(1, name));  // Pears, named by a calculation
        // Drops what was recorded so far, so that the comparison below sees the messages of Delete
        // alone.
        f.t.prompter.clear();
        f.t.prompter.answer_yes();
        QTest::mouseClick(list->findChild<QPushButton*>("CM_Delete"), Qt::LeftButton);
        // The order matters: first the question, then the notice of the search, then the refusal
        // with the name of the table that holds the reference.
        QCOMPARE(f.t.prompter.lines(),
                 (std::vector<std::string>{
                     "Confirm !\tDelete current row ?", "\tReferences searching ...",
                     "Can not delete a row !\tThere are a references to this row from a "
                     "table NUMORA_HEADERS !"}));
        // A refused delete leaves the count, the current row and the record as they were.
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(f.t.text_of("groups", f.pears, "NAME"), std::string("Pears"));

        // Row 2 is still Plums, since Pears wasn't removed from row 1. This time the search finds
        // nothing and four rows become three.
        grid->setCurrentIndex(grid->model()->index(2, name));  // Plums: nobody names it
        f.t.prompter.answer_yes();
        QTest::mouseClick(list->findChild<QPushButton*>("CM_Delete"), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(f.t.text_of("groups", f.plums, "NAME"), std::string("<none>"));
    }

    void a_typed_letter_jumps_in_a_column_with_a_tag_and_the_header_sorts_data() {
        // Qt Test calls this slot first and then runs the test of the same name once for each row;
        // the column name has to match the one in QFETCH.
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("small letter") << Qt::KeyboardModifiers();
        // Regression: a capital was dropped with the Shift it was typed with.
        QTest::newRow("capital letter") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }
    void a_typed_letter_jumps_in_a_column_with_a_tag_and_the_header_sorts() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        fixture f;
        // Oranges has the highest code but the second name in the alphabet, so its row shows which
        // order is in force: row 3 by code, row 1 by name.
        f.t.add_lookup("groups", "         4", "Oranges");
        auto list = ui::ES_Dialog_List_RO(f.ctx, f.t.session, nullptr, "Groups", "groups");
        QVERIFY(list);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        auto* grid = list->grid();
        const int name = static_cast<int>(*list->List().column_of("NAME"));
        // The current column decides which field a typed letter searches, so it is set before the
        // key is pressed.
        grid->setCurrentIndex(grid->model()->index(0, name));
        QTRY_VERIFY(list->findChild<QLabel*>("SearchTT")->isVisible());

        // The type-ahead window opens with the typed letter, moves the list at
        // once, and closes with Enter.
        QString title;
        QString current_name;
        // Queued before the key press, because the type-ahead window is modal and holds up the
        // keyClick() below until it closes.
        QTimer::singleShot(0, list.get(), [&] {
            QWidget* search = QApplication::activeModalWidget();
            // If no such window has opened, title stays empty and the comparison below fails.
            if (!search || search == list.get()) return;
            title = search->windowTitle();
            // Read while the window is still open, which proves that the list moves with the
            // letter and not with Enter.
            current_name = grid->model()->index(grid->currentIndex().row(), name).data().toString();
            QTest::keyClick(search->findChild<QLineEdit*>("Text"), Qt::Key_Return);
        });
        QTest::keyClick(grid, Qt::Key_O, modifiers);
        QCOMPARE(title, QStringLiteral("Seach by first simbols"));
        QCOMPARE(current_name, QStringLiteral("Oranges"));
        // The search has also switched the list to the order of the searched column.
        QCOMPARE(list->List().order(), std::string("NAME"));
        QCOMPARE(grid->model()->index(grid->currentIndex().row(), name).data().toString(),
                 QStringLiteral("Oranges"));
        QCOMPARE(grid->currentIndex().row(), 1);  // Apples, Oranges, Pears, Plums

        const int code = static_cast<int>(*list->List().column_of("CODE"));
        // The header takes the mouse on its viewport. The position of the section already allows
        // for scrolling, and 5 pixels more lie inside it.
        QTest::mouseDClick(grid->header()->viewport(), Qt::LeftButton, {},
                           QPoint(grid->header()->sectionViewportPosition(code) + 5,
                                  grid->header()->height() / 2));
        QCOMPARE(list->List().order(), std::string("CODE"));
        QCOMPARE(grid->model()->index(0, name).data().toString(), QStringLiteral("Apples"));
        // Sorting keeps the current record, not the row number: Oranges goes from row 1 to row 3
        // and stays current.
        QCOMPARE(grid->model()->index(grid->currentIndex().row(), name).data().toString(),
                 QStringLiteral("Oranges"));
    }

    // A list closes itself like "Cancel" when another window takes over,
    // unless a dialog opened from inside it raised the child-window flag.
    void losing_activation_closes_the_list_unless_a_nested_dialog_is_open() {
        fixture f;
        auto list = ui::ES_Dialog_List_RO(f.ctx, f.t.session, nullptr, "Groups", "groups");
        QVERIFY(list);
        list->core().PForm = &f.pform;
        const int name = static_cast<int>(*list->List().column_of("NAME"));
        // It has no parent, so the list can't tell from the window tree that this window belongs
        // to it.
        QWidget nested;
        nested.resize(120, 80);
        // Replaces the type-ahead window by the test's own handler, which gets the field of the
        // current column when a letter is typed.
        list->grid_search = [&](ui::e_dialog_list_form_view&,
                                const e_dialog_list_form::search_request& r) {
            QCOMPARE(r.field, std::string("NAME"));
            nested.show();
            nested.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&nested));
            // The deactivation is handled once the events queued by now are.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            // The list has lost the activation but stays open while the handler runs.
            QVERIFY(list->isVisible());
            nested.hide();
        };
        list->show();
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        list->grid()->setCurrentIndex(list->grid()->model()->index(0, name));
        QTest::keyClick(list->grid(), Qt::Key_P);
        QVERIFY(list->isVisible());
        // The flag has to be gone once the search is over, or the list would also stay open in the
        // second half of the test.
        QVERIFY(!f.t.registry.contains(e_dialog_list_form::child_window_flag));

        // The list has to be active again first; otherwise the next window would take no
        // activation away from it.
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        QWidget other;
        other.resize(120, 80);
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!list->isVisible());
        // Closed like this, the list has no result, and the form is told nothing.
        QVERIFY(!list->core().RetValue);
        QVERIFY(f.pform.aliases.empty());
    }

    void f1_opens_the_help_at_the_topic_of_the_window() {
        fixture f;
        auto list = ui::ES_Dialog_List_RO(f.ctx, f.t.session, nullptr, "Groups", "groups");
        QVERIFY(list);
        list->Help_Item = "Functions. Mortgage calculation sample";
        list->show();
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        // The key goes to the grid, not to the window, so it has to find its way from the child to
        // the window that knows the topic.
        QTest::keyClick(list->grid(), Qt::Key_F1);
        QCOMPARE(f.help.topics, std::vector<std::string>{"Functions. Mortgage calculation sample"});
    }

    void the_remembered_row_comes_back_and_the_layout_fits() {
        fixture f;
        {
            auto list = ui::ES_Dialog_List_RO(f.ctx, f.t.session, nullptr, "Groups", "groups");
            QVERIFY(list);
            list->show();
            QVERIFY(QTest::qWaitForWindowExposed(list.get()));
            // Row 2 has to be remembered even though the list is left with Cancel.
            list->grid()->setCurrentIndex(list->grid()->model()->index(2, 0));
            QTest::mouseClick(list->findChild<QPushButton*>("CM_Cancel"), Qt::LeftButton);
            QTRY_VERIFY(!list->isVisible());
        }
        // With the table closed, the row can't come from a position that the session still holds;
        // it has to come from what the first list stored.
        f.t.session->close("groups");
        auto list = ui::ES_Dialog_List(f.ctx, f.t.session, nullptr, "Groups", "groups");
        QVERIFY(list);
        // The row is already there before the window is shown, and a list opened for editing
        // shares it with one opened for choosing.
        QCOMPARE(list->List().current_row(), std::optional<std::size_t>(2));
        // The smallest allowed size is where buttons would run into each other first; the second
        // size gives them room.
        for (QSize size : {list->minimumSize(), QSize(720, 480)}) {
            list->resize(size);
            list->show();
            QVERIFY(QTest::qWaitForWindowExposed(list.get()));
            QCOMPARE(list->grid()->currentIndex().row(), 2);
            // Every button on the bottom row, inside the window, none over another.
            int right = -1;
            // The names are in order from left to right. Each left edge has to lie beyond the
            // previous right edge, starting from -1, so one pass finds both overlaps and a wrong
            // order.
            for (const char* name : {"CM_Ok", "CM_New", "CM_Edit", "CM_Delete", "CM_Cancel"}) {
                auto* b = list->findChild<QPushButton*>(name);
                QVERIFY(b);
                QVERIFY(b->geometry().left() > right);
                QVERIFY(b->geometry().right() < list->width());
                QVERIFY(b->geometry().top() > list->grid()->geometry().bottom());
                // A button narrower than its size hint would cut off its caption.
                QVERIFY(b->width() >= b->sizeHint().width());
                right = b->geometry().right();
            }
            // The size is part of the name, so the second picture, framework_list_720x480.png,
            // doesn't overwrite the first.
            const QString shot = QStringLiteral("/tmp/framework_list_%1x%2.png")
                                     .arg(size.width())
                                     .arg(size.height());
            list->grab().save(shot);
        }
    }
};

QTEST_MAIN(framework_list_dialog_test)
#include "framework_list_dialog_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The query window driven through its widgets: conditions ticked, typed
// into and selected, the choice handed on, the condition in words and its
// clearing, the collapsed conditions area and the separator.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <fstream>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_dialog/es_pform.h"
#include "_hollin/es_dialog/ui/e_filter_condition_view.h"
#include "_hollin/es_dialog/ui/e_filter_scroll_container_view.h"
#include "_hollin/es_dialog/ui/e_query_form_view.h"
#include "_hollin/es_dialog/ui/e_query_view.h"
#include "_hollin/es_documents/es_doc_main_container.h"
#include "_hollin/es_extended_objects/ui/e_get_substr_view.h"
#include "_hollin/es_extended_objects/ui/es_link_view.h"
#include "_hollin/es_objects/ui/es_grid_model.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/text.h"
#include "support/framework_tables.h"
#include "support/gui_test.h"

using namespace numora;

namespace {

// Drives the query window with simulated mouse and key events and checks its widgets, the scripted
// prompter and whatever receives the chosen record. A condition is ticked and filled in,
// "CM_Select" opens the result in the grid, and "CM_Ok" hands the current row to a recording
// receiver or a link control. Windows shown directly are driven in line; modal ones block their
// caller, so the steps are queued on a zero timer beforehand and a flag proves that they ran. Each
// test builds its own fixture, so no records or answers carry over between tests.
struct recording_pform : es_pform {
    void set_found(std::string_view alias) override {
        // The alias is noted even when no record is current, so the two lists can differ in
        // length.
        aliases.emplace_back(alias);
        // The record is read at the moment of the call, so names tells which row was current when
        // the choice was handed on. Trailing blanks are cut so that the names compare with plain
        // literals.
        if (auto r = current_record(*session, alias))
            names.emplace_back(trim_trailing(r->text("NAME")));
    }
    // Not owned. It has to be set before set_found runs, which dereferences it without a check;
    // the fixture does so in its constructor.
    es_data_session* session = nullptr;
    std::vector<std::string> aliases;
    std::vector<std::string> names;
};

// A document of the framework that only records what it is asked to load.
struct recording_document final : es_doc_main_container {
    using es_doc_main_container::es_doc_main_container;
    bool New() override { return true; }
    bool Save() override { return true; }
    // Reports success without reading anything, so the caller carries on as after a real load. It
    // leaves Modified and ThisIs_Blank alone; the test that looks at them sees what other code
    // made of them.
    bool Load(std::string_view ident) override {
        loaded.emplace_back(ident);
        return true;
    }
    bool Delete() override { return true; }
    std::vector<std::string> loaded;
};

// Saved calculations: three of the theme Household, two of them plans.
struct fixture {
    fixture()
        : launcher(t.working_folder() / "desktop.log"), ctx{t.prompter, t.registry, clk,
                                                            launcher,   {},         nullptr} {
        // The returned identifiers are what the THEME fields below hold; the blank-padded code and
        // the name are only what is shown for them. Code 7 also occurs in the calculation Tyres,
        // but in another table.
        household = t.add_lookup("themes", "         7", "Household");
        car = t.add_lookup("themes", "         8", "Car");
        // The records overlap on purpose of the checks: "rent" occurs in three names and PLAN 1 in
        // three records, but only Rent March and Garage rent have both. A change here shifts the
        // expected rows of several tests.
        add("Rent March", household, 1, "         1");
        add("Rent April", household, 2, "         2");
        add("Garage rent", household, 1, "         3");
        add("Tyres", car, 1, "         7");
        pform.session = t.session.get();
    }
    std::string add(const char* name, const std::string& theme, double plan, const char* code) {
        const std::string ident = new_identifier();
        t.add("numora_headers", {{"IDENT", value::of_text(ident)},
                                 {"NAME", value::of_text(name)},
                                 {"THEME", value::of_text(theme)},
                                 {"PLAN", value::of_number(plan)},
                                 {"CODE", value::of_text(code)}});
        // Keyed by name, so a second record of the same name would replace the identifier of the
        // first.
        idents[name] = ident;
        return ident;
    }
    // Members are initialised in the order of their declaration. The launcher needs the working
    // folder of t, and ctx is built from t, clk and launcher, so t has to stay first and ctx after
    // those three.
    testing::framework_tables t;
    fixed_clock clk{civil_date{2026, 3, 1}};
    logging_launcher launcher;
    app_context ctx;
    recording_pform pform;
    std::string household, car;
    std::map<std::string, std::string> idents;
};

// Finds a condition by field name. Callers cast the result with static_cast, which checks nothing,
// so the type has to fit the field: substr for NAME, numeric for PLAN, char for CODE, date for
// DATE, link for THEME.
ui::e_filter_condition_view* condition(ui::e_query_form_view& q, const char* field) {
    return q.view()->Where()->condition(field);
}

// Clicks the check box of a condition: ticks it, or unticks it.
void tick(ui::e_query_form_view& q, const char* field, bool on = true) {
    auto* c = condition(q, field);
    // Returns from the helper on a null condition, before the click below would dereference it.
    QVERIFY(c);
    // Six pixels from the left edge falls on the check box itself. The middle of the widget, where
    // QTest clicks by default, may lie beyond a short caption, and a check box does not react
    // there.
    QTest::mouseClick(c->Code_Label(), Qt::LeftButton, {},
                      QPoint(6, c->Code_Label()->height() / 2));
    // The click toggles, it does not set: "on" is only the state expected afterwards. Ticking a
    // condition that is already ticked would untick it and fail here.
    QTRY_COMPARE(c->Code_Label()->isChecked(), on);
}

// Types into a box of a condition and leaves it with Tab.
void type_into(QWidget* box, const QString& text) {
    // Keys are sent only once the box has the focus, because leaving it with Tab is part of what
    // is tested and needs a box that was really entered.
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    // Selecting first makes the typed text replace the old one. In a box that is not a QLineEdit
    // nothing is selected, and the text goes in at the cursor.
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    // An empty text sends no keys, so the box is merely entered and left with its content
    // unchanged.
    QTest::keyClicks(box, text);
    // Leaving the box is what triggers its follow-up work, such as aligning a code, copying "From"
    // into an empty "to" or refusing a wrong date.
    QTest::keyClick(box, Qt::Key_Tab);
}

QStringList column_texts(ui::es_grid_view* grid, const char* field) {
    QStringList out;
    const auto column = grid->grid()->column_of(field);
    // A field without a column gives an empty list, so a comparison with expected rows fails
    // instead of reading a column that is not there.
    if (!column) return out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, static_cast<int>(*column)).data().toString();
    return out;
}

void show_and_activate(QWidget* w) {
    w->show();
    w->activateWindow();
    // A widget reports hasFocus only while its window is active, and activation is a request to
    // the window system, so the focus checks that follow depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

}  // namespace

// QTest calls the private slots one after another, with initTestCase before the tests.
class query_builder_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }

    void two_ticked_conditions_select_and_ok_hands_the_record_on() {
        fixture f;
        auto q = ui::ES_Query(f.ctx, f.t.session, nullptr, "numora_headers", {}, "Calculations");
        QVERIFY(q);
        // Set before OK is clicked, since this is the object that gets the set_found call.
        q->Query().PForm = &f.pform;
        show_and_activate(q.get());
        QCOMPARE(q->windowTitle(), QStringLiteral("Calculations"));
        auto* ok = q->view()->button("CM_Ok");
        QVERIFY(!ok->isEnabled());

        // Select with nothing ticked does nothing.
        QTest::mouseClick(q->view()->button("CM_Select"), Qt::LeftButton);
        QVERIFY(!q->Query().result_open());
        QVERIFY(f.t.prompter.messages().empty());

        tick(*q, "NAME");
        auto* name = static_cast<ui::e_filter_substr_view*>(condition(*q, "NAME"));
        type_into(name->Control()->text_box(), QStringLiteral("rent"));
        tick(*q, "PLAN");
        auto* plan = static_cast<ui::e_filter_numeric_view*>(condition(*q, "PLAN"));
        type_into(plan->From_Value(), QStringLiteral("1"));
        // The empty "to" takes the "From" value when it is left.
        type_into(plan->To_Value(), QString());
        QCOMPARE(plan->To_Value()->text(), QStringLiteral("1"));

        QTest::mouseClick(q->view()->button("CM_Select"), Qt::LeftButton);
        QVERIFY(q->Query().result_open());
        auto* grid = q->view()->grid_view();
        // Checks the model for consistency now and on later changes, and reports a breach as a
        // failure of the running test.
        QAbstractItemModelTester tester(grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Either condition alone would give three rows: the name also fits Rent April (PLAN 2),
        // and PLAN 1 to 1 also fits Tyres. Two rows prove that the conditions are joined with
        // "and".
        QCOMPARE(column_texts(grid, "NAME"), (QStringList{"Rent March", "Garage rent"}));
        QVERIFY(!grid->grid()->column_of("IDENT"));
        // The theme shows its code and name through the links.
        QCOMPARE(column_texts(grid, "THEME"), (QStringList{"7 Household", "7 Household"}));
        // Select moves the focus to the grid, possibly only after events are processed, hence the
        // retrying check.
        QTRY_VERIFY(grid->hasFocus());
        QVERIFY(ok->isEnabled());
        // A recorded line is title, tab, text; the title is empty here.
        QCOMPARE(f.t.prompter.lines(), std::vector<std::string>{"\tData selection"});
        // The result of save is ignored, so a picture that cannot be written does not fail the
        // test.
        q->grab().save(QStringLiteral("/tmp/query_selected.png"));

        // The second row is the one taken.
        const int name_column = static_cast<int>(*grid->grid()->column_of("NAME"));
        // Row 1, not row 0, so that handing on the first row regardless of the current one would
        // be noticed.
        grid->setCurrentIndex(grid->model()->index(1, name_column));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!q->isVisible());
        // One entry means that the receiver was called exactly once, with the alias of this query.
        QCOMPARE(f.pform.aliases, std::vector<std::string>{q->Query().Alias});
        QCOMPARE(f.pform.names, std::vector<std::string>{"Garage rent"});
        QVERIFY(q->Query().RetValue);
    }

    void ok_hands_the_chosen_calculation_to_the_document() {
        fixture f;
        recording_document doc(f.t.prompter, f.launcher);
        // The find form is given no table name of its own, so the document gets its table and
        // session before the form is made from it.
        doc.Main_Table = "numora_headers";
        doc.set_session(f.t.session.get());
        auto find = ui::make_document_find_form(f.ctx, f.t.session, nullptr, doc);
        QVERIFY(find);
        // The query window is modal: it is driven while it is shown.
        bool driven = false;
        // present() does not return while the window is open, so the steps are queued first and
        // run inside its event loop. Capturing by reference works because the locals outlive that
        // call.
        QTimer::singleShot(0, [&] {
            auto* q = qobject_cast<ui::e_query_form_view*>(QApplication::activeModalWidget());
            QVERIFY(q);
            // Its own caption, not the main window's.
            QCOMPARE(q->windowTitle(), QStringLiteral("Query"));
            // The fields' captions on the check boxes.
            QCOMPARE(condition(*q, "PLAN")->Code_Label()->text(), QStringLiteral("Plan or report"));
            QCOMPARE(condition(*q, "NAME")->Code_Label()->text(), QStringLiteral("Name"));
            tick(*q, "CODE");
            auto* code = static_cast<ui::e_filter_char_view*>(condition(*q, "CODE"));
            // The stored code of Tyres is padded with blanks on the left, so a bare "7" would
            // differ from it; leaving the box does the padding.
            type_into(code->From_Value(), QStringLiteral("7"));
            // Codes are kept right-aligned in the field's width.
            QCOMPARE(code->From_Value()->text(), QStringLiteral("         7"));
            QTest::mouseClick(q->view()->button("CM_Select"), Qt::LeftButton);
            QCOMPARE(column_texts(q->view()->grid_view(), "NAME"), QStringList{"Tyres"});
            QTest::mouseClick(q->view()->button("CM_Ok"), Qt::LeftButton);
            driven = true;
        });
        find->present();
        // A failed check inside the lambda leaves only the lambda, so the flag, set as its last
        // step, shows that every step was reached.
        QVERIFY(driven);
        // The document is given the identifier of the record, not its name or code.
        QCOMPARE(doc.loaded, std::vector<std::string>{f.idents["Tyres"]});
        QVERIFY(!doc.Modified);
        QVERIFY(!doc.ThisIs_Blank);
        // The window stays alive hidden, with its conditions, for the next Find.
        QVERIFY(find->alive());
        // Every present() runs its own event loop, so the steps for the second showing are queued
        // anew. The result of the first search is still in the grid.
        QTimer::singleShot(0, [&] {
            auto* q = qobject_cast<ui::e_query_form_view*>(QApplication::activeModalWidget());
            QVERIFY(q);
            QVERIFY(condition(*q, "CODE")->Code_Label()->isChecked());
            QCOMPARE(column_texts(q->view()->grid_view(), "NAME"), QStringList{"Tyres"});
            QTest::mouseClick(q->view()->button("CM_Close"), Qt::LeftButton);
        });
        find->present();
        // Still the one load from before: "CM_Close" hands nothing on.
        QCOMPARE(doc.loaded.size(), 1u);
        QVERIFY(find->alive());
    }

    void the_condition_in_words_and_its_clearing() {
        fixture f;
        auto q = ui::ES_Query(f.ctx, f.t.session, nullptr, "numora_headers");
        QVERIFY(q);
        show_and_activate(q.get());
        tick(*q, "NAME");
        type_into(
            static_cast<ui::e_filter_substr_view*>(condition(*q, "NAME"))->Control()->text_box(),
            QStringLiteral("O'Brien"));
        // Ticked but left without values, which the sentence below gives as "between 0 and 0".
        tick(*q, "PLAN");
        // The menu's entries are picked with the keyboard, as a person may.
        auto pick = [&](int entry, const char* expected) {
            // The timer is set before the click so that the keys can arrive while the menu is
            // open, even if the click does not return until it closes. Entry and expected are
            // copied, so the lambda does not depend on the parameters of pick.
            QTimer::singleShot(0, [&, entry, expected] {
                QMenu* menu = q->view()->condition_menu();
                QVERIFY(menu);
                QTRY_VERIFY(menu->isVisible());
                QCOMPARE(menu->actions().at(entry)->text(), QString::fromLatin1(expected));
                // No entry is highlighted when the menu opens, so the first Down goes to entry 0.
                // Entry 1 therefore takes two presses, entry + 1 in general.
                for (int i = 0; i <= entry; ++i) QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            });
            QTest::mouseClick(q->view()->button("CM_Condition"), Qt::LeftButton);
        };
        pick(0, "Show condition in words");
        // The typed O'Brien appears in capitals with its apostrophe intact, and only the ticked
        // conditions are named, joined by ***and***.
        QCOMPARE(f.t.prompter.lines(),
                 std::vector<std::string>{
                     "Condition\tSubstring \"O'BRIEN\" in NAME***and***PLAN between 0 and 0"});
        // Emptied so that the next comparison sees nothing but the confirmation.
        f.t.prompter.clear();

        // The answer has to be waiting before the entry is picked, because the question comes up
        // while the pick is still running.
        f.t.prompter.answer_yes();
        pick(1, "Clear condition");
        QCOMPARE(f.t.prompter.lines(), std::vector<std::string>{"Confirm !\tClear conditions ?"});
        for (auto* c : q->view()->Where()->conditions()) QVERIFY(!c->Code_Label()->isChecked());
    }

    // A condition that is off is only its check box row; ticking it shows
    // and enables its controls and stacks the conditions again.
    void ticking_a_condition_opens_it_in_the_collapsed_area() {
        fixture f;
        auto q = ui::ES_Query(f.ctx, f.t.session, nullptr, "numora_headers");
        QVERIFY(q);
        show_and_activate(q.get());
        auto* date = static_cast<ui::e_filter_date_view*>(condition(*q, "DATE"));
        auto* code = condition(*q, "CODE");
        // Both values are taken before the tick, as the measure for the growth of this condition
        // and the shift of the one below it.
        const int closed = date->height();
        const int next_top = code->y();
        QVERIFY(!date->From_Value()->isVisible());
        QVERIFY(!date->CK_Months()->isVisible());
        q->grab().save(QStringLiteral("/tmp/query_collapsed.png"));
        tick(*q, "DATE");
        QTRY_VERIFY(date->From_Value()->isVisible());
        QVERIFY(date->From_Value()->isEnabled());
        QVERIFY(date->CK_Months()->isVisible());
        QVERIFY(date->height() > closed);
        // The next condition moves down by exactly the growth. If DATE went from 20 to 80 pixels,
        // CODE would have to sit 60 lower, with no gap and no overlap.
        QCOMPARE(code->y(), next_top + date->height() - closed);
        // displayText keeps the blanks of an input mask, which text() would drop. An untouched
        // "From" is empty, while "to" starts at a far-off end date.
        QCOMPARE(date->From_Value()->displayText(), QStringLiteral("  /  /    "));
        QCOMPARE(date->To_Value()->text(), QStringLiteral("12/31/7777"));
        // A date that does not exist leaves the one before.
        type_into(date->To_Value(), QStringLiteral("02302026"));
        QCOMPARE(date->To_Value()->text(), QStringLiteral("12/31/7777"));
        type_into(date->To_Value(), QStringLiteral("02282026"));
        QCOMPARE(date->To_Value()->text(), QStringLiteral("02/28/2026"));
        q->grab().save(QStringLiteral("/tmp/query_date.png"));
        tick(*q, "DATE", false);
        QTRY_VERIFY(!date->From_Value()->isVisible());
        // Back to the very height from before, so opening and closing leaves nothing behind.
        QCOMPARE(date->height(), closed);
    }

    void the_separator_follows_the_mouse_within_its_limits() {
        fixture f;
        auto q = ui::ES_Query(f.ctx, f.t.session, nullptr, "numora_headers");
        QVERIFY(q);
        // A known height leaves room for the checks below, which need a separator lower than 200
        // and still 150 above the bottom.
        q->resize(720, 600);
        show_and_activate(q.get());
        ui::e_query_view* v = q->view();
        QWidget* sep = v->Separator();
        const QPoint grip(sep->width() / 2, 2);
        QTest::mousePress(sep, Qt::LeftButton, {}, grip);
        // Built by hand so that the event carries a held left button, which makes it a drag. Only
        // the global position moves, by 60 pixels; the local one stays on the grip. In a move
        // event the held button belongs in the buttons argument, and the button argument is
        // NoButton.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip),
                         sep->mapToGlobal(QPointF(grip)) + QPointF(0, 60), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sep, &move);
        QTest::mouseRelease(sep, Qt::LeftButton, {}, grip);
        const int moved = v->separator_top();
        QVERIFY(moved > 200);
        // The conditions end where the separator begins and the grid starts right under it, so the
        // three parts share the height without gaps.
        QCOMPARE(v->grid_view()->y(), moved + sep->height());
        QCOMPARE(v->Where()->height(), moved - v->Where()->y());
        // Not above 50, and never closer than 150 to the bottom.
        v->set_separator_top(10);
        QCOMPARE(v->separator_top(), 50);
        QVERIFY(!e_query::separator_drag(300, v->height() - 149, v->height()));
    }

    // "Excel" hands the records found to the spreadsheet program, after its
    // question; without a result it is not offered.
    void excel_loads_the_result_into_a_workbook() {
        fixture f;
        auto q = ui::ES_Query(f.ctx, f.t.session, nullptr, "numora_headers");
        QVERIFY(q);
        show_and_activate(q.get());
        QVERIFY(!q->view()->button("CM_Excel")->isEnabled());
        QCOMPARE(q->view()->button("CM_Excel")->toolTip(), QStringLiteral("Load data in Excel"));
        tick(*q, "PLAN");
        auto* plan = static_cast<ui::e_filter_numeric_view*>(condition(*q, "PLAN"));
        type_into(plan->From_Value(), QStringLiteral("1"));
        QTest::mouseClick(q->view()->button("CM_Select"), Qt::LeftButton);
        QVERIFY(q->view()->button("CM_Excel")->isEnabled());
        // Select has already left its own message, so without this front() below would not be the
        // Excel question.
        f.t.prompter.clear();
        f.t.prompter.answer_yes();
        QTest::mouseClick(q->view()->button("CM_Excel"), Qt::LeftButton);
        QCOMPARE(f.t.prompter.messages().front().text, std::string("Load data in Excel ?"));
        // The launcher of the fixture writes to this file, so finding the workbook's name in it
        // shows that the launcher was called.
        std::ifstream in(f.t.working_folder() / "desktop.log");
        const std::string log((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        QVERIFY2(log.find("excel_export.xlsx") != std::string::npos, log.c_str());
    }

    // Closed and opened again, the window shows the conditions as they were.
    void the_conditions_come_back_when_the_window_opens_again() {
        fixture f;
        {
            // The inner block destroys the first window before the second is made, so the second
            // cannot take its state from a living widget.
            auto q = ui::ES_Query(f.ctx, f.t.session, nullptr, "numora_headers");
            QVERIFY(q);
            show_and_activate(q.get());
            tick(*q, "NAME");
            type_into(static_cast<ui::e_filter_substr_view*>(condition(*q, "NAME"))
                          ->Control()
                          ->text_box(),
                      QStringLiteral("garage"));
            auto* code = static_cast<ui::e_filter_char_view*>(condition(*q, "CODE"));
            auto* op = code->CMP_Operation();
            op->setCurrentIndex(1);
            // Qt emits activated only when a user chooses an entry, not on setCurrentIndex, so the
            // signal is sent by hand. CODE stays unticked: its operation has to be kept all the
            // same.
            emit op->activated(1);
            QTest::mouseClick(q->view()->button("CM_Close"), Qt::LeftButton);
            QTRY_VERIFY(!q->isVisible());
        }
        auto q = ui::ES_Query(f.ctx, f.t.session, nullptr, "numora_headers");
        QVERIFY(q);
        show_and_activate(q.get());
        auto* name = static_cast<ui::e_filter_substr_view*>(condition(*q, "NAME"));
        QVERIFY(name->Code_Label()->isChecked());
        QVERIFY(name->Control()->isVisible());
        QCOMPARE(name->Control()->text(), QStringLiteral("garage"));
        auto* code = condition(*q, "CODE");
        QVERIFY(!code->Code_Label()->isChecked());
        QCOMPARE(code->CMP_Operation()->currentText(), QStringLiteral("<>"));
        QVERIFY(!code->CMP_Operation()->isVisible());  // off in the collapsed area
    }

    // The conditions are kept in local.db: the next run of the program, with
    // a registry and a session of its own over the same folders, shows them.
    void the_conditions_come_back_at_the_next_start() {
        fixture f;
        {
            recording_document doc(f.t.prompter, f.launcher);
            doc.Main_Table = "numora_headers";
            doc.set_session(f.t.session.get());
            auto find = ui::make_document_find_form(f.ctx, f.t.session, nullptr, doc);
            QVERIFY(find);
            bool driven = false;
            QTimer::singleShot(0, [&] {
                auto* q = qobject_cast<ui::e_query_form_view*>(QApplication::activeModalWidget());
                QVERIFY(q);
                tick(*q, "NAME");
                type_into(static_cast<ui::e_filter_substr_view*>(condition(*q, "NAME"))
                              ->Control()
                              ->text_box(),
                          QStringLiteral("garage"));
                tick(*q, "PLAN");
                type_into(
                    static_cast<ui::e_filter_numeric_view*>(condition(*q, "PLAN"))->From_Value(),
                    QStringLiteral("2"));
                tick(*q, "THEME");
                auto* theme = static_cast<ui::e_filter_link_view*>(condition(*q, "THEME"));
                // Seven is the code of the theme Household. Leaving the box looks it up, which
                // fills the name box checked next.
                type_into(theme->Control()->code_box(), QStringLiteral("7"));
                QCOMPARE(theme->Control()->name_box()->text(), QStringLiteral("Household"));
                tick(*q, "DATE");
                auto* date = static_cast<ui::e_filter_date_view*>(condition(*q, "DATE"));
                // Here the slashes are typed along with the digits; the box ends up with the same
                // form of date.
                type_into(date->From_Value(), QStringLiteral("03/01/2026"));
                QTest::mouseClick(q->view()->button("CM_Close"), Qt::LeftButton);
                driven = true;
            });
            find->present();
            QVERIFY(driven);
            QVERIFY(find->alive());  // hidden until the program ends
        }
        // The document and the find form are gone by now. Giving up the fixture's session as well
        // keeps the new one from sharing its state.
        f.t.session.reset();

        program_registry registry;
        // Only the path is carried over, so whatever else the new window shows has to come from
        // the files in that folder.
        registry.set("HOLLINSET_Path", *f.t.registry.find("HOLLINSET_Path"));
        auto session = std::make_shared<es_data_session>(registry, f.t.prompter);
        // A context of its own, because the one in the fixture still refers to the old registry.
        // Clock and launcher are borrowed from the fixture, which outlives it.
        const app_context ctx{f.t.prompter, registry, f.clk, f.launcher, {}, nullptr};
        auto q = ui::ES_Query(ctx, session, nullptr, "numora_headers");
        QVERIFY(q);
        show_and_activate(q.get());
        auto* name = static_cast<ui::e_filter_substr_view*>(condition(*q, "NAME"));
        QVERIFY(name->Code_Label()->isChecked());
        QCOMPARE(name->Control()->text(), QStringLiteral("garage"));
        auto* plan = static_cast<ui::e_filter_numeric_view*>(condition(*q, "PLAN"));
        QVERIFY(plan->Code_Label()->isChecked());
        QCOMPARE(plan->From_Value()->text(), QStringLiteral("2"));
        // Only "From" was typed in the first run, so the 2 here was filled in by the window and
        // then kept with the rest.
        QCOMPARE(plan->To_Value()->text(), QStringLiteral("2"));
        auto* theme = static_cast<ui::e_filter_link_view*>(condition(*q, "THEME"));
        QVERIFY(theme->Code_Label()->isChecked());
        QCOMPARE(theme->Control()->name_box()->text(), QStringLiteral("Household"));
        auto* date = static_cast<ui::e_filter_date_view*>(condition(*q, "DATE"));
        QVERIFY(date->Code_Label()->isChecked());
        QCOMPARE(date->From_Value()->text(), QStringLiteral("03/01/2026"));
        QVERIFY(!condition(*q, "CODE")->Code_Label()->isChecked());
    }

    void looks_right_at_its_smallest_and_larger() {
        fixture f;
        auto q = ui::ES_Query(f.ctx, f.t.session, nullptr, "numora_headers");
        QVERIFY(q);
        show_and_activate(q.get());
        // All five conditions are opened, so the window is tested with its conditions area well
        // filled.
        for (const char* field : {"NAME", "THEME", "DATE", "CODE", "PLAN"}) tick(*q, field);
        q->resize(q->minimumSize());
        QTRY_COMPARE(q->size(), q->minimumSize());
        // Every button keeps its caption whole at the smallest size.
        for (const char* b : {"CM_Select", "CM_Ok", "CM_Condition", "CM_Close", "CM_Excel"}) {
            auto* button = q->view()->button(b);
            // A button narrower than its size hint would cut its caption; the next check finds
            // buttons that reach over the edge of the view.
            QVERIFY2(button->width() >= button->sizeHint().width(), b);
            QVERIFY2(q->view()->rect().contains(button->geometry()), b);
        }
        q->grab().save(QStringLiteral("/tmp/query_smallest.png"));
        // Remembered while the window is small, as the mark that the separator has to pass again
        // after growing.
        const int smallest_top = q->view()->separator_top();
        q->resize(1000, 700);
        QTRY_COMPARE(q->size(), QSize(1000, 700));
        // The separator goes back to where it was before the window shrank.
        QVERIFY(q->view()->separator_top() > smallest_top);
        q->grab().save(QStringLiteral("/tmp/query_larger.png"));
    }

    void the_lookup_controls_find_searches_its_table() {
        fixture f;
        ui::es_form_dialog host(f.ctx, f.t.session, false);
        // The host is given as parent, so by Qt's rules it deletes the control and the test does
        // not.
        auto* link = new ui::es_link_view(host, &host);
        link->link().Child_Table = "themes";
        link->link().Select_caption = "Select a theme";
        host.resize(420, 80);
        show_and_activate(&host);
        QVERIFY(link->find_button()->isVisible());
        bool driven = false;
        // The click on the find button opens a modal window and returns only after it is closed,
        // so the steps are queued before it.
        QTimer::singleShot(0, [&] {
            auto* q = qobject_cast<ui::e_query_form_view*>(QApplication::activeModalWidget());
            QVERIFY(q);
            QCOMPARE(q->windowTitle(), QStringLiteral("Select a theme"));
            tick(*q, "NAME");
            type_into(static_cast<ui::e_filter_substr_view*>(condition(*q, "NAME"))
                          ->Control()
                          ->text_box(),
                      QStringLiteral("car"));
            QTest::mouseClick(q->view()->button("CM_Select"), Qt::LeftButton);
            QTest::mouseClick(q->view()->button("CM_Ok"), Qt::LeftButton);
            driven = true;
        });
        QTest::mouseClick(link->find_button(), Qt::LeftButton);
        QVERIFY(driven);
        // The link keeps the identifier of the theme, while its two boxes show the name and the
        // padded code that belong to it.
        QCOMPARE(link->link().Value, f.car);
        QCOMPARE(link->name_box()->text(), QStringLiteral("Car"));
        QCOMPARE(link->code_box()->text(), QStringLiteral("         8"));
    }
};

// Supplies main() with a QApplication and runs the slots. The .moc include after it is needed
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(query_builder_test)
#include "query_builder_test.moc"

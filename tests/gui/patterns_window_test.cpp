// SPDX-License-Identifier: GPL-3.0-or-later
// The Patterns menu of the main window: the mortgage dialog, whose checks
// keep it open with the keyboard in the refused field, and the two lists of
// patterns, with the keyboard back in the sheet afterwards.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "app/ui/e_calculator_form.h"
#include "documents/e_calculator_object.h"
#include "documents/ui/e_calc_properties_view.h"
#include "documents/ui/e_mortgage_pattern_dialog.h"
#include "sheet/sheet_text.h"
#include "sheet/ui/e_calculator_items_view.h"
#include "support/document_fixture.h"
#include "support/gui_test.h"

using namespace numora;
using numora::ui::e_calc_properties_view;
using numora::ui::e_calculator_form;
using numora::ui::e_dialog_list_form_view;
using numora::ui::e_mortgage_pattern_dialog;

// Each test arms a handler with when_shown() before choose() opens the dialog, works the dialog
// inside that handler, and waits for the returned flag. activate() then comes before any check of
// where the keyboard is.
class patterns_window_test : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::document_fixture> fx;
    // Built from the fixture's context, so it has to go before the fixture, as cleanup() does it.
    std::unique_ptr<e_calculator_form> window;

    e_calculator_object& doc() { return window->document(); }
    QTableView& grid() { return window->sheet_view()->grid(); }

    // Leaves the new calculation as the window made it; tests that need lines of their own add
    // them with write().
    void start() {
        fx = std::make_unique<testing::document_fixture>();
        window = std::make_unique<e_calculator_form>(fx->context());
        QVERIFY(window->Start(std::nullopt));
        window->resize(900, 520);
        window->Show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // The window manager gives the window the keyboard back once the window
    // over it has gone.
    void activate() {
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window.get()));
    }
    // The entry of the Patterns pad, chosen with the keyboard's access key
    // and a click, as the user does.
    void choose(const char* id) {
        QTest::keyClick(window.get(), Qt::Key_P, Qt::AltModifier);
        auto* pad = window->findChild<QMenu*>(QStringLiteral("pad_Patterns"));
        QVERIFY(pad);
        // The position of an entry is taken from the open menu, so the click has to wait until the
        // pad is on screen.
        QTRY_VERIFY(pad->isVisible());
        QAction* a = window->findChild<QAction*>(QString::fromLatin1(id));
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        QTest::mouseClick(pad, Qt::LeftButton, {}, pad->actionGeometry(a).center());
    }
    // The keyboard is in a cell of the sheet that is open for typing.
    bool typing_in_sheet() {
        // An item view puts its cell editors into the viewport. Checking the parent keeps other
        // line edits of the window, such as the name, from counting as a cell.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && editor->parentWidget() == grid().viewport();
    }
    // ... in the cell of that line and column.
    bool typing_in(int row, sheet_column column) {
        return typing_in_sheet() && grid().currentIndex().row() == row &&
               grid().currentIndex().column() == static_cast<int>(column);
    }
    // Text for failure messages: which widget has the keyboard and which cell is current. It copes
    // with no widget having the focus.
    QString where() {
        QWidget* f = QApplication::focusWidget();
        return QStringLiteral("focus %1 %2, current %3,%4")
            .arg(f ? f->metaObject()->className() : "none", f ? f->objectName() : QString())
            .arg(grid().currentIndex().row())
            .arg(grid().currentIndex().column());
    }
    // Works through key presses because setText() would bypass a validator. The Backspace empties
    // the box even when no text follows, which the steps with an empty field need.
    static void replace_text(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    // Goes straight to the document, not through the cells, so the results are calculated and the
    // changed mark is set by hand.
    void write(const std::string& name, const char* lines) {
        doc().Calculation.assign_lines(parse_sheet_text(lines).lines);
        doc().Calculation.calc_line();
        doc().Name_.Value = name;
        doc().Set_Modified();
    }
    // The expressions alone, in line order; enough to tell whose lines the sheet holds.
    std::vector<std::string> expressions() {
        std::vector<std::string> out;
        for (const line_record& l : doc().Calculation.lines()) out.push_back(l.EXPRESSION);
        return out;
    }

private slots:
    void initTestCase() { testing::install_qt_fault_reporter(); }
    void cleanup() {
        window.reset();
        fx.reset();
    }

    void the_mortgage_dialogs_checks_keep_it_open_on_the_refused_field() {
        start();
        // Kept to show afterwards that generating fills this calculation and does not begin
        // another.
        const std::string ident = doc().Calculation.Ident();
        QStringList refused_in;
        // The handler captures the locals by reference, so the test must not end before it has
        // run; the wait for the flag below sees to that.
        auto shown = testing::when_shown<e_mortgage_pattern_dialog>(
            window.get(), [&](e_mortgage_pattern_dialog& d) {
                QCOMPARE(d.windowTitle(),
                         QStringLiteral("Adjusted rates mortgage pattern generation"));
                QLineEdit* years = d.field(mortgage_field::years);
                QLineEdit* fixed = d.field(mortgage_field::fixed);
                QLineEdit* adjusted = d.field(mortgage_field::adjusted);
                QCOMPARE(years->text(), QStringLiteral("30"));
                QCOMPARE(fixed->text(), QStringLiteral("5"));
                QCOMPARE(adjusted->text(), QStringLiteral("1"));
                QStringList texts;
                // The ampersand marks the access key in a label's text and is removed so that the
                // captions compare as the user reads them.
                for (QLabel* l : d.findChildren<QLabel*>()) texts << l->text().remove('&');
                for (const char* t :
                     {"Years total", "(30, 15, ...)", "Fixed rate (first) years",
                      "(10, 7, 7,  ...)", "Adjusted rate period years", "(1, 2, 3,  ...)"})
                    QVERIFY2(texts.contains(QString::fromLatin1(t)), t);

                // The fields take what the figures can be and nothing else.
                replace_text(years, QStringLiteral("3x1.5"));
                // Refused key by key: the x and the point vanish and the digits around them close
                // up, 3x1.5 to 315.
                QCOMPARE(years->text(), QStringLiteral("315"));
                replace_text(fixed, QStringLiteral("2.55"));
                // The fixed years do take a point, but one decimal only: the second 5 of 2.55 is
                // dropped.
                QCOMPARE(fixed->text(), QStringLiteral("2.5"));

                struct step {
                    const char *years, *fixed, *adjusted;
                    QLineEdit* focus;
                };
                // One step for each check: no total, no fixed years, an adjusted period of 0, then
                // 5+30 = 35 above the total of 30, and 30-7 = 23, which is no multiple of 2. The
                // last two concern several fields and send the keyboard to the total.
                for (const step& s : {step{"", "5", "1", years}, step{"30", "", "1", fixed},
                                      step{"30", "5", "0", adjusted}, step{"30", "5", "30", years},
                                      step{"30", "7", "2", years}}) {
                    replace_text(years, QString::fromLatin1(s.years));
                    replace_text(fixed, QString::fromLatin1(s.fixed));
                    replace_text(adjusted, QString::fromLatin1(s.adjusted));
                    testing::click(&d, "CM_Generate");
                    QVERIFY(d.isVisible());
                    QTRY_VERIFY2(s.focus->hasFocus(), s.years);
                    // The refused text is selected as a whole, so the next key replaces it. For an
                    // empty field both sides are empty.
                    QCOMPARE(s.focus->selectedText(), s.focus->text());
                    // Noted here and compared after the dialog has closed. A check that fails in
                    // the handler leaves it early, and the list then comes out short.
                    refused_in << s.focus->objectName();
                }
                // Figures at the limit that pass: 10+5 = 15 is not greater than the total, and
                // 15-10 = 5 is exactly one period.
                replace_text(years, QStringLiteral("15"));
                replace_text(fixed, QStringLiteral("10"));
                replace_text(adjusted, QStringLiteral("5"));
                QTest::keyClick(adjusted, Qt::Key_Return);  // the default button
            });
        choose("GEN_MORTGAGE_PATTERN");
        QTRY_VERIFY(*shown);
        activate();
        QCOMPARE(refused_in, (QStringList{"Years_Total", "Fixed_Years", "Adjusted_Years",
                                          "Years_Total", "Years_Total"}));
        // One message for each refused step and none for the accepted figures, in the order of the
        // steps.
        QCOMPARE(
            fx->prompter().lines(),
            (std::vector<std::string>{
                "Error !\tEnter years total !", "Error !\tEnter fixed rate years !",
                "Error !\tEnter adjusted rate peruid years !",
                "Error !\tSum of fixed rate years and adjusted rate period years can not be "
                "greater than years total !",
                "Error !\tA difference between years total and fixed rate years must be multiple "
                "to adjusted rate period years !"}));

        // 47 lines, the calculation still itself, the keyboard in the
        // expression of INTEREST.
        QCOMPARE(doc().Calculation.size(), std::size_t{47});
        QCOMPARE(doc().Calculation.Ident(), ident);
        QVERIFY(doc().Modified);
        // Rows count from 0, so this is the seventh line. The focus returns only after the dialog
        // has closed, hence the wait.
        QTRY_VERIFY2(typing_in(6, sheet_column::expression), qPrintable(where()));
        QCOMPARE(grid().model()->index(6, 0).data().toString().trimmed(),
                 QStringLiteral("INTEREST"));
        // The grid must show the new lines too, not only the document hold them.
        QCOMPARE(grid().model()->rowCount(), 47);
    }

    void cancelling_the_mortgage_dialog_changes_nothing() {
        start();
        // Lines of its own, so that a pattern generated in spite of Cancel would show in the
        // expressions.
        write("Own", "A = 1\nB = A+1\n");
        auto shown = testing::when_shown<e_mortgage_pattern_dialog>(
            window.get(), [](e_mortgage_pattern_dialog& d) { testing::click(&d, "CM_Cancel"); });
        choose("GEN_MORTGAGE_PATTERN");
        QTRY_VERIFY(*shown);
        activate();
        QCOMPARE(expressions(), (std::vector<std::string>{"1", "A+1"}));
        // Cancel runs none of the dialog's checks and asks nothing.
        QVERIFY(fx->prompter().messages().empty());
        QTRY_VERIFY2(typing_in_sheet(), qPrintable(where()));
    }

    void a_pattern_saved_is_listed_loaded_and_deleted() {
        start();
        write("Template", "RENT = 800\nFOOD = RENT/2\n");
        const std::string pattern = doc().Calculation.Ident();
        // The answer has to be ready before the menu entry is chosen, since the question comes up
        // while the command runs.
        fx->prompter().answer_yes();  // "Save as pattern ?"
        auto saved = testing::when_shown<e_calc_properties_view>(
            window.get(), [](e_calc_properties_view& d) { testing::click(&d, "CM_Save"); });
        choose("SAVE_AS_PATTERN");
        QTRY_VERIFY(*saved);
        activate();
        // The pattern has gone into the pattern table, and the table of ordinary calculations is
        // still empty.
        QCOMPARE(fx->count("numora_pattern_headers"), 1);
        QCOMPARE(fx->count("numora_headers"), 0);
        QVERIFY(doc().Modified);  // the calculation itself is not saved

        // Another calculation takes the pattern's lines.
        doc().New();
        // Name and line differ from the pattern's, so the checks after loading can tell what was
        // replaced and what was kept.
        write("March", "X = 7\n");
        const std::string ident = doc().Calculation.Ident();
        auto loaded = testing::when_shown<e_dialog_list_form_view>(
            window.get(), [](e_dialog_list_form_view& list) {
                QCOMPARE(list.windowTitle(), QStringLiteral("Numora patterns"));
                auto* g = list.findChild<QTableView*>();
                QVERIFY(g && g->model());
                // Waits for the row, then goes on to read and select it.
                QTRY_COMPARE(g->model()->rowCount(), 1);
                QStringList captions;
                // Only the columns the user can see are collected; the internal ones may be in the
                // model as long as they are hidden.
                for (int c = 0; c < g->model()->columnCount(); ++c)
                    if (!g->isColumnHidden(c))
                        captions << g->model()->headerData(c, Qt::Horizontal).toString();
                for (const char* hidden : {"IDENT", "STYLE", "PARENT_ID"})
                    QVERIFY2(!captions.contains(QString::fromLatin1(hidden), Qt::CaseInsensitive),
                             hidden);
                QCOMPARE(g->model()->index(0, 0).data().toString().trimmed(),
                         QStringLiteral("Template"));
                // The row is made current first, so that Ok has a pattern to act on.
                g->setCurrentIndex(g->model()->index(0, 0));
                testing::click(&list, "CM_Ok");
            });
        choose("LOAD_PATTERN");
        QTRY_VERIFY(*loaded);
        activate();
        // The lines come from the pattern and the 7 is gone, while the identity and the name March
        // remain those of the open calculation.
        QCOMPARE(expressions(), (std::vector<std::string>{"800", "RENT/2"}));
        QCOMPARE(doc().Calculation.Ident(), ident);
        QCOMPARE(doc().Name_.Value, std::string("March"));
        QTRY_VERIFY2(typing_in(0, sheet_column::expression), qPrintable(where()));

        fx->prompter().answer_yes();  // Delete a pattern "Template" ?
        auto deleted = testing::when_shown<e_dialog_list_form_view>(
            window.get(), [](e_dialog_list_form_view& list) {
                QCOMPARE(list.windowTitle(), QStringLiteral("Pattern to delete"));
                auto* g = list.findChild<QTableView*>();
                QTRY_COMPARE(g->model()->rowCount(), 1);
                g->setCurrentIndex(g->model()->index(0, 0));
                testing::click(&list, "CM_Ok");
            });
        choose("DELETE_PATTERN");
        QTRY_VERIFY(*deleted);
        activate();
        // The last entry only, because the prompter still holds the question from saving.
        QCOMPARE(fx->prompter().lines().back(),
                 std::string("Confirm !\tDelete a pattern \"Template\" ?"));
        // Header and items both go; items left behind would belong to no pattern.
        QCOMPARE(fx->count("numora_pattern_headers"), 0);
        QCOMPARE(fx->count("numora_pattern_items"), 0);
        // The sheet loaded from the pattern has its own copy of the lines, so deleting the pattern
        // does not touch it.
        QCOMPARE(expressions(), (std::vector<std::string>{"800", "RENT/2"}));
        QTRY_VERIFY2(typing_in_sheet(), qPrintable(where()));
    }
};

// Supplies main(): it creates the application object, then the test object, and runs the private
// slots in the order of their declaration.
QTEST_MAIN(patterns_window_test)
#include "patterns_window_test.moc"

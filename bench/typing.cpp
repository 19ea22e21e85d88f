// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's edit, as the user meets it: the sheet's grid with its model
// and delegate in an offscreen window, a key sent to the open expression
// cell, and events processed until the grid's viewport has repainted the
// changed results. Sheets are chains (each line adds 1 to the one above), so
// a change of the first line changes every result.
//
//   BM_keystroke_to_repaint  a key typed into the first line's expression
//                            cell, to the repaint of the live results; the
//                            pause before them (none on a sheet that
//                            computes within a few ms) included
//   BM_live_results_repaint  the live results of a typed text and their
//                            repaint alone, without the pause
//   BM_enter_to_repaint      Enter in the first line's expression cell: the
//                            cell is left, the sheet recalculated and
//                            repainted, the next line's cell opened
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/collecting_prompter.h"
#include "platform/desktop/desktop_launcher.h"
#include "qt_benchmark_main.h"
#include "sheet/e_calculator_items.h"
#include "sheet/ui/e_calculator_items_buttons.h"
#include "sheet/ui/e_calculator_items_view.h"

namespace {

using namespace numora;
using steady = std::chrono::steady_clock;

std::vector<line_record> chain(long n) {
    std::vector<line_record> lines;
    lines.reserve(static_cast<std::size_t>(n));
    for (long i = 1; i <= n; ++i) {
        line_record l;
        l.VARIABLE = "L" + std::to_string(i);
        l.EXPRESSION = i == 1 ? "1" : "L" + std::to_string(i - 1) + "+1";
        lines.push_back(std::move(l));
    }
    return lines;
}

// Tells when the viewport has painted after the model announced changed
// results.
class repaint_watch final : public QObject {
public:
    explicit repaint_watch(QTableView& grid) {
        grid.viewport()->installEventFilter(this);
        connect(grid.model(), &QAbstractItemModel::dataChanged, this, [this] { changed = true; });
    }
    void arm() { changed = painted = false; }
    // Processes events until the changed results have been painted.
    void wait() {
        while (!painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    bool changed = false;
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && changed) painted = true;
        return false;
    }
};

// The sheet's view in a shown, active window, with the first line's
// expression cell open for typing.
struct desktop_sheet {
    explicit desktop_sheet(long n)
        : context{messages, registry, clk, launcher, {}}, sheet(messages, registry, clk) {
        sheet.assign_lines(chain(n));
        sheet.calc_line();
        view = new ui::e_calculator_items_view(sheet, context);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&view->buttons());
        layout->addWidget(view, 1);
        window.resize(1000, 700);
        window.show();
        window.activateWindow();
        while (!window.isActiveWindow()) QCoreApplication::processEvents();
        watch = std::make_unique<repaint_watch>(grid());
        open_first_line();
    }

    QTableView& grid() { return view->grid(); }
    QLineEdit* editor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

    void open_first_line() {
        const QModelIndex first = grid().model()->index(0, 1);
        if (editor() && grid().currentIndex() == first) return;
        grid().setFocus(Qt::OtherFocusReason);
        if (grid().currentIndex() == first)
            grid().edit(first);
        else
            grid().setCurrentIndex(first);
        while (!editor()) QCoreApplication::processEvents();
    }
    void key(int k, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(editor(), &press);
        QApplication::sendEvent(editor(), &release);
    }
    // Milliseconds from the action to the repaint of the changed results.
    template <class F>
    double timed(F action) {
        watch->arm();
        const auto start = steady::now();
        action();
        watch->wait();
        return std::chrono::duration<double, std::milli>(steady::now() - start).count();
    }

    collecting_prompter messages;
    program_registry registry;
    system_clock clk;
    logging_launcher launcher{"/dev/null"};
    app_context context;
    e_calculator_items sheet;
    QWidget window;
    ui::e_calculator_items_view* view = nullptr;
    std::unique_ptr<repaint_watch> watch;
};

void report(benchmark::State& state, const desktop_sheet& d) {
    state.counters["lines"] = static_cast<double>(d.sheet.size());
    if (!d.messages.texts.empty()) state.SkipWithError("the sheet reported errors");
}

// Typing "2" after the first line's "1" and taking it back again: every
// key changes every result.
void BM_keystroke_to_repaint(benchmark::State& state) {
    desktop_sheet d(state.range(0));
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        state.SetIterationTime(d.timed([&] {
            if (longer)
                d.key(Qt::Key_2, QStringLiteral("2"));
            else
                d.key(Qt::Key_Backspace);
        }) / 1000.0);
    }
    report(state, d);
}

void BM_live_results_repaint(benchmark::State& state) {
    desktop_sheet d(state.range(0));
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        state.SetIterationTime(d.timed([&] {
            d.sheet.preview_cell(0, sheet_column::expression, longer ? "12" : "1");
        }) / 1000.0);
    }
    d.sheet.end_preview();
    report(state, d);
}

// The caret at the start, so that Enter goes on to the next line, which
// opens for typing; the first line's expression alternates between 1 and 2.
void BM_enter_to_repaint(benchmark::State& state) {
    desktop_sheet d(state.range(0));
    bool two = false;
    for (auto _ : state) {
        two = !two;
        d.open_first_line();
        d.key(Qt::Key_Backspace);
        d.key(two ? Qt::Key_2 : Qt::Key_1, two ? QStringLiteral("2") : QStringLiteral("1"));
        d.key(Qt::Key_Home);
        QCoreApplication::processEvents();  // the live results of the typing
        state.SetIterationTime(d.timed([&] { d.key(Qt::Key_Return); }) / 1000.0);
    }
    report(state, d);
}

BENCHMARK(BM_keystroke_to_repaint)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_live_results_repaint)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_enter_to_repaint)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return numora::bench::run_qt_benchmarks(argc, argv);
}

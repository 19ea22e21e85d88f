// SPDX-License-Identifier: GPL-3.0-or-later
// The calorie reports over a year of meals: 1,100 stored calorie
// calculations of 15 lines each (three dishes of three foods, their totals
// and the grand total) in a data folder of its own. Each run reads the
// rows, renders the layout and lays the document out on A4 pages, as the
// print preview does before it shows the first page. Medians of five
// repetitions; the daily report is to stay within 500 ms.
#include "calories/calorie_reports.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/console_prompter.h"
#include "platform/report/ui/report_pdf.h"
#include "platform/tablestore/database.h"
#include "qt_benchmark_main.h"

namespace {

using namespace numora;
namespace fs = std::filesystem;
using tablestore::database;

// Spread over 365 days, this count makes about three calculations a day. At 15 lines each, that is
// 16,500 item rows.
constexpr int calculation_count = 1100;
constexpr int year = 2026;

// Group identifiers, padded with underscores to ten characters. fill writes each to the groups
// table and deals them out by c % 4, so each calculation's GROUP has a row to match.
const char* const meals[] = {"BREAKFAST_", "DINNER____", "SUPPER____", "LUNCH_1___"};

// Fills a temporary data folder through a database handle of its own, then reaches the same folder
// through a session and a form, which is what the report functions take. A folder, table or
// transaction that cannot be had throws, so the benchmarks get no half-built object.
class year_of_meals {
public:
    year_of_meals() : quiet_(std::cerr, true) {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and
        // folder_ takes the name only after the call.
        std::string pattern = (fs::temp_directory_path() / "numora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        const fs::path data = folder_ / "DATA";
        fs::create_directories(data);
        tablestore::open_options o;
        o.create = true;
        auto db = database::open(data / "numora.db", o);
        if (!db || !create_missing_tables(*db, database_kind::data))
            throw std::runtime_error("no tables");
        fill(*db);
        // The session is built on this registry, so the folder is entered before the session is
        // made.
        registry_.set_text("HOLLINSET_Path", data.string() + "/");
        session_ = std::make_shared<es_data_session>(registry_, quiet_);
        form_ = std::make_unique<es_form_data>(session_);
        // The benchmarks hand over the data only as this form, so its tables are put in use here,
        // outside the timed loops.
        for (const char* t : {tables::numora_headers, tables::numora_items, tables::groups})
            if (!form_->Use(t)) throw std::runtime_error("no table");
    }
    ~year_of_meals() {
        // The form shares ownership of the session, so both are released before the folder is
        // deleted. The error_code overload keeps a failed removal from throwing out of the
        // destructor.
        form_.reset();
        session_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    es_form_data& form() { return *form_; }

private:
    static void fill(database& db) {
        // One transaction spans all the inserts, so the rows are committed once and not one by
        // one.
        auto t = db.begin_immediate();
        if (!t) throw std::runtime_error("no transaction");
        for (const char* g : meals)
            (void)db.insert(tables::groups, {{"IDENT", value::of_text(g)},
                                             {"NAME", value::of_text(std::string(g) + " meal")}});
        const int32_t first = julian_day(civil_date{year, 1, 1});
        for (int c = 0; c < calculation_count; ++c) {
            const std::string ident = new_identifier();
            // Multiplying before the integer division spreads the days: c = 3 gives 1095 / 1100 =
            // 0, still January 1, c = 4 gives 1, and the last, c = 1099, gives 364, December 31.
            // No calculation falls outside the year the reports ask for.
            const int32_t day = first + c * 365 / calculation_count;
            (void)db.insert(tables::numora_headers,
                            {{"IDENT", value::of_text(ident)},
                             {"NAME", value::of_text("Meal " + std::to_string(c % 7))},
                             {"THEME", value::of_text("CALORIESCL")},
                             {"GROUP", value::of_text(meals[c % 4])},
                             {"DATE", value::of_date(day)},
                             {"STYLE", value::of_text("CALORIE_CL")}});
            // Captures ident by reference, so each line carries the IDENT of the header written in
            // the same turn of the loop.
            auto line = [&](std::string variable, std::string comments, double v1, double v2,
                            double v3, double result) {
                (void)db.insert(tables::numora_items, {{"IDENT", value::of_text(ident)},
                                                       {"VARIABLE", value::of_text(variable)},
                                                       {"COMMENTS", value::of_text(comments)},
                                                       {"VALUE1", value::of_number(v1)},
                                                       {"VALUE2", value::of_number(v2)},
                                                       {"VALUE3", value::of_number(v3)},
                                                       {"RESULT", value::of_number(result)}});
            };
            double total = 0;
            for (int d = 1; d <= 3; ++d) {
                line("", "Dish " + std::to_string(d), 0, 0, 0, 0);
                double per_100g = 0;
                for (int f = 1; f <= 3; ++f) {
                    // The energies differ by dish and food: dish 1 has 51, 101 and 151. At 30
                    // each, per_100g becomes 303 * 30 / 100 = 90.9.
                    const double energy = 50.0 * f + d;
                    // The dish and food digits keep the names apart within a calculation, as in
                    // DISH_FOOD110000_1 and DISH_FOOD120000_1.
                    line("DISH_FOOD" + std::to_string(d) + std::to_string(f) + "0000_1",
                         "Food " + std::to_string(f), energy, 30, 0, 0);
                    per_100g += energy * 30 / 100;
                }
                // The factor 2.5 is the stored 250 divided by 100, so the two must change
                // together. Dish 1 comes to 227.25, and the three dishes to 688.5 in the grand
                // total.
                line("DISHTOTAL" + std::to_string(d), "Dish total", 0, 0, 250, per_100g * 2.5);
                total += per_100g * 2.5;
            }
            line("DISHTOTALS", "Total calories sum", 0, 0, 0, total);
        }
        if (!t->commit()) throw std::runtime_error("no commit");
    }

    // Members are destroyed in reverse order, so the prompter and the registry, both handed to the
    // session, outlive it.
    console_prompter quiet_;
    program_registry registry_;
    fs::path folder_;
    std::shared_ptr<es_data_session> session_;
    std::unique_ptr<es_form_data> form_;
};

// Built on the first call and shared by the three benchmarks, so the folder is filled once per
// process.
year_of_meals& meals_of_the_year() {
    static year_of_meals data;
    return data;
}

// The report up to its preview being ready: rows read, layout rendered, the
// document laid out on A4 pages at the printer's resolution.
void run_report(benchmark::State& state, calorie_detail detail) {
    // Fetched before the loop, so building the data is not timed.
    year_of_meals& data = meals_of_the_year();
    const calorie_report_choice choice{calorie_report_type::calories, detail,
                                       civil_date{year, 1, 1}, civil_date{year, 12, 31}, false};
    // Nothing is painted on this device; it only supplies the measures for the layout.
    QPdfWriter device(QStringLiteral("/dev/null"));
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    // Page layout and resolution must be set before width() and height() are read: with 15 mm
    // margins the printable 180 by 267 mm come to about 8,500 by 12,600 dots.
    device.setResolution(1200);
    int pages = 0;
    for (auto _ : state) {
        const calorie_report_document doc =
            make_calorie_report(data.form(), choice, NUMORA_SOURCE_DIR);
        // SkipWithError does not leave the loop by itself, hence the break. The pages counter then
        // keeps its last value, 0 if the first run failed.
        if (!doc.error.empty() || !doc.read) {
            state.SkipWithError(doc.error.c_str());
            break;
        }
        const auto document = ui::report_document(doc.report);
        // The device goes in before the page size, so that fonts are measured in the same dots as
        // the page. Otherwise the text would be laid out at another scale and the page count would
        // be off.
        document->documentLayout()->setPaintDevice(&device);
        document->setPageSize(QSizeF(device.width(), device.height()));
        // Asking for the page count makes Qt finish the layout to the last page, so the whole
        // document is timed.
        pages = document->pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}

// Only the rows, for comparison: what the table store costs of the whole.
void BM_rows_of_a_year(benchmark::State& state) {
    year_of_meals& data = meals_of_the_year();
    std::size_t rows = 0;
    for (auto _ : state) {
        auto r = calorie_report_rows(data.form(), civil_date{year, 1, 1}, civil_date{year, 12, 31});
        // A read that fails shows as a rows counter of 0, not as a benchmark error.
        rows = r ? r->size() : 0;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_daily_report_of_a_year(benchmark::State& state) {
    run_report(state, calorie_detail::daily_summary);
}
void BM_detailed_report_of_a_year(benchmark::State& state) {
    run_report(state, calorie_detail::detailed);
}

BENCHMARK(BM_rows_of_a_year)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_daily_report_of_a_year)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_detailed_report_of_a_year)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

// Text layout needs a Qt application object for its fonts, which the plain BENCHMARK_MAIN does not
// create.
int main(int argc, char** argv) {
    return numora::bench::run_qt_benchmarks(argc, argv);
}

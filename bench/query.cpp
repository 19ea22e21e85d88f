// SPDX-License-Identifier: GPL-3.0-or-later
// The query window's "Select" over 100,000 saved calculations in a data
// file of their own: the conditions combined and every record that meets
// them copied into the result table, as the window does before its grid
// shows them. One benchmark per kind of search a person makes, and one that
// takes every record.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/HollinProc/table_links.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_dialog/e_filter_code.h"
#include "_hollin/es_dialog/e_filter_date.h"
#include "_hollin/es_dialog/e_filter_link.h"
#include "_hollin/es_dialog/e_filter_numeric.h"
#include "_hollin/es_dialog/e_filter_substr.h"
#include "_hollin/es_dialog/e_query.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/console_prompter.h"
#include "platform/evaluator/civil_date.h"
#include "platform/tablestore/database.h"

namespace {

using namespace numora;
namespace fs = std::filesystem;

// A single query object over one generated data file serves all the benchmarks, made on the first
// call of bench() and kept until the program ends. Each benchmark clears the conditions left by
// the one before, switches on and fills its own, and hands over to run(), which times select()
// alone. The number of records in the result table is then reported beside the time. Because the
// query is shared, settings outlive a benchmark unless they are cleared or put back.
constexpr int calculation_count = 100000;
constexpr int theme_count = 20;
constexpr int group_count = 50;

// Names take their first word from i % 15 and their second from (i / 15) % 15, which gives 225
// pairs: record 17 is "Car Food 17". The 15 in fill() must match the length of this list.
const char* const words[] = {"Rent",   "Food",    "Car",    "Holiday",   "Taxes",
                             "Salary", "Garden",  "Loan",   "Insurance", "Gifts",
                             "School", "Repairs", "Energy", "Phone",     "Books"};

// A data folder with every table in a temporary folder, 100,000 headers,
// their themes and groups, and a query over the headers.
class query_bench {
public:
    query_bench() : quiet_(std::cerr, true) {
        std::string pattern = (fs::temp_directory_path() / "numora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        // The data lies one level deeper than the folder in NUMORA_APPDATA, under Numora2, beside
        // the links file written below.
        const fs::path data = folder_ / "Numora2" / "DATA";
        fs::create_directories(data);
        // The program's links of the headers, in the working folder, so
        // that the theme gets its lookup condition.
        ::setenv("NUMORA_APPDATA", folder_.c_str(), 1);
        // The stream is a temporary, closed at the end of this statement, so the links are
        // complete on disk before the session and the query are made.
        std::ofstream(folder_ / "Numora2" / links_file_name)
            << "TABLE\tFIELD\tCHILD_TAB\tCHILD_FLD\tCHILD_NAME\n"
            << "NUMORA_HEADERS\tTHEME\tTHEMES\tIDENT\tSelect a theme\n"
            << "NUMORA_HEADERS\tGROUP\tGROUPS\tIDENT\tSelect a group\n";
        tablestore::open_options o;
        o.create = true;
        auto db = tablestore::database::open(data / "numora.db", o);
        if (!db || !create_missing_tables(*db, database_kind::data))
            throw std::runtime_error("no tables");
        fill(*db);
        registry_.set_text("HOLLINSET_Path", data.string() + "/");
        session_ = std::make_shared<es_data_session>(registry_, quiet_);
        form_ = std::make_unique<es_form_data>(session_);
        query_ = std::make_unique<e_query>(*form_);
        // The query comes last, since it needs the form, the filled tables and the links. FOUND is
        // the result table that found() counts.
        if (!query_->initquery("numora_headers", "FOUND")) throw std::runtime_error("no query");
    }
    // Taken down in the reverse order of making, query before form before session, and only then
    // are the files removed.
    ~query_bench() {
        query_.reset();
        form_.reset();
        session_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    e_query& query() { return *query_; }
    // Finds the condition of a field, switches it on and returns it for its values to be set. The
    // cast gives null both for a field without a condition and for a condition of another kind, as
    // when THEME has no lookup condition; either throws rather than timing the wrong search.
    template <class Kind>
    Kind& condition(const char* field) {
        auto* c = dynamic_cast<Kind*>(query_->Where().condition(field));
        if (!c) throw std::runtime_error(std::string("no condition for ") + field);
        c->On = true;
        return *c;
    }
    void clear() { query_->Where().clear_condition(); }
    // A count that fails gives -1, which tells it apart from a selection that found nothing.
    std::int64_t found() {
        auto n = session_->database_of("FOUND")->count("FOUND");
        return n ? *n : -1;
    }
    const std::vector<std::string>& themes() const { return themes_; }

private:
    // Nothing here is random: each field is worked out from the record number, so every search
    // finds the same number of records in each run.
    void fill(tablestore::database& db) {
        auto t = db.begin_immediate();
        if (!t) throw std::runtime_error("no transaction");
        auto lookup = [&](const char* table, int n, std::vector<std::string>& idents) {
            for (int i = 1; i <= n; ++i) {
                idents.push_back(new_identifier());
                std::string code = std::to_string(i);
                // Right-aligned to 10 characters, as the header codes are below, so that comparing
                // codes as text agrees with comparing their numbers.
                code.insert(0, 10 - code.size(), ' ');
                if (!db.insert(table, {{"IDENT", value::of_text(idents.back())},
                                       {"CODE", value::of_text(code)},
                                       {"NAME", value::of_text(std::string(table) + " " +
                                                               std::to_string(i))}}))
                    throw std::runtime_error("no lookup record");
            }
        };
        lookup("themes", theme_count, themes_);
        lookup("groups", group_count, groups_);
        auto w = db.writer("numora_headers", {"IDENT", "NAME", "THEME", "GROUP", "DATE", "CODE",
                                              "PLAN", "INCOME", "STYLE"});
        if (!w) throw std::runtime_error("no writer");
        const int32_t first_day = julian_day({2016, 1, 1});
        for (int i = 0; i < calculation_count; ++i) {
            std::string code = std::to_string(i + 1);
            code.insert(0, 10 - code.size(), ' ');
            const std::string name =
                std::string(words[i % 15]) + " " + words[(i / 15) % 15] + " " + std::to_string(i);
            // Themes go round every 20 records, 5,000 to each. Plans follow i % 3, and as 15 is a
            // multiple of 3, the first word settles the plan: names that begin with "Rent" all
            // have plan 1. Days step by 37 modulo 3650; the two share no factor, so 3,650 records
            // in a row fall on 3,650 different days. The largest product, 99,999 * 37, is about
            // 3.7 million and fits an int.
            if (!w->insert(
                    {value::of_text(new_identifier()), value::of_text(name),
                     value::of_text(themes_[static_cast<std::size_t>(i % theme_count)]),
                     value::of_text(groups_[static_cast<std::size_t>((i / 7) % group_count)]),
                     value::of_date(first_day + (i * 37) % 3650), value::of_text(code),
                     value::of_number(1 + i % 3), value::of_number(1 + i % 2),
                     value::of_text("NUMORA")}))
                throw std::runtime_error("no header");
        }
        // All records go in under one transaction, which spares a commit for each insert.
        if (!t->commit()) throw std::runtime_error("no commit");
    }

    // The order matters for destruction as well: the session is made from the prompter and the
    // registry, so both are declared before it.
    fs::path folder_;
    console_prompter quiet_;
    program_registry registry_;
    std::shared_ptr<es_data_session> session_;
    std::unique_ptr<es_form_data> form_;
    std::unique_ptr<e_query> query_;
    std::vector<std::string> themes_, groups_;
};

query_bench& bench() {
    static query_bench b;
    return b;
}

// Expects the conditions to be set already. The count is taken once after the loop, from what the
// last selection left, and so stays out of the time.
void run(benchmark::State& state) {
    query_bench& b = bench();
    for (auto _ : state) {
        if (!b.query().select()) state.SkipWithError("the selection failed");
    }
    state.counters["found"] = static_cast<double>(b.found());
}

// A part of the name and a plan: the search a person makes most.
void BM_query_name_and_plan(benchmark::State& state) {
    query_bench& b = bench();
    b.clear();
    b.condition<e_filter_substr>("NAME").Editor.Text = "rent";
    auto& plan = b.condition<e_filter_numeric>("PLAN");
    // Equal ends narrow the range to the single plan 1.
    plan.From_Value = plan.To_Value = 1;
    run(state);
}

// Dates of five years, in the months March to May only.
void BM_query_date_months(benchmark::State& state) {
    query_bench& b = bench();
    b.clear();
    auto& date = b.condition<e_filter_date>("DATE");
    date.From_Value = value::of_date(julian_day({2018, 1, 1}));
    date.To_Value = value::of_date(julian_day({2022, 12, 31}));
    // The months narrow the range of dates further: 92 days in each of five years, 460 of the
    // 3,650 days, or some 12,600 records.
    date.Months_On = true;
    date.Month_From = 3;
    date.Month_To = 5;
    run(state);
}

// The calculations of one theme.
void BM_query_theme(benchmark::State& state) {
    query_bench& b = bench();
    b.clear();
    // The condition takes the theme's identifier, not its name or code. The first theme belongs to
    // the records with i % 20 == 0.
    b.condition<e_filter_link>("THEME").Value = b.themes().front();
    run(state);
}

// A range of codes outside which everything is kept.
void BM_query_codes_outside(benchmark::State& state) {
    query_bench& b = bench();
    b.clear();
    auto& code = b.condition<e_filter_code>("CODE");
    code.CMP_Operation = e_filter_condition::operation::not_equal;
    // The ends are padded like the stored codes; without the spaces they would sort after all the
    // codes that begin with one. Codes 1 to 9,999 lie below the range and 90,001 to 100,000 above
    // it.
    code.From_Value = "     10000";
    code.To_Value = "     90000";
    run(state);
}

// Every record: the largest result there is.
void BM_query_everything(benchmark::State& state) {
    query_bench& b = bench();
    b.clear();
    b.query().Full_Selection = true;
    run(state);
    // Put back because the query is shared and clear() deals only with the conditions.
    b.query().Full_Selection = false;
}

BENCHMARK(BM_query_name_and_plan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_query_date_months)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_query_theme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_query_codes_outside)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_query_everything)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

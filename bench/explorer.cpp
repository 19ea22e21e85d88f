// SPDX-License-Identifier: GPL-3.0-or-later
// The explorer of calculations over 100,000 saved calculations in a data
// file of its own: the tree built anew ("Refresh tree": the tree query and
// the nodes) in the default and the calorie layout, and the whole build of
// the explorer (levels, tree and the first folder's list).
//
// The calculations are spread over 40 themes, 25 groups, the three plans and
// incomes and ten years, so that nearly every one is a folder of its own in
// the default tree, the largest tree the headers can give.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "documents/e_calc_explorer.h"
#include "platform/desktop/console_prompter.h"
#include "platform/evaluator/civil_date.h"
#include "platform/tablestore/database.h"

namespace {

using namespace numora;
namespace fs = std::filesystem;

// Every benchmark draws on one temporary data file, which bench() creates and fills on its first
// call and removes when the program ends. From it explorer() starts a new explorer in the layout
// asked for and, on request, builds it in full. The tree benchmarks do that before their loop and
// time only repeated work on the finished tree, while the build benchmark makes a new explorer in
// each pass. A step that fails throws during preparation and marks the benchmark as failed inside
// a loop.
constexpr int calculation_count = 100000;

class explorer_bench {
public:
    explorer_bench() : quiet_(std::cerr, true) {
        // mkdtemp writes the generated name over the X's in place, so it needs a buffer of our own
        // that can be changed; afterwards pattern holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "numora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        const fs::path data = folder_ / "DATA";
        fs::create_directories(data);
        ::setenv("NUMORA_APPDATA", folder_.c_str(), 1);
        tablestore::open_options o;
        o.create = true;
        auto db = tablestore::database::open(data / data_database_file, o);
        if (!db || !create_missing_tables(*db, database_kind::data))
            throw std::runtime_error("no tables");
        fill(*db);
        // The registry has to name the data folder before the session is made from it, and the
        // tables have to be filled before an explorer reads them.
        registry_.set_text("HOLLINSET_Path", data.string() + "/");
        session_ = std::make_shared<es_data_session>(registry_, quiet_);
        form_ = std::make_unique<es_form_data>(session_);
    }
    // The form was made from the session, so it goes first, and both go before the files are
    // deleted. The error_code form of remove_all keeps a failed deletion from throwing out of the
    // destructor.
    ~explorer_bench() {
        form_.reset();
        session_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // Style 1 is the default layout and 2 the calorie layout. The caller owns the explorer, which
    // works on the shared form and so must not outlive the bench.
    std::unique_ptr<e_calc_explorer> explorer(int style, bool build) {
        auto e = std::make_unique<e_calc_explorer>(*form_);
        if (!e->Start(true, {}, {}, style)) throw std::runtime_error("start failed");
        if (build && !e->Init_Explorer()) throw std::runtime_error("build failed");
        return e;
    }

private:
    static void fill(tablestore::database& db) {
        // A fixed seed gives the same spread of themes, groups, days, plans and incomes in each
        // run, so that figures can be compared; only the identifiers come from elsewhere.
        std::mt19937 random(7);
        auto tx = db.begin_immediate();
        if (!tx) throw std::runtime_error(tx.error().message);
        std::vector<std::string> themes, groups;
        auto lookup = [&](const char* table, int n, std::vector<std::string>& idents) {
            for (int i = 1; i <= n; ++i) {
                const std::string id = new_identifier();
                idents.push_back(id);
                std::string code = std::to_string(i);
                // Codes are right-aligned to 10 characters, so that their text order is their
                // number order: " 9" sorts before "10", where "9" would come after it.
                code.insert(0, 10 - code.size(), ' ');
                if (!db.insert(table, {{"IDENT", value::of_text(id)},
                                       {"CODE", value::of_text(code)},
                                       {"NAME", value::of_text(std::string(table) + " " +
                                                               std::to_string(i))}}))
                    throw std::runtime_error("lookup insert failed");
            }
        };
        // The headers pick from these identifiers, so both lists must be filled before the loop
        // below.
        lookup("themes", 40, themes);
        lookup("groups", 25, groups);
        auto w = db.writer("numora_headers", {"IDENT", "NAME", "THEME", "GROUP", "DATE", "CODE",
                                              "PLAN", "INCOME", "STYLE"});
        if (!w) throw std::runtime_error(w.error().message);
        const int32_t first_day = julian_day({2016, 1, 1});
        for (int i = 0; i < calculation_count; ++i) {
            // The values follow the order of the writer's columns. A braced list is evaluated from
            // left to right, so the random draws keep their order too. Day offsets run from 0 to
            // 3649, which is 2016-01-01 to 2025-12-28.
            const std::vector<value> v = {
                value::of_text(new_identifier()),
                value::of_text("Calculation " + std::to_string(i)),
                value::of_text(themes[random() % themes.size()]),
                value::of_text(groups[random() % groups.size()]),
                value::of_date(first_day + static_cast<int32_t>(random() % 3650)),
                value::of_text(""),
                value::of_number(1 + random() % 3),
                value::of_number(1 + random() % 3),
                value::of_text("NUMORA"),
            };
            if (!w->insert(v)) throw std::runtime_error("header insert failed");
        }
        if (!tx->commit()) throw std::runtime_error("commit failed");
    }

    // Members are destroyed in reverse order, so the prompter and the registry, which the session
    // is made from, stay alive longer than it does.
    console_prompter quiet_;
    program_registry registry_;
    fs::path folder_;
    std::shared_ptr<es_data_session> session_;
    std::unique_ptr<es_form_data> form_;
};

explorer_bench& bench() {
    static explorer_bench b;
    return b;
}

void refresh_tree(benchmark::State& state, int style) {
    auto e = bench().explorer(style, true);
    for (auto _ : state) {
        if (!e->Explorer().Refresh_Tree()) state.SkipWithError("refresh failed");
        benchmark::DoNotOptimize(e->Explorer().nodes().size());
    }
    state.counters["nodes"] = static_cast<double>(e->Explorer().nodes().size());
    // Cursor rows beside the node count show how many nodes the tree makes out of each row of its
    // query.
    state.counters["rows"] = static_cast<double>(e->Explorer().treecursor.size());
}

void BM_tree_default(benchmark::State& state) {
    refresh_tree(state, 1);
}

// The two halves of the default tree: the tree query, and the nodes.
void BM_tree_query(benchmark::State& state) {
    auto e = bench().explorer(1, true);
    for (auto _ : state)
        if (!e->Explorer().Tree_Select()) state.SkipWithError("query failed");
}
void BM_tree_nodes(benchmark::State& state) {
    // No query runs inside the loop: the nodes are made again from what the full build left
    // behind.
    auto e = bench().explorer(1, true);
    for (auto _ : state)
        if (!e->Explorer().Tree_Refresh()) state.SkipWithError("nodes failed");
}
BENCHMARK(BM_tree_query)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tree_nodes)->Unit(benchmark::kMillisecond);
void BM_tree_calorie(benchmark::State& state) {
    refresh_tree(state, 2);
}

void BM_build_explorer(benchmark::State& state) {
    for (auto _ : state) {
        auto e = bench().explorer(1, true);
        benchmark::DoNotOptimize(e->Explorer().nodes().size());
        // Taking the explorer down is kept out of the time; without the pause, freeing its nodes
        // would count as part of the build.
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_tree_default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tree_calorie)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_build_explorer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and loading a calculation of 10,000 lines in a data file of its
// own: a first save, a save that rewrites every line, a save without a
// change, and a load. One line in ten has an expression long enough for
// continuation rows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "documents/document_storage.h"
#include "documents/sheet_storage.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/console_prompter.h"
#include "platform/tablestore/database.h"
#include "sheet/e_calculator_items.h"

namespace {

using namespace numora;
namespace fs = std::filesystem;

constexpr int line_count = 10000;

std::vector<line_record> calculation(int variant) {
    std::vector<line_record> lines;
    lines.reserve(line_count);
    for (int i = 1; i <= line_count; ++i) {
        line_record l;
        l.VARIABLE = "L" + std::to_string(i);
        l.EXPRESSION = "L" + std::to_string(i - 1) + "+" + std::to_string(variant);
        if (i % 10 == 0) l.EXPRESSION += "+" + std::string(150, '0') + "1";
        l.RESULT = i * variant;
        l.COMMENTS = "line " + std::to_string(i);
        lines.push_back(std::move(l));
    }
    return lines;
}

// A data folder with every table in a temporary folder, and a sheet that
// stores into it.
class storage_bench {
public:
    storage_bench() : quiet_(std::cerr, true), clock_(civil_date{2026, 12, 22}) {
        std::string pattern = (fs::temp_directory_path() / "numora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        const fs::path data = folder_ / "DATA";
        fs::create_directories(data);
        tablestore::open_options o;
        o.create = true;
        auto db = tablestore::database::open(data / "numora.db", o);
        if (!db || !create_missing_tables(*db, database_kind::data))
            throw std::runtime_error("no tables");
        registry_.set_text("HOLLINSET_Path", data.string() + "/");
        session_ = std::make_shared<es_data_session>(registry_, quiet_);
        form_ = std::make_unique<es_form_data>(session_);
        sheet_ = std::make_unique<e_calculator_items>(quiet_, registry_, clock_);
        sheet_->set_table_access(form_.get());
    }
    ~storage_bench() {
        sheet_.reset();
        form_.reset();
        session_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    e_calculator_items& sheet() { return *sheet_; }
    bool store(const std::string& ident) {
        document_header header;
        header.IDENT = ident;
        header.NAME = "Benchmark";
        return save_with_header(*sheet_, "numora_headers", header);
    }

private:
    console_prompter quiet_;
    program_registry registry_;
    fixed_clock clock_;
    fs::path folder_;
    std::shared_ptr<es_data_session> session_;
    std::unique_ptr<es_form_data> form_;
    std::unique_ptr<e_calculator_items> sheet_;
};

// A new calculation every time: every record is appended.
void BM_save_new(benchmark::State& state) {
    storage_bench b;
    b.sheet().assign_lines(calculation(1));
    for (auto _ : state)
        if (!b.store(new_identifier())) state.SkipWithError("save failed");
}

// The same calculation saved with every line changed: every record is
// rewritten in place.
void BM_save_changed(benchmark::State& state) {
    storage_bench b;
    const auto one = calculation(1), two = calculation(2);
    const std::string ident = new_identifier();
    b.sheet().assign_lines(one);
    b.store(ident);
    int variant = 1;
    for (auto _ : state) {
        state.PauseTiming();
        variant = 3 - variant;
        b.sheet().assign_lines(variant == 1 ? one : two);
        state.ResumeTiming();
        if (!b.store(ident)) state.SkipWithError("save failed");
    }
}

// The same calculation saved again without a change.
void BM_save_unchanged(benchmark::State& state) {
    storage_bench b;
    const std::string ident = new_identifier();
    b.sheet().assign_lines(calculation(1));
    b.store(ident);
    for (auto _ : state)
        if (!b.store(ident)) state.SkipWithError("save failed");
}

void BM_load(benchmark::State& state) {
    storage_bench b;
    const std::string ident = new_identifier();
    b.sheet().assign_lines(calculation(1));
    b.store(ident);
    for (auto _ : state) {
        if (!sheet_storage::load(b.sheet(), ident)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(b.sheet().size());
    }
    if (b.sheet().size() != line_count) state.SkipWithError("lines missing");
}

BENCHMARK(BM_save_new)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_save_changed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_save_unchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

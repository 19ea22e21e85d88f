// SPDX-License-Identifier: GPL-3.0-or-later
// Recalculation of generated sheets: a plain chain (each line uses the one
// above), the chain with Sum() over all lines above on every 10th line, and
// the chain inside nested IF blocks.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/collecting_prompter.h"
#include "sheet/e_calculator_items.h"

namespace {

using namespace numora;

// Sheets are generated as plain lists of name and expression, loaded into a calculator and
// recalculated over and over. The generators chain() and nested() take the number of lines, and
// run() loads the result, makes one untimed pass and then times the later ones. Errors the sheet
// reports in any pass turn the benchmark into a failure, so the generated expressions have to be
// valid.
line_record variable(std::string name, std::string expression) {
    line_record l;
    l.VARIABLE = std::move(name);
    l.EXPRESSION = std::move(expression);
    return l;
}

// Each line adds 1 to the one above, so Lk comes to k. The sums are multiplied by 0: they cost
// their full time but leave the values as they are, as in L20 = L19+1+SUM()*0 = 20. There is at
// least one line, even for n below 1.
std::vector<line_record> chain(long n, bool with_sums) {
    std::vector<line_record> lines;
    lines.reserve(static_cast<std::size_t>(n));
    lines.push_back(variable("L1", "1"));
    for (long i = 2; i <= n; ++i) {
        std::string e = "L" + std::to_string(i - 1) + "+1";
        if (with_sums && i % 10 == 0) e += "+SUM()*0";
        lines.push_back(variable("L" + std::to_string(i), std::move(e)));
    }
    return lines;
}

// Blocks of 50 lines: three nested IFs whose conditions hold, a chain, an
// ELSE branch that is skipped, and the three ENDIFs.
std::vector<line_record> nested(long n) {
    std::vector<line_record> lines;
    lines.reserve(static_cast<std::size_t>(n));
    long k = 0;
    std::string last = "0";
    // The name in last carries the chain across block borders, so the first line after the ENDIFs
    // goes on from the last one inside. It starts as "0", which makes L1 = 0+1.
    auto add_chain_line = [&]() {
        ++k;
        std::string name = "L" + std::to_string(k);
        lines.push_back(variable(name, last + "+1"));
        last = name;
    };
    while (static_cast<long>(lines.size()) < n) {
        lines.push_back(variable("IF", last + ">=0"));
        lines.push_back(variable("IF", "YES"));
        lines.push_back(variable("IF", "NOT NO"));
        for (int j = 0; j < 40 && static_cast<long>(lines.size()) < n; ++j) add_chain_line();
        lines.push_back(variable("ELSE", ""));
        // X stands in the skipped branch and stays out of last; a chain line here would cut off
        // the lines after it.
        lines.push_back(variable("X", "1"));
        lines.push_back(variable("ENDIF", ""));
        lines.push_back(variable("ENDIF", ""));
        lines.push_back(variable("ENDIF", ""));
        for (int j = 0; j < 2 && static_cast<long>(lines.size()) < n; ++j) add_chain_line();
    }
    // The lines after the inner loop are added without a check, so a block can run past n. The
    // sizes used are multiples of 50 and end on a whole block: 1,000 lines make 20 blocks and end
    // at L840.
    lines.resize(static_cast<std::size_t>(n));
    return lines;
}

void run(benchmark::State& state, std::vector<line_record> lines) {
    collecting_prompter p;
    program_registry registry;
    system_clock clk;
    e_calculator_items sheet(p, registry, clk);
    sheet.assign_lines(std::move(lines));
    sheet.calc_line();  // parses every expression once
    for (auto _ : state) {
        sheet.calc_line();
        benchmark::DoNotOptimize(sheet.lines().back().RESULT);
    }
    if (!p.texts.empty()) state.SkipWithError("the sheet reported errors");
    rusage usage{};
    // On Linux ru_maxrss is in KiB, hence the division. It is the peak of the whole process so
    // far, so a small sheet run after a larger one shows the larger one's peak.
    getrusage(RUSAGE_SELF, &usage);
    state.counters["lines"] = static_cast<double>(sheet.size());
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_chain(benchmark::State& state) {
    run(state, chain(state.range(0), false));
}
void BM_chain_with_sums(benchmark::State& state) {
    run(state, chain(state.range(0), true));
}
void BM_chain_in_if_blocks(benchmark::State& state) {
    run(state, nested(state.range(0)));
}

BENCHMARK(BM_chain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_chain_with_sums)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_chain_in_if_blocks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc's --list and --open as whole processes on a data file of 8 MB
// and one of 400 MB that hold the same calculations (data_folder.h): what
// they cost must not grow with the file. At the end the medians of both
// sizes and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

#include "data_folder.h"

namespace {

using namespace numora::bench;

data_folder& folder_of(std::uintmax_t megabytes) {
    static std::map<std::uintmax_t, std::unique_ptr<data_folder>> folders;
    auto& f = folders[megabytes];
    if (!f) f = std::make_unique<data_folder>(megabytes);
    return *f;
}

// Every timed run by command and size, for the ratio at the end.
std::map<std::string, std::map<std::uintmax_t, std::vector<double>>>& times() {
    static std::map<std::string, std::map<std::uintmax_t, std::vector<double>>> all;
    return all;
}

void run(benchmark::State& state, const std::string& command) {
    const auto megabytes = static_cast<std::uintmax_t>(state.range(0));
    data_folder& f = folder_of(megabytes);
    const std::vector<std::string> args = command == "--list"
                                              ? std::vector<std::string>{"--list"}
                                              : std::vector<std::string>{"--open", f.probe_ident()};
    for (auto _ : state) {
        const run_result r = run_calc(f.appdata(), args);
        if (r.status != 0) {
            state.SkipWithError((command + " failed").c_str());
            break;
        }
        state.SetIterationTime(r.ms / 1000.0);
        times()[command][megabytes].push_back(r.ms);
    }
    state.counters["file_MB"] = static_cast<double>(f.bytes()) / (1024.0 * 1024.0);
}

void BM_list(benchmark::State& state) {
    run(state, "--list");
}
void BM_open(benchmark::State& state) {
    run(state, "--open");
}

BENCHMARK(BM_list)->Arg(8)->Arg(400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open)->Arg(8)->Arg(400)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int status = 0;
    for (const auto& [command, by_size] : times()) {
        if (!by_size.count(8) || !by_size.count(400)) continue;
        const double small = median(by_size.at(8)), large = median(by_size.at(400));
        const double ratio = large / small;
        std::printf("%s: median %.2f ms at 8 MB, %.2f ms at 400 MB, ratio %.2f%s\n",
                    command.c_str(), small, large, ratio, ratio > 1.5 ? " (more than 1.5)" : "");
        if (ratio > 1.5) status = 1;
    }
    return status;
}

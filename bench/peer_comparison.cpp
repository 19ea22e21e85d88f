// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc beside its peer, a Python interpreter that compiles each line
// once and evaluates the code objects top to bottom with a dict
// (peers/sheet_peer.py), on the same generated files:
//
//   chain  L1 = 1.5, Li = L(i-1)*1.0001 + i/7
//   sum    the chain, with Li = SUM(0,i-99) on every 100th line
//
// In the sum shape each sum is some 99 times the one before, so that every
// fifth sum line goes past the 12 integer digits a result holds and fails
// (a numeric overflow, one message each) where Python's floats go on; the
// plain chain gets there too, a dozen times in a million lines. Numora
// starts again from 0 after each.
//
// Whole process (read, recalculate, print tsv) at 10,000, 100,000 and
// 1,000,000 lines, with the peak memory of each process, its bytes and
// microseconds a line and how the cost of a line grows with the size; then the
// recalculation within the process with the parsed forms kept, as the
// desktop recalculates after an edit: the first pass apart, the median of
// the later ones. Prints medians and the ratio Python / Numora (above 1:
// Numora is faster).
//
//   peer_comparison [--max-lines N] [--runs R]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "_hollin/es_app/program_registry.h"
#include "data_folder.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/prompter.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_column.h"
#include "sheet/sheet_text.h"

namespace {

using namespace numora;
using numora::bench::median;
using numora::bench::run_process;
using numora::bench::run_result;
namespace fs = std::filesystem;

class silent_prompter final : public prompter {
public:
    void warning(std::string_view, std::string_view) override { ++messages; }
    void information(std::string_view, std::string_view) override {}
    bool ask_yes_no(std::string_view, std::string_view) override { return false; }
    answer ask_yes_no_cancel(std::string_view, std::string_view) override { return answer::no; }
    void show_passing(std::string_view) override {}
    void hide_passing() override {}
    void progress_open(std::string_view, long) override {}
    bool progress_step(long, std::string_view) override { return true; }
    void progress_close() override {}
    long messages = 0;
};

std::string sheet_text(long n, bool with_sums) {
    std::string s;
    s.reserve(static_cast<std::size_t>(n) * 32);
    s += "L1 = 1.5\n";
    for (long i = 2; i <= n; ++i) {
        s += 'L';
        s += std::to_string(i);
        if (with_sums && i % 100 == 0) {
            s += " = SUM(0," + std::to_string(i - 99) + ")\n";
        } else {
            s += " = L" + std::to_string(i - 1) + "*1.0001 + " + std::to_string(i) + "/7\n";
        }
    }
    return s;
}

// The first python3 on the PATH; empty when there is none.
std::string find_python() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path p = fs::path(dir.empty() ? "." : dir) / "python3";
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

struct timing {
    double median_ms = 0;
    double peak_mib = 0;
    bool ok = true;
};

timing time_process(const std::vector<std::string>& args, int runs) {
    timing t;
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        const run_result p = run_process(args);
        if (p.status != 0) t.ok = false;
        ms.push_back(p.ms);
        t.peak_mib = std::max(t.peak_mib, p.peak_mib);
    }
    t.median_ms = median(ms);
    return t;
}

// The first recalculation after loading, and the median of the later ones.
struct in_process {
    double first_ms = 0;
    double median_ms = 0;
    bool ok = true;
    long failing_lines = 0;  // in the last pass
};

in_process recalc_in_process(const std::string& text, int runs) {
    silent_prompter p;
    program_registry registry;
    system_clock clk;
    e_calculator_items sheet(p, registry, clk);
    sheet.assign_lines(parse_sheet_text(text).lines);
    in_process r;
    auto t0 = std::chrono::steady_clock::now();
    sheet.calc_line();
    r.first_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        t0 = std::chrono::steady_clock::now();
        sheet.calc_line();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    r.median_ms = median(ms);
    for (std::size_t i = 0; i < sheet.size(); ++i)
        if (!sheet.line_messages(i).empty()) ++r.failing_lines;
    return r;
}

// Edits of the expression of line 2, as leaving its cell stores it: the
// first after opening, and the median of the later ones.
in_process edits_in_process(const std::string& text, int runs) {
    silent_prompter p;
    program_registry registry;
    system_clock clk;
    e_calculator_items sheet(p, registry, clk);
    sheet.assign_lines(parse_sheet_text(text).lines);
    sheet.calc_line();
    auto edit = [&](int k) {
        const auto t0 = std::chrono::steady_clock::now();
        sheet.enter_cell(1, sheet_column::expression);
        sheet.leave_cell(1, sheet_column::expression,
                         "L1*1.0001 + " + std::to_string(2 + k % 2) + "/7");
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
            .count();
    };
    in_process r;
    r.first_ms = edit(1);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) ms.push_back(edit(i));
    r.median_ms = median(ms);
    return r;
}

// What the peer prints for --bench: "first F ms  median M ms".
in_process peer_in_process(const std::string& python, const std::string& script,
                           const std::string& file, int runs) {
    const run_result p =
        run_process({python, script, "--bench", std::to_string(runs), file}, {}, true);
    in_process r;
    r.ok = p.status == 0 &&
           std::sscanf(p.out.c_str(), "first %lf ms median %lf ms", &r.first_ms, &r.median_ms) == 2;
    return r;
}

// A figure of the peer, or "-" without one.
std::string peer_figure(bool have_peer, double v, int decimals, const char* unit = "") {
    if (!have_peer) return "-";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f%s", decimals, v, unit);
    return buf;
}

std::string ratio(bool have_peer, double peer, double ours) {
    return peer_figure(have_peer && ours > 0, ours > 0 ? peer / ours : 0, 2, "x");
}

}  // namespace

int main(int argc, char** argv) {
    long max_lines = 1000000;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--max-lines") == 0) {
            max_lines = std::atol(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else {
            std::fprintf(stderr, "usage: peer_comparison [--max-lines N] [--runs R]\n");
            return 2;
        }
    }
    const std::string calc = bench::calc_program().string();
    const std::string python = find_python();
    const std::string script = NUMORA_PEER_SCRIPT;
    if (python.empty()) std::printf("python3 is not on the PATH: the peer is skipped\n");

    char folder_pattern[] = "/tmp/numora-peer-XXXXXX";
    if (!::mkdtemp(folder_pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = folder_pattern;
    int status = 0;

    std::printf("== whole process: read, recalculate, print tsv (median of %d runs)\n", runs);
    std::printf("%-6s %9s %12s %12s %7s %13s %13s %10s %10s\n", "shape", "lines", "numora ms",
                "python ms", "ratio", "numora MiB", "python MiB", "B a line", "us a line");
    const long sizes[] = {10000, 100000, 1000000};
    for (const bool sums : {false, true}) {
        // The cost of a line at each size, to see that it stays the same.
        std::vector<std::pair<long, double>> per_line;
        for (const long n : sizes) {
            if (n > max_lines) continue;
            const fs::path file =
                folder / ((sums ? "sum-" : "chain-") + std::to_string(n) + ".txt");
            std::ofstream(file, std::ios::binary) << sheet_text(n, sums);
            // A million lines take seconds a run: three are enough.
            const int r = n >= 1000000 ? std::min(runs, 3) : runs;
            const timing ours = time_process({calc, "--format", "tsv", file.string()}, r);
            timing peer;
            if (!python.empty()) peer = time_process({python, script, file.string()}, r);
            if (!ours.ok || !peer.ok) status = 1;
            const bool p = !python.empty();
            const double us_a_line = ours.median_ms * 1000 / static_cast<double>(n);
            per_line.emplace_back(n, us_a_line);
            std::printf("%-6s %9ld %12.1f %12s %7s %13.1f %13s %10.0f %10.3f%s\n",
                        sums ? "sum" : "chain", n, ours.median_ms,
                        peer_figure(p, peer.median_ms, 1).c_str(),
                        ratio(p, peer.median_ms, ours.median_ms).c_str(), ours.peak_mib,
                        peer_figure(p, peer.peak_mib, 1).c_str(),
                        ours.peak_mib * 1048576 / static_cast<double>(n), us_a_line,
                        ours.ok && peer.ok ? "" : "  (a process failed)");
            std::fflush(stdout);
        }
        for (std::size_t k = 1; k < per_line.size(); ++k)
            std::printf("%-6s a line at %ld lines costs %.2fx what it costs at %ld\n",
                        sums ? "sum" : "chain", per_line[k].first,
                        per_line[k].second / per_line[k - 1].second, per_line[k - 1].first);
    }

    std::printf(
        "\n== recalculation in the process, parsed forms kept (first pass; median of %d later)\n",
        runs * 4);
    std::printf("%-6s %9s %14s %14s %14s %14s %7s\n", "shape", "lines", "numora first", "numora ms",
                "python first", "python ms", "ratio");
    for (const bool sums : {false, true}) {
        for (const long n : {10000L, 100000L}) {
            if (n > max_lines) continue;
            const fs::path file =
                folder / ((sums ? "sum-" : "chain-") + std::to_string(n) + ".txt");
            const in_process ours = recalc_in_process(sheet_text(n, sums), runs * 4);
            in_process peer;
            if (!python.empty()) peer = peer_in_process(python, script, file.string(), runs * 4);
            if (!ours.ok || !peer.ok) status = 1;
            const bool p = !python.empty();
            std::printf("%-6s %9ld %14.3f %14.3f %14s %14s %7s%s\n", sums ? "sum" : "chain", n,
                        ours.first_ms, ours.median_ms, peer_figure(p, peer.first_ms, 3).c_str(),
                        peer_figure(p, peer.median_ms, 3).c_str(),
                        ratio(p, peer.median_ms, ours.median_ms).c_str(),
                        ours.ok && peer.ok ? "" : "  (failed)");
            if (ours.failing_lines)
                std::printf("       %ld lines fail in Numora: a result holds 12 integer digits\n",
                            ours.failing_lines);
            std::fflush(stdout);
        }
    }

    std::printf(
        "\n== an edit of one expression cell, recalculation included (first after "
        "opening; median of %d later)\n",
        runs * 4);
    std::printf("%-6s %9s %14s %14s %7s\n", "shape", "lines", "first ms", "later ms", "ratio");
    for (const bool sums : {false, true}) {
        const long n = std::min(100000L, max_lines);
        const in_process e = edits_in_process(sheet_text(n, sums), runs * 4);
        std::printf("%-6s %9ld %14.3f %14.3f %6.2fx\n", sums ? "sum" : "chain", n, e.first_ms,
                    e.median_ms, e.median_ms > 0 ? e.first_ms / e.median_ms : 0);
        std::fflush(stdout);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Eight copies of numora-calc at work on one data folder for a bounded time:
// each process saves calculations of its own, lists, opens and deletes them,
// every command a whole numora-calc process. Afterwards every calculation
// that was saved and not deleted is listed once and opens with its own lines
// (nothing lost, nothing mixed), every deleted one is gone, and no command
// was refused. Prints the counts, the medians and the longest wait.
//
//   concurrent_commands [--megabytes N] [--seconds S] [--processes P]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "data_folder.h"

namespace {

using namespace numora::bench;

struct command_record {
    char kind = 0;  // s(ave), l(ist), o(pen), d(elete)
    int status = 0;
    double ms = 0;
    bool wrong = false;  // the command did its work, but gave back what it should not
};

// The sheet that worker w saves as its n-th calculation: every result tells
// whose it is.
std::string sheet_of(int w, int n) {
    std::string s;
    for (int i = 1; i <= 20; ++i)
        s += "V" + std::to_string(i) + " = " + std::to_string(w) + "*1000000+" + std::to_string(n) +
             "*100+" + std::to_string(i) + "\n";
    return s;
}

std::string name_of(int w, int n) {
    return "W" + std::to_string(w) + " N" + std::to_string(n);
}

// Whether the output of --open --format tsv is that sheet, line by line.
bool opens_as(const std::string& out, int w, int n) {
    std::istringstream in(out);
    std::string line;
    int i = 0;
    while (std::getline(in, line)) {
        ++i;
        const std::string expected = std::to_string(i) + "\tV" + std::to_string(i) + "\t" +
                                     std::to_string(w) + "*1000000+" + std::to_string(n) + "*100+" +
                                     std::to_string(i) + "\t" +
                                     std::to_string(w * 1000000 + n * 100 + i) + ".0000000\t";
        if (line.rfind(expected, 0) != 0) return false;
    }
    return i == 20;
}

// The identifiers --list --format tsv shows, with their names.
std::map<std::string, std::string> listed(const std::string& out) {
    std::map<std::string, std::string> ids;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        const auto tab2 = line.find('\t', tab + 1);
        ids[line.substr(0, tab)] = line.substr(tab + 1, tab2 - tab - 1);
    }
    return ids;
}

// One worker: commands until the time is up. What it did goes to `out` as
// records, and what it keeps saved as lines "IDENT w n".
void work(const data_folder& f, int w, std::chrono::steady_clock::time_point until, FILE* out,
          FILE* kept_out) {
    std::mt19937 random(static_cast<unsigned>(w * 7919 + 17));
    std::vector<std::pair<std::string, int>> kept;  // IDENT and n
    int next = 1;
    auto record = [&](char kind, const run_result& r, bool wrong) {
        command_record c{kind, r.status, r.ms, wrong};
        std::fwrite(&c, sizeof c, 1, out);
    };
    while (std::chrono::steady_clock::now() < until) {
        const unsigned pick = random() % 10;
        if (pick < 4 || kept.empty()) {
            const int n = next++;
            const run_result r =
                run_calc(f.appdata(), {"--save", name_of(w, n)}, sheet_of(w, n), true);
            if (r.status == 0) kept.emplace_back(r.out.substr(0, 10), n);
            record('s', r, r.status == 0 && r.out.size() != 11);
        } else if (pick < 6) {
            const run_result r = run_calc(f.appdata(), {"--list", "--format", "tsv"}, {}, true);
            bool wrong = false;
            if (r.status == 0) {
                const auto ids = listed(r.out);
                for (const auto& [ident, n] : kept)
                    if (!ids.count(ident) || ids.at(ident) != name_of(w, n)) wrong = true;
            }
            record('l', r, wrong);
        } else if (pick < 8) {
            const auto& [ident, n] = kept[random() % kept.size()];
            const run_result r =
                run_calc(f.appdata(), {"--open", ident, "--format", "tsv"}, {}, true);
            record('o', r, r.status == 0 && !opens_as(r.out, w, n));
        } else {
            const std::size_t at = random() % kept.size();
            const run_result r = run_calc(f.appdata(), {"--delete", kept[at].first});
            if (r.status == 0) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(at));
            record('d', r, false);
        }
    }
    for (const auto& [ident, n] : kept) std::fprintf(kept_out, "%s %d %d\n", ident.c_str(), w, n);
}

}  // namespace

int main(int argc, char** argv) {
    std::uintmax_t megabytes = 8;
    int seconds = 20, processes = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--megabytes"))
            megabytes = std::stoul(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--processes"))
            processes = std::stoi(argv[i + 1]);
    }
    data_folder f(megabytes);
    std::printf("%d processes, %d s, data file of %.1f MB\n", processes, seconds,
                static_cast<double>(f.bytes()) / (1024.0 * 1024.0));
    std::fflush(stdout);

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<FILE*> records, kept;
    std::vector<pid_t> pids;
    for (int w = 1; w <= processes; ++w) {
        FILE* r = std::tmpfile();
        FILE* k = std::tmpfile();
        const pid_t pid = ::fork();
        if (pid == 0) {
            work(f, w, until, r, k);
            std::fflush(r);
            std::fflush(k);
            ::_exit(0);
        }
        records.push_back(r);
        kept.push_back(k);
        pids.push_back(pid);
    }
    for (const pid_t pid : pids) ::waitpid(pid, nullptr, 0);

    std::map<char, std::vector<double>> ms;
    int refused = 0, wrong = 0;
    double longest = 0;
    char longest_kind = 0;
    for (FILE* r : records) {
        std::rewind(r);
        command_record c;
        while (std::fread(&c, sizeof c, 1, r) == 1) {
            ms[c.kind].push_back(c.ms);
            if (c.status != 0) ++refused;
            if (c.wrong) ++wrong;
            if (c.ms > longest) longest = c.ms, longest_kind = c.kind;
        }
    }
    // What the workers kept must be there, each once, with its own lines;
    // nothing else may be.
    std::map<std::string, std::pair<int, int>> expected;
    for (FILE* k : kept) {
        std::rewind(k);
        char ident[16];
        int w, n;
        while (std::fscanf(k, "%15s %d %d", ident, &w, &n) == 3) expected[ident] = {w, n};
    }
    const auto now = listed(run_calc(f.appdata(), {"--list", "--format", "tsv"}, {}, true).out);
    int lost = 0, left_over = 0, mixed = 0;
    for (const auto& [ident, wn] : expected) {
        if (!now.count(ident) || now.at(ident) != name_of(wn.first, wn.second)) {
            ++lost;
            continue;
        }
        const run_result r = run_calc(f.appdata(), {"--open", ident, "--format", "tsv"}, {}, true);
        if (r.status != 0 || !opens_as(r.out, wn.first, wn.second)) ++mixed;
    }
    for (const auto& [ident, name] : now)
        if (!expected.count(ident) && name.rfind("W", 0) == 0) ++left_over;

    auto db = numora::tablestore::database::open(f.database_file());
    const bool sound = db && db->integrity_check();

    static const std::map<char, const char*> names = {
        {'s', "save"}, {'l', "list"}, {'o', "open"}, {'d', "delete"}};
    std::size_t total = 0;
    for (const auto& [kind, v] : ms) {
        total += v.size();
        std::printf("  %-6s %6zu commands, median %7.1f ms, longest %7.1f ms\n", names.at(kind),
                    v.size(), median(v), *std::max_element(v.begin(), v.end()));
    }
    std::printf(
        "%zu commands: %d refused, %d with a wrong answer; %zu calculations kept: %d lost, %d "
        "mixed, %d deleted ones left; longest wait %.1f ms (%s); the file %s its check\n",
        total, refused, wrong, expected.size(), lost, mixed, left_over, longest,
        longest_kind ? names.at(longest_kind) : "-", sound ? "passes" : "FAILS");
    return refused == 0 && wrong == 0 && lost == 0 && mixed == 0 && left_over == 0 && sound ? 0 : 1;
}

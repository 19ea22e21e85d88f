// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks of numora-calc's data commands share: a working folder
// of its own in the temporary folder, set up by numora-calc as a user's
// would be, whose data file is filled to a given size, and a way to run
// numora-calc on it as a whole process and time it.
//
// The data file holds the same hundred calculations at any size; only their
// lines make it larger. So --list prints the same at 8 MB as at 400 MB, and
// what differs between the two is the size of the file alone.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "_hollin/HollinProc/identifier.h"
#include "platform/evaluator/civil_date.h"
#include "platform/tablestore/database.h"

namespace numora::bench {

namespace fs = std::filesystem;

// numora-calc of the same build as the running program.
inline fs::path calc_program() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "numora-calc";
}

struct run_result {
    int status = -1;      // the exit status; -1 when the program did not end normally
    double ms = 0;        // from the start of the process to its end
    double peak_mib = 0;  // the most memory the process held
    std::string out;      // kept only when asked for
};

// Runs the program args[0] with the rest as its arguments: the input goes to
// its standard input, its messages nowhere, its output is kept when asked
// for. With appdata, NUMORA_APPDATA names that folder.
inline run_result run_process(const std::vector<std::string>& args, const std::string& input = {},
                              bool keep_output = false, const fs::path& appdata = {}) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> argv_text = args;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(keep_output ? out[1] : null, 1);
        ::dup2(null, 2);
        ::close(in[1]);
        ::close(out[0]);
        if (!appdata.empty()) ::setenv("NUMORA_APPDATA", appdata.c_str(), 1);
        std::vector<char*> argv;
        for (auto& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    run_result r;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0)
        r.out.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int raw = 0;
    rusage usage{};
    ::wait4(pid, &raw, 0, &usage);
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return r;
}

// Runs numora-calc with the arguments in the working folder under appdata;
// the input goes to its standard input. The output is kept when asked for.
inline run_result run_calc(const fs::path& appdata, const std::vector<std::string>& args,
                           const std::string& input = {}, bool keep_output = false) {
    std::vector<std::string> argv = {calc_program().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, input, keep_output, appdata);
}

// The calculation that every data file holds last, the one --open opens.
inline constexpr const char* probe_name = "Probe";

class data_folder {
public:
    static constexpr int calculations = 100;
    static constexpr int probe_lines = 200;

    explicit data_folder(std::uintmax_t megabytes) {
        std::string pattern = (fs::temp_directory_path() / "numora-data-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        appdata_ = pattern;
        // The first command runs the setup, which makes every table.
        if (run_calc(appdata_, {"--list"}).status != 0)
            throw std::runtime_error("the setup of " + appdata_.string() + " failed");
        fill(megabytes * 1024 * 1024);
        std::string probe;
        for (int i = 1; i <= probe_lines; ++i)
            probe += "P" + std::to_string(i) + " = " + std::to_string(i) + "*2\n";
        const run_result saved = run_calc(appdata_, {"--save", probe_name}, probe, true);
        if (saved.status != 0) throw std::runtime_error("the probe was not saved");
        probe_ident_ = saved.out.substr(0, 10);
    }
    ~data_folder() {
        std::error_code ec;
        fs::remove_all(appdata_, ec);
    }
    data_folder(const data_folder&) = delete;
    data_folder& operator=(const data_folder&) = delete;

    const fs::path& appdata() const { return appdata_; }
    fs::path database_file() const { return appdata_ / "Numora2" / "DATA" / "numora.db"; }
    const std::string& probe_ident() const { return probe_ident_; }
    std::uintmax_t bytes() const { return fs::file_size(database_file()); }

private:
    // Appends the hundred calculations, their lines spread so that the file
    // reaches the size.
    void fill(std::uintmax_t target) {
        using numora::value;
        auto db = tablestore::database::open(database_file());
        if (!db) throw std::runtime_error(db.error().message);
        auto headers = db->writer("numora_headers", {"IDENT", "NAME", "DATE"});
        auto items = db->writer("numora_items", {"IDENT", "ITEM_IDENT", "VARIABLE", "EXPRESSION",
                                                 "RESULT", "COMMENTS"});
        if (!headers || !items) throw std::runtime_error("no tables to fill");
        const std::uintmax_t start = fs::file_size(database_file());
        long lines = 1000;  // of the first calculation, to learn the size of a line
        for (int c = 1; c <= calculations; ++c) {
            auto tx = db->begin_immediate();
            if (!tx) throw std::runtime_error(tx.error().message);
            const std::string ident = new_identifier();
            if (!headers->insert({value::of_text(ident),
                                  value::of_text("Calculation " + std::to_string(c)),
                                  value::of_date(julian_day(civil_date{2026, 12, 1 + c % 28}))}))
                throw std::runtime_error("header not written");
            for (long i = 1; i <= lines; ++i) {
                const std::string name = "L" + std::to_string(i);
                if (!items->insert({value::of_text(ident), value::of_text(new_identifier()),
                                    value::of_text(name),
                                    value::of_text("L" + std::to_string(i - 1) + "+" +
                                                   std::to_string(c) + "*1.0625+" + name),
                                    value::of_number(static_cast<double>(i * c)),
                                    value::of_text("line " + std::to_string(i))}))
                    throw std::runtime_error("line not written");
            }
            if (!tx->commit()) throw std::runtime_error("not committed");
            if (c == 1) {
                const std::uintmax_t now = fs::file_size(database_file());
                const double per_line =
                    static_cast<double>(now - start) / static_cast<double>(lines);
                const double left = target > now ? static_cast<double>(target - now) : 0.0;
                lines = std::max(1L, static_cast<long>(left / per_line / (calculations - 1)));
            }
        }
    }

    fs::path appdata_;
    std::string probe_ident_;
};

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace numora::bench

// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a built program as its own process, with arguments and standard
// input, and collects its exit status, standard output and standard error.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/app_folders.h"

namespace numora::testing {

struct run_result {
    int status = -1;
    std::string out;
    std::string err;
};

// The files the program's standard streams go through; an empty one leaves
// that stream as the test's own.
struct std_files {
    std::filesystem::path in;
    std::filesystem::path out;
    std::filesystem::path err;
};

// in.txt, out.txt and err.txt in the folder.
inline std_files std_files_in(const std::filesystem::path& folder) {
    return {folder / "in.txt", folder / "out.txt", folder / "err.txt"};
}

inline std::filesystem::path numora_calc_program() {
    return std::filesystem::path(NUMORA_BIN_DIR) / "numora-calc";
}

struct program_run {
    std::filesystem::path program = numora_calc_program();
    std::vector<std::string> args;
    std::string input;
    std_files files;
    // Where the program runs; empty: where the test runs.
    std::filesystem::path folder;
    // Runs in the new process before the program starts; anything other
    // than 0 ends the process with that status instead.
    std::function<int()> in_child;
};

// The status is -1 when the program did not end by itself; out and err are
// empty for a stream left as the test's own. Failures of the new process
// before the program starts end it with 120 (a stream's file), 122 (the
// program) or 123 (its folder).
inline run_result run(const program_run& how) {
    if (!how.files.in.empty()) write_text_file(how.files.in, how.input);
    const std::string program = how.program.string();
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), how.args.begin(), how.args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto redirect = [](const std::filesystem::path& file, int flags, int stream) {
            if (file.empty()) return true;
            const int fd = ::open(file.c_str(), flags, 0644);
            return fd >= 0 && ::dup2(fd, stream) >= 0;
        };
        if (!redirect(how.files.in, O_RDONLY, 0) ||
            !redirect(how.files.out, O_WRONLY | O_CREAT | O_TRUNC, 1) ||
            !redirect(how.files.err, O_WRONLY | O_CREAT | O_TRUNC, 2))
            ::_exit(120);
        if (!how.folder.empty() && ::chdir(how.folder.c_str()) != 0) ::_exit(123);
        if (how.in_child) {
            if (const int status = how.in_child(); status != 0) ::_exit(status);
        }
        std::vector<char*> argv;
        for (auto& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(122);
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    run_result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (!how.files.out.empty()) r.out = read_text_file(how.files.out);
    if (!how.files.err.empty()) r.err = read_text_file(how.files.err);
    return r;
}

}  // namespace numora::testing

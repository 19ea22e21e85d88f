// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_app/es_setup.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/prompter.h"

// Decides whether the first-run setup is due and runs it as a child process. setup_due weighs a
// request, the marker and the presence of the setup program. es_setup::setup starts that program
// with its standard error on a pipe, reads the pipe to its end, collects the exit status, shows
// the messages and leaves the outcome in the registry as setupok. The caller is blocked until the
// child has finished.
extern char** environ;

namespace numora {

namespace {

bool is_file(const std::string& path) {
    // The error_code overload does not throw on a missing or unreadable path; such a path counts
    // as no file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Shows each "title<TAB>text" line; a line without a tab is shown with the
// title "Problem !".
void relay(prompter& p, std::string_view output) {
    std::size_t pos = 0;
    while (pos < output.size()) {
        std::size_t end = output.find('\n', pos);
        if (end == std::string_view::npos) end = output.size();
        const std::string_view line = output.substr(pos, end - pos);
        // For "A<TAB>B", an empty line and "C" without a newline, this shows B under the title A,
        // skips the empty line and shows C; pos then lies past the end and the loop stops.
        pos = end + 1;
        if (line.empty()) continue;
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) {
            p.warning(line, "Problem !");
        } else {
            p.warning(line.substr(tab + 1), line.substr(0, tab));
        }
    }
}

}  // namespace

std::string find_setup_program(const std::string& program_folder) {
    if (program_folder.empty()) return {};
    const std::string path = program_folder + "/" + std::string(setup_program_name);
    return is_file(path) && ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

bool setup_marker_found(const std::string& working_folder, const std::string& program_folder) {
    for (const std::string* folder : {&working_folder, &program_folder}) {
        if (!folder->empty() && is_file(*folder + "/" + std::string(setup_marker_name)))
            return true;
    }
    return false;
}

bool setup_due(bool setup_requested, bool marker_found, bool setup_program_found) {
    // A request overrides an existing marker, but neither a request nor a missing marker counts
    // without the setup program.
    return (setup_requested || !marker_found) && setup_program_found;
}

es_setup::es_setup(program_registry& registry, prompter& p, std::string setup_program,
                   std::string working_folder)
    : registry_(registry),
      prompter_(p),
      program_(std::move(setup_program)),
      working_folder_(std::move(working_folder)) {}

void es_setup::setup() {
    // Cleared first, so that each early return below leaves setupok false.
    registry_.set_logical("setupok", false);

    int pipe_fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on standard
    // error stays open there.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        prompter_.warning("Could not start " + program_ + " ! " + std::strerror(errno),
                          "Problem !");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);

    // The folder goes as an argument of its own, never through a shell.
    std::vector<std::string> args = {program_, "--working-folder", working_folder_};
    // These pointers refer to the strings in args, which must stay unchanged until posix_spawn has
    // returned. The array has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next; while it were open, the read loop would never see the
    // end of the pipe.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    // posix_spawn returns the error number itself, so the message uses spawned and not errno.
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        prompter_.warning("Could not start " + program_ + " ! " + std::strerror(spawned),
                          "Problem !");
        return;
    }

    // The pipe is drained before waitpid: a child that filled it would block on writing while the
    // parent waited for its exit.
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipe_fds[0]);

    int wait_status = 0;
    pid_t waited = 0;
    while ((waited = ::waitpid(pid, &wait_status, 0)) < 0 && errno == EINTR) {
    }
    relay(prompter_, output);
    // The status counts only when waitpid returned this child; an end by a signal is a failure
    // too.
    const bool ok = waited == pid && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
    registry_.set_logical("setupok", ok);
}

}  // namespace numora

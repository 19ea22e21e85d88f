// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_prompter.h"

#include <cstdio>
#include <cstdlib>

namespace numora::testing {

namespace {
// Questions are recorded before an answer is taken from the queue, so a test sees the question
// even when no answer was there. Faults go through one reporter shared by the whole process, which
// prints to standard error and aborts until another one is set. Answers still queued at
// destruction are a fault too.
void abort_on_fault(const std::string& message) {
    std::fprintf(stderr, "scripted_prompter: %s\n", message.c_str());
    std::abort();
}
// Initialised with a constant, so it has its value before any initialiser that runs code; a
// reporter installed by such an initialiser in another source file is not overwritten.
scripted_prompter::fault_reporter reporter = abort_on_fault;
}  // namespace

void scripted_prompter::set_fault_reporter(fault_reporter r) {
    // Null brings back the aborting default.
    reporter = r ? r : abort_on_fault;
}

void scripted_prompter::fault(const std::string& message) {
    reporter(message);
}

scripted_prompter::~scripted_prompter() {
    if (!answers_.empty())
        fault(std::to_string(answers_.size()) + " queued answer(s) were not used");
}

std::vector<std::string> scripted_prompter::lines() const {
    std::vector<std::string> out;
    for (const auto& m : messages_) out.push_back(m.title + "\t" + m.text);
    return out;
}

void scripted_prompter::warning(std::string_view text, std::string_view title) {
    messages_.push_back({"warning", std::string(title), std::string(text)});
}

void scripted_prompter::information(std::string_view text, std::string_view title) {
    messages_.push_back({"information", std::string(title), std::string(text)});
}

answer scripted_prompter::next(std::string_view text) {
    if (answers_.empty()) {
        // A reporter may return, as one that only marks the test failed does; the caller then gets
        // no as its answer.
        fault("no answer queued for the question: " + std::string(text));
        return answer::no;
    }
    const answer a = answers_.front();
    answers_.pop_front();
    return a;
}

bool scripted_prompter::ask_yes_no(std::string_view text, std::string_view title) {
    messages_.push_back({"yes_no", std::string(title), std::string(text)});
    return next(text) == answer::yes;
}

bool scripted_prompter::ask_yes_no_default_no(std::string_view text, std::string_view title) {
    messages_.push_back({"yes_no_default_no", std::string(title), std::string(text)});
    return next(text) == answer::yes;
}

answer scripted_prompter::ask_yes_no_cancel(std::string_view text, std::string_view title) {
    messages_.push_back({"yes_no_cancel", std::string(title), std::string(text)});
    return next(text);
}

void scripted_prompter::show_passing(std::string_view text) {
    messages_.push_back({"passing", "", std::string(text)});
}

void scripted_prompter::progress_open(std::string_view caption, long total) {
    messages_.push_back({"progress", std::string(caption), std::to_string(total)});
    progress_steps = 0;
}

bool scripted_prompter::progress_step(long done, std::string_view note) {
    ++progress_steps;
    // With stop_at_step at 3, the done values 0 to 2 go on and 3 stops; a negative stop_at_step
    // lets every step go on.
    return stop_at_step < 0 || done < stop_at_step;
}

}  // namespace numora::testing

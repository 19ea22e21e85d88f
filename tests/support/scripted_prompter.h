// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/desktop/prompter.h"

namespace numora::testing {

// A prompter for tests: records every message and answers questions from a
// queue. A test that leaves queued answers unused, or asks a question with
// no answer queued, fails.
class scripted_prompter final : public prompter {
public:
    struct message {
        // warning, information, yes_no, yes_no_default_no, yes_no_cancel,
        // passing
        std::string kind;
        std::string title;
        std::string text;
    };

    ~scripted_prompter() override;

    // How a fault (an unused answer, a question without one) fails the
    // running test: GoogleTest and Qt Test each install their own.
    using fault_reporter = void (*)(const std::string& message);
    static void set_fault_reporter(fault_reporter r);
    // Answers queued but not used yet.
    std::size_t unused_answers() const { return answers_.size(); }

    void answer_next(answer a) { answers_.push_back(a); }
    void answer_yes() { answer_next(answer::yes); }
    void answer_no() { answer_next(answer::no); }

    const std::vector<message>& messages() const { return messages_; }
    // "title\ttext" of every message, in order.
    std::vector<std::string> lines() const;
    void clear() { messages_.clear(); }

    void warning(std::string_view text, std::string_view title) override;
    void information(std::string_view text, std::string_view title) override;
    bool ask_yes_no(std::string_view text, std::string_view title) override;
    bool ask_yes_no_default_no(std::string_view text, std::string_view title) override;
    answer ask_yes_no_cancel(std::string_view text, std::string_view title) override;
    void show_passing(std::string_view text) override;
    void hide_passing() override {}
    void progress_open(std::string_view caption, long total) override;
    bool progress_step(long done, std::string_view note) override;
    void progress_close() override {}

    long progress_steps = 0;
    // Answer of progress_step: false stops the loop at that step.
    long stop_at_step = -1;

private:
    static void fault(const std::string& message);
    answer next(std::string_view text);
    std::vector<message> messages_;
    std::deque<answer> answers_;
};

}  // namespace numora::testing

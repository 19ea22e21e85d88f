// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>

#include "platform/desktop/prompter.h"

namespace numora {

// The prompter of the programs without windows: every message goes to the
// stream as "title<TAB>text" on one line (line breaks become blanks), and
// every question is answered No, which lets the work go on.
class console_prompter final : public prompter {
public:
    explicit console_prompter(std::ostream& out, bool quiet = false) : out_(out), quiet_(quiet) {}

    void warning(std::string_view text, std::string_view title) override;
    void information(std::string_view text, std::string_view title) override;
    bool ask_yes_no(std::string_view text, std::string_view title) override;
    answer ask_yes_no_cancel(std::string_view text, std::string_view title) override;
    void show_passing(std::string_view) override {}
    void hide_passing() override {}
    void progress_open(std::string_view, long) override {}
    bool progress_step(long, std::string_view) override { return true; }
    void progress_close() override {}

private:
    void print(std::string_view title, std::string_view text);
    std::ostream& out_;
    bool quiet_;
};

}  // namespace numora

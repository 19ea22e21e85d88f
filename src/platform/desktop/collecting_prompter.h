// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/prompter.h"

namespace numora {

// A prompter that shows nothing: it keeps the texts of the warnings and
// informations it is given and answers every question No. For work that
// decides afterwards what to show (a recalculation boxes a failure once),
// and for runs without a user.
class collecting_prompter final : public prompter {
public:
    void warning(std::string_view text, std::string_view) override { texts.emplace_back(text); }
    void information(std::string_view text, std::string_view) override { texts.emplace_back(text); }
    bool ask_yes_no(std::string_view, std::string_view) override { return false; }
    answer ask_yes_no_cancel(std::string_view, std::string_view) override { return answer::no; }
    void show_passing(std::string_view) override {}
    void hide_passing() override {}
    void progress_open(std::string_view, long) override {}
    bool progress_step(long, std::string_view) override { return true; }
    void progress_close() override {}

    std::vector<std::string> texts;
};

}  // namespace numora

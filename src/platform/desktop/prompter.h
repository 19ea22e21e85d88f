// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace numora {

enum class answer { yes, no, cancel };

// Everything core says to the user goes through a prompter: the desktop
// program shows message boxes, numora-calc prints to standard error, tests
// script the answers and check every text and title.
class prompter {
public:
    virtual ~prompter() = default;

    // A warning or error: exclamation icon, one OK button.
    virtual void warning(std::string_view text, std::string_view title) = 0;
    // A notice: information icon, one OK button.
    virtual void information(std::string_view text, std::string_view title) = 0;
    // A question with the buttons Yes and No; true for Yes.
    virtual bool ask_yes_no(std::string_view text, std::string_view title) = 0;
    // The same question with No as the answer Enter gives: for a Yes that
    // cannot be taken back. A prompter without default buttons asks it as
    // ask_yes_no.
    virtual bool ask_yes_no_default_no(std::string_view text, std::string_view title) {
        return ask_yes_no(text, title);
    }
    // A question with the buttons Yes, No and Cancel.
    virtual answer ask_yes_no_cancel(std::string_view text, std::string_view title) = 0;

    // A passing message: a small window that stays until hide_passing().
    virtual void show_passing(std::string_view text) = 0;
    virtual void hide_passing() = 0;

    // Progress of a long loop: open with the number of steps, report each
    // step, close at the end. progress_step returns false when the user asked
    // to stop.
    virtual void progress_open(std::string_view caption, long total) = 0;
    virtual bool progress_step(long done, std::string_view note) = 0;
    virtual void progress_close() = 0;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/console_prompter.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace numora {

void console_prompter::warning(std::string_view text, std::string_view title) {
    print(title, text);
}

void console_prompter::information(std::string_view text, std::string_view title) {
    print(title, text);
}

bool console_prompter::ask_yes_no(std::string_view text, std::string_view title) {
    print(title, text);
    return false;
}

answer console_prompter::ask_yes_no_cancel(std::string_view text, std::string_view title) {
    print(title, text);
    return answer::no;
}

void console_prompter::print(std::string_view title, std::string_view text) {
    if (quiet_) return;
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    out_ << title << '\t' << line << '\n' << std::flush;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/console_prompter.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/utf8_text.h"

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
    // A message may quote what was given (a name, a line of a file): its
    // control characters and stray bytes are shown, never sent to the
    // terminal. The tab that parts title and text stays the only one.
    out_ << printable_text(title) << '\t' << printable_text(line) << '\n' << std::flush;
}

}  // namespace numora

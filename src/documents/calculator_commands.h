// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the menus as the calculation document runs them: its own
// (NEW, SAVE, OPEN, FIND, PROPERTIES, DELETE, INDEXES, the four pattern
// commands while a window shows their lists, WORD, EXCEL, EMAIL,
// INSERT_FOOD, INSERT_DISH, NUMORA_STYLE) and those that other parts of the
// program supply (the shell's help, data folder and web pages, the sheet's
// editing commands, later ones as they come). A supplied command takes the
// place of an own one of the same identifier.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace numora {

class e_calculator_object;

using document_command = std::function<void()>;

class calculator_commands {
public:
    explicit calculator_commands(e_calculator_object& document) : document_(document) {}

    // Adds or replaces a command supplied from outside the document.
    void add(std::string identifier, document_command command);
    // Whether the identifier leads to a command in this build: OPEN and
    // FIND only while the document has a window to show for them.
    bool has(std::string_view identifier) const;
    // Runs the command; an identifier it does not know does nothing.
    void run(std::string_view identifier);

private:
    e_calculator_object& document_;
    std::map<std::string, document_command, std::less<>> supplied_;
};

}  // namespace numora

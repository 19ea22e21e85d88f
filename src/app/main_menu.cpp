// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_menu.h"

#include <cctype>
#include <set>

#include "_hollin/es_documents/es_doc_main_container.h"

namespace numora {

namespace {

// Holds the menus as tables and turns them into what a window can show. Small builders fill three
// tables, each made once on first use and returned by reference. available_menu copies a table,
// leaving out entries whose command has_command refuses, and gives those it keeps an access
// position; the tables themselves stay unchanged. prompt_with_access_key can mark the position
// found there, and entry_enabled answers from the document's state at the moment of the call.
menu_entry entry(std::string_view prompt, std::string_view picture, std::string_view identifier,
                 menu_enabling enabling = menu_enabling::always) {
    // The members of menu_entry stand in another order than the parameters: enabling comes before
    // the identifier. The members after it keep their defaults, so there is no shortcut, no link
    // and access_index is -1.
    return {prompt, picture, enabling, identifier};
}
// Takes the entry by value and hands it back, so it can wrap entry() inside an initializer list.
// The shortcuts are views, so their text has to outlive the table, as string literals do.
menu_entry keyed(menu_entry e, std::string_view shortcut, std::string_view other = {}) {
    e.shortcut = shortcut;
    e.other_shortcut = other;
    return e;
}
menu_entry link(std::string_view prompt, std::string_view identifier) {
    menu_entry e{prompt, {}, menu_enabling::always, identifier};
    e.link = true;
    return e;
}
// The empty prompt is what menu_entry::separator() tests. The identifier is empty too, which is
// why available_menu sorts separators out before it asks has_command.
menu_entry separator() {
    return {};
}

// The cast matters here and in letter(): toupper and isalpha are undefined for a negative char,
// which a byte above 127 can be.
char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
bool letter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Undo and the clipboard work on a sheet's lines alike in both layouts.
menu_pad edit_pad() {
    using enum menu_enabling;
    // Only Undo and Redo depend on the document; the other entries take the default and are always
    // enabled.
    return {
        "Edit",
        'E',
        {keyed(entry("Undo", {}, "UNDO", while_undoable), "Ctrl+Z"),
         keyed(entry("Redo", {}, "REDO", while_redoable), "Ctrl+Shift+Z", "Ctrl+Y"), separator(),
         keyed(entry("Cut", {}, "CUT"), "Ctrl+X"), keyed(entry("Copy", {}, "COPY"), "Ctrl+C"),
         keyed(entry("Paste", {}, "PASTE"), "Ctrl+V"), separator(),
         keyed(entry("Select all lines", {}, "SELECT_ALL"), "Ctrl+A")}};
}

// Tries the starts of words first, then any letter, and records the choice in taken as a capital,
// so "e" and "E" are one key. The insertion both tests and claims a letter, so it must stay last
// in the conditions; placed earlier it would claim letters that are then not used.
int choose_access_key(std::string_view prompt, std::set<char>& taken) {
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        // A word starts after anything that is no letter, so in "Send e-mail..." the "m" at index
        // 7 is a candidate besides "S" and "e".
        const bool word_start = i == 0 || !letter(prompt[i - 1]);
        if (word_start && letter(prompt[i]) && taken.insert(upper(prompt[i])).second)
            return static_cast<int>(i);
    }
    // With P already claimed by "Properties...", "Print..." finds no free word start and gets "r",
    // index 1.
    for (std::size_t i = 0; i < prompt.size(); ++i)
        if (letter(prompt[i]) && taken.insert(upper(prompt[i])).second) return static_cast<int>(i);
    return -1;
}

}  // namespace

const std::vector<menu_pad>& main_menu_table() {
    using enum menu_enabling;
    // An entry is tied to its command by the identifier alone: one that has_command does not know
    // makes available_menu drop the entry. Rewording a prompt can move the access keys of the
    // entries after it in the same pad.
    static const std::vector<menu_pad> pads = {
        {"Calculation",
         'C',
         {keyed(entry("New", "new", "NEW"), "Ctrl+N"),
          keyed(entry("Save", "save", "SAVE", while_modified), "Ctrl+S"),
          keyed(entry("Open...", "open", "OPEN"), "Ctrl+O"),
          keyed(entry("Find...", "find16", "FIND"), "Ctrl+F"),
          entry("Properties...", "property", "PROPERTIES"), separator(),
          entry("Delete...", "deldoc", "DELETE", unless_new), separator(),
          keyed(entry("Print...", "print", "PRINT"), "Ctrl+P"),
          entry("Export into MS Word...", "word", "WORD"),
          entry("Export into MS Excel...", "excel18", "EXCEL"),
          entry("Send e-mail...", "outlook16", "EMAIL"), separator(),
          keyed(entry("Exit", {}, "EXIT"), "Ctrl+Q")}},
        edit_pad(),
        {"Items",
         'I',
         {entry("Append variable line", "newrec16", "APPEND_VAR"),
          entry("Insert variable line", "insrec16", "INSERT_VAR"),
          entry("Insert text line", "gtext16", "INSERT_TEXT"),
          entry("Move line up", "scrollup", "MOVE_LINE_UP"),
          entry("Move line down", "scrolldn", "MOVE_LINE_DOWN"), separator(),
          entry("Delete line", "delrec16", "DELETE_LINE"), separator(),
          entry("Insert user-difined function into expression...", "funct22", "INSERT_FUNCTION"),
          entry("Insert user-defined variable into expression...", "vars", "INSERT_VARIABLE"),
          entry("Insert IF ... ELSE ... ENDIF construction", "ifelse", "INSERT_IF"), separator(),
          entry("Insert food... (calories calculation)", {}, "INSERT_FOOD"),
          entry("Insert dish... (calories calculation)", {}, "INSERT_DISH")}},
        {"Patterns",
         'P',
         {entry("Save current calculation as pattern...", {}, "SAVE_AS_PATTERN"),
          entry("Load pattern...", {}, "LOAD_PATTERN"),
          entry("Delete pattern...", {}, "DELETE_PATTERN"), separator(),
          entry("Generate fixed/adjusted rate mortgage calculation pattern...", {},
                "GEN_MORTGAGE_PATTERN")}},
        {"Tools",
         'T',
         {entry("Edit user-defined functions...", {}, "EDIT_FUNCTIONS"),
          entry("Recompile user-defined functions", {}, "RECOMPILE_FUNCTIONS"), separator(),
          entry("Edit styles...", {}, "EDIT_STYLES"), separator(),
          entry("Recreate indexes and pack tables", {}, "INDEXES"),
          entry("Change data directory...", {}, "CHANGE_FATA_DIRECTORY")}},
        {"Help",
         'H',
         {keyed(entry("Help...", {}, "HELP"), "F1"), entry("Tutorial...", {}, "TUTORIAL"),
          entry("About Numora", {}, "ABOUT"), link("Numora home page", "NUMORA_HOME"),
          link("Quellstone home page", "OSTRAND_HOME")}},
    };
    return pads;
}

const std::vector<menu_pad>& calorie_menu_table() {
    using enum menu_enabling;
    // Shares identifiers such as NEW and DELETE_LINE with the main menu; NUMORA_STYLE and
    // EATEN_EXPORT_EXCEL occur in this table only.
    static const std::vector<menu_pad> pads = {
        {"Calculation",
         'C',
         {keyed(entry("New", "new", "NEW"), "Ctrl+N"),
          keyed(entry("Save", "save", "SAVE", while_modified), "Ctrl+S"),
          keyed(entry("Open...", "open", "OPEN"), "Ctrl+O"),
          keyed(entry("Find...", "find16", "FIND"), "Ctrl+F"), separator(),
          entry("Delete...", "deldoc", "DELETE", unless_new), separator(),
          keyed(entry("Print...", "print", "PRINT"), "Ctrl+P"), separator(),
          entry("Show in Numora style", {}, "NUMORA_STYLE"), separator(),
          keyed(entry("Exit", {}, "EXIT"), "Ctrl+Q")}},
        edit_pad(),
        {"Items",
         'I',
         {entry("Insert food...", {}, "INSERT_FOOD"), entry("Insert dish...", {}, "INSERT_DISH"),
          entry("Delete line", "delrec16", "DELETE_LINE")}},
        {"Tools",
         'T',
         {entry("Recreate indexes and pack tables", {}, "INDEXES"),
          entry("Change data directory...", {}, "CHANGE_FATA_DIRECTORY"),
          entry("Export of several days into Excel...", "excel18", "EATEN_EXPORT_EXCEL")}},
        {"Help",
         'H',
         {keyed(entry("Help...", {}, "HELP"), "F1"), entry("Tutorial...", {}, "TUTORIAL"),
          entry("About Numora...", {}, "ABOUT"), link("Numora home page...", "NUMORA_HOME"),
          link("Quellstone home page", "OSTRAND_HOME")}},
    };
    return pads;
}

const std::vector<menu_pad>& function_menu_table() {
    using enum menu_enabling;
    // NEW, SAVE, OPEN and DELETE are spelled as in the calculation menus, so an identifier alone
    // does not tell a function from a calculation.
    static const std::vector<menu_pad> pads = {
        {"Function",
         'F',
         {keyed(entry("New", "new", "NEW"), "Ctrl+N"),
          keyed(entry("Save", "save", "SAVE", while_modified), "Ctrl+S"),
          keyed(entry("Open...", "open", "OPEN"), "Ctrl+O"), separator(),
          entry("Delete...", "deldoc", "DELETE", unless_new)}},
        {"Items",
         'I',
         {entry("Append variable line", "newrec16", "APPEND_VAR"),
          entry("Insert variable line", "insrec16", "INSERT_VAR"),
          entry("Insert text line", "gtext16", "INSERT_TEXT"),
          entry("Move line up", "scrollup", "MOVE_LINE_UP"),
          entry("Move line down", "scrolldn", "MOVE_LINE_DOWN"), separator(),
          entry("Delete line", "delrec16", "DELETE_LINE"), separator(),
          entry("Insert user-defined function into expression...", "funct22", "INSERT_FUNCTION"),
          entry("Insert user-defined variable into expression", "vars", "INSERT_VARIABLE"),
          entry("Insert IF ... ELSE ... ENDIF construction", "ifelse", "INSERT_IF")}},
    };
    return pads;
}

std::vector<menu_pad> available_menu(const std::vector<menu_pad>& table,
                                     const std::function<bool(std::string_view)>& has_command) {
    std::vector<menu_pad> shown;
    for (const menu_pad& pad : table) {
        // The pad starts with its prompt and key but no entries; the loop below adds what is kept.
        menu_pad p{pad.prompt, pad.access_key, {}};
        bool pending_separator = false;
        // One set for each pad, so entries of different pads may share a letter.
        std::set<char> taken;
        for (const menu_entry& e : pad.entries) {
            if (e.separator()) {
                // A separator is only remembered, and only once something stands above it; it is
                // written when a further entry follows. Leading, doubled and trailing ones thus
                // vanish: A, line, missing B, line, C gives A, line, C.
                pending_separator = !p.entries.empty();
                continue;
            }
            if (!has_command(e.identifier)) continue;
            if (pending_separator) p.entries.push_back(separator());
            pending_separator = false;
            p.entries.push_back(e);
            // Letters are handed out in table order to kept entries only, so an earlier entry has
            // first choice and a dropped one uses up no letter.
            p.entries.back().access_index = choose_access_key(e.prompt, taken);
        }
        if (!p.entries.empty()) shown.push_back(std::move(p));
    }
    return shown;
}

bool entry_enabled(const menu_entry& entry, const es_doc_main_container& document) {
    switch (entry.enabling) {
        case menu_enabling::always:
            return true;
        case menu_enabling::while_modified:
            return document.Modified;
        case menu_enabling::unless_new:
            // "New" is judged by ThisIs_Blank, not by Modified: a blank document with changes can
            // be saved but not deleted.
            return !document.ThisIs_Blank;
        case menu_enabling::while_undoable:
            return document.can_undo();
        case menu_enabling::while_redoable:
            return document.can_redo();
    }
    // Reached only by a value outside the enumerators above; such an entry counts as enabled.
    return true;
}

std::string prompt_with_access_key(std::string_view prompt, int index) {
    std::string out;
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        // A doubled "&" is shown by menus as a plain one. An index that points at an "&" sets no
        // mark, but choose_access_key returns positions of letters only.
        if (prompt[i] == '&') {
            out += "&&";
            continue;
        }
        // The index counts positions in the prompt, not in out, so doubled characters do not shift
        // it: "Print..." with 1 gives "P&rint...". An index of -1 matches nothing and leaves the
        // prompt unmarked.
        if (static_cast<int>(i) == index) out += '&';
        out += prompt[i];
    }
    return out;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu bar of the calculation window: its pads and entries, the
// command identifier each entry sends to Menu_Selected, its picture, and
// when it is enabled. The window builds its menu bar from this table and
// asks the enabling rules whenever a menu opens.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

class es_doc_main_container;

enum class menu_enabling {
    always,
    while_modified,  // "Save": only while the document has changes
    unless_new,      // "Delete...": not while the document is new
    while_undoable,  // "Undo": while an edit can be taken back
    while_redoable,  // "Redo": while an edit taken back can be brought again
};

struct menu_entry {
    std::string_view prompt;   // empty for a separator line
    std::string_view picture;  // name of the command picture; empty for none
    menu_enabling enabling = menu_enabling::always;
    std::string_view identifier;  // what Menu_Selected receives
    bool link = false;            // shown as a link: underlined, blue
    int access_index = -1;        // position of the letter underlined in the prompt; -1 for none
    // The keys of the entry as portable text ("Ctrl+S", "Ctrl+Shift+Z",
    // "F1"); empty for none. The second is another way to the same entry.
    std::string_view shortcut = {};
    std::string_view other_shortcut = {};

    bool separator() const { return prompt.empty(); }
};

struct menu_pad {
    std::string_view prompt;
    char access_key;  // Alt+key opens the pad; its first letter
    std::vector<menu_entry> entries;
};

// Every pad and entry of the main menu.
const std::vector<menu_pad>& main_menu_table();

// The menu bar of the calorie layout, in place of the main menu while it is
// shown.
const std::vector<menu_pad>& calorie_menu_table();

// The menu of the function editor: "Function" and "Items".
const std::vector<menu_pad>& function_menu_table();

// A menu as this build shows it: only entries whose command exists, no
// separator at either end or next to another, no pad without entries, and an
// access key for every entry (the first letter of a word not yet taken in
// its pad, else any letter not taken).
std::vector<menu_pad> available_menu(const std::vector<menu_pad>& table,
                                     const std::function<bool(std::string_view)>& has_command);
// The main menu as this build shows it.
inline std::vector<menu_pad> available_menu(
    const std::function<bool(std::string_view)>& has_command) {
    return available_menu(main_menu_table(), has_command);
}

// Whether an entry is enabled for the document of the active window.
bool entry_enabled(const menu_entry& entry, const es_doc_main_container& document);

// The prompt with "&" before the letter at the index (and every "&" of the
// prompt doubled), as menus mark an access key.
std::string prompt_with_access_key(std::string_view prompt, int index);

}  // namespace numora

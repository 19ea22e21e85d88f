// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/calculator_commands.h"

#include <vector>

#include "documents/e_calculator_object.h"

namespace numora {

namespace {

// An entry of the document's own command table. Both members are plain function pointers, which
// works because the lambdas in own_commands capture nothing and receive the document as an
// argument.
struct own_entry {
    std::string_view identifier;
    void (*run)(e_calculator_object&);
    bool (*available)(const e_calculator_object&);
};

bool always(const e_calculator_object&) {
    return true;
}

// The pattern commands show their lists and dialogs in the document's window.
bool with_patterns(const e_calculator_object& d) {
    return d.patterns().has_window();
}

// Built at the first call and never changed afterwards, so the pointers that find_own hands out
// stay valid. A command that needs a window names its condition in the third member, which both
// has and run consult.
const std::vector<own_entry>& own_commands() {
    static const std::vector<own_entry> entries = {
        {"NEW", [](e_calculator_object& d) { d._CM_New(); }, always},
        {"SAVE", [](e_calculator_object& d) { d._CM_Save(); }, always},
        {"OPEN", [](e_calculator_object& d) { d._CM_Open(); },
         [](const e_calculator_object& d) { return d.can_open(); }},
        {"FIND", [](e_calculator_object& d) { d._CM_Find(); },
         [](const e_calculator_object& d) { return d.can_find(); }},
        {"PROPERTIES", [](e_calculator_object& d) { d._CM_Properties(); }, always},
        {"DELETE", [](e_calculator_object& d) { d._CM_Delete(); }, always},
        {"INDEXES", [](e_calculator_object& d) { d.Recreate_Indexes(); }, always},
        {"SAVE_AS_PATTERN", [](e_calculator_object& d) { d.Save_As_Pattern(); }, with_patterns},
        {"LOAD_PATTERN", [](e_calculator_object& d) { d.Load_Pattern(); }, with_patterns},
        {"DELETE_PATTERN", [](e_calculator_object& d) { d.Delete_Pattern(); }, with_patterns},
        {"GEN_MORTGAGE_PATTERN", [](e_calculator_object& d) { d.Gen_Mortgage_Pattern(); },
         with_patterns},
        {"WORD", [](e_calculator_object& d) { d.Export_Word(); }, always},
        {"EXCEL", [](e_calculator_object& d) { d.Export_Excel(); }, always},
        {"EMAIL", [](e_calculator_object& d) { d.Send_Email(); }, always},
        {"INSERT_FOOD", [](e_calculator_object& d) { d.Insert_Food(); }, always},
        {"INSERT_DISH", [](e_calculator_object& d) { d.Insert_Dish(); }, always},
        {"NUMORA_STYLE",
         [](e_calculator_object& d) {
             d.Cb_Style = default_style;
             d.Set_Style(default_style);
         },
         always},
    };
    return entries;
}

// Compares the identifier exactly, upper case included: "SAVE" is found, "Save" is not. Null means
// that the document has no such command of its own.
const own_entry* find_own(std::string_view identifier) {
    for (const own_entry& e : own_commands())
        if (e.identifier == identifier) return &e;
    return nullptr;
}

}  // namespace

void calculator_commands::add(std::string identifier, document_command command) {
    supplied_[std::move(identifier)] = std::move(command);
}

bool calculator_commands::has(std::string_view identifier) const {
    // Being supplied is enough; the condition of an own command with the same identifier is no
    // longer asked.
    if (supplied_.find(identifier) != supplied_.end()) return true;
    const own_entry* e = find_own(identifier);
    return e && e->available(document_);
}

void calculator_commands::run(std::string_view identifier) {
    if (auto it = supplied_.find(identifier); it != supplied_.end()) {
        // Calling an empty std::function throws, so it is skipped. The return below still applies:
        // an empty supplied command silences the own one of that name and does not fall back to
        // it.
        if (it->second) it->second();
        return;
    }
    const own_entry* e = find_own(identifier);
    // The condition is asked again at the moment of running, since it may have changed after a
    // menu asked has. OPEN without a window does nothing.
    if (e && e->available(document_)) e->run(document_);
}

}  // namespace numora

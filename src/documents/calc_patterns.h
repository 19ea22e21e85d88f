// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern commands of the calculation document: "Save current
// calculation as pattern...", "Load pattern...", "Delete pattern..." and
// "Generate fixed/adjusted rate mortgage calculation pattern...". Patterns
// are calculations kept in the pattern family of tables, under the
// Identifier of the calculation they were saved from; the document is bound
// to that family for the length of one store, and always bound back.
#pragma once

#include <optional>
#include <string_view>

#include "documents/e_numora_pattern_actions.h"
#include "documents/mortgage_pattern.h"

namespace numora {

class e_calculator_object;

// What the pattern commands ask of the window that shows the document.
class pattern_window {
public:
    virtual ~pattern_window() = default;
    // The read-only list of numora_pattern_headers under the caption, keyed
    // by IDENT, modal; a choice calls set_found of the receiver.
    virtual void show_pattern_list(std::string_view caption, es_pform& receiver) = 0;
    // The mortgage dialog, starting from the figures given. It checks them
    // with check_mortgage_figures and stays open until they pass or the
    // user cancels (nothing then).
    virtual std::optional<mortgage_figures> ask_mortgage_figures(const mortgage_figures& start) = 0;
};

class calc_patterns {
public:
    static constexpr std::string_view load_caption = "Numora patterns";
    static constexpr std::string_view delete_caption = "Pattern to delete";

    explicit calc_patterns(e_calculator_object& document);
    calc_patterns(const calc_patterns&) = delete;
    calc_patterns& operator=(const calc_patterns&) = delete;

    // The receivers of the two lists' choices.
    e_numora_pattern_actions Pattern_Load;
    e_numora_pattern_actions Pattern_Delete;

    // Asks "Save as pattern ?", then saves the calculation as the document
    // saves it (the properties dialog outside the calorie layout) into the
    // pattern tables. True when the pattern was stored.
    bool Save_As_Pattern();
    // The list of patterns; true when a pattern's lines were loaded.
    bool Load_Pattern();
    // The list of patterns to delete; true when one was deleted.
    bool Delete_Pattern();
    // The mortgage dialog, then its lines in place of the sheet's; false
    // when the dialog was cancelled.
    bool Gen_Mortgage_Pattern();

    // While a pattern is being stored: the properties dialog stored it.
    bool storing() const { return storing_; }
    void stored() { stored_ = true; }

    void set_window(pattern_window* window) { window_ = window; }
    bool has_window() const { return window_ != nullptr; }

private:
    void load_chosen(std::string_view alias);
    void delete_chosen(std::string_view alias);

    e_calculator_object& document_;
    pattern_window* window_ = nullptr;
    bool storing_ = false;
    bool stored_ = false;
    // What the last list did with its choice.
    bool chosen_done_ = false;
};

}  // namespace numora

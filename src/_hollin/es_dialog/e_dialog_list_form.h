// SPDX-License-Identifier: GPL-3.0-or-later
// The window of a list dialog as core sees it: its caption, the list it
// holds, the caller's PForm and the result RetValue, type-to-search, closing
// on deactivation, and its remembered settings: the object "ESDL_" with the
// listed table's name (the alias's for a temporary table), and the record
// number of the current row in {mask}_RecNo.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "_hollin/es_dialog/e_dialog_list_readonly.h"
#include "_hollin/es_objects/es_form_prefs.h"

namespace numora {

class es_form_data;
class es_pform;
class program_registry;

class e_dialog_list_form : public es_form_prefs {
public:
    static constexpr std::string_view default_caption = "Select";
    // Raised while a nested dialog is open from inside a list, so that the
    // list does not close when it loses activation.
    static constexpr std::string_view child_window_flag = "___ThisIs_Child_Window___";

    e_dialog_list_form(es_form_data& form, std::unique_ptr<e_dialog_list_readonly> list);
    ~e_dialog_list_form() override;

    std::string Caption{default_caption};
    es_pform* PForm = nullptr;
    // True after a choice; false after "Cancel" or any other close.
    bool RetValue = false;

    e_dialog_list_readonly& List() { return *list_; }
    const e_dialog_list_readonly& List() const { return *list_; }
    es_form_data& form() { return form_; }

    // Takes the caption when one is given, sets the list up (false when the
    // alias cannot be opened: the form is not to be shown), then opens the
    // preference store and loads the remembered settings.
    bool Init(std::string_view caption, std::string_view alias, std::string_view key = {},
              std::string_view except = {}, new_record_action action = {});

    // "Ok". True when the dialog is to close.
    bool select() { return list_->select(*this); }

    // The grid search the form opens for a key typed into the list.
    struct search_request {
        std::string field;  // also the index tag the list is now ordered by
        char type = 'C';
        char typed = 0;   // the first character of the search text
        std::string key;  // the list's key field
    };
    // A letter (small or capital) or digit typed into the browsed list,
    // without Ctrl or Alt, on a text column whose field has an index tag of
    // the same name: orders the list by that tag and asks for the search.
    // Nothing for any other key, which then goes on to the window.
    std::optional<search_request> type_to_search(std::optional<std::size_t> active_column,
                                                 bool ctrl_or_alt, char typed);

    // False while the child-window flag is raised.
    bool closes_on_deactivation() const;

    std::string Get_prefs_object() const override;
    void Preferences_declare_memvars(std::string_view mask) override;
    void Preferences_store_to_memvar(std::string_view mask) override;
    void Preferences_load_from_memvar(std::string_view mask) override;

private:
    es_form_data& form_;
    std::unique_ptr<e_dialog_list_readonly> list_;
};

// Raises the child-window flag for its life and puts the previous state back.
class es_child_window_guard {
public:
    explicit es_child_window_guard(program_registry& registry);
    ~es_child_window_guard();
    es_child_window_guard(const es_child_window_guard&) = delete;
    es_child_window_guard& operator=(const es_child_window_guard&) = delete;

private:
    program_registry& registry_;
    bool had_ = false;
    bool previous_ = false;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_dialog_list_form.h"

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

// Puts a list into a form that remembers preferences and turns typed characters into searches.
// Init opens the list and then loads the preferences; the Preferences_ methods extend those of
// es_form_prefs with the list's record number. type_to_search orders the list and returns what to
// search for. es_child_window_guard raises a flag in the shared registry, and while it is up
// closes_on_deactivation answers false.
e_dialog_list_form::e_dialog_list_form(es_form_data& form,
                                       std::unique_ptr<e_dialog_list_readonly> list)
    : es_form_prefs(form.session().registry()), form_(form), list_(std::move(list)) {
    Preferences = true;
}

e_dialog_list_form::~e_dialog_list_form() = default;

bool e_dialog_list_form::Init(std::string_view caption, std::string_view alias,
                              std::string_view key, std::string_view except,
                              new_record_action action) {
    // A blank caption keeps the one the form already has.
    if (!trimmed(caption).empty()) Caption = std::string(caption);
    // The list must be open before the preferences are loaded: their name comes from its alias or
    // table, and loading them moves it to a record.
    if (!list_->init_list(alias, key, except, std::move(action))) return false;
    if (Preferences) {
        // A store that cannot be opened leaves the form as it is.
        ES_Prefs_Init(form_.session());
        Preferences_Load(form_.session());
    }
    return true;
}

std::optional<e_dialog_list_form::search_request> e_dialog_list_form::type_to_search(
    std::optional<std::size_t> active_column, bool ctrl_or_alt, char typed) {
    // Only ASCII letters and digits start a search; accented letters and punctuation do not.
    const bool letter_or_digit = (typed >= 'a' && typed <= 'z') || (typed >= 'A' && typed <= 'Z') ||
                                 (typed >= '0' && typed <= '9');
    if (!active_column || ctrl_or_alt || list_->editing() || !letter_or_digit) return std::nullopt;
    // The column number comes from the caller, so it is checked before it is used as an index.
    if (*active_column >= list_->columns().size()) return std::nullopt;
    const e_list_column& c = list_->columns()[*active_column];
    const bool text = c.type == field_type::character || c.type == field_type::memo;
    // A linked column shows an expression, which names no index tag.
    if (!text || c.linked || !list_->has_tag(c.field)) return std::nullopt;
    // The list is put in the order of the tag before the request is returned, so the search meets
    // the records sorted by that field.
    list_->order_by_tag(c.field);
    return search_request{c.field, 'C', typed, list_->Key};
}

bool e_dialog_list_form::closes_on_deactivation() const {
    return !registry().logical_or(child_window_flag, false);
}

std::string e_dialog_list_form::Get_prefs_object() const {
    // A temporary list is known by its alias, others by their table: a table "Units" gives
    // "ESDL_UNITS".
    const std::string name = list_->temporary() ? list_->Alias : list_->table_name();
    return "ESDL_" + to_upper_ascii(trimmed(name));
}

void e_dialog_list_form::Preferences_declare_memvars(std::string_view mask) {
    es_form_prefs::Preferences_declare_memvars(mask);
    // The registry holds numbers as double, so the record number is converted here and back again
    // on loading.
    registry().set_number(memvar(mask, "RecNo"), static_cast<double>(list_->recno()));
}

void e_dialog_list_form::Preferences_store_to_memvar(std::string_view mask) {
    es_form_prefs::Preferences_store_to_memvar(mask);
    registry().set_number(memvar(mask, "RecNo"), static_cast<double>(list_->recno()));
}

void e_dialog_list_form::Preferences_load_from_memvar(std::string_view mask) {
    es_form_prefs::Preferences_load_from_memvar(mask);
    // With no stored number, or a value of another type, the list stays at its record.
    if (const value* v = registry().find(memvar(mask, "RecNo")); v && v->is_number())
        list_->go_recno(static_cast<std::int64_t>(v->number));
}

// Remembers whether the flag existed and its value, so guards can be nested: an inner one finds
// true and restores true, and the outer one restores the first state. They must therefore end in
// reverse order. An earlier value that is not logical comes back as false.
es_child_window_guard::es_child_window_guard(program_registry& registry) : registry_(registry) {
    if (const value* v = registry_.find(e_dialog_list_form::child_window_flag)) {
        had_ = true;
        previous_ = v->is_logical() && v->logical;
    }
    registry_.set_logical(e_dialog_list_form::child_window_flag, true);
}

es_child_window_guard::~es_child_window_guard() {
    // A flag that did not exist before is erased rather than set to false, so contains gives the
    // same answer as before the guard.
    if (had_)
        registry_.set_logical(e_dialog_list_form::child_window_flag, previous_);
    else
        registry_.erase(e_dialog_list_form::child_window_flag);
}

}  // namespace numora

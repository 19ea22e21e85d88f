// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_query_form.h"

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"

namespace numora {

e_query_form::e_query_form(es_form_data& form)
    : es_form_prefs(form.session().registry()), form_(form), query_(form) {
    // Switched on at construction, so a caller that wants no remembered settings has to turn it
    // off before Init.
    Preferences = true;
}

e_query_form::~e_query_form() = default;

bool e_query_form::Init(std::string_view table, std::string_view result_name,
                        std::string_view caption, filter_groups extra_filter) {
    if (!trimmed(caption).empty()) Caption = std::string(caption);
    // Must come before the preferences: it sets the table that Get_prefs_object puts in the object
    // name, and builds the conditions that receive the loaded settings.
    if (!query_.initquery(table, result_name, std::move(extra_filter))) return false;
    if (Preferences) {
        // A store that cannot be opened leaves the conditions as they are.
        ES_Prefs_Init(form_.session());
        Preferences_Load(form_.session());
    }
    return true;
}

std::string e_query_form::Get_prefs_object() const {
    // An object name set by the caller is used as it is, without the table, so queries over
    // different tables then share one set of settings.
    if (!Preferences_object.empty()) return Preferences_object;
    // One object per searched table: a query over another table must not
    // write over these conditions.
    std::string name = form_name();
    // With no form name the fixed one serves: a search of numora_headers is kept under
    // ES_Query_NUMORA_HEADERS.
    if (name.empty()) name = std::string(form_name_text);
    return name + "_" + to_upper_ascii(query_.Table);
}

void e_query_form::Preferences_declare_memvars(std::string_view mask) {
    // The base class handles the window's own settings and the conditions add theirs. All three
    // overrides pass the mask on unchanged, so declaring, storing and loading work on the same
    // variables.
    es_form_prefs::Preferences_declare_memvars(mask);
    query_.Where().Preferences_declare_memvars(registry(), mask);
}

void e_query_form::Preferences_store_to_memvar(std::string_view mask) {
    es_form_prefs::Preferences_store_to_memvar(mask);
    query_.Where().Preferences_store_to_memvar(registry(), mask);
}

void e_query_form::Preferences_load_from_memvar(std::string_view mask) {
    es_form_prefs::Preferences_load_from_memvar(mask);
    query_.Where().Preferences_load_from_memvar(registry(), mask);
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_dialog_list_readonly.h"

#include "_hollin/es_dialog/e_dialog_list_form.h"
#include "_hollin/es_dialog/es_pform.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

// Puts the records of one alias in a grid and turns the row the user stands on into the dialog's
// result. init_list comes first: it settles Alias, Key and Except and builds the columns. select
// hands on no record of its own, only the alias or the list itself, because the choice is the
// alias's current record.
e_dialog_list_readonly::e_dialog_list_readonly(es_form_data& form) : es_grid(form) {}

e_dialog_list_readonly::~e_dialog_list_readonly() = default;

bool e_dialog_list_readonly::init_list(std::string_view alias, std::string_view key,
                                       std::string_view except, new_record_action) {
    if (!trimmed(alias).empty()) Alias = trimmed(alias);
    if (Alias.empty()) return false;
    if (!session().is_open(Alias) && !form().Use(Alias)) return false;
    Key = trimmed(key).empty() ? std::string("IDENT") : to_upper_ascii(trimmed(key));
    const std::string given = trimmed(except);
    // The key goes last, so it never gets a column: except "name" with the default key gives
    // "NAME,IDENT", and no except gives "IDENT".
    Except = to_upper_ascii(given.empty() ? Key : given + "," + Key);
    if (!set_columns(Alias, Except)) return false;
    // A table just opened stands on its first record.
    if (auto* t = session().find_alias(Alias); t && !t->current && row_count() > 0)
        set_current_row(0);
    return true;
}

bool e_dialog_list_readonly::select(e_dialog_list_form& form) {
    if (!alias_open() || !positioned()) return false;
    // A choose handler replaces PForm altogether. When it returns false, RetValue keeps its value
    // and the dialog stays open.
    if (choose) {
        if (!choose(*this)) return false;
        form.RetValue = true;
        return true;
    }
    if (form.PForm) form.PForm->set_found(Alias);
    form.RetValue = true;
    return true;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_dialog_list.h"

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/HollinProc/table_links.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/prompter.h"

namespace numora {

using namespace tablestore;

// Adds creating, editing and deleting of records to the read-only list, with editing_ deciding
// whether cells accept input. init_list has to succeed first, because New depends on the action it
// stores. Changes address records by row id, failures go to the session's report, and the list is
// then refreshed or the single row reread. While editing, cell_moved and focus_left hand the
// current row to align_code.
bool e_dialog_list::init_list(std::string_view alias, std::string_view key, std::string_view except,
                              new_record_action action) {
    if (!e_dialog_list_readonly::init_list(alias, key, except)) return false;
    action_ = action ? std::move(action) : new_record_action(&e_dialog_list::append_new);
    return true;
}

// The result is the row id of the new record, which New needs to make it current; a custom action
// must return the same.
result<std::int64_t> e_dialog_list::append_new(database& db, const std::string& table) {
    return db.insert(
        table, {{"IDENT", value::of_text(new_identifier())}, {"NAME", value::of_text("New")}});
}

bool e_dialog_list::cell_editable(std::size_t column) const {
    // The range test comes before the column is indexed.
    return editing_ && column < columns().size() && !columns()[column].linked;
}

void e_dialog_list::set_edit_mode(bool on) {
    // Without this test notify_edit_mode would also be called when the mode does not change.
    if (editing_ == on) return;
    editing_ = on;
    notify_edit_mode(on);
}

bool e_dialog_list::New() {
    if (!alias_open()) return false;
    if (!session().messages().ask_yes_no("Add a new record ?", "Confirm ?")) return false;
    database* d = db();
    if (!d || !action_) return false;
    auto added = action_(*d, table_name());
    if (!added) {
        session().report(added.error(), "NEW");
        return false;
    }
    // The list is reread first, so that the new record is in it when go_rowid looks for it.
    refresh();
    go_rowid(*added);
    set_edit_mode(true);
    return true;
}

bool e_dialog_list::edit() {
    if (!alias_open()) return false;
    set_edit_mode(true);
    return true;
}

bool e_dialog_list::Delete() {
    if (!alias_open() || !positioned()) return false;
    if (!session().messages().ask_yes_no("Delete current row ?", "Confirm !")) return false;
    const auto row = current_row();
    if (!row) return false;
    // The row id, not the row number, identifies the record from here on: both outcomes of the
    // link check return to it, and the removal uses it.
    const std::int64_t remembered = row_at(*row).rowid();
    // The link check needs the value other tables refer to: the list's key field, or IDENT when no
    // key was given.
    const std::string key_field = Key.empty() ? std::string("IDENT") : Key;
    const value key = row_at(*row).get(key_field);
    const std::string key_text = key.is_text() ? key.text : display_text(key);
    if (!E_Check_Links_Before_Delete(form(), table_name(), key_text)) {
        go_rowid(remembered);
        return false;
    }
    go_rowid(remembered);
    database* d = db();
    if (!d) return false;
    if (auto s = d->remove(table_name(), remembered); !s) {
        session().report(s.error(), "DELETE");
        return false;
    }
    refresh();
    return true;
}

void e_dialog_list::align_code(std::size_t row) {
    if (!table() || row >= row_count()) return;
    const field_def* f = table()->field("CODE");
    if (!f || f->type != field_type::character) return;
    const value v = row_at(row).get("CODE");
    const std::string code = v.is_text() ? v.text : std::string();
    // An aligned code is left alone, so moving between cells does not write to the table each
    // time.
    if (is_right_aligned(code, f->width)) return;
    database* d = db();
    if (!d) return;
    if (auto s = d->update(table_name(), row_at(row).rowid(),
                           {{"CODE", value::of_text(right_aligned_code(code, f->width))}});
        !s) {
        session().report(s.error(), "REPLACE");
        return;
    }
    // Only CODE of this one row changed, so the whole list need not be refreshed.
    reread_row(row);
}

void e_dialog_list::cell_moved(std::optional<std::size_t> row) {
    // An empty row means the current row stays; otherwise the move must come first, or the row
    // just left would be aligned.
    if (row) set_current_row(row);
    if (!editing_) return;
    if (auto r = current_row()) align_code(*r);
}

void e_dialog_list::focus_left() {
    if (!editing_) return;
    // Outside edit mode losing the focus writes nothing; within it the code is aligned before the
    // mode ends.
    if (auto r = current_row()) align_code(*r);
    set_edit_mode(false);
}

}  // namespace numora

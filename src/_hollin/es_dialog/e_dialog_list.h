// SPDX-License-Identifier: GPL-3.0-or-later
// The editable list: the read-only list with "New", "Edit" and "Delete" and
// in-place editing of the cells. Codes are kept right-aligned while the
// user edits, and a record another table refers to is not deleted.
#pragma once

#include "_hollin/es_dialog/e_dialog_list_readonly.h"

namespace numora {

class e_dialog_list : public e_dialog_list_readonly {
public:
    explicit e_dialog_list(es_form_data& form) : e_dialog_list_readonly(form) {}

    // Also keeps the new-record action; without one, "New" appends a record
    // with a new Identifier in IDENT and "New" in NAME.
    bool init_list(std::string_view alias, std::string_view key = {}, std::string_view except = {},
                   new_record_action action = {}) override;

    bool editable_list() const override { return true; }
    bool editing() const override { return editing_; }
    // Every column of a field is edited in place; a linked column shows the
    // record it names and is not.
    bool cell_editable(std::size_t column) const override;

    // "New": after "Add a new record ?" appends a record, makes it current
    // and enters edit mode. False when nothing was added.
    bool New();
    // "Edit": enters edit mode. False when the alias is not open.
    bool edit();
    // "Delete": after "Delete current row ?" deletes the current record
    // unless another table refers to it ("There are a references to this row
    // from a table {table} !"). False when nothing was deleted.
    bool Delete();

    void set_edit_mode(bool on);

    // Writes a cell of the current row while editing; false, with the
    // error handed to the error handler, when the table refused the value.

    // The current cell moved (to another column or row) while editing: the
    // row that is current afterwards gets its code right-aligned.
    void cell_moved(std::optional<std::size_t> row) override;
    // The focus left the grid: the current row's code is right-aligned and
    // edit mode ends.
    virtual void focus_left();

    // The default new-record action.
    static tablestore::result<std::int64_t> append_new(tablestore::database& db,
                                                       const std::string& table);

private:
    // Rewrites CODE of the row right-aligned in its width when it is not.
    void align_code(std::size_t row);

    new_record_action action_;
    bool editing_ = false;
};

}  // namespace numora

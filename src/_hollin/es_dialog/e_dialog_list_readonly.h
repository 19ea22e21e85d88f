// SPDX-License-Identifier: GPL-3.0-or-later
// The list of a list dialog: the records of one alias of the caller's data
// session in a grid, one column per field that is not excluded, and the
// choice handed to the caller through its PForm. The list keeps no tables
// of its own: the current row of the grid is the current record of the
// caller's alias, so the caller reads the chosen record from it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/value.h"
#include "platform/tablestore/database.h"

namespace numora {

class es_data_session;
class es_form_data;
class e_dialog_list_form;

struct rgb_colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const rgb_colour&, const rgb_colour&) = default;
};

// Rows are drawn blue while the list is browsed and black while it is edited.
inline constexpr rgb_colour browse_colour{0, 0, 255};
inline constexpr rgb_colour edit_colour{0, 0, 0};

struct e_list_column {
    std::string field;    // the alias's field, upper case
    std::string caption;  // header caption; the field name unless the caller sets another
    std::string tooltip;
    int width = 0;        // pixels: the field's width times 8, 30 without a width, 200 when linked
    tablestore::field_type type = tablestore::field_type::character;
    int field_width = 0;  // as the table declares it
    int decimals = 0;
    // A code, kept right-aligned with blanks: shown trimmed on the right edge.
    bool right_aligned = false;
    // A linked field shows the trimmed code of the record it names, a blank
    // and its name, through the lookup alias {FIELD}_{CHILD_TAB}.
    bool linked = false;
    std::string lookup_alias;
    std::string lookup_key;
};

// Appends one record to the listed table and gives its rowid.
using new_record_action =
    std::function<tablestore::result<std::int64_t>(tablestore::database& db, const std::string& table)>;

// What the widgets of a list follow.
class e_list_observer {
public:
    virtual ~e_list_observer() = default;
    virtual void list_about_to_reset() {}
    virtual void list_reset() {}  // rows and columns read again
    virtual void row_changed(std::size_t row) {}
    virtual void current_changed(std::optional<std::size_t> row) {}
    virtual void edit_mode_changed(bool editing) {}
};

class e_dialog_list_readonly {
public:
    explicit e_dialog_list_readonly(es_form_data& form);
    virtual ~e_dialog_list_readonly();
    e_dialog_list_readonly(const e_dialog_list_readonly&) = delete;
    e_dialog_list_readonly& operator=(const e_dialog_list_readonly&) = delete;

    // The listed alias, its key field (IDENT by default) and the fields that
    // get no column, upper case, always ending with the key.
    std::string Alias;
    std::string Key = "IDENT";
    std::string Except;

    // Sets the list up: opens the alias through the form's Use when it is not
    // open (false when that fails), builds the columns and reads the rows.
    // The read-only list has no use for a new-record action.
    virtual bool init_list(std::string_view alias, std::string_view key = {},
                           std::string_view except = {}, new_record_action action = {});

    // --- columns ------------------------------------------------------------
    const std::vector<e_list_column>& columns() const { return columns_; }
    // Callers may change a column's caption, tool tip and width.
    e_list_column& column(std::size_t i) { return columns_.at(i); }
    std::optional<std::size_t> column_of(std::string_view field) const;

    // --- rows ---------------------------------------------------------------
    bool alias_open() const;
    // The table behind the alias, as the database names it; for a temporary
    // table, the alias.
    std::string table_name() const;
    bool temporary() const;
    const tablestore::table_info* table() const { return info_ ? &*info_ : nullptr; }

    std::size_t row_count() const { return rows_.size(); }
    const tablestore::row& row_at(std::size_t i) const { return rows_.at(i); }
    value cell_value(std::size_t row, std::size_t column) const;
    // What a cell shows: texts without trailing blanks, numbers without
    // trailing zeros, dates as yyyy/mm/dd, linked fields as code and name.
    std::string cell_text(std::size_t row, std::size_t column) const;

    // The row of the alias's current record; none at the end of the table.
    std::optional<std::size_t> current_row() const;
    // True when the alias is open and stands on a record.
    bool positioned() const { return current_row().has_value(); }
    void set_current_row(std::optional<std::size_t> row);
    // Makes the record with that rowid current; false when it is not listed.
    bool go_rowid(std::int64_t rowid);

    // Reads the records again in the alias's order and stays on the current
    // record (or, when it is gone, on the row that took its place).
    void refresh();

    // --- order ------------------------------------------------------------------
    // True when the alias has an index tag named exactly like the field.
    bool has_tag(std::string_view field) const;
    // Orders the alias by that tag and reads the rows again; false, with
    // the order unchanged, when there is no such tag.
    bool order_by_tag(std::string_view field);
    std::string order() const;

    // Jumps to the first row, in the list's order, whose trimmed text in the
    // field begins with the text (ignoring case); false when none does.
    bool locate_prefix(std::string_view field, std::string_view text);

    // --- record numbers -----------------------------------------------------------
    // The position of the current record in physical order, from 1; 0 when
    // the alias stands on no record.
    std::int64_t recno() const;
    // Makes the n-th record in physical order current; false, changing
    // nothing, when n is not between 1 and the number of records.
    bool go_recno(std::int64_t n);

    // --- colours ------------------------------------------------------------------
    using colour_rule = std::function<std::optional<rgb_colour>(const tablestore::row& r, std::size_t column)>;
    // Set by callers that colour rows (the function picker).
    colour_rule background_rule;
    colour_rule foreground_rule;
    std::optional<rgb_colour> background(std::size_t row, std::size_t column) const;
    // The rule's colour, else black while editing and blue while browsing.
    rgb_colour foreground(std::size_t row, std::size_t column) const;

    // --- editing (e_dialog_list) ---------------------------------------------------
    virtual bool editable_list() const { return false; }
    virtual bool editing() const { return false; }
    virtual bool cell_editable(std::size_t column) const { return false; }

    // --- the choice -------------------------------------------------------------------
    // Replaces the call of set_found: the function picker hands the chosen
    // row to the sheet instead. True when a choice was made.
    using choice_handler = std::function<bool(e_dialog_list_readonly& list)>;
    choice_handler choose;
    // "Ok": nothing unless the alias stands on a record; then set_found of
    // the form's PForm with the alias (when there is one), RetValue true.
    // True when the dialog is to close.
    virtual bool select(e_dialog_list_form& form);

    void add_observer(e_list_observer* o);
    void remove_observer(e_list_observer* o);

    es_form_data& form() { return form_; }
    es_data_session& session();
    const es_data_session& session() const;
    tablestore::database* db() const;

protected:
    // Re-reads one row from the table after it was written.
    void reread_row(std::size_t row);
    void notify_row_changed(std::size_t row);
    void notify_current_changed();
    void notify_edit_mode(bool editing);
    void build_columns();
    void read_rows();
    std::vector<e_list_observer*> observers_;

private:
    std::string link_text(const e_list_column& c, const value& key) const;

    es_form_data& form_;
    std::optional<tablestore::table_info> info_;
    std::vector<e_list_column> columns_;
    std::vector<tablestore::row> rows_;
    // Code-and-name texts of the linked columns by key, read when first shown.
    mutable std::map<std::pair<std::size_t, std::string>, std::string> link_cache_;
    bool resetting_ = false;  // rows are being read again: the widgets wait for list_reset
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's grid of records: the records of one alias of a form's
// data session (its record source), one column per field, built by
// set_columns from the table's fields with captions from the dictionary of
// fields and linked fields shown as the code and name of the record they
// name. The grid's current row is the alias's current record. Every grid
// of the program (list dialogs, the explorer's folder grid, query results)
// is one of these; its widget is ui::es_grid_view.
//
//   es_grid grid(form);                       // form: the window's es_form_data
//   grid.set_columns("numora_headers", "IDENT");
//   grid.column(*grid.column_of("NAME")).width = 300;
//   grid.sort_by_column(0);                   // DHeader's double click
//
// The companions of a grid: the dialog "Find" (es_find_in_grid.h), the
// type-ahead window (es_grid_search.h) and the export to a spreadsheet
// (es_grid_export.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "_hollin/HollinProc/table_links.h"
#include "platform/evaluator/value.h"
#include "platform/observer.h"
#include "platform/tablestore/database.h"

namespace numora {

class es_data_session;
class es_form_data;

struct rgb_colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const rgb_colour&, const rgb_colour&) = default;
};

struct es_grid_column {
    std::string name;     // "Column1", "Column2", ... in the order set_columns added them
    std::string field;    // the record source's field, upper case
    std::string caption;  // header caption: the field name, or its caption in the dictionary
    std::string tooltip;  // the header's tool tip: the dictionary's caption
    int width = 0;        // pixels: the field's width times 8, 30 without a width, 200 when linked
    tablestore::field_type type = tablestore::field_type::character;
    int field_width = 0;  // as the table declares it
    int decimals = 0;
    // A code, kept right-aligned with blanks: shown trimmed on the right edge.
    bool right_aligned = false;
    // A linked field shows the trimmed code of the record it names, a blank
    // and its name, through the lookup alias {FIELD}_{CHILD_TAB}, ordered by
    // the link's key field (lookup_key).
    bool linked = false;
    std::string lookup_alias;
    std::string lookup_key;
    // A coded field (the program's table of choices has rows for it): each
    // stored number is shown, found and exported as its text.
    std::vector<std::pair<double, std::string>> choices;
    // A column of buttons: it shows no value and is never exported.
    bool command_button = false;
    // The display position, from 1; 0 keeps the column's place in the
    // collection. The widget keeps it when the user moves columns.
    int ColumnOrder = 0;

    // The column's source: "{alias}.{FIELD}", or for a linked column the
    // code-and-name expression over its lookup alias.
    std::string source(std::string_view alias) const;
    // True when the column shows a field of the record source itself (a
    // linked column shows an expression).
    bool shows_field() const { return !linked && !command_button && !field.empty(); }
    bool is_text() const {
        return linked || type == tablestore::field_type::character ||
               type == tablestore::field_type::memo;
    }
};

// What the widgets of a grid follow.
class es_grid_observer {
public:
    virtual ~es_grid_observer() = default;
    virtual void grid_about_to_reset() {}
    virtual void grid_reset() {}  // rows and columns read again
    virtual void row_changed(std::size_t row) {}
    virtual void current_changed(std::optional<std::size_t> row) {}
    virtual void edit_mode_changed(bool editing) {}
    // The grid goes: an observer that outlives it must not reach it again.
    virtual void grid_destroyed() {}
};

class es_grid {
public:
    explicit es_grid(es_form_data& form);
    virtual ~es_grid();
    es_grid(const es_grid&) = delete;
    es_grid& operator=(const es_grid&) = delete;

    // The alias whose records the grid shows.
    std::string RecordSource;
    // The display position (from 1) of the column that had the focus before
    // the last move between cells; 0 before the first move. "Find" starts
    // after it in the current record.
    int Last_column = 0;
    // When set, set_columns shows linked fields as they are.
    bool Nolinks = false;
    // Further conditions a record of the record source meets to be shown
    // (the list's filter). The type-ahead search honours it too.
    std::vector<tablestore::condition> Filter;
    // The text colour of the rows, unless a rule gives another.
    rgb_colour ForeColor{0, 0, 0};

    // Rebuilds every column from the fields of the alias, in their order,
    // leaving out the fields of `except` (comma-separated, blanks ignored).
    // Captions come from the dictionary of fields for `table` (default: the
    // table behind the alias), linked fields of `table` in the links table or
    // sys_dlinks show code and name (unless Nolinks); a lookup table that
    // cannot be opened leaves the raw field. Reads the rows. False when the
    // alias is not open or its table cannot be read.
    bool set_columns(std::string_view alias, std::string_view except = {},
                     std::string_view table = {});
    // Turns the existing columns of linked fields of `table` (default: the
    // table behind the record source) into code-and-name columns. Nothing
    // when the links table is not available.
    void set_links(std::string_view table = {});
    // The focus leaves the cell of the column at that display position.
    void BeforeRowColChange(int column_position) { Last_column = column_position; }

    // --- columns ------------------------------------------------------------
    const std::vector<es_grid_column>& columns() const { return columns_; }
    // Callers may change a column's caption, tool tip, width and order.
    es_grid_column& column(std::size_t i) { return columns_.at(i); }
    std::optional<std::size_t> column_of(std::string_view field) const;
    // The display position of a column, from 1.
    int display_position(std::size_t column) const;
    // The columns in display order.
    std::vector<std::size_t> display_order() const;

    // --- the record source ----------------------------------------------------
    bool alias_open() const;
    // The table behind the alias, as the database names it; for a temporary
    // table, the alias.
    std::string table_name() const;
    bool temporary() const;
    const tablestore::table_info* table() const { return info_ ? &*info_ : nullptr; }

    // --- rows ---------------------------------------------------------------
    std::size_t row_count() const { return rows_.size(); }
    const tablestore::row& row_at(std::size_t i) const { return rows_.at(i); }
    const std::vector<tablestore::row>& rows() const { return rows_; }
    value cell_value(std::size_t row, std::size_t column) const;
    // What a cell shows: texts without trailing blanks, numbers without
    // trailing zeros (the text of a coded field's number), dates as
    // yyyy/mm/dd, logicals as .T. and .F., linked fields as code and name.
    std::string cell_text(std::size_t row, std::size_t column) const;

    // The row of the alias's current record; none at the end of the table.
    std::optional<std::size_t> current_row() const;
    // True when the alias is open and stands on a record.
    bool positioned() const { return current_row().has_value(); }
    void set_current_row(std::optional<std::size_t> row);
    // Makes the record with that rowid current; false when it is not shown.
    bool go_rowid(std::int64_t rowid);
    // The current cell of the widget moved to that row; an editable grid
    // does its own work there.
    virtual void cell_moved(std::optional<std::size_t> row) { set_current_row(row); }

    // Reads the records again in the alias's order and stays on the current
    // record (or, when it is gone, on the row that took its place).
    void refresh();

    // --- order ------------------------------------------------------------------
    // True when the record source has an index tag named exactly like the field.
    bool has_tag(std::string_view field) const;
    // Orders the record source by that tag and reads the rows again; false,
    // with the order unchanged, when there is no such tag.
    bool order_by_tag(std::string_view field);
    std::string order() const;
    // DHeader: the hint " Double click for sorting " is shown over a column
    // whose field names an index tag of the record source, and a double click
    // orders by it.
    bool sortable(std::size_t column) const;
    bool sort_by_column(std::size_t column);

    // Jumps to the first row, in the grid's order, whose trimmed text in the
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
    using colour_rule =
        std::function<std::optional<rgb_colour>(const tablestore::row& r, std::size_t column)>;
    colour_rule background_rule;
    colour_rule foreground_rule;
    std::optional<rgb_colour> background(std::size_t row, std::size_t column) const;
    // The rule's colour, else default_foreground().
    rgb_colour foreground(std::size_t row, std::size_t column) const;
    virtual rgb_colour default_foreground() const { return ForeColor; }

    // --- editing ------------------------------------------------------------------
    virtual bool editing() const { return false; }
    virtual bool cell_editable(std::size_t column) const { return false; }
    // Writes a cell into its record and reads the record back; false when
    // the grid is not edited there or the table refused the value.
    bool set_cell(std::size_t row, std::size_t column, const value& v);

    [[nodiscard]] subscription subscribe(es_grid_observer& o) { return observers_.subscribe(o); }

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

private:
    void build_columns(const std::vector<std::string>& left_out, const std::string& table);
    // The link of a field of the table: makes the column a code-and-name
    // column when its lookup table opens.
    void link_column(es_grid_column& c, const std::string& table,
                     const std::vector<link_row>& links, const std::vector<link_row>& system_links);
    void read_rows();
    std::string link_text(const es_grid_column& c, const value& key) const;

    es_form_data& form_;
    std::optional<tablestore::table_info> info_;
    std::vector<es_grid_column> columns_;
    std::vector<tablestore::row> rows_;
    // Code-and-name texts of the linked columns by key, read when first shown.
    mutable std::map<std::pair<std::size_t, std::string>, std::string> link_cache_;
    bool resetting_ = false;  // rows are being read again: the widgets wait for grid_reset
    observer_list<es_grid_observer> observers_;
};

// The names of a comma-separated list, trimmed and upper case; empty names
// are passed over.
std::vector<std::string> es_name_list(std::string_view list);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/es_grid.h"

#include <algorithm>
#include <cstdio>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/evaluator/civil_date.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

// Shows the records of an open alias as rows and columns and keeps its place in step with the data
// session. set_columns builds the columns from the table's fields, with links, captions and
// choices from the program tables, and read_rows then fetches the records by filter and order. The
// current record is kept in the session as a rowid, not as a row index, so it can be found again
// after refresh reads the rows in another order. Observers are told before and after each rebuild,
// and resetting_ holds back notices of the current row while set_columns or refresh is at work.
// Linked texts are looked up on demand and cached until the rows or links change.
std::vector<std::string> es_name_list(std::string_view list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::string name = to_upper_ascii(trimmed(list.substr(start, comma - start)));
        if (!name.empty()) out.push_back(name);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

std::string es_grid_column::source(std::string_view alias) const {
    // A linked column with the lookup alias GRP_GROUPS gives ALLTRIM(GRP_GROUPS.CODE)+'
    // '+GRP_GROUPS.NAME; another column gives alias and field joined by a dot.
    if (linked) return "ALLTRIM(" + lookup_alias + ".CODE)+' '+" + lookup_alias + ".NAME";
    return std::string(trimmed(alias)) + "." + field;
}

es_grid::es_grid(es_form_data& form) : form_(form) {}

es_grid::~es_grid() {
    observers_.notify([](es_grid_observer& o) { o.grid_destroyed(); });
}

es_data_session& es_grid::session() {
    return form_.session();
}
const es_data_session& es_grid::session() const {
    return const_cast<es_form_data&>(form_).session();
}

database* es_grid::db() const {
    return const_cast<es_form_data&>(form_).session().database_of(RecordSource);
}

bool es_grid::alias_open() const {
    return !RecordSource.empty() && session().is_open(RecordSource);
}

std::string es_grid::table_name() const {
    return session().table_of(RecordSource);
}

bool es_grid::temporary() const {
    const auto* t = session().find_alias(RecordSource);
    return t && t->temporary;
}

// Rebuilds everything from the alias. A blank alias keeps the present RecordSource. When the alias
// is not open or its table cannot be described, the grid ends up without columns and rows and the
// result is false, but observers still get the closing notice.
bool es_grid::set_columns(std::string_view alias, std::string_view except, std::string_view table) {
    if (!trimmed(alias).empty()) RecordSource = trimmed(alias);
    observers_.notify([](es_grid_observer& o) { o.grid_about_to_reset(); });
    // From here until the flag is cleared, columns and rows may not fit together, so no current
    // row is announced.
    resetting_ = true;
    columns_.clear();
    rows_.clear();
    link_cache_.clear();
    info_.reset();
    bool ok = false;
    if (database* d = alias_open() ? db() : nullptr) {
        if (auto info = d->table(table_name())) {
            info_ = std::move(*info);
            // A temporary table is the caller's own: it has links and captions
            // only under the name of the table it was made from.
            const std::string given = to_upper_ascii(trimmed(table));
            // The name under which links, captions and choices are looked up: the one given, else
            // the alias's own table. For a temporary table without a given name it is empty, and
            // build_columns then shows the raw fields.
            const std::string lookups = !given.empty() ? given
                                        : temporary()  ? std::string()
                                                       : to_upper_ascii(table_name());
            build_columns(es_name_list(except), lookups);
            read_rows();
            ok = true;
        } else {
            session().report(info.error(), "SET_COLUMNS");
        }
    }
    resetting_ = false;
    observers_.notify([](es_grid_observer& o) { o.grid_reset(); });
    // Sent after the reset, when row numbers are valid again.
    notify_current_changed();
    return ok;
}

void es_grid::link_column(es_grid_column& c, const std::string& table,
                          const std::vector<link_row>& links,
                          const std::vector<link_row>& system_links) {
    const auto l = find_link(links, system_links, table, c.field);
    if (!l || trimmed(l->CHILD_TAB).empty()) return;
    const std::string child = trimmed(l->CHILD_TAB);
    // The alias joins field and lookup table, so two fields that refer to the same table get
    // separate aliases: GRP and ALT on GROUPS open as GRP_GROUPS and ALT_GROUPS.
    const std::string lookup_alias = trimmed(c.field + "_" + child);
    // A lookup table that cannot be opened leaves the raw field.
    if (!session().is_open(lookup_alias) && !form_.Use(child, lookup_alias)) return;
    c.linked = true;
    c.lookup_alias = lookup_alias;
    // The field of the lookup table that the raw value is compared with in link_text; IDENT when
    // the link names none. The lookup alias is also ordered by it.
    c.lookup_key = trimmed(l->CHILD_FLD).empty() ? std::string("IDENT")
                                                 : to_upper_ascii(trimmed(l->CHILD_FLD));
    if (auto* t = session().find_alias(lookup_alias)) t->order = c.lookup_key;
    c.width = 200;
}

void es_grid::build_columns(const std::vector<std::string>& left_out, const std::string& table) {
    if (!info_) return;
    std::vector<link_row> links, system_links;
    const bool with_links = !Nolinks && !table.empty();
    if (with_links) {
        if (auto file = find_program_table(links_file_name, session().registry()))
            if (auto rows = load_links(*file)) links = std::move(*rows);
        // The system links are read only when the program's own links gave at least one row;
        // without those no column is linked at all.
        if (!links.empty()) system_links = read_system_links(form_);
    }
    std::vector<field_caption_row> captions;
    std::vector<field_choice_row> choices;
    if (!table.empty()) {
        if (auto file = find_program_table(fields_file_name, session().registry()))
            if (auto rows = load_fields_dictionary(*file)) captions = std::move(*rows);
        if (auto file = find_program_table(choices_file_name, session().registry()))
            if (auto rows = load_field_choices(*file)) choices = std::move(*rows);
    }

    for (const field_def& f : info_->fields) {
        const std::string field = to_upper_ascii(f.name);
        if (std::find(left_out.begin(), left_out.end(), field) != left_out.end()) continue;
        es_grid_column c;
        // Numbered by the columns kept so far, so a left-out field leaves no gap in the names.
        c.name = "Column" + std::to_string(columns_.size() + 1);
        c.field = field;
        c.caption = field;
        c.type = f.type;
        c.field_width = f.width;
        c.decimals = f.decimals;
        // Eight units for each character of the field: a width of 10 gives 80, and a field without
        // a width gets 30. Linking or a logical type may replace this below.
        c.width = f.width > 0 ? f.width * 8 : 30;
        c.right_aligned = field == "CODE" && f.type == field_type::character;
        if (!links.empty()) link_column(c, table, links, system_links);
        // A check box without caption, in every row.
        if (f.type == field_type::logical && !c.linked) c.width = 30;
        // Comes after linking, and replaces only caption and tooltip, so a linked column keeps its
        // caption as well.
        if (auto caption = find_field_caption(captions, table, field)) {
            c.caption = *caption;
            c.tooltip = *caption;
        }
        // Choices turn a stored number into a text in cell_text. A linked column returns its
        // lookup text before choices are considered, so it gets none.
        if (!c.linked && (f.type == field_type::numeric || f.type == field_type::integer))
            for (const field_choice_row& r : choices)
                if (same_name(trimmed(r.TABLE), table) && same_name(trimmed(r.COLUMN), field))
                    c.choices.emplace_back(r.VALUE, trimmed(r.TEXT));
        columns_.push_back(std::move(c));
    }
}

// Adds links to columns that already exist, without reading the rows again. Nothing happens, and
// no observer is told, when the alias is closed, Nolinks is set or no links can be loaded.
void es_grid::set_links(std::string_view table) {
    if (!alias_open() || Nolinks) return;
    const std::string t =
        trimmed(table).empty() ? to_upper_ascii(table_name()) : to_upper_ascii(trimmed(table));
    std::vector<link_row> links;
    if (auto file = find_program_table(links_file_name, session().registry()))
        if (auto rows = load_links(*file)) links = std::move(*rows);
    if (links.empty()) return;
    const std::vector<link_row> system_links = read_system_links(form_);
    observers_.notify([](es_grid_observer& o) { o.grid_about_to_reset(); });
    for (auto& c : columns_)
        if (c.shows_field()) link_column(c, t, links, system_links);
    // The cache is keyed by column number and raw text, so entries made before the links changed
    // could show the wrong text.
    link_cache_.clear();
    observers_.notify([](es_grid_observer& o) { o.grid_reset(); });
    notify_current_changed();
}

void es_grid::read_rows() {
    // Emptied first, so a failed fetch leaves an empty grid and not rows of an earlier filter or
    // order.
    rows_.clear();
    link_cache_.clear();
    database* d = db();
    if (!d || !info_) return;
    query q(table_name());
    q.with_rowid();
    // Each condition of Filter is added to the query in turn.
    for (const condition& c : Filter) q.where(c.field, c.op, c.operand);
    const std::string tag = order();
    // The order names an index tag, and the key of that index is split at its commas into the
    // fields to sort by. A tag the table does not have leaves only the rowid order.
    if (const index_def* ix = tag.empty() ? nullptr : info_->index(tag))
        for (const std::string& f : es_name_list(ix->key)) q.order_by(f);
    // The rowid comes last and settles ties, so records with equal keys keep the same order from
    // one read to the next.
    q.order_by_rowid();
    auto rows = d->fetch(q);
    if (!rows) {
        session().report(rows.error(), "BROWSE");
        return;
    }
    rows_ = std::move(*rows);
}

// Reads the table description and rows again and tries to stay on the same record. The rowid and
// the row number are both taken before reading, because the old row number cannot be worked out
// once rows_ has been replaced.
void es_grid::refresh() {
    const auto* t = session().find_alias(RecordSource);
    std::int64_t was = 0;
    const bool had_current = t && t->current;
    if (had_current) was = *t->current;
    const std::optional<std::size_t> was_row = current_row();
    observers_.notify([](es_grid_observer& o) { o.grid_about_to_reset(); });
    resetting_ = true;
    if (database* d = db())
        if (auto info = d->table(table_name())) info_ = std::move(*info);
    read_rows();
    if (had_current && !go_rowid(was) && was_row && !rows_.empty()) {
        // The current record is gone: the row that took its place.
        set_current_row(std::min(*was_row, rows_.size() - 1));
    }
    resetting_ = false;
    observers_.notify([](es_grid_observer& o) { o.grid_reset(); });
    notify_current_changed();
}

std::optional<std::size_t> es_grid::column_of(std::string_view field) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (same_name(columns_[i].field, trimmed(field))) return i;
    return std::nullopt;
}

// Positions count from 1. A ColumnOrder above 0 decides; otherwise the column stands at its place
// in the collection, so index 2 gives position 3.
int es_grid::display_position(std::size_t column) const {
    const int order = column < columns_.size() ? columns_[column].ColumnOrder : 0;
    return order > 0 ? order : static_cast<int>(column) + 1;
}

std::vector<std::size_t> es_grid::display_order() const {
    std::vector<std::size_t> out(columns_.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = i;
    // Equal positions keep the order of the collection. With ColumnOrder 0, 0 and 1 the positions
    // are 1, 2 and 1, and the columns are shown as 0, 2, 1.
    std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) {
        return display_position(a) < display_position(b);
    });
    return out;
}

// Gives the raw stored value, for a linked column the key and not the looked-up text. A row or
// column out of range throws, because at() is used.
value es_grid::cell_value(std::size_t row, std::size_t column) const {
    const es_grid_column& c = columns_.at(column);
    if (c.command_button) return value{};
    return rows_.at(row).get(c.field);
}

std::string es_grid::link_text(const es_grid_column& c, const value& key) const {
    // Only a text key that is not blank is looked up. A closed lookup alias, a failed query and a
    // key without a record all give an empty text.
    if (!key.is_text() || trimmed(key.text).empty()) return {};
    es_data_session& s = const_cast<es_form_data&>(form_).session();
    database* d = s.database_of(c.lookup_alias);
    if (!d) return {};
    auto r = d->first(query(s.table_of(c.lookup_alias)).where_equal(c.lookup_key, key));
    if (!r || !*r) return {};
    // A record without a code (the nutrient catalogue has none) shows its name.
    const std::string code = trimmed((*r)->text("CODE"));
    const std::string name(trim_trailing((*r)->text("NAME")));
    return code.empty() ? name : code + " " + name;
}

std::string es_grid::cell_text(std::size_t row, std::size_t column) const {
    const es_grid_column& c = columns_.at(column);
    const value v = cell_value(row, column);
    if (c.linked) {
        const auto cache_key = std::make_pair(column, v.is_text() ? v.text : std::string());
        auto it = link_cache_.find(cache_key);
        // An empty result is cached too, so a key without a record is not queried again for every
        // repaint.
        if (it == link_cache_.end()) it = link_cache_.emplace(cache_key, link_text(c, v)).first;
        return it->second;
    }
    switch (v.kind) {
        case value_kind::text: {
            std::string t(trim_trailing(v.text));
            // Date-times are kept as yyyy-mm-dd hh:mm:ss and shown like dates.
            if (c.type == field_type::datetime && t.size() >= 10 && t[4] == '-' && t[7] == '-')
                t[4] = t[7] = '/';
            return t;
        }
        case value_kind::number: {
            // A choice must equal the number exactly; the first that does supplies the text.
            // Without one the number is printed with the field's decimals.
            for (const auto& [number, text] : c.choices)
                if (number == v.number) return text;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*f", c.decimals, v.number);
            return E_TruncZero(buf, 0);
        }
        case value_kind::logical:
            return v.logical ? ".T." : ".F.";
        case value_kind::date:
            return display_date_text(from_julian_day(v.date));
        case value_kind::empty:
            return {};
    }
    return {};
}

// Looks for the session's current rowid among the loaded rows. Nothing is returned when that
// record is not among them, for example because the filter leaves it out.
std::optional<std::size_t> es_grid::current_row() const {
    const auto* t = session().find_alias(RecordSource);
    if (!t || !t->current) return std::nullopt;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid() == *t->current) return i;
    return std::nullopt;
}

void es_grid::set_current_row(std::optional<std::size_t> row) {
    auto* t = session().find_alias(RecordSource);
    if (!t) return;
    std::optional<std::int64_t> rowid;
    // No row, or one past the end, clears the current record.
    if (row && *row < rows_.size()) rowid = rows_[*row].rowid();
    // Setting the same record again sends no notice, which keeps observers that set the row in
    // answer to a notice from going round in circles.
    if (t->current == rowid) return;
    t->current = rowid;
    notify_current_changed();
}

bool es_grid::go_rowid(std::int64_t rowid) {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid() == rowid) {
            set_current_row(i);
            return true;
        }
    return false;
}

bool es_grid::has_tag(std::string_view field) const {
    if (!info_) return false;
    const std::string f = trimmed(field);
    if (f.empty()) return false;
    return std::any_of(info_->indexes.begin(), info_->indexes.end(),
                       [&](const index_def& ix) { return same_name(ix.tag, f); });
}

bool es_grid::order_by_tag(std::string_view field) {
    if (!has_tag(field)) return false;
    auto* t = session().find_alias(RecordSource);
    if (!t) return false;
    for (const index_def& ix : info_->indexes)
        if (same_name(ix.tag, trimmed(field))) t->order = ix.tag;
    refresh();
    return true;
}

std::string es_grid::order() const {
    const auto* t = session().find_alias(RecordSource);
    return t ? t->order : std::string();
}

bool es_grid::sortable(std::size_t column) const {
    if (column >= columns_.size()) return false;
    const es_grid_column& c = columns_[column];
    // A linked column shows an expression, which names no index tag.
    return !c.linked && !c.command_button && has_tag(c.field);
}

bool es_grid::sort_by_column(std::size_t column) {
    if (!sortable(column)) return false;
    return order_by_tag(columns_[column].field);
}

// Goes to the first row, in the order shown, whose text begins with the wanted one, ignoring case:
// "ap" finds "Apple" but not "Grape". Values that are not text are passed over, and without a
// match the current row stays.
bool es_grid::locate_prefix(std::string_view field, std::string_view text) {
    const std::string wanted = to_upper_ascii(trimmed(text));
    if (wanted.empty()) return false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const value v = rows_[i].get(field);
        if (!v.is_text()) continue;
        if (to_upper_ascii(trimmed(v.text)).rfind(wanted, 0) == 0) {
            set_current_row(i);
            return true;
        }
    }
    return false;
}

std::int64_t es_grid::recno() const {
    const auto row = current_row();
    if (!row) return 0;
    const std::int64_t id = rows_[*row].rowid();
    // The record's number is its rank by rowid among the loaded rows, whatever the order shown.
    // With rowids shown as 9, 3, 7, the record 7 is number 2, since 3 and 7 are not above it.
    return std::count_if(rows_.begin(), rows_.end(),
                         [&](const tablestore::row& r) { return r.rowid() <= id; });
}

bool es_grid::go_recno(std::int64_t n) {
    if (n < 1 || n > static_cast<std::int64_t>(rows_.size())) return false;
    std::vector<std::int64_t> ids;
    for (const auto& r : rows_) ids.push_back(r.rowid());
    // Puts the n-th smallest rowid in its place without sorting the rest, which makes this the
    // reverse of recno: for 9, 3, 7 and n = 2 it goes to 7.
    std::nth_element(ids.begin(), ids.begin() + (n - 1), ids.end());
    return go_rowid(ids[static_cast<std::size_t>(n - 1)]);
}

std::optional<rgb_colour> es_grid::background(std::size_t row, std::size_t column) const {
    if (background_rule) return background_rule(rows_.at(row), column);
    return std::nullopt;
}

rgb_colour es_grid::foreground(std::size_t row, std::size_t column) const {
    // A rule may return no colour for a cell, which then gets the default.
    if (foreground_rule)
        if (auto c = foreground_rule(rows_.at(row), column)) return *c;
    return default_foreground();
}

bool es_grid::set_cell(std::size_t row, std::size_t column, const value& v) {
    if (!cell_editable(column) || row >= row_count()) return false;
    database* d = db();
    if (!d) return false;
    if (auto s = d->update(table_name(), row_at(row).rowid(), {{columns()[column].field, v}}); !s) {
        session().report(s.error(), "REPLACE");
        return false;
    }
    // Shows what the table now holds, not the value passed in. Only this row is read, so it keeps
    // its place, even if the change affects the order or filter, until the next refresh.
    reread_row(row);
    return true;
}

void es_grid::reread_row(std::size_t row) {
    database* d = db();
    if (!d || row >= rows_.size()) return;
    auto r = d->record_at(table_name(), rows_[row].rowid());
    // A record that is gone or cannot be read leaves the old row on show and sends no notice.
    if (!r || !*r) return;
    rows_[row] = std::move(**r);
    link_cache_.clear();
    notify_row_changed(row);
}

void es_grid::notify_row_changed(std::size_t row) {
    observers_.notify([row](es_grid_observer& o) { o.row_changed(row); });
}

void es_grid::notify_current_changed() {
    // During a rebuild the row number could point into rows that are about to be replaced;
    // set_columns and refresh call this again once they have finished.
    if (resetting_) return;
    const auto row = current_row();
    observers_.notify([row](es_grid_observer& o) { o.current_changed(row); });
}

void es_grid::notify_edit_mode(bool editing) {
    observers_.notify([editing](es_grid_observer& o) { o.edit_mode_changed(editing); });
}

}  // namespace numora

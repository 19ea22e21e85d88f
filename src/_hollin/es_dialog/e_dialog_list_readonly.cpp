// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_dialog_list_readonly.h"

#include <algorithm>
#include <cstdio>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/HollinProc/table_links.h"
#include "_hollin/es_dialog/e_dialog_list_form.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_dialog/es_pform.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/evaluator/civil_date.h"

namespace numora {

using namespace tablestore;

namespace {

// The names of a comma-separated list, trimmed and upper case.
std::vector<std::string> name_list(std::string_view list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::string name = upper(trim_blanks(list.substr(start, comma - start)));
        if (!name.empty()) out.push_back(name);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

std::string upper_text(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

e_dialog_list_readonly::e_dialog_list_readonly(es_form_data& form) : form_(form) {}

e_dialog_list_readonly::~e_dialog_list_readonly() = default;

es_data_session& e_dialog_list_readonly::session() { return form_.session(); }
const es_data_session& e_dialog_list_readonly::session() const {
    return const_cast<es_form_data&>(form_).session();
}

database* e_dialog_list_readonly::db() const {
    return const_cast<es_form_data&>(form_).session().database_of(Alias);
}

bool e_dialog_list_readonly::alias_open() const { return !Alias.empty() && session().is_open(Alias); }

std::string e_dialog_list_readonly::table_name() const { return session().table_of(Alias); }

bool e_dialog_list_readonly::temporary() const {
    const auto* t = session().find_alias(Alias);
    return t && t->temporary;
}

bool e_dialog_list_readonly::init_list(std::string_view alias, std::string_view key,
                                       std::string_view except, new_record_action) {
    if (!trim_blanks(alias).empty()) Alias = trim_blanks(alias);
    if (Alias.empty()) return false;
    if (!session().is_open(Alias) && !form_.Use(Alias)) return false;
    Key = trim_blanks(key).empty() ? std::string("IDENT") : upper(trim_blanks(key));
    const std::string given = trim_blanks(except);
    Except = upper(given.empty() ? Key : given + "," + Key);

    database* d = db();
    if (!d) return false;
    auto info = d->table(table_name());
    if (!info) {
        session().report(info.error(), "INIT_LIST");
        return false;
    }
    info_ = std::move(*info);
    for (auto* o : observers_) o->list_about_to_reset();
    build_columns();
    read_rows();
    // A table just opened stands on its first record.
    if (auto* t = session().find_alias(Alias); t && !t->current && !rows_.empty())
        t->current = rows_.front().rowid();
    for (auto* o : observers_) o->list_reset();
    return true;
}

void e_dialog_list_readonly::build_columns() {
    columns_.clear();
    link_cache_.clear();
    if (!info_) return;
    const std::vector<std::string> left_out = name_list(Except);
    const std::string table = upper(table_name());

    std::vector<link_row> links, system_links;
    if (!temporary()) {
        if (auto file = find_program_table(links_file_name, session().registry()))
            if (auto rows = load_links(*file)) links = std::move(*rows);
        system_links = read_system_links(form_);
    }

    for (const field_def& f : info_->fields) {
        const std::string field = upper(f.name);
        if (std::find(left_out.begin(), left_out.end(), field) != left_out.end()) continue;
        e_list_column c;
        c.field = field;
        c.caption = field;
        c.type = f.type;
        c.field_width = f.width;
        c.decimals = f.decimals;
        c.width = f.type == field_type::logical ? 30 : f.width > 0 ? f.width * 8 : 30;
        c.right_aligned = field == "CODE" && f.type == field_type::character;
        if (auto l = find_link(links, system_links, table, field); l && !trim_blanks(l->CHILD_TAB).empty()) {
            const std::string child = trim_blanks(l->CHILD_TAB);
            const std::string lookup_alias = field + "_" + child;
            // A lookup table that cannot be opened leaves the raw field.
            if (session().is_open(lookup_alias) || form_.Use(child, lookup_alias)) {
                c.linked = true;
                c.lookup_alias = lookup_alias;
                c.lookup_key = trim_blanks(l->CHILD_FLD).empty() ? std::string("IDENT") : trim_blanks(l->CHILD_FLD);
                c.width = 200;
            }
        }
        columns_.push_back(std::move(c));
    }
}

void e_dialog_list_readonly::read_rows() {
    rows_.clear();
    link_cache_.clear();
    database* d = db();
    if (!d || !info_) return;
    query q(table_name());
    q.with_rowid();
    const std::string tag = order();
    if (const index_def* ix = tag.empty() ? nullptr : info_->index(tag))
        for (const std::string& f : name_list(ix->key)) q.order_by(f);
    q.order_by_rowid();
    auto rows = d->fetch(q);
    if (!rows) {
        session().report(rows.error(), "BROWSE");
        return;
    }
    rows_ = std::move(*rows);
}

void e_dialog_list_readonly::refresh() {
    const auto* t = session().find_alias(Alias);
    std::int64_t was = 0;
    const bool had_current = t && t->current;
    if (had_current) was = *t->current;
    const std::optional<std::size_t> was_row = current_row();
    for (auto* o : observers_) o->list_about_to_reset();
    resetting_ = true;
    if (database* d = db())
        if (auto info = d->table(table_name())) info_ = std::move(*info);
    read_rows();
    if (had_current && !go_rowid(was) && was_row && !rows_.empty()) {
        // The current record is gone: the row that took its place.
        set_current_row(std::min(*was_row, rows_.size() - 1));
    }
    resetting_ = false;
    for (auto* o : observers_) o->list_reset();
    notify_current_changed();
}

std::optional<std::size_t> e_dialog_list_readonly::column_of(std::string_view field) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (same_name(columns_[i].field, trim_blanks(field))) return i;
    return std::nullopt;
}

value e_dialog_list_readonly::cell_value(std::size_t row, std::size_t column) const {
    return rows_.at(row).get(columns_.at(column).field);
}

std::string e_dialog_list_readonly::link_text(const e_list_column& c, const value& key) const {
    if (!key.is_text() || trim_blanks(key.text).empty()) return {};
    es_data_session& s = const_cast<es_form_data&>(form_).session();
    database* d = s.database_of(c.lookup_alias);
    if (!d) return {};
    auto r = d->first(query(s.table_of(c.lookup_alias)).where_equal(c.lookup_key, key));
    if (!r || !*r) return {};
    return trim_blanks((*r)->text("CODE")) + " " + std::string(trim_right((*r)->text("NAME")));
}

std::string e_dialog_list_readonly::cell_text(std::size_t row, std::size_t column) const {
    const e_list_column& c = columns_.at(column);
    const value v = cell_value(row, column);
    if (c.linked) {
        const auto cache_key = std::make_pair(column, v.is_text() ? v.text : std::string());
        auto it = link_cache_.find(cache_key);
        if (it == link_cache_.end()) it = link_cache_.emplace(cache_key, link_text(c, v)).first;
        return it->second;
    }
    switch (v.kind) {
        case value_kind::text: return std::string(trim_right(v.text));
        case value_kind::number: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*f", c.decimals, v.number);
            return E_TruncZero(buf, 0);
        }
        case value_kind::logical: return v.logical ? ".T." : ".F.";
        case value_kind::date: {
            const civil_date d = from_julian_day(v.date);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
            return buf;
        }
        case value_kind::empty: return {};
    }
    return {};
}

std::optional<std::size_t> e_dialog_list_readonly::current_row() const {
    const auto* t = session().find_alias(Alias);
    if (!t || !t->current) return std::nullopt;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid() == *t->current) return i;
    return std::nullopt;
}

void e_dialog_list_readonly::set_current_row(std::optional<std::size_t> row) {
    auto* t = session().find_alias(Alias);
    if (!t) return;
    std::optional<std::int64_t> rowid;
    if (row && *row < rows_.size()) rowid = rows_[*row].rowid();
    if (t->current == rowid) return;
    t->current = rowid;
    notify_current_changed();
}

bool e_dialog_list_readonly::go_rowid(std::int64_t rowid) {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid() == rowid) {
            set_current_row(i);
            return true;
        }
    return false;
}

bool e_dialog_list_readonly::has_tag(std::string_view field) const {
    if (!info_) return false;
    const std::string f = trim_blanks(field);
    return std::any_of(info_->indexes.begin(), info_->indexes.end(),
                       [&](const index_def& ix) { return same_name(ix.tag, f); });
}

bool e_dialog_list_readonly::order_by_tag(std::string_view field) {
    if (!has_tag(field)) return false;
    auto* t = session().find_alias(Alias);
    if (!t) return false;
    for (const index_def& ix : info_->indexes)
        if (same_name(ix.tag, trim_blanks(field))) t->order = ix.tag;
    refresh();
    return true;
}

std::string e_dialog_list_readonly::order() const {
    const auto* t = session().find_alias(Alias);
    return t ? t->order : std::string();
}

bool e_dialog_list_readonly::locate_prefix(std::string_view field, std::string_view text) {
    const std::string wanted = upper_text(trim_blanks(text));
    if (wanted.empty()) return false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const value v = rows_[i].get(field);
        if (!v.is_text()) continue;
        if (upper_text(trim_blanks(v.text)).rfind(wanted, 0) == 0) {
            set_current_row(i);
            return true;
        }
    }
    return false;
}

std::int64_t e_dialog_list_readonly::recno() const {
    const auto row = current_row();
    if (!row) return 0;
    const std::int64_t id = rows_[*row].rowid();
    return std::count_if(rows_.begin(), rows_.end(), [&](const tablestore::row& r) { return r.rowid() <= id; });
}

bool e_dialog_list_readonly::go_recno(std::int64_t n) {
    if (n < 1 || n > static_cast<std::int64_t>(rows_.size())) return false;
    std::vector<std::int64_t> ids;
    for (const auto& r : rows_) ids.push_back(r.rowid());
    std::nth_element(ids.begin(), ids.begin() + (n - 1), ids.end());
    return go_rowid(ids[static_cast<std::size_t>(n - 1)]);
}

std::optional<rgb_colour> e_dialog_list_readonly::background(std::size_t row, std::size_t column) const {
    if (background_rule) return background_rule(rows_.at(row), column);
    return std::nullopt;
}

rgb_colour e_dialog_list_readonly::foreground(std::size_t row, std::size_t column) const {
    if (foreground_rule)
        if (auto c = foreground_rule(rows_.at(row), column)) return *c;
    return editing() ? edit_colour : browse_colour;
}

bool e_dialog_list_readonly::select(e_dialog_list_form& form) {
    if (!alias_open() || !positioned()) return false;
    if (choose) {
        if (!choose(*this)) return false;
        form.RetValue = true;
        return true;
    }
    if (form.PForm) form.PForm->set_found(Alias);
    form.RetValue = true;
    return true;
}

void e_dialog_list_readonly::reread_row(std::size_t row) {
    database* d = db();
    if (!d || row >= rows_.size()) return;
    auto r = record_by_rowid(*d, table_name(), rows_[row].rowid());
    if (!r) return;
    rows_[row] = std::move(*r);
    link_cache_.clear();
    notify_row_changed(row);
}

void e_dialog_list_readonly::add_observer(e_list_observer* o) { observers_.push_back(o); }

void e_dialog_list_readonly::remove_observer(e_list_observer* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void e_dialog_list_readonly::notify_row_changed(std::size_t row) {
    for (auto* o : observers_) o->row_changed(row);
}

void e_dialog_list_readonly::notify_current_changed() {
    if (resetting_) return;
    const auto row = current_row();
    for (auto* o : observers_) o->current_changed(row);
}

void e_dialog_list_readonly::notify_edit_mode(bool editing) {
    for (auto* o : observers_) o->edit_mode_changed(editing);
}

}  // namespace numora

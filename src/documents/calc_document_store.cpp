// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/calc_document_store.h"

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/evaluator/civil_date.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// The tables the document opens when it starts, in this order.
constexpr const char* storage_tables[] = {
    tables::numora_headers,
    tables::numora_items,
    tables::numora_expressions,
    tables::numora_pattern_headers,
    tables::numora_pattern_items,
    tables::numora_pattern_expressions,
    tables::numora_functions_headers,
    tables::numora_functions_items,
    tables::numora_functions_expressions,
};

constexpr std::string_view default_style_name = "Numora (Default style. Do not change!)";
constexpr std::string_view calorie_style_name =
    "Calorie calculator (Default style. Do not change!)";

bool same_ident(std::string_view a, std::string_view b) {
    return trim_trailing(a) == trim_trailing(b);
}

std::string text_field(const row& r, std::string_view name) {
    return std::string(trim_trailing(r.text(name)));
}

value text(std::string_view s) {
    return value::of_text(std::string(s));
}

}  // namespace

std::optional<int> user_style_number(const std::vector<style_row>& styles, std::string_view ident) {
    if (trim_blanks(ident).empty()) return std::nullopt;
    for (std::size_t r = 0; r < styles.size(); ++r)
        for (const std::string& cell : styles[r])
            if (!cell.empty() && same_ident(cell, ident)) return static_cast<int>(r) + 3;
    return std::nullopt;
}

int style_number_of(std::string_view ident, const std::vector<style_row>& styles) {
    const std::string id = to_upper_ascii(trimmed(ident));
    if (id == calorie_style_ident) return calorie_style;
    if (id != default_style_ident) {
        if (const auto n = user_style_number(styles, ident)) return *n;
    }
    return default_style;
}

calc_document_store::calc_document_store(es_form_data& form) : form_(form) {}

bool calc_document_store::open_tables() {
    for (const char* table : storage_tables)
        if (!form_.Use(table)) return false;
    return true;
}

bool calc_document_store::write_builtin_styles() {
    if (!form_.Use(tables::numora_styles)) return false;
    database* db = form_.session().database_of(tables::numora_styles);
    const std::string table = form_.session().table_of(tables::numora_styles);
    auto write_builtin = [&](std::string_view ident, std::string_view name) -> status {
        auto found = db->first(query(table).with_rowid().where_equal("IDENT", text(ident)));
        if (!found) return found.error();
        if (!found.value()) {
            auto added = db->insert(table, {{"IDENT", text(ident)}, {"NAME", text(name)}});
            if (!added) return added.error();
            return {};
        }
        return db->update(table, found.value()->rowid(),
                          {{"CODE", value::of_text("")}, {"NAME", text(name)}});
    };
    status s;
    if (auto tx = db->begin_immediate()) {
        s = write_builtin(default_style_ident, default_style_name);
        if (s) s = write_builtin(calorie_style_ident, calorie_style_name);
        if (s) s = tx.value().commit();
    } else {
        s = tx.error();
    }
    const bool ok = static_cast<bool>(s);
    if (!ok) form_.session().report(s.error(), "Read_Styles");
    form_.Close(tables::numora_styles);
    return ok;
}

void calc_document_store::add_calorie_theme() {
    if (!form_.Use(tables::themes)) return;
    if (database* db = form_.session().database_of(tables::themes)) {
        const std::string table = form_.session().table_of(tables::themes);
        auto n = db->count(table, {{"IDENT", compare::equal, text(calorie_theme_ident)}});
        if (!n) {
            form_.session().report(n.error(), "Set_Style");
        } else if (n.value() == 0) {
            auto added = db->insert(table, {{"IDENT", text(calorie_theme_ident)},
                                            {"NAME", value::of_text("Calorie calculation")}});
            if (!added) form_.session().report(added.error(), "Set_Style");
        }
    }
    form_.Close(tables::themes);
}

bool calc_document_store::is_new_name(std::string_view name) {
    database* db = form_.session().database_of(tables::numora_headers);
    if (!db) return false;
    const std::string table = form_.session().table_of(tables::numora_headers);
    auto all = db->count(table);
    if (!all || all.value() == 0) return false;
    auto matching = db->count(table, {{"NAME", compare::contains, text(name)}});
    return matching && matching.value() == 0;
}

std::optional<document_header> calc_document_store::find_header(std::string_view ident) {
    database* db = form_.session().database_of(tables::numora_headers);
    if (!db) return std::nullopt;
    auto found = db->first(
        query(form_.session().table_of(tables::numora_headers)).where_equal("IDENT", text(ident)));
    if (!found) {
        form_.session().report(found.error(), "Load");
        return std::nullopt;
    }
    if (!found.value()) return std::nullopt;
    const row& r = *found.value();
    document_header h;
    h.IDENT = text_field(r, "IDENT");
    h.NAME = text_field(r, "NAME");
    h.THEME = text_field(r, "THEME");
    h.GROUP = text_field(r, "GROUP");
    h.CODE = text_field(r, "CODE");
    const value& d = r.get("DATE");
    h.DATE = d.is_date() ? std::optional<civil_date>(from_julian_day(d.date)) : std::nullopt;
    h.PLAN = r.number("PLAN");
    h.INCOME = r.number("INCOME");
    h.STYLE = text_field(r, "STYLE");
    return h;
}

}  // namespace numora

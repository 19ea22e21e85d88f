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

// Only trailing blanks go: "Rent  " gives "Rent", while blanks in front stay part of the text.
std::string text_field(const row& r, std::string_view name) {
    return std::string(trim_trailing(r.text(name)));
}

value text(std::string_view s) {
    return value::of_text(std::string(s));
}

}  // namespace

calc_document_store::calc_document_store(es_form_data& form) : form_(form) {}

bool calc_document_store::open_tables() {
    // Stops at the first table that fails; the ones opened before it are not closed here.
    for (const char* table : storage_tables)
        if (!form_.Use(table)) return false;
    return true;
}

void calc_document_store::add_calorie_theme() {
    if (!form_.Use(tables::themes)) return;
    if (database* db = form_.session().database_of(tables::themes)) {
        const std::string table = form_.session().table_of(tables::themes);
        // Counting first keeps the theme single however often this runs. A failed count is
        // reported and adds nothing, since the record may well be there.
        auto n = db->count(table, {{"IDENT", compare::equal, text(calorie_theme_ident)}});
        if (!n) {
            form_.session().report(n.error(), "Set_Style");
        } else if (n.value() == 0) {
            auto added = db->insert(table, {{"IDENT", text(calorie_theme_ident)},
                                            {"NAME", value::of_text("Calorie calculation")}});
            if (!added) form_.session().report(added.error(), "Set_Style");
        }
    }
    // Reached on every path once Use has succeeded, also after a reported error or when no
    // database was found.
    form_.Close(tables::themes);
}

// The test is containment, not equality: with "Rent May" stored, "Rent" is not new, but "Rent
// June" is. With no calculation stored the answer is false as well, so false does not prove that
// the name is taken.
bool calc_document_store::is_new_name(std::string_view name) {
    database* db = form_.session().database_of(tables::numora_headers);
    if (!db) return false;
    const std::string table = form_.session().table_of(tables::numora_headers);
    auto all = db->count(table);
    if (!all || all.value() == 0) return false;
    auto matching = db->count(table, {{"NAME", compare::contains, text(name)}});
    // A failed count reads as "not new" and is not reported, unlike the failures in find_header.
    return matching && matching.value() == 0;
}

std::optional<document_header> calc_document_store::find_header(std::string_view ident) {
    database* db = form_.session().database_of(tables::numora_headers);
    if (!db) return std::nullopt;
    auto found = db->first(
        query(form_.session().table_of(tables::numora_headers)).where_equal("IDENT", text(ident)));
    // Two different misses: a failed read is reported under "Load", while a record that is simply
    // absent returns nothing without a message. The caller sees the same empty result for both.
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
    // The table keeps the date as a Julian day number. A field that holds no date leaves DATE
    // empty rather than turning into some default day.
    h.DATE = d.is_date() ? std::optional<civil_date>(from_julian_day(d.date)) : std::nullopt;
    h.PLAN = r.number("PLAN");
    h.INCOME = r.number("INCOME");
    h.STYLE = text_field(r, "STYLE");
    return h;
}

}  // namespace numora

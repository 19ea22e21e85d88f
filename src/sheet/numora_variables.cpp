// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/numora_variables.h"

#include <cstdio>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/clock.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"
#include "sheet/line_editing.h"

namespace numora {

namespace {

// Keeps a table of names with the time each was last saved and reads it back as completion
// candidates. open_variables_memory opens the table only when it exists, while variable_save also
// creates it, then updates or inserts the record of the capitalised name. remembered_names filters
// by a prefix such as completion_prefix makes, in the same capitals the names are saved in. They
// share the table opened in the form's session. Times are zero-padded text from year down to
// second, so for four-digit years text order is time order.
std::string datetime_text(const date_time& t) {
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", t.date.year, t.date.month,
                  t.date.day, t.hour, t.minute, t.second);
    return out;
}

}  // namespace

void open_variables_memory(es_form_data& form) {
    es_data_session& session = form.session();
    if (session.is_open(tables::numora_variables)) return;
    if (E_TableExist(session, tables::numora_variables)) (void)form.Use(tables::numora_variables);
}

bool variable_save(es_form_data& form, const clock& clk, std::string_view name) {
    const std::string upper = to_upper_ascii(trim_blanks(name));
    // A blank name counts as success, so false is left for real failures to open or write.
    if (upper.empty()) return true;
    es_data_session& session = form.session();
    if (!session.is_open(tables::numora_variables)) {
        if (!E_TableExist(session, tables::numora_variables)) {
            auto db = session.data_connection();
            if (!db || !ensure_table(**db, tables::numora_variables)) {
                // The error of a failed creation is dropped here, whereas failures to read or
                // write a record below are reported to the session.
                session.clear_error();
                return false;
            }
        }
        if (!form.Use(tables::numora_variables)) return false;
    }
    tablestore::database* db = session.database_of(tables::numora_variables);
    if (!db) return false;
    const std::string table = session.table_of(tables::numora_variables);
    const value now = value::of_text(datetime_text(clk.now()));

    tablestore::query q(table);
    // The row id is needed because the update below addresses the record by it.
    q.where_equal("VARIABLE", value::of_text(upper)).with_rowid().limit(1);
    auto found = db->first(q);
    if (!found) {
        session.report(found.error(), "variable_save");
        return false;
    }
    if (*found) {
        if (auto s = db->update(table, (*found)->rowid(), {{"ORDER", now}}); !s) {
            session.report(s.error(), "variable_save");
            return false;
        }
        return true;
    }
    if (auto added = db->insert(table, {{"VARIABLE", value::of_text(upper)}, {"ORDER", now}});
        !added) {
        session.report(added.error(), "variable_save");
        return false;
    }
    return true;
}

std::optional<std::string> completion_prefix(std::string_view text, std::size_t caret) {
    if (trim_blanks(text).empty()) return std::nullopt;
    caret = clamp_caret(text, caret);
    // With the caret at the start of a non-blank text this is an empty prefix, not nullopt, and
    // remembered_names then lists names without a filter. For "  ab cd" with the caret at 4 it is
    // "AB".
    return to_upper_ascii(trim_blanks(text.substr(0, caret)));
}

std::vector<std::string> remembered_names(es_form_data& form, std::string_view prefix) {
    std::vector<std::string> names;
    es_data_session& session = form.session();
    tablestore::database* db = session.database_of(tables::numora_variables);
    if (!db) return names;
    tablestore::query q(session.table_of(tables::numora_variables));
    q.column("VARIABLE");
    if (!prefix.empty()) {
        q.where_any({{"VARIABLE", tablestore::compare::begins_with,
                      value::of_text(std::string(prefix)), tablestore::field_part::whole, true}});
    }
    // Names typed within the same second come in the order first remembered.
    q.order_by("ORDER").order_by_rowid().limit(static_cast<std::int64_t>(completion_limit));
    auto rows = db->fetch(q);
    if (!rows) {
        // A failed read gives an empty list and leaves no error behind in the session.
        session.clear_error();
        return names;
    }
    names.reserve(rows->size());
    for (const tablestore::row& r : *rows) names.push_back(trimmed(r.text("VARIABLE")));
    return names;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/function_picker_storage.h"

#include <algorithm>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/tablestore/database.h"
#include "sheet/line_editing.h"

namespace numora {

// Moves the picker's data between its row structures and tables of the form's data session. One
// routine reads the stored user-defined functions, borrowing the headers table if it is already
// open and opening it only when needed. The other creates a temporary table sized to the given
// rows and fills it in their order. Failure to read is reported as an empty optional, while
// failure to create the temporary table just ends the routine.
std::optional<std::vector<stored_function>> read_stored_functions(es_form_data& form) {
    es_data_session& session = form.session();
    // Remembers who opened the table, so that one already in use by the form is not closed under
    // it at the end.
    bool opened_here = false;
    if (!session.is_open(tables::numora_functions_headers)) {
        if (!E_TableExist(session, tables::numora_functions_headers) ||
            !form.Use(tables::numora_functions_headers))
            return std::nullopt;
        opened_here = true;
    }
    // Stays empty if there is no database or the fetch fails; a successful fetch without rows
    // gives an empty vector instead.
    std::optional<std::vector<stored_function>> out;
    if (tablestore::database* db = session.database_of(tables::numora_functions_headers)) {
        tablestore::query q(session.table_of(tables::numora_functions_headers));
        q.order_by("NAME");
        if (auto rows = db->fetch(q)) {
            out.emplace();
            for (const tablestore::row& r : *rows)
                out->push_back({r.text("IDENT"), r.text("NAME")});
        }
    }
    // Reached after a failed fetch too, so the table opened above is closed on either outcome.
    if (opened_here) form.Close(tables::numora_functions_headers);
    return out;
}

void write_allfunctions_table(es_form_data& form, const std::vector<function_row>& rows) {
    // The list dialogs of the framework list a table of the window's data
    // session; the picker's rows are kept there as well.
    es_data_session& session = form.session();
    // Ten is the least width, which also covers a list without rows or with only empty texts. A
    // longest name of 34 characters makes the column 34 wide.
    int name_width = 10;
    int comments_width = 10;
    for (const function_row& r : rows) {
        // Widths are counted in characters, not bytes, so accented letters do not widen the
        // column.
        name_width = std::max(name_width, static_cast<int>(character_count(r.NAME)));
        comments_width = std::max(comments_width, static_cast<int>(character_count(r.COMMENTS)));
    }
    using namespace tablestore;
    if (!session.open_temp(allfunctions_alias,
                           {char_field("IDENT", 10), char_field("NAME", name_width),
                            char_field("COMMENTS", comments_width)},
                           {{"IDENT", "IDENT"}, {"NAME", "NAME"}, {"COMMENTS", "COMMENTS"}})) {
        // The failure is dropped here, so no error from this attempt stays behind in the session
        // for a later step to find.
        session.clear_error();
        return;
    }
    form.reg_cursor(allfunctions_alias);
    database* db = session.database_of(allfunctions_alias);
    if (!db) return;
    const std::string table = session.table_of(allfunctions_alias);
    for (const function_row& r : rows)
        db->insert(table, {{"IDENT", value::of_text(r.IDENT)},
                           {"NAME", value::of_text(r.NAME)},
                           {"COMMENTS", value::of_text(r.COMMENTS)}});
}

}  // namespace numora

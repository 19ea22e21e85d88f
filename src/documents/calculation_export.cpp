// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/calculation_export.h"

#include <string>
#include <vector>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "_hollin/es_objects/es_grid.h"
#include "_hollin/es_objects/es_grid_export.h"
#include "_hollin/es_ole/send_mail.h"
#include "_hollin/es_ole/word_document.h"
#include "platform/tablestore/database.h"
#include "platform/tablestore/field_types.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_export_text.h"

namespace numora {

namespace {

using namespace tablestore;

// Pairs a sheet column with the table field that carries it into the export. The definition builds
// the temporary table and names the field in each record, while the column picks the value and the
// caption.
struct exported_field {
    sheet_column column;
    field_def def;
};

// The order matters: export_excel uses a sheet_column as the index into this list, so each entry
// has to stand at the position of its enumerator. A new column belongs at the same place in both.
std::vector<exported_field> all_fields() {
    std::vector<exported_field> out = {
        {sheet_column::variable,
         char_field("VARIABLE", static_cast<int>(line_record::variable_width))},
        {sheet_column::expression,
         char_field("EXPRESSION", static_cast<int>(line_record::expression_width))},
        {sheet_column::result, numeric_field("RESULT", 20, 7)},
        {sheet_column::comments,
         char_field("COMMENTS", static_cast<int>(line_record::comments_width))},
    };
    // VALUE1 to VALUE5 follow one another in the enumeration, so n = 3 gives value1 + 2, the
    // column stored under the name VALUE3.
    for (int n = 1; n <= 5; ++n)
        out.push_back({static_cast<sheet_column>(static_cast<int>(sheet_column::value1) + n - 1),
                       numeric_field("VALUE" + std::to_string(n), 20, 7)});
    return out;
}

value field_value(const line_record& line, sheet_column c) {
    switch (c) {
        case sheet_column::variable:
            return value::of_text(line.VARIABLE);
        case sheet_column::expression:
            return value::of_text(line.EXPRESSION);
        case sheet_column::result:
            return value::of_number(line.RESULT);
        case sheet_column::comments:
            return value::of_text(line.COMMENTS);
        // The reverse of the step in all_fields: a column two places after value1 gives 2 + 1 = 3
        // and reads value_n(3). It relies on only value columns getting this far.
        default:
            return value::of_number(
                line.value_n(static_cast<int>(c) - static_cast<int>(sheet_column::value1) + 1));
    }
}

}  // namespace

bool export_excel(const e_calculator_items& sheet, es_form_data& form, const app_context& context,
                  std::string_view caption) {
    // The grid service exports a table of the window's session: the
    // working copy is written into one, with the columns the sheet shows,
    // in the order and under the captions it shows them.
    const sheet_layout& layout = sheet.layout();
    const std::vector<exported_field> fields = all_fields();
    // Pointers into fields, which stays unchanged until the function returns. Hidden columns are
    // left out here, so the table definition, the records and the captions below all follow this
    // one list.
    std::vector<const exported_field*> shown;
    for (const sheet_column c : visual_order(layout))
        if (!layout[c].hidden) shown.push_back(&fields[static_cast<std::size_t>(c)]);

    es_data_session& session = form.session();
    std::vector<field_def> defs;
    for (const exported_field* f : shown) defs.push_back(f->def);
    if (!session.open_temp(sheet_export_alias, defs)) {
        if (session.last_error()) session.report(*session.last_error(), "export_excel");
        return false;
    }
    // From here on there is no early return: failures leave done false and fall through to the
    // end, so that the cursor is unregistered and the temporary table closed in every case.
    form.reg_cursor(sheet_export_alias);
    bool done = false;
    if (database* db = session.database_of(sheet_export_alias)) {
        const std::string table = session.table_of(sheet_export_alias);
        bool written = true;
        for (const line_record& line : sheet.lines()) {
            record r;
            // The name and the value come from the same entry as the table's definition, so they
            // match whatever order the sheet shows.
            for (const exported_field* f : shown)
                r.push_back({f->def.name, field_value(line, f->column)});
            // One line that cannot be inserted stops the export, so no workbook is made from part
            // of the calculation.
            if (auto added = db->insert(table, r); !added) {
                session.report(added.error(), "export_excel");
                written = false;
                break;
            }
        }
        if (written) {
            // The grid lives in this inner block and is gone before its cursor is unregistered and
            // its table closed.
            es_grid grid(form);
            grid.Nolinks = true;
            if (grid.set_columns(sheet_export_alias)) {
                // Grid column i belongs to shown[i], because the table was defined in that order.
                // The second bound keeps the loop inside the grid when it has fewer columns.
                for (std::size_t i = 0; i < shown.size() && i < grid.columns().size(); ++i)
                    grid.column(i).caption = layout[shown[i]->column].caption;
                es_export_options options;
                options.caption = std::string(caption);
                options.no_confirmation = true;
                // The result of load_in_excel decides the answer; a table that was filled is not
                // yet an export.
                done = load_in_excel(grid, context.desktop, options);
            }
        }
    }
    form.unreg_cursor(sheet_export_alias);
    session.close(sheet_export_alias);
    return done;
}

bool export_word_or_send_email(const e_calculator_items& sheet, const app_context& context,
                               std::string_view caption, bool mail) {
    // Both ways out start from the same text, so the document and the mail message hold the same
    // lines.
    const std::string text = sheet_export_text(sheet.lines(), caption);
    if (mail)
        return E_Send_Mail(context.messages, context.desktop, {}, sheet_mail_subject(caption),
                           text);
    return E_Word_Document(context.messages, context.desktop, context.word_processor,
                           ES_AppDataDir(context.registry), caption, text);
}

}  // namespace numora

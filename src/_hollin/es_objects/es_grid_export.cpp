// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/es_grid_export.h"

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_grid.h"
#include "_hollin/es_ole/desktop_files.h"
#include "platform/desktop/prompter.h"
#include "platform/evaluator/civil_date.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;
using office::cell;
using office::cell_font;

namespace {

// Records above this many are counted in the progress window, a step for
// every hundred; fewer show the passing message.
constexpr std::size_t progress_block = 100;

// The kind fixes how many sheet columns a grid column takes: one for text, number and logical,
// three for date and datetime (the value, its year, its month). From the first date column on,
// sheet columns no longer match grid columns.
enum class export_kind { text, number, logical, date, datetime };

// `column` indexes grid.columns(), the collection order, so columns the user has moved on screen
// still export in their original order.
struct exported_column {
    std::size_t column;
    export_kind kind;
};

// Decided from the column alone, never from a record's value, so the header and every record agree
// on how many cells the column takes.
export_kind kind_of(const es_grid_column& c) {
    // A column that shows no field of the record source, or the text of a
    // coded field, exports the text it shows.
    if (!c.shows_field() || !c.choices.empty()) return export_kind::text;
    switch (c.type) {
        case field_type::numeric:
        case field_type::integer:
            return export_kind::number;
        case field_type::logical:
            return export_kind::logical;
        case field_type::date:
            return export_kind::date;
        case field_type::datetime:
            return export_kind::datetime;
        case field_type::character:
        case field_type::memo:
            return export_kind::text;
    }
    // Reached only by a type outside the enumerators above; such a column goes out as text.
    return export_kind::text;
}

// A datetime value arrives as stored text. Nothing is returned when it cannot be read, and
// add_record then treats it like an empty date.
std::optional<cell> datetime_cell(const std::string& s) {
    const auto t = read_stored_date_time(s);
    if (!t) return std::nullopt;
    return cell::of_datetime(t->date, t->hour, t->minute, t->second);
}

// An empty text leaves its cell blank.
cell text_cell(std::string text) {
    return text.empty() ? cell() : cell::of_text(std::move(text));
}

// `at` is the sheet's row and `row` the grid's; they differ because the header comes first. `out`
// is the next free sheet column: with a text, a date and a number column, the text goes to 0, the
// date to 1, 2 and 3, the number to 4. The header loop in es_grid_worksheet must advance in the
// same way, or captions and values drift apart.
void add_record(office::worksheet& sheet, std::size_t at, const es_grid& grid, std::size_t row,
                const std::vector<exported_column>& columns) {
    std::size_t out = 0;
    for (const exported_column& e : columns) {
        const es_grid_column& c = grid.columns()[e.column];
        const value v = grid.cell_value(row, e.column);
        switch (e.kind) {
            case export_kind::text:
                // The same test as in kind_of: it separates columns exported as the grid shows
                // them from character and memo fields, whose stored value is used.
                if (!c.shows_field() || !c.choices.empty()) {
                    sheet.at(at, out) = text_cell(grid.cell_text(row, e.column));
                } else if (c.right_aligned) {
                    cell code = text_cell(trimmed(v.is_text() ? v.text : std::string()));
                    // Trimming removes the blanks that aligned the code, so the cell carries the
                    // alignment instead. A code of blanks only has become a blank cell and gets no
                    // flag.
                    code.right_aligned = code.kind == office::cell_kind::text;
                    sheet.at(at, out) = std::move(code);
                } else {
                    sheet.at(at, out) =
                        text_cell(std::string(trim_trailing(v.is_text() ? v.text : std::string())));
                }
                ++out;
                break;
            case export_kind::number:
                // A value that is not a number is written as 0, not left blank; likewise a
                // non-logical value below becomes false.
                sheet.at(at, out++) = cell::of_number(v.is_number() ? v.number : 0);
                break;
            case export_kind::logical:
                sheet.at(at, out++) = cell::of_logical(v.is_logical() && v.logical);
                break;
            case export_kind::date:
            case export_kind::datetime: {
                std::optional<cell> when;
                // Dates are held as Julian day numbers and datetimes as text, so each kind checks
                // for its own form; a mismatch leaves `when` empty.
                if (e.kind == export_kind::date && v.is_date())
                    when = cell::of_date(from_julian_day(v.date));
                if (e.kind == export_kind::datetime && v.is_text()) when = datetime_cell(v.text);
                if (when) {
                    sheet.at(at, out) = *when;
                    sheet.at(at, out + 1) = cell::of_number(when->date.year);
                    sheet.at(at, out + 2) = cell::of_number(when->date.month);
                } else {
                    sheet.at(at, out + 2);  // an empty date leaves its three cells blank
                }
                out += 3;
                break;
            }
        }
    }
}

}  // namespace

// Returns nothing when the grid has no open source or the user declines. Stopping during the loop
// is different: the sheet comes back with the records added so far.
std::optional<office::worksheet> es_grid_worksheet(es_grid& grid, prompter& messages,
                                                   const es_export_options& options) {
    if (grid.RecordSource.empty() || !grid.alias_open()) return std::nullopt;
    if (!options.no_confirmation && !messages.ask_yes_no("Load data in Excel ?", "?"))
        return std::nullopt;

    std::vector<exported_column> columns;
    for (std::size_t i = 0; i < grid.columns().size(); ++i)
        if (!grid.columns()[i].command_button) columns.push_back({i, kind_of(grid.columns()[i])});

    office::worksheet sheet;
    // The header row: the captions, bold in the size of the records.
    for (const exported_column& e : columns) {
        const es_grid_column& c = grid.columns()[e.column];
        // The next free column is the current length of the header row, so the two extra cells of
        // a date column push later captions along by themselves.
        const std::size_t at = sheet.rows.empty() ? 0 : sheet.rows[0].size();
        sheet.at(0, at) = cell::of_text(c.caption, cell_font::bold);
        if (e.kind == export_kind::date || e.kind == export_kind::datetime) {
            sheet.at(0, at + 1) = cell::of_text("Year. " + c.caption, cell_font::bold);
            sheet.at(0, at + 2) = cell::of_text("Month. " + c.caption, cell_font::bold);
        }
    }

    const std::size_t records = grid.row_count();
    // Exactly 100 records still show the passing message. With 250 the window opens for 2 steps,
    // taken at records 100 and 200.
    const bool with_progress = records > progress_block;
    if (with_progress)
        messages.progress_open("Data loading", static_cast<long>(records / progress_block));
    else
        messages.show_passing("Data loading");
    sheet.rows.reserve(records + 1);
    for (std::size_t r = 0; r < records; ++r) {
        if (options.cancelled && options.cancelled()) break;
        const std::size_t recno = r + 1;
        // A refused step stops before its own record is added: refused at record 200, the sheet
        // holds 199 records.
        if (with_progress && recno % progress_block == 0 &&
            !messages.progress_step(static_cast<long>(recno / progress_block), {}))
            break;
        add_record(sheet, sheet.rows.size(), grid, r, columns);
    }
    // Both ways of leaving the loop early come through here, so the window or message is always
    // taken down.
    if (with_progress)
        messages.progress_close();
    else
        messages.hide_passing();
    // Every caption and value shows whole; dates never turn into "####".
    sheet.column_widths = office::fitting_column_widths(sheet, 0);

    // Each caption goes above what is there, followed by an empty row.
    for (const std::string* caption : {&options.caption, &options.caption1, &options.caption2}) {
        if (caption->empty()) continue;
        // Widths were measured before these rows exist, so a long title does not widen the first
        // column. Each caption lands above the previous one: with all three set, caption2 is in
        // row 0, caption1 in row 2, caption in row 4 and the header in row 6.
        sheet.insert_row(0);
        sheet.insert_row(0);
        sheet.at(0, 0) = cell::of_text(*caption, cell_font::bold);
    }
    return sheet;
}

// False without a message means that no sheet was made; a missing folder or a failed write warns
// first.
bool load_in_excel(es_grid& grid, desktop_launcher& desktop, const es_export_options& options) {
    prompter& messages = grid.session().messages();
    auto sheet = es_grid_worksheet(grid, messages, options);
    if (!sheet) return false;
    std::filesystem::path folder = options.folder;
    if (folder.empty()) folder = ES_AppDataDir(grid.session().registry());
    if (folder.empty()) {
        messages.warning("There is no working folder to write " +
                             std::string(excel_export_file_name) + " into !",
                         "Error !");
        return false;
    }
    const std::filesystem::path file = folder / excel_export_file_name;
    // write_xlsx reports failure as a text, and an empty one means success.
    if (const std::string failed = office::write_xlsx(*sheet, file); !failed.empty()) {
        messages.warning(failed, "Error !");
        return false;
    }
    // The file is already on disk here, so a failure to open it does not undo the export.
    return open_written_file(messages, desktop, file,
                             "Excel not installed or working with errors !",
                             "Could not call Excel !");
}

}  // namespace numora

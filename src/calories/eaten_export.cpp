// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/eaten_export.h"

#include <algorithm>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_form_data.h"
#include "_hollin/es_ole/desktop_files.h"
#include "calories/calculation_tables.h"
#include "documents/style_table.h"
#include "platform/desktop/prompter.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// Reads the calorie calculations of a date interval, one line per item, reshapes the lines in
// memory and writes them as a workbook that is then opened. export_eaten drives the steps:
// eaten_lines queries the tables, which are closed again before anything is written, eaten_rows
// names the dish on each food and folds dish totals into their headers, and eaten_worksheet lays
// out the cells. eaten_rows looks only at neighbouring lines, so it depends on the record order of
// the query and may sort only once its two passes are done.
constexpr std::string_view procedure = "Eaten_Export_Excel";

// An entry's position is its column in the sheet, so the order must match the cell indexes 0 to 8
// filled in eaten_worksheet.
struct caption {
    const char* text;
    double width;  // 0: the spreadsheet's own
};
// TYPE, DATE, NAME, DISH, FOOD, FOOD_ENERGY, FOOD_WEIGHT, DISH_WEIGHT,
// DISH_ENERGY, in this order.
constexpr caption captions[] = {{"Procedure", 40},   {"Date", 30},        {"Name", 40},
                                {"Dish", 40},        {"Food", 40},        {"Food energy", 12},
                                {"Food weight", 12}, {"Dish weight", 12}, {"Dish energy", 12}};

std::string interval_end_text(const std::optional<civil_date>& d) {
    return d ? display_date_text(*d) : std::string();
}

}  // namespace

// No value means that the read failed; an interval without matching items gives an empty vector
// instead.
std::optional<std::vector<eaten_row>> eaten_lines(es_form_data& form,
                                                  const eaten_interval& interval) {
    es_data_session& session = form.session();
    const std::optional<calculation_tables> t = calculation_tables_of(form);
    if (!t) return std::nullopt;
    database* db = t->db;
    const std::string& headers = t->headers;
    const std::string& items = t->items;
    const std::string& groups = t->groups;
    // The group name comes from a subquery, not a join, so a missing group gives '' and a
    // duplicate IDENT cannot multiply the lines. IS NOT also keeps items whose VARIABLE is NULL,
    // which <> would drop.
    std::string sql =
        "SELECT COALESCE((SELECT g.NAME FROM " + groups +
        " g WHERE g.IDENT = h.\"GROUP\" ORDER BY g.rowid LIMIT 1), ''), h.DATE, h.NAME, "
        "i.VARIABLE, i.COMMENTS, i.VALUE1, i.VALUE2, i.VALUE3, i.RESULT, h.IDENT FROM " +
        headers + " h JOIN " + items +
        " i ON i.IDENT = h.IDENT WHERE h.STYLE = ? AND i.VARIABLE IS NOT 'DISHTOTALS'";
    // Values stand here in the order of their question marks: the style first, then whichever
    // interval ends are set. With only a last date, that date is parameter 2.
    std::vector<value> params = {value::of_text(std::string(calorie_style_ident))};
    if (interval.first) {
        sql += " AND h.DATE >= ?";
        params.push_back(value::of_date(julian_day(*interval.first)));
    }
    if (interval.last) {
        sql += " AND h.DATE <= ?";
        params.push_back(value::of_date(julian_day(*interval.last)));
    }
    // Keeps a calculation's items together and in record order; eaten_rows finds the dish above a
    // food and the total below it by position alone.
    sql += " ORDER BY h.rowid, i.rowid";
    auto st = db->prepare(sql);
    if (!st) {
        session.report(st.error(), procedure);
        return std::nullopt;
    }
    for (std::size_t i = 0; i < params.size(); ++i)
        if (status b = st->bind(static_cast<int>(i + 1), params[i]); !b) {
            session.report(b.error(), procedure);
            return std::nullopt;
        }
    auto text_at = [&](int i) { return text_column(*st, i); };
    auto number_at = [&](int i) { return number_column(*st, i); };
    std::vector<eaten_row> rows;
    for (;;) {
        auto more = st->step();
        if (!more) {
            session.report(more.error(), procedure);
            return std::nullopt;
        }
        if (!more.value()) break;
        eaten_row r;
        r.TYPE = text_at(0);
        if (value d = st->column(1); d.is_date()) r.DATE = from_julian_day(d.date);
        r.NAME = text_at(2);
        r.VARIABLE = text_at(3);
        // COMMENTS holds the dish name on a header, recognised by its empty VARIABLE, and goes to
        // FOOD on other lines.
        const std::string comments = text_at(4);
        (r.VARIABLE.empty() ? r.DISH : r.FOOD) = comments;
        r.FOOD_ENERGY = number_at(5);
        r.FOOD_WEIGHT = number_at(6);
        r.DISH_WEIGHT = number_at(7);
        r.DISH_ENERGY = number_at(8);
        r.IDENT = text_at(9);
        rows.push_back(std::move(r));
    }
    return rows;
}

// For example, the lines "Soup", two foods and a DISHTOTAL of weight 300 and energy 150 become
// three rows: the header with 300 and 150, and both foods with DISH "Soup".
std::vector<eaten_row> eaten_rows(std::vector<eaten_row> lines) {
    // Fill down: every row gets the dish above it in its calculation.
    std::string dish;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        eaten_row& r = lines[i];
        // Without this, foods standing before the first header of a calculation would take the
        // last dish of the previous one.
        if (i > 0 && r.IDENT != lines[i - 1].IDENT) dish.clear();
        if (!trim_blanks(r.DISH).empty())
            dish = r.DISH;
        else
            r.DISH = dish;
    }
    // From the last row up: a dish total hands its weight and calories to
    // the header above it and goes.
    std::vector<eaten_row> kept;
    kept.reserve(lines.size());
    double weight = 0;
    double energy = 0;
    std::string calculation;
    // The test compares before it decrements, so the body sees size - 1 down to 0 and an empty
    // vector is never entered.
    for (std::size_t i = lines.size(); i-- > 0;) {
        eaten_row& r = lines[i];
        // A total that met no header is dropped at the border, so it cannot reach a header of the
        // calculation above.
        if (r.IDENT != calculation) {
            calculation = r.IDENT;
            weight = energy = 0;
        }
        if (r.VARIABLE.find("DISHTOTAL") != std::string::npos) {
            weight = r.DISH_WEIGHT;
            energy = r.DISH_ENERGY;
            continue;
        }
        // The figures are cleared once handed over; a dish further up without its own total then
        // gets 0, not those of the dish below.
        if (r.VARIABLE.empty()) {
            r.DISH_WEIGHT = weight;
            r.DISH_ENERGY = energy;
            weight = energy = 0;
        }
        // The row is moved out here, which is why the IDENT is compared through the copy in
        // calculation and not with the row below.
        kept.push_back(std::move(r));
    }
    std::reverse(kept.begin(), kept.end());
    // Stability matters: rows with equal name, date and type keep their record order, so each
    // header stays directly above its foods.
    std::stable_sort(kept.begin(), kept.end(), [](const eaten_row& a, const eaten_row& b) {
        if (a.NAME != b.NAME) return a.NAME < b.NAME;
        if (a.DATE != b.DATE) return julian_day(a.DATE) < julian_day(b.DATE);
        return a.TYPE < b.TYPE;
    });
    return kept;
}

office::worksheet eaten_worksheet(const std::vector<eaten_row>& rows,
                                  const eaten_interval& interval) {
    using office::cell;
    using office::cell_font;
    office::worksheet sheet;
    sheet.at(0, 0) = cell::of_text("Calories eaten from " + interval_end_text(interval.first) +
                                       " to " + interval_end_text(interval.last),
                                   cell_font::bold);
    // Rows count from 0: the title is in row 0, row 1 stays blank and the data starts in row 3.
    constexpr std::size_t caption_row = 2;
    for (std::size_t c = 0; c < std::size(captions); ++c) {
        sheet.at(caption_row, c) = cell::of_text(captions[c].text, cell_font::bold);
        sheet.column_widths.push_back(captions[c].width);
    }
    std::size_t at = caption_row + 1;
    for (const eaten_row& r : rows) {
        auto text = [](const std::string& t) { return t.empty() ? cell() : cell::of_text(t); };
        sheet.at(at, 0) = text(r.TYPE);
        sheet.at(at, 1) = is_valid_date(r.DATE) ? cell::of_date(r.DATE) : cell();
        sheet.at(at, 2) = text(r.NAME);
        sheet.at(at, 3) = text(r.DISH);
        sheet.at(at, 4) = text(r.FOOD);
        // A dish header has no food figures, a food no dish figures.
        const bool header = r.VARIABLE.empty();
        sheet.at(at, 5) = header ? cell() : cell::of_number(r.FOOD_ENERGY);
        sheet.at(at, 6) = header ? cell() : cell::of_number(r.FOOD_WEIGHT);
        sheet.at(at, 7) = header ? cell::of_number(r.DISH_WEIGHT) : cell();
        sheet.at(at, 8) = header ? cell::of_number(r.DISH_ENERGY) : cell();
        ++at;
    }
    return sheet;
}

bool export_eaten(es_form_data& form, const eaten_interval& interval,
                  const eaten_export_services& services) {
    // Holds just the tables whose Use succeeded, so a failure halfway closes those and no others.
    std::vector<std::string_view> opened;
    auto close_all = [&] {
        for (std::string_view t : opened) form.Close(t);
    };
    for (std::string_view t : {tables::numora_headers, tables::numora_items, tables::groups}) {
        if (!form.Use(t)) {
            close_all();
            return false;
        }
        opened.push_back(t);
    }
    auto lines = eaten_lines(form, interval);
    // Closing comes before the check so that a failed read releases the tables too; the lines are
    // already in memory.
    close_all();
    if (!lines) return false;
    if (services.working_folder.empty()) {
        services.messages.warning("There is no working folder to write " +
                                      std::string(eaten_export_file_name) + " into !",
                                  "Error !");
        return false;
    }
    const std::filesystem::path file = services.working_folder / eaten_export_file_name;
    const office::worksheet sheet = eaten_worksheet(eaten_rows(std::move(*lines)), interval);
    // The writer returns the text of its failure, and an empty text means success.
    if (const std::string failed = office::write_xlsx(sheet, file); !failed.empty()) {
        services.messages.warning(failed, "Error !");
        return false;
    }
    return open_written_file(services.messages, services.desktop, file,
                             "Excel not installed or works with errors !",
                             "Could not call Excel !");
}

}  // namespace numora

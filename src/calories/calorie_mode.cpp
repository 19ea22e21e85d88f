// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/calorie_mode.h"

#include <algorithm>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "_hollin/es_ole/web_pages.h"
#include "calories/calorie_sheet.h"
#include "documents/calc_document_store.h"
#include "documents/e_calculator_object.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// Writes foods and dishes into the calculation sheet, changes food weights, deletes lines, sets
// the meal group and lists stored names. A list window opens first; its choice comes back later as
// the current record of an alias, which Food_Set_Found or Dish_Selected turns into sheet lines.
// Sheet edits run inside an edit_step scope, with calc_line, where it is called, as the last act
// before the scope ends. Operations that show a window need window_ to be set and return false
// while it is null.
value text(std::string_view s) {
    return value::of_text(std::string(s));
}

// Opens the table when the window has not opened it yet; false, with the
// reason shown, when it cannot be.
bool ensure_open(es_form_data& form, const char* table) {
    // The test comes first so that a table already open is not opened a second time.
    return form.session().is_open(table) || form.Use(table);
}

}  // namespace

// Only the argument is trimmed, because the identifiers in meal_groups are padded with
// underscores, not blanks. "LUNCH_2___" matches index 4 and gives 5; an empty group matches
// nothing and gives 7.
int meal_position_of(std::string_view group_ident) {
    const std::string_view ident = trim_trailing(group_ident);
    for (std::size_t i = 0; i < meal_groups.size(); ++i)
        if (meal_groups[i].ident == ident) return static_cast<int>(i) + 1;
    return static_cast<int>(meal_groups.size());
}

calorie_mode::calorie_mode(e_calculator_object& document) : document_(document) {}

// --- foods -------------------------------------------------------------------------

void calorie_mode::open_food_list_page() {
    (void)open_web_page(document_.context(), web_page::food_list_download);
}

// True means the user chose the download, so Insert_Food stops instead of showing the old list.
// Whether the page really opened is not looked at.
bool calorie_mode::offer_food_list_download(std::string_view question) {
    if (!document_.messages().ask_yes_no(question, "?")) return false;
    open_food_list_page();
    return true;
}

bool calorie_mode::Insert_Food(es_pform& receiver) {
    es_form_data& form = document_.form();
    // A data folder set up before the food list came has no table: that is
    // what the download is offered for, not an error to show first.
    if (!E_TableExist(form.session(), tables::numora_foods) ||
        !ensure_open(form, tables::numora_foods)) {
        (void)offer_food_list_download(foods_missing_question);
        return false;
    }
    // The flag is set only by a No to the small-list question. After a Yes it stays false, so a
    // list that is still small brings the question again on the next call. A large list never sets
    // it and is simply counted each time.
    if (!foods_asked_) {
        database* db = form.session().database_of(tables::numora_foods);
        if (!db) return false;
        auto n = db->count(form.session().table_of(tables::numora_foods));
        if (!n) {
            // A failed count ends the operation, since the list's size decides whether the
            // download question is due.
            form.session().report(n.error(), "Insert_Food");
            return false;
        }
        if (n.value() < large_food_list) {
            if (offer_food_list_download(foods_small_question)) return false;
            foods_asked_ = true;
        }
    }
    return window_ && window_->show_foods(receiver);
}

void calorie_mode::go_to_weight(std::size_t row) {
    document_.Calculation.go_to_cell(row, sheet_column::value2);
}

// Turns the alias's current record into a food line. The free name and the row are worked out
// before anything is changed, so a refusal leaves the sheet as it was.
bool calorie_mode::Food_Set_Found(std::string_view alias) {
    es_data_session& session = document_.form().session();
    const auto food = current_record(session, alias);
    if (!food) return false;
    const std::string ident = trimmed(food->text("IDENT"));
    // The line's name is built from the identifier, so a record without one cannot become a food
    // line.
    if (ident.empty()) return false;

    e_calculator_items& sheet = document_.Calculation;
    const auto name = food_line_name(sheet.lines(), ident);
    if (!name) {
        document_.messages().warning("All line names from DISH_" + ident + "_1 to DISH_" + ident +
                                         "_" + std::to_string(food_line_numbers) +
                                         " are in use ! The food was not inserted.",
                                     "!");
        return false;
    }
    // A sheet may have no current line; food_insert_at then gets an empty optional and chooses the
    // row without that hint.
    const std::optional<std::size_t> current =
        sheet.has_current() ? std::optional<std::size_t>(sheet.current()) : std::nullopt;
    const std::size_t at = food_insert_at(sheet.lines(), current);
    {
        // The step is given the row the user was on, or the insertion row when there was none.
        const auto step = sheet.edit_step(current.value_or(at), sheet.active_column());
        // The line starts with a weight of 100, which Calc_Weight below may replace.
        sheet.insert_line(
            at, food_line(*name, trimmed(food->text("NAME")), food->number("ENERGY"), 100));
        // The new line becomes current before calc_line runs, so the recalculation starts from the
        // inserted food.
        sheet.set_current(at);
        sheet.calc_line();
    }
    // The dish totals the recalculation added above may have moved it.
    const auto& lines = sheet.lines();
    // The search goes by the name chosen above, not by the row. If the food went in at row 5 and a
    // line was added above it, it is found at row 6.
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const line_record& l) {
        return trim_blanks(l.VARIABLE) == *name;
    });
    const std::size_t row = static_cast<std::size_t>(it - lines.begin());
    sheet.set_modified();
    // When the name is not found, the insertion still counts as done; just the cursor move and the
    // weight calculator are left out.
    if (row < lines.size()) {
        go_to_weight(row);
        (void)Calc_Weight(true);
    }
    return true;
}

// --- dishes ------------------------------------------------------------------------

bool calorie_mode::Insert_Dish(dish_receiver& receiver) {
    return window_ && window_->show_dishes(receiver);
}

// Collects the dish's foods into line records first, then inserts the header and the foods in one
// edit step. Each return of false happens before the sheet is touched.
bool calorie_mode::Dish_Selected(std::string_view alias) {
    es_form_data& form = document_.form();
    es_data_session& session = form.session();
    const auto dish = current_record(session, alias);
    if (!dish) return false;
    const std::string ident = trimmed(dish->text("IDENT"));
    const std::string dish_name = trimmed(dish->text("NAME"));
    // Both tables must be open before database_of is asked for them below.
    if (!ensure_open(form, tables::numora_foods) || !ensure_open(form, tables::numora_dishes_foods))
        return false;

    database* foods_db = session.database_of(tables::numora_foods);
    database* parts_db = session.database_of(tables::numora_dishes_foods);
    if (!foods_db || !parts_db) return false;
    // Order by rowid keeps the foods in the order in which the dish's records are stored.
    auto parts = parts_db->fetch(query(session.table_of(tables::numora_dishes_foods))
                                     .where_equal("IDENT", text(ident))
                                     .order_by_rowid());
    if (!parts) {
        session.report(parts.error(), "Dish_Selected");
        return false;
    }
    // Every food is looked up before the sheet changes: a table that fails
    // half-way leaves no half of a dish behind.
    std::vector<line_record> foods;
    std::vector<line_record> named;
    const std::string foods_table = session.table_of(tables::numora_foods);
    e_calculator_items& sheet = document_.Calculation;
    // A working copy of the sheet's lines that also collects the names handed out in this loop.
    // Without it, a dish listing the same food twice would be offered the same name for both
    // lines, as the sheet itself has not changed yet.
    std::vector<line_record> taken = sheet.lines();
    for (const row& part : parts.value()) {
        const std::string food = trimmed(part.text("FOOD"));
        auto found = foods_db->first(query(foods_table).where_equal("IDENT", text(food)));
        if (!found) {
            session.report(found.error(), "Dish_Selected");
            return false;
        }
        // A food missing from the list keeps its place in the dish, without
        // a name and without energy.
        std::string food_name;
        double energy = 0;
        if (found.value()) {
            food_name = trimmed(found.value()->text("NAME"));
            energy = found.value()->number("ENERGY");
        }
        const auto name = food_line_name(taken, food);
        // A food whose numbered names are all in use is left out, and the rest of the dish is
        // still inserted.
        if (!name) continue;
        line_record l = food_line(*name, std::move(food_name), energy, part.number("WEIGHT"));
        // The copy for the name search has to be made before the line is moved into foods.
        taken.push_back(l);
        foods.push_back(std::move(l));
    }

    const std::size_t at = dish_insert_at(sheet.lines());
    {
        const auto step = sheet.edit_step(sheet.current(), sheet.active_column());
        sheet.insert_line(at, dish_header(dish_name));
        // The header takes row at and the foods follow it: with at = 10 the first food goes to row
        // 11 and the second to row 12.
        for (std::size_t i = 0; i < foods.size(); ++i)
            sheet.insert_line(at + 1 + i, std::move(foods[i]));
        sheet.set_current(at);
        sheet.calc_line();
    }
    sheet.set_modified();
    // Typing goes on at the weight of the dish's first food.
    if (at + 1 < sheet.size() && is_food_line(sheet.line(at + 1)))
        go_to_weight(at + 1);
    else
        sheet.go_to_cell(at, sheet_column::comments);
    return true;
}

void calorie_mode::Empty_Dish() {
    e_calculator_items& sheet = document_.Calculation;
    // The header goes to the same place as that of a chosen dish, and the cursor ends in its
    // comments, where the dish can be given a name.
    const std::size_t at = dish_insert_at(sheet.lines());
    {
        const auto step = sheet.edit_step(sheet.current(), sheet.active_column());
        sheet.insert_line(at, dish_header(std::string(empty_dish_comment)));
    }
    sheet.go_to_cell(at, sheet_column::comments);
}

// --- weights -------------------------------------------------------------------------

std::vector<food_unit> calorie_mode::food_units(std::string_view food_ident) {
    es_data_session& session = document_.form().session();
    // The table is looked up here but not opened, so Calc_Weight has to call ensure_open first. A
    // missing database and a failed read both give an empty list, on which Calc_Weight stops.
    database* db = session.database_of(tables::numora_foods_weight);
    if (!db) return {};
    auto rows = db->fetch(query(session.table_of(tables::numora_foods_weight))
                              .where_equal("FOOD", text(food_ident))
                              .order_by_rowid());
    if (!rows) {
        session.report(rows.error(), "Calc_Weight");
        return {};
    }
    std::vector<food_unit> units;
    for (const row& r : rows.value())
        units.push_back({std::string(trim_trailing(r.text("UNITS"))), r.number("WEIGHT")});
    return units;
}

// Gathers the food's weight, its measures and, when the dish has a total line, the dish's weight;
// then shows the calculator and writes back what was chosen. The sheet stays unchanged until a
// weight above 0 comes back.
bool calorie_mode::Calc_Weight(bool silent) {
    e_calculator_items& sheet = document_.Calculation;
    if (!sheet.has_current()) return false;
    const std::size_t food = sheet.current();
    const line_record& line = sheet.line(food);
    if (!is_food_line(line)) return false;
    const std::string ident = food_ident_of(line.VARIABLE);

    weight_calc_request request;
    request.food_name = std::string(trim_trailing(line.COMMENTS));
    request.weight = line.value_n(2);
    // The dish's weight lies in the third value of its total line, the food's own weight in the
    // second value of the food line. A food without a total line leaves dish_weight unset in the
    // request.
    const std::optional<std::size_t> total = dish_total_of(sheet.lines(), food);
    if (total) request.dish_weight = sheet.line(*total).value_n(3);

    if (!ensure_open(document_.form(), tables::numora_foods_weight)) return false;
    request.units = food_units(ident);
    if (request.units.empty()) {
        if (!silent) document_.messages().warning(no_units_warning, "!");
        return false;
    }
    if (!window_) return false;
    const weight_calc_result chosen = window_->show_weight_calculator(request);
    // Written as a negated test so that NaN is refused too; a plain weight <= 0 would let it
    // through.
    if (!(chosen.weight > 0)) return false;
    {
        // The food's weight and the dish's weight are changed in one step, so they belong to a
        // single edit.
        const auto step = sheet.edit_step(food, sheet_column::value2);
        line_record changed = sheet.line(food);
        changed.value_n(2) = chosen.weight;
        sheet.set_line(food, std::move(changed));
        // The row in total is still right here: set_line replaces lines without adding any, and
        // calc_line, which may move rows, runs afterwards.
        if (total && chosen.dish_weight) {
            line_record dish = sheet.line(*total);
            dish.value_n(3) = *chosen.dish_weight;
            sheet.set_line(*total, std::move(dish));
        }
        sheet.calc_line();
    }
    // A weight changed is a change of the calculation like any typed one:
    // closing without saving has to ask.
    sheet.set_modified();
    go_to_weight(food);
    return true;
}

// --- deleting ------------------------------------------------------------------------

bool calorie_mode::Delete_Food() {
    e_calculator_items& sheet = document_.Calculation;
    if (!sheet.has_current()) return false;
    const std::size_t food = sheet.current();
    if (!is_food_line(sheet.line(food))) return false;
    // The text is copied for the question because the line itself is removed later.
    const std::string comment = trimmed(sheet.line(food).COMMENTS);
    if (!document_.messages().ask_yes_no_default_no("Delete food \"" + comment + "\" ?",
                                                    "Confirm !"))
        return false;
    {
        const auto step = sheet.edit_step(food, sheet.active_column());
        sheet.remove_line(food);
        // Removing row 9 of a sheet of 10 leaves 9 lines, so the cursor goes to row 8; otherwise
        // it stays at the same index, now the following line. An emptied sheet is skipped because
        // size() - 1 would wrap round.
        if (sheet.size() > 0) sheet.set_current(std::min(food, sheet.size() - 1));
        sheet.calc_line();
    }
    sheet.set_modified();
    if (sheet.size() > 0) sheet.go_to_cell(sheet.current(), sheet_column::value2);
    return true;
}

bool calorie_mode::Delete_Dish() {
    e_calculator_items& sheet = document_.Calculation;
    const std::optional<std::size_t> current =
        sheet.has_current() ? std::optional<std::size_t>(sheet.current()) : std::nullopt;
    // The range is half open: first is the row whose comment names the dish in the question, end
    // is one past its last row.
    const auto range = dish_lines(sheet.lines(), current);
    if (!range) return false;
    const std::string comment = trimmed(sheet.line(range->first).COMMENTS);
    if (!document_.messages().ask_yes_no_default_no("Delete dish \"" + comment + "\" ?",
                                                    "Confirm !"))
        return false;
    {
        const auto step = sheet.edit_step(*current, sheet.active_column());
        // Rows are removed from the bottom up so that the indexes still to come stay valid: a
        // range from 3 to 6 removes 5, 4 and 3. Counting with i - 1 also lets the unsigned loop
        // stop when the dish starts at row 0.
        for (std::size_t i = range->end; i > range->first; --i) sheet.remove_line(i - 1);
        if (sheet.size() > 0) sheet.set_current(std::min(range->first, sheet.size() - 1));
        sheet.calc_line();
    }
    sheet.set_modified();
    if (sheet.size() > 0) sheet.go_to_cell(sheet.current(), sheet_column::comments);
    return true;
}

// --- the meal group --------------------------------------------------------------------

bool calorie_mode::set_group(int position) {
    // Positions start at 1 as in the box, so the index below is position - 1.
    if (position < 1 || position > static_cast<int>(meal_groups.size())) return false;
    const meal_group& meal = meal_groups[static_cast<std::size_t>(position - 1)];
    es_form_data& form = document_.form();
    if (!ensure_open(form, tables::groups)) return false;
    es_data_session& session = form.session();
    if (database* db = session.database_of(tables::groups)) {
        const std::string table = session.table_of(tables::groups);
        auto n = db->count(table, {{"IDENT", compare::equal, text(meal.ident)}});
        if (!n) {
            session.report(n.error(), "set_group");
            return false;
        }
        // An existing record is left as it is, so a name changed there is kept; counting first
        // also avoids a second record for the meal.
        if (n.value() == 0) {
            auto added =
                db->insert(table, {{"IDENT", text(meal.ident)}, {"NAME", text(meal.name)}});
            if (!added) {
                session.report(added.error(), "set_group");
                return false;
            }
        }
    }
    // The calculation gets its group last, so a failed count or insert above leaves the old group
    // in place.
    if (e_calc_properties* properties = document_.Properties_Object())
        properties->Group = std::string(meal.ident);
    return true;
}

int calorie_mode::group_position() {
    const e_calc_properties* properties = document_.Properties_Object();
    // Without a properties object the empty group is used, which gives position 7.
    return meal_position_of(properties ? properties->Group : std::string());
}

// --- names ----------------------------------------------------------------------------

std::vector<std::string> calorie_mode::calorie_names() {
    es_data_session& session = document_.form().session();
    database* db = session.database_of(tables::numora_headers);
    if (!db) return {};
    auto rows = db->fetch(query(session.table_of(tables::numora_headers))
                              .column("NAME")
                              .where_equal("THEME", text(calorie_theme_ident))
                              .distinct());
    if (!rows) {
        session.report(rows.error(), "e_numora_cm_names");
        return {};
    }
    std::vector<std::string> names;
    for (const row& r : rows.value()) {
        std::string name(trim_trailing(r.text("NAME")));
        // Names made of blanks alone are dropped; leading blanks of other names are kept.
        if (!trim_blanks(name).empty()) names.push_back(std::move(name));
    }
    // Names that differ only in trailing blanks can both pass distinct() and become equal after
    // trimming. Sorting puts them side by side, which std::unique needs to remove them.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool calorie_mode::choose_name() {
    const std::vector<std::string> names = calorie_names();
    if (names.empty()) {
        document_.messages().warning(no_names_warning, "!");
        return false;
    }
    // The list is checked before the window, so the warning about missing names appears even when
    // no window is set.
    if (!window_) return false;
    const auto chosen = window_->choose_name(names);
    if (!chosen) return false;
    const std::string name = trimmed(*chosen);
    // Value and Last_Value get the same text, so comparing the two shows no difference after the
    // choice.
    document_.Name_.Value = name;
    document_.Name_.Last_Value = name;
    return true;
}

}  // namespace numora

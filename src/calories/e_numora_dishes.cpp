// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/e_numora_dishes.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/HollinProc/identifier.h"
#include "_hollin/HollinProc/table_links.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// Runs the dishes manager: a grid of dishes, the foods of the current dish held in foods_, and the
// energy summed from them. A move in the dish grid reaches current_changed, which rereads foods_
// and sums again; shown_dish_ tells which dish foods_ belongs to. Edits go to the tables at once,
// and the window hears of them through dishes_observer. Init must succeed first, since it opens
// the tables and subscribes to the grid. The outcome leaves through PForm, in ok or empty.
constexpr char food_units_alias[] = "_food_units";

std::string text_of(const row& r, std::string_view field) {
    return std::string(trim_trailing(r.text(field)));
}

// "DV" and an identifier: a plain name that never begins with a digit.
std::string new_view_name() {
    return "DV" + new_identifier();
}

}  // namespace

// Food_sel is a receiver of its own because two lists report back here: the dish query calls
// set_found of this object, while the foods list reaches food_set_found through Food_sel.
e_numora_dishes::e_numora_dishes(es_form_data& form, dishes_window* window)
    : Dishes_view(new_view_name()),
      Food_sel([this](std::string_view alias) { food_set_found(alias); }),
      form_(form),
      window_(window),
      dishes_(form) {}

e_numora_dishes::~e_numora_dishes() {
    // The subscription ends first, so that no event of the dish grid arrives while the aliases are
    // being closed. Only the view and the temporary units table are closed here; the tables opened
    // with Use are left to the form.
    watching_dishes_.reset();
    form_.session().close(Dishes_view);
    form_.session().close(food_units_alias);
}

bool e_numora_dishes::Init() {
    for (const char* table :
         {tables::numora_foods, tables::numora_dishes, tables::numora_dishes_foods})
        if (!form_.session().is_open(table) && !form_.Use(table)) return false;
    if (!dishes_.init_list(tables::numora_dishes)) return false;
    if (auto name = dishes_.column_of("NAME")) {
        dishes_.column(*name).caption = "Name";
        dishes_.column(*name).ColumnOrder = 1;
    }
    if (auto code = dishes_.column_of("CODE")) {
        dishes_.column(*code).caption = "Code";
        dishes_.column(*code).ColumnOrder = 2;
    }
    // Subscribing comes after the grid is filled, so the first dish's foods are read by the
    // explicit calls below and not by an event.
    watching_dishes_ = dishes_.subscribe(*this);
    read_foods();
    calc_energy();
    return true;
}

database* e_numora_dishes::db_of(std::string_view alias) {
    return form_.session().database_of(alias);
}

std::optional<row> e_numora_dishes::current_dish() const {
    const auto r = dishes_.current_row();
    if (!r) return std::nullopt;
    return dishes_.row_at(*r);
}

std::string e_numora_dishes::current_dish_ident() const {
    const auto dish = current_dish();
    return dish ? text_of(*dish, "IDENT") : std::string();
}

void e_numora_dishes::request_focus(dishes_focus where) {
    observers_.notify([where](dishes_observer& o) { o.focus_requested(where); });
}

// --- the dish grid ------------------------------------------------------------------

void e_numora_dishes::current_changed(std::optional<std::size_t>) {
    // The grid also reports a change when the same dish merely sits at another row. The foods and
    // a weight edit under way then stay as they are.
    if (current_dish_ident() == shown_dish_) return;
    set_weight_editable(false);
    read_foods();
    calc_energy();
}

bool e_numora_dishes::new_dish() {
    if (!dishes_.alias_open()) return false;
    if (!form_.session().messages().ask_yes_no(new_dish_question, new_dish_title)) return false;
    database* d = dishes_.db();
    if (!d) return false;
    auto added =
        d->insert(dishes_.table_name(), {{"IDENT", value::of_text(new_identifier())},
                                         {"CODE", value::of_text("")},
                                         {"NAME", value::of_text(std::string(new_dish_name))}});
    if (!added) {
        form_.session().report(added.error(), "NEW_DISH");
        return false;
    }
    // The grid has to hold the new row before go_rowid can make it current; editing then starts on
    // that row, where the placeholder name is to be replaced.
    dishes_.refresh();
    dishes_.go_rowid(*added);
    dishes_.set_edit_mode(true);
    request_focus(dishes_focus::dish_grid);
    return true;
}

bool e_numora_dishes::edit_dishes() {
    if (!dishes_.positioned()) return false;
    dishes_.set_edit_mode(true);
    request_focus(dishes_focus::dish_grid);
    return true;
}

void e_numora_dishes::dish_grid_left() {
    dishes_.focus_left();
}

bool e_numora_dishes::delete_dish() {
    if (!dishes_.positioned()) return false;
    if (!form_.session().messages().ask_yes_no(delete_dish_question, confirm_title)) return false;
    const auto dish = current_dish();
    if (!dish) return false;
    // The rowid and IDENT are kept apart from the grid because the link check below can move the
    // current row; the deletion must still hit the dish the user was asked about.
    const std::int64_t remembered = dish->rowid();
    const std::string ident = text_of(*dish, "IDENT");
    const bool free = E_Check_Links_Before_Delete(form_, dishes_.table_name(), ident);
    // The search may have moved the tables it looked in.
    dishes_.go_rowid(remembered);
    if (!free) return false;
    database* d = dishes_.db();
    // One transaction of d has to cover the dish and its food rows, so both tables must lie in the
    // same database.
    if (!d || d != db_of(tables::numora_dishes_foods)) return false;
    {
        auto t = d->begin_immediate();
        if (!t) {
            form_.session().report(t.error(), "DELETE_DISH");
            return false;
        }
        // s carries the first failure along: if the dish cannot be removed, its food rows are not
        // touched and nothing is committed. Either both the dish and its foods go, or the rollback
        // keeps both.
        status s = d->remove(dishes_.table_name(), remembered);
        if (s) {
            auto rows = d->remove_where(form_.session().table_of(tables::numora_dishes_foods),
                                        {{"IDENT", compare::equal, value::of_text(ident)}});
            if (!rows) s = rows.error();
        }
        if (s) s = t->commit();
        if (!s) {
            t->rollback();
            form_.session().report(s.error(), "DELETE_DISH");
            return false;
        }
    }
    dishes_.refresh();
    // refresh keeps the row that took the dish's place current; its foods
    // follow.
    current_changed(dishes_.current_row());
    request_focus(dishes_focus::dish_grid);
    return true;
}

void e_numora_dishes::find_dish() {
    if (window_) window_->show_dish_query(Dishes_view, *this);
}

void e_numora_dishes::set_found(std::string_view alias) {
    if (!form_.session().is_open(alias)) return;
    const auto chosen = current_record(form_.session(), alias);
    if (!chosen) return;
    const std::string ident = text_of(*chosen, "IDENT");
    // The dish is looked up by IDENT and not by rowid, because the alias the choice comes from may
    // be a view with rows of its own.
    auto find = [&]() -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < dishes_.row_count(); ++i)
            if (text_of(dishes_.row_at(i), "IDENT") == ident) return i;
        return std::nullopt;
    };
    auto at = find();
    if (!at) {
        // A dish added since the grid was read (by another copy of the program).
        dishes_.refresh();
        at = find();
    }
    // Making the row current is enough: the grid's event brings in the foods through
    // current_changed.
    if (at) dishes_.set_current_row(*at);
    request_focus(dishes_focus::dish_grid);
}

// --- the food grid ------------------------------------------------------------------

void e_numora_dishes::read_foods(std::optional<std::int64_t> keep) {
    // Without a rowid asked for, the food that is current now stays current, even if its row
    // number changes. This holds only while foods_ still belongs to the current dish; for another
    // dish the list starts from its first food.
    if (!keep && current_food_ && *current_food_ < foods_.size() &&
        current_dish_ident() == shown_dish_)
        keep = foods_[*current_food_].rowid;
    // Observers hear of the reset before foods_ is emptied, so they can drop row numbers that are
    // about to lose their meaning; foods_reset follows only when the list and the current food
    // agree again.
    observers_.notify([](dishes_observer& o) { o.foods_about_to_reset(); });
    foods_.clear();
    current_food_.reset();
    shown_dish_ = current_dish_ident();
    database* d = db_of(tables::numora_dishes_foods);
    database* foods_db = db_of(tables::numora_foods);
    if (!shown_dish_.empty() && d && foods_db) {
        // In the order of the tag IDENT: the dish, then the order of entry.
        query q(form_.session().table_of(tables::numora_dishes_foods));
        q.with_rowid().where_equal("IDENT", value::of_text(shown_dish_)).order_by("IDENT");
        q.order_by_rowid();
        auto rows = d->fetch(q);
        if (!rows) form_.session().report(rows.error(), "DISH_FOODS");
        const std::string foods_table = form_.session().table_of(tables::numora_foods);
        for (const row& r : rows ? *rows : std::vector<row>{}) {
            dish_food f;
            f.rowid = r.rowid();
            f.ITEM_IDENT = text_of(r, "ITEM_IDENT");
            f.FOOD = text_of(r, "FOOD");
            f.WEIGHT = r.number("WEIGHT");
            auto food =
                foods_db->first(query(foods_table).where_equal("IDENT", value::of_text(f.FOOD)));
            // A dish food whose food is not found still gets its row, so it can be seen and
            // deleted; its name, energy and code stay as dish_food starts them.
            if (food && *food) {
                f.NAME = text_of(**food, "NAME");
                f.ENERGY = (*food)->number("ENERGY");
                f.CODE = text_of(**food, "CODE");
            }
            foods_.push_back(std::move(f));
        }
    }
    // When the wanted rowid is no longer in the list, no row matches and the first food becomes
    // current; an empty list leaves none.
    for (std::size_t i = 0; keep && i < foods_.size(); ++i)
        if (foods_[i].rowid == *keep) current_food_ = i;
    if (!current_food_ && !foods_.empty()) current_food_ = 0;
    entered_weight_.reset();
    // The alias is moved along with the list, so that anything reading the table's current record
    // finds the food the grid shows.
    if (auto* t = form_.session().find_alias(tables::numora_dishes_foods))
        t->current = current_food_ ? std::optional<std::int64_t>(foods_[*current_food_].rowid)
                                   : std::nullopt;
    observers_.notify([](dishes_observer& o) { o.foods_reset(); });
    observers_.notify([this](dishes_observer& o) { o.current_food_changed(current_food_); });
}

void e_numora_dishes::set_current_food(std::optional<std::size_t> row) {
    // A row past the end counts as no row.
    if (row && *row >= foods_.size()) row.reset();
    if (row == current_food_) return;
    current_food_ = row;
    // The remembered weight belonged to the row being left; kept, it would be compared with
    // another food's weight in set_weight.
    entered_weight_.reset();
    if (auto* t = form_.session().find_alias(tables::numora_dishes_foods))
        t->current = row ? std::optional<std::int64_t>(foods_[*row].rowid) : std::nullopt;
    observers_.notify([row](dishes_observer& o) { o.current_food_changed(row); });
}

void e_numora_dishes::set_weight_editable(bool on) {
    if (weight_editable_ == on) return;
    weight_editable_ = on;
    observers_.notify([on](dishes_observer& o) { o.weight_editing_changed(on); });
}

void e_numora_dishes::add_food() {
    if (!dishes_.positioned() || !window_) return;
    // While this flag is up, food_set_found only notes the choice. Adding at once would reread the
    // foods and could open the weight calculator while the foods list is still showing.
    choosing_food_ = true;
    chosen_food_.reset();
    window_->show_foods(Food_sel);
    choosing_food_ = false;
    // Taking the choice out of the member leaves none behind for a later call; closing the list
    // without a choice gives nothing here, and then only the reread is done.
    const std::optional<std::string> chosen = std::exchange(chosen_food_, std::nullopt);
    // The foods list may have changed a food's name or energy.
    read_foods();
    calc_energy();
    if (chosen) add_chosen_food(*chosen);
}

void e_numora_dishes::food_set_found(std::string_view alias) {
    const auto food = current_record(form_.session(), alias);
    if (!food) return;
    const std::string food_ident = text_of(*food, "IDENT");
    if (food_ident.empty()) return;
    if (choosing_food_)
        chosen_food_ = food_ident;
    else
        add_chosen_food(food_ident);
}

void e_numora_dishes::add_chosen_food(const std::string& food_ident) {
    const std::string dish = current_dish_ident();
    if (dish.empty()) return;
    // Read afresh so that the search for the food sees the rows the table holds now. A food
    // already in the dish is not added twice: its row becomes current and its weight can be
    // changed.
    read_foods();
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < foods_.size() && !at; ++i)
        if (foods_[i].FOOD == food_ident) at = i;
    if (at) {
        set_current_food(*at);
    } else {
        database* d = db_of(tables::numora_dishes_foods);
        if (!d) return;
        auto added = d->insert(form_.session().table_of(tables::numora_dishes_foods),
                               {{"IDENT", value::of_text(dish)},
                                {"ITEM_IDENT", value::of_text(new_identifier())},
                                {"FOOD", value::of_text(food_ident)},
                                {"WEIGHT", value::of_number(0)}});
        if (!added) {
            form_.session().report(added.error(), "ADD_FOOD");
            return;
        }
        // Passing the new rowid makes the added row current, which calc_weight below relies on.
        read_foods(*added);
    }
    calc_energy();
    // Silent, because a food without measures is no error here: the weight column opens for typing
    // in any case, also after a calculator that gave no weight.
    calc_weight(true);
    set_weight_editable(true);
    request_focus(dishes_focus::weight_column);
}

bool e_numora_dishes::edit_food() {
    if (!current_food_) return false;
    set_weight_editable(true);
    request_focus(dishes_focus::weight_column);
    return true;
}

void e_numora_dishes::weight_entered(std::size_t row) {
    // Notes the weight as the cell is entered, so that set_weight can tell whether the typing
    // changed it.
    if (row < foods_.size()) entered_weight_ = foods_[row].WEIGHT;
}

// Takes a typed weight only while the column is being edited. NaN and infinity are refused by
// isfinite, which the test for negative numbers alone would not do for NaN; zero is allowed.
bool e_numora_dishes::set_weight(std::size_t row, double weight) {
    if (!weight_editable_ || row >= foods_.size() || !std::isfinite(weight) || weight < 0)
        return false;
    database* d = db_of(tables::numora_dishes_foods);
    if (!d) return false;
    const std::string table = form_.session().table_of(tables::numora_dishes_foods);
    if (auto s = d->update(table, foods_[row].rowid, {{"WEIGHT", value::of_number(weight)}}); !s) {
        form_.session().report(s.error(), "REPLACE");
        return false;
    }
    // The weight as the field keeps it.
    if (auto r = d->record_at(table, foods_[row].rowid); r && *r)
        foods_[row].WEIGHT = (*r)->number("WEIGHT");
    observers_.notify([row](dishes_observer& o) { o.food_changed(row); });
    // NaN differs from every number, so without a remembered weight the energy is always summed
    // again. With 150 remembered, typing 150 skips the sum, while 200 differs and brings it up to
    // date.
    const double before = entered_weight_.value_or(std::nan(""));
    entered_weight_ = foods_[row].WEIGHT;
    if (before != foods_[row].WEIGHT) calc_energy();
    return true;
}

void e_numora_dishes::food_grid_left() {
    set_weight_editable(false);
}

bool e_numora_dishes::delete_food() {
    if (!current_food_) return false;
    if (form_.session().messages().ask_yes_no_cancel(delete_food_question, confirm_title) !=
        answer::yes)
        return false;
    // Looked at again because the current food may have changed while the question was open.
    if (!current_food_) return false;
    const std::size_t at = *current_food_;
    database* d = db_of(tables::numora_dishes_foods);
    if (!d) return false;
    if (auto s = d->remove(form_.session().table_of(tables::numora_dishes_foods), foods_[at].rowid);
        !s) {
        form_.session().report(s.error(), "DELETE");
        return false;
    }
    // The row that takes its place becomes current.
    std::optional<std::int64_t> next;
    // With three foods, deleting the second makes the third current, deleting the third makes the
    // second current; deleting an only food leaves next empty.
    if (at + 1 < foods_.size())
        next = foods_[at + 1].rowid;
    else if (at > 0)
        next = foods_[at - 1].rowid;
    // Cleared so that, when next is empty, read_foods does not take the deleted row for the one to
    // keep.
    current_food_.reset();
    read_foods(next);
    calc_energy();
    request_focus(dishes_focus::weight_column);
    return true;
}

// --- computations -------------------------------------------------------------------

void e_numora_dishes::calc_energy() {
    // ENERGY counts per 100 of WEIGHT: 150 of a food with 250 gives 375, and 30 of one with 400
    // gives 120, together 495. A dish without foods gives 0.
    double sum = 0;
    for (const dish_food& f : foods_) sum += f.WEIGHT / 100 * f.ENERGY;
    energy_ = sum;
    char text[64];
    // Only the text is rounded, energy_ keeps the full sum: 1234.5678 is shown from 1234.568. The
    // comparison with 0 also replaces a negative zero, which would print with a minus sign.
    const double shown = std::round(sum * 1000) / 1000;
    std::snprintf(text, sizeof text, "%.3f", shown == 0 ? 0.0 : shown);
    energy_text_ = E_TruncZero(text);
    if (!current_food_ && !foods_.empty()) set_current_food(0);
    observers_.notify([this](dishes_observer& o) { o.energy_changed(energy_text_); });
}

bool e_numora_dishes::calc_weight(bool silent) {
    if (!current_food_ || *current_food_ >= foods_.size()) return false;
    // A copy, because foods_ may be read again while the calculator is open, and a reference into
    // it would then dangle.
    const dish_food food = foods_[*current_food_];
    es_data_session& session = form_.session();
    if (!session.is_open(tables::numora_foods_weight) && !form_.Use(tables::numora_foods_weight))
        return false;
    database* measures_db = db_of(tables::numora_foods_weight);
    if (!measures_db) return false;
    const std::string measures_table = session.table_of(tables::numora_foods_weight);
    auto info = measures_db->table(measures_table);
    if (!info) {
        session.report(info.error(), "CALC_WEIGHT");
        return false;
    }
    const field_def* units_field = info->field("UNITS");
    const field_def* weight_field = info->field("WEIGHT");
    if (!units_field || !weight_field) return false;
    // The temporary table takes its two field definitions from the measures table, so units and
    // weights keep the same widths and types. From here on the alias is closed before every
    // return.
    if (auto s = session.open_temp(food_units_alias, {*units_field, *weight_field}); !s) {
        session.report(s.error(), "CALC_WEIGHT");
        return false;
    }
    weight_calc_request request;
    request.food_name = food.NAME;
    request.weight = food.WEIGHT;
    {
        // In the order of the tag FOOD: the food, then the order of entry.
        auto measures = measures_db->fetch(query(measures_table)
                                               .where_equal("FOOD", value::of_text(food.FOOD))
                                               .order_by("FOOD")
                                               .order_by_rowid());
        database* units_db = db_of(food_units_alias);
        const std::string units_table = session.table_of(food_units_alias);
        if (!measures || !units_db) {
            if (!measures) session.report(measures.error(), "CALC_WEIGHT");
            session.close(food_units_alias);
            return false;
        }
        for (const row& m : *measures) {
            if (auto s = units_db->insert(units_table,
                                          {{"UNITS", m.get("UNITS")}, {"WEIGHT", m.get("WEIGHT")}});
                !s) {
                session.report(s.error(), "CALC_WEIGHT");
                session.close(food_units_alias);
                return false;
            }
        }
        auto units = units_db->fetch(query(units_table).order_by_rowid());
        for (const row& u : units ? *units : std::vector<row>{})
            request.units.push_back({text_of(u, "UNITS"), u.number("WEIGHT")});
    }
    // Without measures there is nothing to calculate with. The warning is for a user who asked for
    // the calculation; add_chosen_food passes silent and goes on to typing.
    if (request.units.empty()) {
        session.close(food_units_alias);
        if (!silent) session.messages().warning(no_units_message, no_units_title);
        return false;
    }
    const weight_calc_result result =
        window_ ? window_->show_weight_calculator(request) : weight_calc_result{};
    session.close(food_units_alias);
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // results; the old weight then stays.
    if (!(result.weight > 0)) return false;
    // The row is searched by rowid, since the food may have moved in the list or left it during
    // the calculation; if it is gone, nothing is written.
    const auto row = [&]() -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < foods_.size(); ++i)
            if (foods_[i].rowid == food.rowid) return i;
        return std::nullopt;
    }();
    if (!row) return false;
    database* d = db_of(tables::numora_dishes_foods);
    if (!d) return false;
    const std::string table = session.table_of(tables::numora_dishes_foods);
    if (auto s = d->update(table, food.rowid, {{"WEIGHT", value::of_number(result.weight)}}); !s) {
        session.report(s.error(), "REPLACE");
        return false;
    }
    // Read back from the table, so the list and the energy use the weight as the field stored it
    // and not the calculator's raw result.
    if (auto r = d->record_at(table, food.rowid); r && *r)
        foods_[*row].WEIGHT = (*r)->number("WEIGHT");
    // No weight was typed, so a remembered one is out of date; without it the next set_weight sums
    // the energy in any case.
    entered_weight_.reset();
    observers_.notify([&](dishes_observer& o) { o.food_changed(*row); });
    calc_energy();
    return true;
}

// --- the recipe ---------------------------------------------------------------------

std::vector<std::string> e_numora_dishes::recipe_pieces(std::string_view text, int width) {
    // Cuts UTF-8 text into pieces of width characters, not bytes: "abcde" with a width of 2 gives
    // "ab", "cd" and "e". Continuation bytes, 10xxxxxx, are added to the current piece without
    // being counted, so a character of several bytes is never split between two records. Empty
    // text gives no pieces.
    std::vector<std::string> pieces;
    if (width <= 0) return pieces;
    std::string piece;
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A character begins at every byte that continues none.
        if ((byte & 0xC0) != 0x80) {
            if (characters == width) {
                pieces.push_back(std::move(piece));
                // A string that was moved from has unspecified contents, so it is emptied before
                // the next piece is gathered.
                piece.clear();
                characters = 0;
            }
            ++characters;
        }
        piece += text[i];
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

int e_numora_dishes::recipe_width() {
    // The width of the TEXT field sets the length of a piece both in writing and in reading. 0
    // stands for a width that cannot be had, and both callers give up on it.
    database* d = db_of(tables::numora_recipes);
    if (!d) return 0;
    auto info = d->table(form_.session().table_of(tables::numora_recipes));
    if (!info) {
        form_.session().report(info.error(), "RECIPE");
        return 0;
    }
    const field_def* f = info->field("TEXT");
    return f ? f->width : 0;
}

std::string e_numora_dishes::recipe_of(std::string_view dish_ident) {
    if (!form_.session().is_open(tables::numora_recipes) && !form_.Use(tables::numora_recipes))
        return {};
    database* d = db_of(tables::numora_recipes);
    const int width = recipe_width();
    if (!d || width <= 0) return {};
    auto pieces = d->fetch(query(form_.session().table_of(tables::numora_recipes))
                               .where_equal("IDENT", value::of_text(std::string(dish_ident)))
                               .order_by_rowid());
    if (!pieces) {
        form_.session().report(pieces.error(), "RECIPE");
        return {};
    }
    // The table keeps no trailing blanks: every piece but the last filled
    // the whole width, blanks included.
    std::string text;
    // With a width of 5, "ab   cd" is stored as "ab" and "cd"; padding the first back to 5
    // restores the three blanks, where plain joining would give "abcd". The last piece is not
    // padded, as nothing follows it.
    for (std::size_t i = 0; i < pieces->size(); ++i) {
        const std::string piece = (*pieces)[i].text("TEXT");
        text += i + 1 < pieces->size() ? pad_to_width(piece, width) : piece;
    }
    return trimmed(text);
}

bool e_numora_dishes::write_recipe(std::string_view dish_ident, std::string_view text) {
    es_data_session& session = form_.session();
    if (!session.is_open(tables::numora_recipes) && !form_.Use(tables::numora_recipes))
        return false;
    database* d = db_of(tables::numora_recipes);
    const int width = recipe_width();
    if (!d || width <= 0) return false;
    const std::string table = session.table_of(tables::numora_recipes);
    const std::string ident(dish_ident);
    // Blanks at either end are never read back.
    const std::vector<std::string> pieces = recipe_pieces(trim_blanks(text), width);
    // The old rows are read inside the transaction as well, so that no other writer can change
    // them between the reading and the updates.
    auto t = d->begin_immediate();
    if (!t) {
        session.report(t.error(), "RECIPE");
        return false;
    }
    // Rolls back before reporting, so that the write lock is not held while a message is shown.
    // The recipe is then as it was before.
    auto fail = [&](const store_error& e) {
        t->rollback();
        session.report(e, "RECIPE");
        return false;
    };
    auto existing = d->fetch(
        query(table).with_rowid().where_equal("IDENT", value::of_text(ident)).order_by_rowid());
    if (!existing) return fail(existing.error());
    std::size_t i = 0;
    // Existing rows are reused in rowid order, the order in which recipe_of joins them. With 3
    // rows and 4 pieces, three are updated and one is inserted; with 3 rows and 2 pieces, the loop
    // after this one removes the third. An empty text has no pieces, so every row goes.
    for (; i < pieces.size(); ++i) {
        if (i < existing->size()) {
            if (auto s =
                    d->update(table, (*existing)[i].rowid(), {{"TEXT", value::of_text(pieces[i])}});
                !s)
                return fail(s.error());
        } else if (auto s = d->insert(table, {{"IDENT", value::of_text(ident)},
                                              {"ITEM_IDENT", value::of_text(new_identifier())},
                                              {"TEXT", value::of_text(pieces[i])}});
                   !s) {
            return fail(s.error());
        }
    }
    for (; i < existing->size(); ++i)
        if (auto s = d->remove(table, (*existing)[i].rowid()); !s) return fail(s.error());
    if (auto s = t->commit(); !s) return fail(s.error());
    return true;
}

bool e_numora_dishes::show_recipe() {
    const auto dish = current_dish();
    if (!dish || !window_) return false;
    // Taken before the editor opens, so the text is written to the dish it was opened for,
    // whatever is current afterwards.
    const std::string ident = text_of(*dish, "IDENT");
    const std::string name = text_of(*dish, "NAME");
    if (!form_.session().is_open(tables::numora_recipes) && !form_.Use(tables::numora_recipes))
        return false;
    const std::string text = recipe_of(ident);
    const auto saved = window_->edit_recipe(name, text);
    // No value means the editor was left without saving. An empty text is a value and goes on to
    // write_recipe, which removes the recipe.
    if (!saved) return false;
    return write_recipe(ident, *saved);
}

// --- leaving ------------------------------------------------------------------------

bool e_numora_dishes::ok() {
    if (!dishes_.positioned()) return false;
    // Only the alias is handed over, so the receiver reads the dish from its current record; the
    // grid must not move before this call.
    if (PForm) PForm->Dish_Selected(dishes_.RecordSource);
    return true;
}

void e_numora_dishes::empty() {
    // Needs no current dish, unlike ok.
    if (PForm) PForm->Empty_Dish();
}

}  // namespace numora

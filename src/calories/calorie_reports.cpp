// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/calorie_reports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_form_data.h"
#include "calories/calculation_tables.h"
#include "documents/calc_document_store.h"
#include "documents/calc_report.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/prompter.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// Reads the stored calorie calculations of an interval and turns them into a printable report.
// print_calorie_report opens the tables and calls make_calorie_report, which reads flat rows, sums
// them by day and meal, builds named records and renders them through a layout file. Grouping
// relies on row order: calorie_report_rows sorts by date and keeps a calculation's rows together,
// and later steps detect a new day or calculation by comparing neighbours. Calories are summed
// from dish total lines, while nutrients are worked out from food weights. The tables are closed
// before the finished document is previewed or written as a PDF.
constexpr std::string_view procedure = "Calorie_Reports";

// The meals of the calories panel's box, in its order; "Other" comes last
// with the groups the box does not know before it.
constexpr std::array<std::string_view, 6> box_meals = {"Breakfast", "Dinner",  "Supper",
                                                       "Lunch 1",   "Lunch 2", "Lunch 3"};

// Ranks are 0 to 5 for the box meals, 6 for a group the box does not know and 7 for no_group_name.
int meal_rank(std::string_view meal) {
    for (std::size_t i = 0; i < box_meals.size(); ++i)
        if (box_meals[i] == meal) return static_cast<int>(i);
    return meal == no_group_name ? static_cast<int>(box_meals.size()) + 1
                                 : static_cast<int>(box_meals.size());
}

bool meal_before(std::string_view a, std::string_view b) {
    const int ra = meal_rank(a);
    const int rb = meal_rank(b);
    // Equal ranks with different names occur just among the unknown groups, which are therefore
    // sorted by name. Comparing the rank first keeps this a strict ordering, as the sorts below
    // require.
    return ra != rb ? ra < rb : a < b;
}

bool is_dish_total(std::string_view variable) {
    // DISHTOTALS is kept out because it stands for the whole calculation; adding it to the single
    // dish totals would count the calories twice.
    return variable.starts_with("DISHTOTAL") && variable != "DISHTOTALS";
}

bool is_food(std::string_view variable) {
    // The underscore tells a food from a total: "DISHTOTAL" does not begin with "DISH_".
    return variable.starts_with("DISH_");
}

// Figures as the reports print them: rounded, without trailing zeros.
std::string figure(double v, int decimals = 1) {
    // With one decimal, 12.34 becomes 123.4, is rounded to 123 and printed as "12.3"; 99.96
    // becomes "100.0" and then "100".
    const double scale = std::pow(10.0, decimals);
    double r = std::round(v * scale) / scale;
    // A value such as -0.04 rounds to negative zero, which compares equal to 0 and is replaced by
    // plain zero.
    if (r == 0) r = 0;  // no "-0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, r);
    std::string s = buffer;
    // Zeros are stripped only behind a decimal point; without this test "100" printed with no
    // decimals would shrink to "1". The loop stops at the point at the latest, and the point
    // itself is removed next.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

std::string date_text(const civil_date& d) {
    return display_date_text(d);
}

// The weight of the dish of each line: for a food line, VALUE3 of the dish
// total that closes its dish; 100 (a dish's weight when it is added) when
// the dish has none. Other lines get 0.
std::vector<double> dish_weights(const std::vector<calorie_report_row>& rows) {
    std::vector<double> weights(rows.size(), 0);
    // Indexes of the food lines whose dish total has not been reached yet. The total follows its
    // foods, so their weight is filled in backwards: two foods followed by a total with VALUE3 250
    // both get 250.
    std::vector<std::size_t> open;
    auto close = [&](double weight) {
        for (std::size_t i : open) weights[i] = weight;
        open.clear();
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const calorie_report_row& r = rows[i];
        // A new calculation ends the open dish, so that foods without a total cannot take the
        // weight of a dish in the next calculation.
        if (i > 0 && r.IDENT != rows[i - 1].IDENT) close(100);
        if (is_dish_total(r.VARIABLE)) {
            close(r.VALUE3);
        } else if (r.VARIABLE.empty()) {
            // A line without a variable is a dish header, so foods still open belong to an earlier
            // dish that had no total.
            close(100);
        } else if (is_food(r.VARIABLE)) {
            open.push_back(i);
        }
    }
    // Foods at the very end have no later row that could close them.
    close(100);
    return weights;
}

std::string meal_of(const calorie_report_row& r) {
    return meal_label(r.GROUP_NAME);
}

const std::set<std::string>& common_names() {
    // The same names are the keys of the variables in make_calorie_report; a name added to one
    // belongs in the other. They may be used in every layout.
    static const std::set<std::string> names = {
        "TITLE", "FIRST", "LAST", "TOTAL_CALORIES", "DAYS", "DAILY_MEAN", "EMPTY_TEXT"};
    return names;
}

// What one kind of layout may contain: the base name of its file and the field and section names
// accepted when it is loaded. The kinds and fields written by the matching records function must
// appear here, or a layout has no way to name them.
struct layout_kind {
    std::string_view file;
    std::set<std::string> fields;
    std::set<std::string> sections;
};

const layout_kind& detailed_layout() {
    // Built once on first use and shared afterwards, so callers may keep the reference.
    static const layout_kind k{"numora_calories_detailed",
                               {"DATE", "MEAL", "NAME", "DISH", "FOOD", "ENERGY", "WEIGHT", "GRAMS",
                                "CALORIES", "VARIABLE", "COMMENTS", "RESULT", "DAY_CALORIES"},
                               {"header", "day", "meal", "calculation", "dish", "food", "line",
                                "dish_total", "day_total", "empty", "footer"}};
    return k;
}

const layout_kind& daily_layout() {
    static const layout_kind k{"numora_calories_daily",
                               {"DATE", "MEAL", "CALORIES", "CALCULATIONS"},
                               {"header", "meal", "day_total", "empty", "footer"}};
    return k;
}

const layout_kind& summary_layout() {
    static const layout_kind k{"numora_calories_summary",
                               {"MEAL", "CALORIES", "CALCULATIONS", "SHARE", "MEAN"},
                               {"header", "meal", "empty", "footer"}};
    return k;
}

const layout_kind& nutrients_layout() {
    static const layout_kind k{"numora_calories_nutrients",
                               {"DATE", "NUTRIENT", "AMOUNT"},
                               {"header", "day", "nutrient", "totals", "total", "empty", "footer"}};
    return k;
}

// The layout's text with the records; the error names the file and line.
calorie_report_document render(const std::filesystem::path& program_folder, const layout_kind& kind,
                               const std::vector<report_record>& records,
                               const std::map<std::string, std::string, std::less<>>& variables) {
    // Works on a copy because the kind is shared between reports; the common names are added for
    // this load only.
    std::set<std::string> names = kind.fields;
    names.insert(common_names().begin(), common_names().end());
    const layout_result loaded =
        load_report_layout(calorie_layout_file(program_folder, kind.file), names, kind.sections);
    // A layout that cannot be used gives an empty report with the error text, which
    // print_calorie_report shows to the user.
    if (!loaded.layout) return {{}, loaded.error};
    // Title and picture are left empty here; make_calorie_report fills them in once it sees no
    // error.
    return {{"", render_report(*loaded.layout, records, variables), nullptr}, {}};
}

std::optional<int32_t> day_number(const value& v) {
    // Dates are stored as Julian day numbers. A value of another type gives nothing, and the row
    // then keeps its default date.
    if (v.is_date()) return v.date;
    return std::nullopt;
}

}  // namespace

// --- intervals -----------------------------------------------------------------------------

std::optional<date_interval> interval_of(calorie_interval choice, civil_date today) {
    const civil_date month_first{today.year, today.month, 1};
    switch (choice) {
        case calorie_interval::today:
            return date_interval{today, today};
        case calorie_interval::yesterday: {
            // Going through the Julian day carries over month and year ends: the day before 1
            // January 2024 is 31 December 2023.
            const civil_date d = from_julian_day(julian_day(today) - 1);
            return date_interval{d, d};
        }
        case calorie_interval::this_month:
            // Runs to the last day of the month, so days still to come are included, unlike
            // opening_interval, which ends today.
            return date_interval{month_first,
                                 {today.year, today.month, days_in_month(today.year, today.month)}};
        case calorie_interval::last_month: {
            // The day before the first of this month is the last day of the previous one. For 15
            // January 2024 that is 31 December 2023, and the interval starts on 1 December 2023.
            const civil_date last = from_julian_day(julian_day(month_first) - 1);
            return date_interval{{last.year, last.month, 1}, last};
        }
        case calorie_interval::this_year:
            return date_interval{{today.year, 1, 1}, {today.year, 12, 31}};
        case calorie_interval::last_year:
            return date_interval{{today.year - 1, 1, 1}, {today.year - 1, 12, 31}};
        case calorie_interval::dates:
            // Dates typed by the user cannot be derived from today, so the caller gets nothing and
            // has to supply them.
            break;
    }
    return std::nullopt;
}

date_interval opening_interval(civil_date today) {
    return {{today.year, today.month, 1}, today};
}

// --- rows ------------------------------------------------------------------------------------

std::optional<std::vector<calorie_report_row>> calorie_report_rows(es_form_data& form,
                                                                   civil_date first,
                                                                   civil_date last) {
    es_data_session& session = form.session();
    const std::optional<calculation_tables> t = calculation_tables_of(form);
    if (!t) return std::nullopt;
    database* db = t->db;
    const std::string& headers = t->headers;
    const std::string& items = t->items;
    const std::string& groups = t->groups;
    // The group's name by a subquery: a groups table holding an identifier
    // twice must not print a calculation twice.
    const std::string sql =
        "SELECT h.IDENT, h.DATE, h.NAME, h.\"GROUP\", "
        "COALESCE(NULLIF(TRIM((SELECT g.NAME FROM " +
        groups +
        " g WHERE g.IDENT = h.\"GROUP\" ORDER BY g.rowid LIMIT 1)), ''), ?) AS GROUP_NAME, "
        "i.COMMENTS, i.VALUE1, i.VALUE2, i.VALUE3, i.RESULT, i.VARIABLE FROM " +
        headers + " h JOIN " + items +
        " i ON i.IDENT = h.IDENT "
        "WHERE h.THEME = ? AND h.DATE >= ? AND h.DATE <= ? "
        "ORDER BY h.DATE, h.NAME, GROUP_NAME, h.IDENT, i.rowid";
    auto st = db->prepare(sql);
    if (!st) {
        session.report(st.error(), procedure);
        return std::nullopt;
    }
    statement& s = st.value();
    // The order follows the question marks in the text: the group name's stands in the SELECT list
    // and so comes before the theme and the two dates. Both dates are inclusive.
    const value params[] = {value::of_text(std::string(no_group_name)),
                            value::of_text(std::string(calorie_theme_ident)),
                            value::of_date(julian_day(first)), value::of_date(julian_day(last))};
    for (int i = 0; i < 4; ++i)
        if (status b = s.bind(i + 1, params[i]); !b) {
            session.report(b.error(), procedure);
            return std::nullopt;
        }
    std::vector<calorie_report_row> rows;
    auto text_at = [&](int i) { return text_column(s, i); };
    auto number_at = [&](int i) { return number_column(s, i); };
    for (;;) {
        auto more = s.step();
        // A failure half-way returns nothing rather than the rows read so far, so a report cannot
        // show totals of a partial list.
        if (!more) {
            session.report(more.error(), procedure);
            return std::nullopt;
        }
        if (!more.value()) break;
        calorie_report_row r;
        // The column numbers follow the SELECT list; a column added there in the middle shifts all
        // the later ones.
        r.IDENT = text_at(0);
        if (auto d = day_number(s.column(1))) r.DATE = from_julian_day(*d);
        r.NAME = text_at(2);
        r.GROUP = text_at(3);
        r.GROUP_NAME = text_at(4);
        r.COMMENTS = text_at(5);
        r.VALUE1 = number_at(6);
        r.VALUE2 = number_at(7);
        r.VALUE3 = number_at(8);
        r.RESULT = number_at(9);
        r.VARIABLE = text_at(10);
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string meal_label(std::string_view group_name) {
    constexpr std::string_view suffix = " (calorie calculation)";
    std::string_view name = trim_blanks(group_name);
    // "Lunch 1 (calorie calculation)" becomes "Lunch 1", the form meal_rank knows. A name without
    // the suffix is kept, and the second trim removes further blanks that stood before the suffix.
    if (name.ends_with(suffix)) name.remove_suffix(suffix.size());
    return std::string(trim_blanks(name));
}

// --- figures ---------------------------------------------------------------------------------

std::vector<day_calories> daily_calories(const std::vector<calorie_report_row>& rows) {
    // Expects rows sorted by date, since a row is compared with the last day only. Rows out of
    // order would open the same date twice.
    std::vector<day_calories> days;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const calorie_report_row& r = rows[i];
        if (days.empty() || days.back().date != r.DATE) days.push_back({r.DATE, {}, 0});
        day_calories& day = days.back();
        const std::string meal = meal_of(r);
        auto it = std::find_if(day.meals.begin(), day.meals.end(),
                               [&](const meal_calories& m) { return m.meal == meal; });
        if (it == day.meals.end()) {
            day.meals.push_back({meal, 0, 0});
            // push_back may move the vector's storage, so the iterator is taken anew.
            it = day.meals.end() - 1;
        }
        // The first row of a calculation counts it; its other rows follow directly and have the
        // same IDENT. A calculation without dish totals is thus counted, with no calories.
        if (i == 0 || rows[i - 1].IDENT != r.IDENT) ++it->calculations;
        if (is_dish_total(r.VARIABLE)) {
            it->calories += r.RESULT;
            day.total += r.RESULT;
        }
    }
    // Until here the meals stand in the order in which the rows brought them, which follows the
    // calculations' names.
    for (day_calories& d : days)
        std::stable_sort(d.meals.begin(), d.meals.end(),
                         [](const meal_calories& a, const meal_calories& b) {
                             return meal_before(a.meal, b.meal);
                         });
    return days;
}

calorie_summary summarize(const std::vector<day_calories>& days) {
    calorie_summary s;
    for (const day_calories& d : days) {
        s.calories += d.total;
        // Counts days that have a calculation, not the days of the interval: 6000 calories on 3
        // such days of a month give a mean of 2000.
        ++s.days_with_meals;
        for (const meal_calories& m : d.meals) {
            auto it = std::find_if(s.meals.begin(), s.meals.end(),
                                   [&](const meal_calories& x) { return x.meal == m.meal; });
            if (it == s.meals.end()) {
                s.meals.push_back({m.meal, 0, 0});
                it = s.meals.end() - 1;
            }
            it->calories += m.calories;
            it->calculations += m.calculations;
        }
    }
    // An empty interval has no days to divide by, so its mean is 0.
    s.daily_mean = s.days_with_meals > 0 ? s.calories / s.days_with_meals : 0;
    std::stable_sort(
        s.meals.begin(), s.meals.end(),
        [](const meal_calories& a, const meal_calories& b) { return meal_before(a.meal, b.meal); });
    return s;
}

daily_chart_data daily_chart(const std::vector<day_calories>& days, std::string title) {
    daily_chart_data chart;
    chart.title = std::move(title);
    // The meals of the whole interval give every day the same columns in the same order.
    const calorie_summary s = summarize(days);
    for (const meal_calories& m : s.meals) chart.meals.push_back(m.meal);
    for (const day_calories& d : days) {
        // A day starts with 0 for each meal, so a meal that was not eaten still has its place.
        daily_chart_data::day day{d.date, std::vector<double>(chart.meals.size(), 0), d.total};
        for (const meal_calories& m : d.meals) {
            // The search succeeds for each meal, because the summary was built from these same
            // days; the index is therefore used without a test.
            const auto at = std::find(chart.meals.begin(), chart.meals.end(), m.meal);
            day.calories[static_cast<std::size_t>(at - chart.meals.begin())] = m.calories;
        }
        chart.days.push_back(std::move(day));
    }
    chart.daily_mean = s.daily_mean;
    return chart;
}

std::map<int32_t, std::map<std::string, double>> food_grams_by_day(
    const std::vector<calorie_report_row>& rows) {
    std::map<int32_t, std::map<std::string, double>> grams;
    // Worked out over the full list, because a food's dish weight stands in a later row.
    const std::vector<double> weights = dish_weights(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const calorie_report_row& r = rows[i];
        // A food variable is "DISH_" followed by ten characters of identifier, 15 in all; a
        // shorter one does not hold a whole identifier and is passed over.
        if (!is_food(r.VARIABLE) || r.VARIABLE.size() < 15) continue;
        // "DISH_FOOD000012_1" gives "FOOD000012"; the number behind it, which keeps several lines
        // of one food apart, is dropped, so their grams add up.
        const std::string food(trim_trailing(std::string_view(r.VARIABLE).substr(5, 10)));
        // VALUE2 is the food's share in 100 parts of the dish: 40 in a dish of 250 gives 100
        // grams. The Julian day as key keeps the days in date order.
        grams[julian_day(r.DATE)][food] += r.VALUE2 / 100.0 * weights[i];
    }
    return grams;
}

std::optional<nutrient_report> nutrients_eaten(es_form_data& form,
                                               const std::vector<calorie_report_row>& rows) {
    es_data_session& session = form.session();
    // Each table has its own database here, and they are read by separate statements, so they need
    // not lie in the same one.
    database* db = session.database_of(tables::numora_foods_nutrients);
    database* names_db = session.database_of(tables::numora_nutrients);
    if (!db || !names_db) return std::nullopt;

    std::map<std::string, std::string, std::less<>> names;
    {
        auto st = names_db->prepare("SELECT IDENT, NAME FROM " +
                                    quote_identifier(session.table_of(tables::numora_nutrients)) +
                                    " ORDER BY rowid");
        if (!st) {
            session.report(st.error(), procedure);
            return std::nullopt;
        }
        for (;;) {
            auto more = st->step();
            if (!more) {
                session.report(more.error(), procedure);
                return std::nullopt;
            }
            if (!more.value()) break;
            const value id = st->column(0);
            const value name = st->column(1);
            if (!id.is_text()) continue;
            const std::string key(trim_trailing(id.text));
            // The first record of an identifier names it.
            if (!names.contains(key))
                names[key] = name.is_text() ? std::string(trim_blanks(name.text)) : std::string();
        }
    }

    auto st = db->prepare("SELECT NUTRIENT, NUTR_VAL FROM " +
                          quote_identifier(session.table_of(tables::numora_foods_nutrients)) +
                          " WHERE FOOD = ? ORDER BY rowid");
    if (!st) {
        session.report(st.error(), procedure);
        return std::nullopt;
    }
    // Each food's nutrients are read once, however often it was eaten.
    std::map<std::string, std::vector<std::pair<std::string, double>>> per_food;
    // Returns the nutrients of one food, from the cache or by a query. Null means a failure that
    // has been reported; a food without nutrients gives an empty list, which is cached as well.
    // The pointers stay valid as the cache grows, since std::map does not move its elements.
    auto nutrients_of =
        [&](const std::string& food) -> const std::vector<std::pair<std::string, double>>* {
        if (auto it = per_food.find(food); it != per_food.end()) return &it->second;
        std::vector<std::pair<std::string, double>> found;
        (void)st->reset();
        // One prepared statement serves all foods, so it is reset above before the next identifier
        // is bound.
        if (status b = st->bind(1, value::of_text(food)); !b) {
            session.report(b.error(), procedure);
            return nullptr;
        }
        for (;;) {
            auto more = st->step();
            if (!more) {
                session.report(more.error(), procedure);
                return nullptr;
            }
            if (!more.value()) break;
            const value id = st->column(0);
            const value amount = st->column(1);
            if (!id.is_text()) continue;
            const std::string key(trim_trailing(id.text));
            auto name = names.find(key);
            // The name is used as the key for summing, so two identifiers with the same name are
            // added together. An unknown or nameless nutrient goes by its identifier.
            found.emplace_back(name != names.end() && !name->second.empty() ? name->second : key,
                               amount.is_number() ? amount.number : 0.0);
        }
        return &per_food.emplace(food, std::move(found)).first->second;
    };

    nutrient_report report;
    std::map<std::string, double> totals;
    for (const auto& [day, foods] : food_grams_by_day(rows)) {
        std::map<std::string, double> eaten;
        for (const auto& [food, grams] : foods) {
            const auto* nutrients = nutrients_of(food);
            if (!nutrients) return std::nullopt;
            // NUTR_VAL is an amount per 100 grams: 150 grams of a food with 12 give 18.
            for (const auto& [name, per_100g] : *nutrients) eaten[name] += grams * per_100g / 100.0;
        }
        // A day whose foods have no nutrients at all is left out of the report instead of printing
        // an empty heading.
        if (eaten.empty()) continue;
        day_nutrients d{from_julian_day(day), {}};
        for (const auto& [name, amount] : eaten) {
            d.nutrients.push_back({name, amount});
            totals[name] += amount;
        }
        report.days.push_back(std::move(d));
    }
    // The map hands the totals over sorted by name, as it does for the nutrients of each day.
    for (const auto& [name, amount] : totals) report.totals.push_back({name, amount});
    return report;
}

// --- records -----------------------------------------------------------------------------------

std::filesystem::path calorie_layout_file(const std::filesystem::path& program_folder,
                                          std::string_view name) {
    // The name "numora_calories_daily" gives data/reports/numora_calories_daily.layout under the
    // program folder.
    return program_folder / "data" / "reports" / (std::string(name) + ".layout");
}

std::vector<report_record> detailed_records(const std::vector<calorie_report_row>& rows) {
    std::vector<report_record> records;
    // The weights depend on the original row order, so they are worked out before the regrouping
    // and read by the original index i.
    const std::vector<double> weights = dish_weights(rows);

    // The rows of each day regrouped by meal, in the meals' order; the rows
    // of one meal keep their order (by name, then calculation).
    std::size_t day_start = 0;
    while (day_start < rows.size()) {
        std::size_t day_end = day_start;
        while (day_end < rows.size() && rows[day_end].DATE == rows[day_start].DATE) ++day_end;
        // Row indexes are sorted instead of the rows, which leaves rows untouched for the lookups
        // by i and j below.
        std::vector<std::size_t> order(day_end - day_start);
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = day_start + i;
        // The sort has to be stable: the rows of a calculation share one meal and so stay together
        // and in order, which the test for a new calculation needs.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return meal_before(meal_of(rows[a]), meal_of(rows[b]));
        });

        records.push_back({"day", {{"DATE", date_text(rows[day_start].DATE)}}});
        double day_calories = 0;
        std::string meal;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::size_t i = order[k];
            const calorie_report_row& r = rows[i];
            const std::string this_meal = meal_of(r);
            if (k == 0 || this_meal != meal) {
                meal = this_meal;
                records.push_back({"meal", {{"MEAL", meal}}});
            }
            // The neighbour is taken from the sorted order, as the row before i in rows may belong
            // to another meal.
            if (k == 0 || rows[order[k - 1]].IDENT != r.IDENT) {
                double calories = 0;
                // The total is printed before the calculation's lines, so it is summed ahead. Here
                // i is the calculation's first row, and its rows are adjacent in rows, so the loop
                // ends at the next IDENT.
                for (std::size_t j = i; j < rows.size() && rows[j].IDENT == r.IDENT; ++j)
                    if (is_dish_total(rows[j].VARIABLE)) calories += rows[j].RESULT;
                records.push_back(
                    {"calculation", {{"NAME", r.NAME}, {"CALORIES", figure(calories)}}});
            }
            if (r.VARIABLE.empty()) {
                // The header line of a dish carries its name in the comments.
                records.push_back({"dish", {{"DISH", r.COMMENTS}}});
            } else if (is_dish_total(r.VARIABLE)) {
                records.push_back(
                    {"dish_total", {{"WEIGHT", figure(r.VALUE3)}, {"CALORIES", figure(r.RESULT)}}});
                // Only dish totals enter the day's sum, the same rule as in daily_calories, so
                // both reports agree.
                day_calories += r.RESULT;
            } else if (r.VARIABLE == "DISHTOTALS") {
                // The calculation's line above carries its total.
            } else if (is_food(r.VARIABLE)) {
                // A share of 40 in a dish of 250 is 100 grams; with an energy of 52 per 100 grams
                // that makes 52 calories. These figures are for display and are not added to any
                // total.
                const double grams = r.VALUE2 * weights[i] / 100.0;
                records.push_back({"food",
                                   {{"FOOD", r.COMMENTS},
                                    {"ENERGY", figure(r.VALUE1)},
                                    {"WEIGHT", figure(r.VALUE2)},
                                    {"GRAMS", figure(grams)},
                                    {"CALORIES", figure(r.VALUE1 * grams / 100.0)}}});
            } else {
                // Any other named line is printed with its result, to two decimals instead of one.
                records.push_back({"line",
                                   {{"VARIABLE", r.VARIABLE},
                                    {"COMMENTS", r.COMMENTS},
                                    {"RESULT", figure(r.RESULT, 2)}}});
            }
        }
        records.push_back(
            {"day_total",
             {{"DATE", date_text(rows[day_start].DATE)}, {"DAY_CALORIES", figure(day_calories)}}});
        day_start = day_end;
    }
    return records;
}

std::vector<report_record> daily_records(const std::vector<day_calories>& days) {
    std::vector<report_record> records;
    for (const day_calories& d : days) {
        // The date is printed with the first meal of a day only; the later ones get an empty text.
        for (std::size_t m = 0; m < d.meals.size(); ++m)
            records.push_back({"meal",
                               {{"DATE", m == 0 ? date_text(d.date) : std::string()},
                                {"MEAL", d.meals[m].meal},
                                {"CALORIES", figure(d.meals[m].calories)},
                                {"CALCULATIONS", std::to_string(d.meals[m].calculations)}}});
        records.push_back(
            {"day_total", {{"DATE", date_text(d.date)}, {"CALORIES", figure(d.total)}}});
    }
    return records;
}

std::vector<report_record> summary_records(const calorie_summary& summary) {
    std::vector<report_record> records;
    for (const meal_calories& m : summary.meals) {
        // The share is a percentage: 500 of 2000 calories give 25. A total of 0 would divide by
        // zero, so the share is then 0.
        const double share = summary.calories != 0 ? m.calories * 100.0 / summary.calories : 0;
        // Divided by all days with meals, not by the days on which this meal was eaten: 900
        // calories at one supper in 3 days give 300. The means of the meals thus add up to the
        // daily mean.
        const double mean = summary.days_with_meals > 0 ? m.calories / summary.days_with_meals : 0;
        records.push_back({"meal",
                           {{"MEAL", m.meal},
                            {"CALORIES", figure(m.calories)},
                            {"CALCULATIONS", std::to_string(m.calculations)},
                            {"SHARE", figure(share)},
                            {"MEAN", figure(mean)}}});
    }
    return records;
}

std::vector<report_record> nutrient_records(const nutrient_report& report, bool by_day) {
    std::vector<report_record> records;
    if (by_day)
        for (const day_nutrients& d : report.days) {
            records.push_back({"day", {{"DATE", date_text(d.date)}}});
            for (const nutrient_amount& n : d.nutrients)
                records.push_back(
                    {"nutrient", {{"NUTRIENT", n.nutrient}, {"AMOUNT", figure(n.amount, 2)}}});
        }
    // The heading has no fields of its own and is written only when totals follow it.
    if (!report.totals.empty()) records.push_back({"totals", {}});
    for (const nutrient_amount& n : report.totals)
        records.push_back({"total", {{"NUTRIENT", n.nutrient}, {"AMOUNT", figure(n.amount, 2)}}});
    return records;
}

// --- the report ----------------------------------------------------------------------------------

calorie_report_document make_calorie_report(es_form_data& form, const calorie_report_choice& choice,
                                            const std::filesystem::path& program_folder) {
    // A failed read is marked by the false in the third member, apart from a layout error, which
    // has its own text.
    auto rows = calorie_report_rows(form, choice.first, choice.last);
    if (!rows) return {{}, {}, false};
    const std::vector<day_calories> days = daily_calories(*rows);
    const calorie_summary summary = summarize(days);

    std::string kind;
    // A chart takes precedence over type and detail, here as in the choice of the layout below.
    if (choice.chart)
        kind = "Calories per day";
    else if (choice.type == calorie_report_type::nutrients)
        kind = choice.detail == calorie_detail::summary ? "Nutrients eaten" : "Nutrients per day";
    else if (choice.detail == calorie_detail::detailed)
        kind = "Calories eaten";
    else if (choice.detail == calorie_detail::daily_summary)
        kind = "Calories per day";
    else
        kind = "Calories in summary";
    const std::string first = date_text(choice.first);
    const std::string last = date_text(choice.last);
    const std::string title = kind + " from " + first + " to " + last;

    std::map<std::string, std::string, std::less<>> variables = {
        {"TITLE", title},
        {"FIRST", first},
        {"LAST", last},
        {"TOTAL_CALORIES", figure(summary.calories)},
        {"DAYS", std::to_string(summary.days_with_meals)},
        {"DAILY_MEAN", figure(summary.daily_mean)},
        {"EMPTY_TEXT", "No calorie calculations are saved from " + first + " to " + last + "."}};

    calorie_report_document doc;
    // print_calorie_report opens the nutrient tables under this same condition; if the two differ,
    // nutrients_eaten can find its tables closed.
    if (choice.type == calorie_report_type::nutrients && !choice.chart) {
        auto nutrients = nutrients_eaten(form, *rows);
        if (!nutrients) return {{}, {}, false};
        // Without rows the general text about missing calculations stays. This one is for foods
        // that were eaten but for which no nutrients were found.
        if (!rows->empty() && nutrients->totals.empty())
            variables["EMPTY_TEXT"] = "The foods eaten from " + first + " to " + last +
                                      " have no nutrients in the food list.";
        doc = render(program_folder, nutrients_layout(),
                     nutrient_records(*nutrients, choice.detail != calorie_detail::summary),
                     variables);
    } else if (choice.chart || choice.detail == calorie_detail::daily_summary) {
        // The chart is accompanied by the daily figures it is drawn from.
        doc = render(program_folder, daily_layout(), daily_records(days), variables);
    } else if (choice.detail == calorie_detail::detailed) {
        doc = render(program_folder, detailed_layout(), detailed_records(*rows), variables);
    } else {
        doc = render(program_folder, summary_layout(), summary_records(summary), variables);
    }
    // A layout error returns before the title and the chart are set, as there is nothing to print.
    if (!doc.error.empty()) return doc;
    doc.report.title = title;
    if (choice.chart)
        doc.report.picture = std::make_shared<daily_chart_data>(daily_chart(days, title));
    return doc;
}

bool print_calorie_report(es_form_data& form, const calorie_report_choice& choice,
                          const calorie_report_services& services) {
    std::vector<std::string_view> needed = {tables::numora_headers, tables::numora_items,
                                            tables::groups};
    if (choice.type == calorie_report_type::nutrients && !choice.chart) {
        needed.push_back(tables::numora_foods_nutrients);
        needed.push_back(tables::numora_nutrients);
    }
    // Remembers what this call has opened, so that a table failing to open closes just the ones
    // before it.
    std::vector<std::string_view> opened;
    auto close_all = [&] {
        for (std::string_view t : opened) form.Close(t);
    };
    for (std::string_view t : needed) {
        if (!form.Use(t)) {
            close_all();
            return false;
        }
        opened.push_back(t);
    }
    calorie_report_document doc = make_calorie_report(form, choice, services.program_folder);
    // The document already holds its rendered text and chart data, so the tables need not stay
    // open while the user looks at the preview.
    close_all();
    // A failed read ends here without a further message; a layout error is shown with its text.
    if (!doc.read) return false;
    if (!doc.error.empty()) {
        services.messages.warning("The report layout can not be used: " + doc.error, "Error !");
        return false;
    }
    report_printer* printer = services.printer;
    if (printer && printer->printer_installed()) {
        printer->preview(doc.report);
        return true;
    }
    services.messages.warning("Printer not installed !", "Can not print a document !");
    // Without a printer object there is nothing that could choose or write a PDF, so the question
    // is not asked.
    if (!printer ||
        !services.messages.ask_yes_no("Write the report into a PDF file instead ?", "Confirm !"))
        return false;
    const auto file = printer->choose_pdf_file(pdf_file_name(doc.report.title));
    // No file means none was chosen, and the report is given up without a message.
    if (!file) return false;
    if (!printer->write_pdf(doc.report, *file)) {
        services.messages.warning("Could not write the file " + file->string() + " !", "Problem !");
        return false;
    }
    // The file exists by now, so a viewer that does not start brings a warning but the result is
    // still true.
    if (!services.desktop.open_file(*file))
        services.messages.warning("The report was written to " + file->string() +
                                      ", but no program could be started to show it !",
                                  "Problem !");
    return true;
}

}  // namespace numora

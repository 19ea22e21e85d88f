// SPDX-License-Identifier: GPL-3.0-or-later
// The calorie reports (Calorie_Reports): the intervals the reports dialog
// offers, the rows read from the stored calorie calculations, the figures of
// each report, and the report printed through the window's printer with the
// layouts numora_calories_*.layout in data/reports/.
//
// A calculation's calories are the sum of its dish totals (lines named
// "DISHTOTAL" and a number), so that a calculation stored without its grand
// total still counts what its dishes hold.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/civil_date.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_printer.h"

namespace numora {

class es_form_data;
class prompter;
class desktop_launcher;

// --- the dialog's choices -------------------------------------------------------------

// The interval choices in the order of the dialog, from 1.
enum class calorie_interval {
    today = 1,
    yesterday,
    this_month,
    last_month,
    this_year,
    last_year,
    dates
};

struct date_interval {
    civil_date first;
    civil_date last;
    friend bool operator==(const date_interval&, const date_interval&) = default;
};

// The dates of an interval choice on the day `today`; nothing for "Dates",
// which the user types.
std::optional<date_interval> interval_of(calorie_interval choice, civil_date today);
// The dates shown when the dialog opens: the first day of this month and
// today (with "This month" chosen).
date_interval opening_interval(civil_date today);

enum class calorie_report_type { calories = 1, nutrients = 2 };
enum class calorie_detail { detailed = 1, daily_summary = 2, summary = 3 };

// What Calorie_Reports_Dialog hands back on "Report" or "Daily chart".
struct calorie_report_choice {
    calorie_report_type type = calorie_report_type::calories;
    calorie_detail detail = calorie_detail::daily_summary;
    civil_date first;
    civil_date last;
    bool chart = false;  // "Daily chart"
};

// --- the rows ---------------------------------------------------------------------------

// The name printed for a calculation without a group, or with one that the
// groups table does not know.
inline constexpr std::string_view no_group_name = "Other";

// One stored line of a selected calculation (the table _report).
struct calorie_report_row {
    std::string IDENT;
    civil_date DATE;
    std::string NAME;
    std::string GROUP;
    std::string GROUP_NAME;
    std::string COMMENTS;
    double VALUE1 = 0;
    double VALUE2 = 0;
    double VALUE3 = 0;
    double RESULT = 0;
    std::string VARIABLE;
};

// The lines of the calorie calculations (theme CALORIESCL) dated from
// `first` to `last`, both included, ordered by DATE, NAME, GROUP_NAME and
// IDENT, each calculation's lines in their order. The tables numora_headers,
// numora_items and groups must be open in the form; nothing when they
// cannot be read (the failure has gone to the error handler).
std::optional<std::vector<calorie_report_row>> calorie_report_rows(es_form_data& form,
                                                                   civil_date first,
                                                                   civil_date last);

// The meal of a group name as the calories panel names it: "Breakfast" for
// "Breakfast (calorie calculation)"; other names as they are.
std::string meal_label(std::string_view group_name);

// --- the figures ------------------------------------------------------------------------

// One meal of a day: its calories and the calculations it holds.
struct meal_calories {
    std::string meal;  // meal_label of the group name
    double calories = 0;
    int calculations = 0;
};

// One day with meals, its meals in the order of meal_order.
struct day_calories {
    civil_date date;
    std::vector<meal_calories> meals;
    double total = 0;
};

// The days with meals, in date order; the meals of a day in the order of
// the calories panel's box (Breakfast, Dinner, Supper, Lunch 1 to 3), other
// groups after them by name, "Other" last.
std::vector<day_calories> daily_calories(const std::vector<calorie_report_row>& rows);

struct calorie_summary {
    double calories = 0;
    int days_with_meals = 0;
    double daily_mean = 0;             // calories / days_with_meals; 0 without days
    std::vector<meal_calories> meals;  // over the whole interval, in meal order
};
calorie_summary summarize(const std::vector<day_calories>& days);

// The data of the daily chart: the meals in the order of their colours,
// and for every day with meals its calories of each meal.
struct daily_chart_data final : report_picture {
    std::string title;
    std::vector<std::string> meals;
    struct day {
        civil_date date;
        std::vector<double> calories;  // by meal, as `meals`
        double total = 0;
    };
    std::vector<day> days;
    double daily_mean = 0;
};
daily_chart_data daily_chart(const std::vector<day_calories>& days, std::string title);

// Nutrients eaten: for each food line, the grams eaten are VALUE2 / 100 of
// the weight of its dish (VALUE3 of the dish total below it; 100 when the
// dish has no total yet), and each nutrient of the food (numora_foods_nutrients,
// NUTR_VAL per 100 g) adds grams × NUTR_VAL / 100. The food is the line
// name's Identifier, characters 6 to 15.
struct nutrient_amount {
    std::string nutrient;  // its name in numora_nutrients, else its Identifier
    double amount = 0;
};
struct day_nutrients {
    civil_date date;
    std::vector<nutrient_amount> nutrients;  // by name
};
struct nutrient_report {
    std::vector<day_nutrients> days;      // days that ate a food with nutrients
    std::vector<nutrient_amount> totals;  // over the interval, by name
};
// The grams of each food eaten per day, by the food's Identifier.
std::map<int32_t, std::map<std::string, double>> food_grams_by_day(
    const std::vector<calorie_report_row>& rows);
// Reads the nutrients of the foods; numora_foods_nutrients and
// numora_nutrients must be open in the form. Nothing when they cannot be
// read.
std::optional<nutrient_report> nutrients_eaten(es_form_data& form,
                                               const std::vector<calorie_report_row>& rows);

// --- the reports --------------------------------------------------------------------------

// The layout file of each report among the program's data.
std::filesystem::path calorie_layout_file(const std::filesystem::path& program_folder,
                                          std::string_view name);

// The records of each layout (see the layout files for their sections and
// fields).
std::vector<report_record> detailed_records(const std::vector<calorie_report_row>& rows);
std::vector<report_record> daily_records(const std::vector<day_calories>& days);
std::vector<report_record> summary_records(const calorie_summary& summary);
std::vector<report_record> nutrient_records(const nutrient_report& report, bool by_day);

// The report of a choice, ready to print: its title, its HTML and, for the
// daily chart, the chart. The error says why a layout could not be used;
// `read` is false when the tables could not be read (the failure has gone
// to the error handler).
struct calorie_report_document {
    printable_report report;
    std::string error;
    bool read = true;
};
calorie_report_document make_calorie_report(es_form_data& form, const calorie_report_choice& choice,
                                            const std::filesystem::path& program_folder);

struct calorie_report_services {
    prompter& messages;
    desktop_launcher& desktop;
    report_printer* printer = nullptr;
    std::filesystem::path program_folder;
};

// Calorie_Reports after the dialog: opens the tables the choice reads
// (stops when one cannot be opened), builds the report and shows it in the
// print preview; without a printer it warns and offers a PDF file instead.
// True when the report was shown or written.
bool print_calorie_report(es_form_data& form, const calorie_report_choice& choice,
                          const calorie_report_services& services);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The export of several days into a spreadsheet (Eaten_Export_Excel): the
// dishes and foods of the calorie calculations of an interval, with their
// weights and energies, written to Calories.xlsx in the working folder and
// handed to the desktop's spreadsheet program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/evaluator/civil_date.h"
#include "platform/office/xlsx_workbook.h"

namespace numora {

class desktop_launcher;
class es_form_data;
class prompter;

inline constexpr std::string_view eaten_export_caption = "Calorie calculation dates";
inline constexpr std::string_view eaten_export_file_name = "Calories.xlsx";

// One row of the table _eaten.
struct eaten_row {
    std::string TYPE;  // the group's name; empty without a group
    civil_date DATE;
    std::string NAME;
    std::string DISH;
    std::string VARIABLE;
    std::string FOOD;
    double FOOD_ENERGY = 0;
    double FOOD_WEIGHT = 0;
    double DISH_WEIGHT = 0;
    double DISH_ENERGY = 0;
    std::string IDENT;  // the calculation's, which the walks keep apart
};

// An interval whose ends may be empty: an empty end leaves that side open.
struct eaten_interval {
    std::optional<civil_date> first;
    std::optional<civil_date> last;
};

// The stored lines of the calculations in the calorie style (CALORIE_CL)
// dated in the interval, without their grand totals, in the order of the
// calculations and their lines. numora_headers, numora_items and groups
// must be open in the form; nothing when they cannot be read.
std::optional<std::vector<eaten_row>> eaten_lines(es_form_data& form,
                                                  const eaten_interval& interval);

// The lines made rows of the export: every food carries the name of the
// dish above it, each dish header the weight and calories of its dish's
// total, the totals are removed, and the rows are ordered by NAME, DATE and
// TYPE (rows equal in all three keep their order). Dish names and totals
// never pass from one calculation to another.
std::vector<eaten_row> eaten_rows(std::vector<eaten_row> lines);

// The worksheet: the title "Calories eaten from {first} to {last}" in A1,
// bold, the bold captions in row 3 and the rows below them.
office::worksheet eaten_worksheet(const std::vector<eaten_row>& rows,
                                  const eaten_interval& interval);

struct eaten_export_services {
    prompter& messages;
    desktop_launcher& desktop;
    std::filesystem::path working_folder;
};

// The export after the interval was chosen: opens the tables (stops when
// one cannot be opened), writes the workbook and opens it on the desktop;
// when no spreadsheet program starts, warns "Excel not installed or works
// with errors !" with where the file lies, and the file stays. True when the
// workbook was written and handed to the desktop.
bool export_eaten(es_form_data& form, const eaten_interval& interval,
                  const eaten_export_services& services);

}  // namespace numora

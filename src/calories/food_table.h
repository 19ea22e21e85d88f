// SPDX-License-Identifier: GPL-3.0-or-later
// The starter food table: a tab-separated file of the program
// (data/foods/ifct2017.tsv) with one food a line, its code, name and energy
// in kilocalories per 100 g, and the amounts of the nutrients the header
// names per 100 g. A new data folder gets its foods from it, so that the
// calorie mode has something to count with from the first start.
//
//   # comment lines first
//   CODE  NAME  ENERGY  Protein (g)  Calcium (mg) ...
//   A001  Amaranth seed, black  356.1  14.59  181 ...
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tablestore/database.h"

namespace numora {

struct food_table_row {
    std::string code;
    std::string name;
    double energy = 0;
    // One amount per nutrient of the table, in its order; none where the
    // cell is empty.
    std::vector<std::optional<double>> amounts;
};

struct food_table {
    std::vector<std::string> nutrients;
    std::vector<food_table_row> foods;
};

// The starter table under the program's data folder.
inline constexpr std::string_view food_table_file = "foods/ifct2017.tsv";

// Reads the text of a food table; nothing, with `error` saying which line is
// wrong and why, when it is not one.
std::optional<food_table> parse_food_table(std::string_view text, std::string& error);
std::optional<food_table> read_food_table(const std::filesystem::path& file, std::string& error);

struct food_fill {
    bool filled = false;  // false: the database had foods or nutrients already
    long foods = 0;
    long nutrients = 0;
    long nutrient_rows = 0;
};

// Fills a food database that has neither foods nor nutrients, in one
// transaction: each food with a new Identifier, its code right-aligned in
// CODE, its name cut to the width of NAME; the catalogue of the table's
// nutrients; a nutrient row for every amount other than zero (the source
// writes zero for "none" as well as for "not measured"). A database that
// has foods or nutrients is left as it is.
tablestore::result<food_fill> fill_food_database(tablestore::database& db, const food_table& table);

// The starter foods of the first-run setup: the foods filled in (none when
// the database had foods already), or a warning when the table is missing,
// damaged or could not be written. The setup goes on either way: the foods
// list then starts empty.
struct starter_foods_report {
    long foods = 0;
    std::string warning;
};
starter_foods_report fill_starter_foods(tablestore::database& db,
                                        const std::filesystem::path& table_file);

}  // namespace numora

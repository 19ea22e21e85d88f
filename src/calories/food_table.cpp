// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/food_table.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// Gives one cell more than there are tabs, so empty cells keep their place: "A", two tabs and "B"
// make "A", "" and "B", and a trailing tab adds an empty last cell. The parser's cell count rests
// on this.
std::vector<std::string> split_tabs(std::string_view line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // For the last cell `tab` is npos; the count is then at least as long as what remains, and
        // substr takes the rest of the line.
        out.emplace_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

// The whole trimmed text must be the number: "12.5" is read, while "12.5 g", "1,5" and an empty
// text give nothing. from_chars also reads "inf" and "nan", which is why the value has to pass
// isfinite too.
std::optional<double> number_of(std::string_view text) {
    const std::string t = trimmed(text);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The first `width` characters of the text (a field's width counts
// characters, not bytes).
std::string fit_width(std::string text, int width) {
    // A width of 0 or less sets no limit, and the text comes back untouched, trailing blanks
    // included.
    if (width <= 0) return text;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The cut
        // therefore falls on the first byte of the first character too many and never splits one:
        // "Café" at width 3 becomes "Caf".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters++ == static_cast<std::size_t>(width)) {
            text.resize(i);
            break;
        }
    }
    // Trimmed after the cut, since the cut can leave a blank at the end: "Rice, raw" at width 6 is
    // first "Rice, " and then "Rice,".
    return std::string(trim_trailing(text));
}

}  // namespace

// Reads line by line in one pass. The first line that is neither empty nor a comment must be the
// header, which fixes the cell count of every food line after it. The first fault ends the
// reading, and the foods read so far are dropped.
std::optional<food_table> parse_food_table(std::string_view text, std::string& error) {
    food_table table;
    bool header = false;
    std::size_t line_no = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // When the last line has no newline this lands past the end of the text, which ends the
        // loop.
        pos = end + 1;
        // Counted before comments and empty lines are skipped, so that the number in an error is
        // the line's number in the file.
        ++line_no;
        // Files with CRLF line ends work too: the '\r' is kept out of the last cell, and a line
        // holding nothing else counts as empty.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string> cells = split_tabs(line);
        const std::string where = "line " + std::to_string(line_no) + ": ";
        if (!header) {
            if (cells.size() < 3 || trimmed(cells[0]) != "CODE" || trimmed(cells[1]) != "NAME" ||
                trimmed(cells[2]) != "ENERGY") {
                error = where + "the header is not CODE, NAME, ENERGY and the nutrients";
                return std::nullopt;
            }
            for (std::size_t i = 3; i < cells.size(); ++i) {
                const std::string name = trimmed(cells[i]);
                if (name.empty()) {
                    error = where + "a nutrient without a name";
                    return std::nullopt;
                }
                // The order of the names matters: the amounts of every row are matched to them by
                // position alone.
                table.nutrients.push_back(name);
            }
            header = true;
            continue;
        }
        // Three fixed cells and one per nutrient: a header with 2 nutrients asks for exactly 5
        // cells. This check is what makes nutrients[i - 3] valid below.
        if (cells.size() != table.nutrients.size() + 3) {
            error = where + std::to_string(cells.size()) + " cells where the header has " +
                    std::to_string(table.nutrients.size() + 3);
            return std::nullopt;
        }
        food_table_row row;
        row.code = trimmed(cells[0]);
        row.name = trimmed(cells[1]);
        if (row.name.empty()) {
            error = where + "a food without a name";
            return std::nullopt;
        }
        const auto energy = number_of(cells[2]);
        if (!energy) {
            error = where + "the energy \"" + cells[2] + "\" is not a number";
            return std::nullopt;
        }
        row.energy = *energy;
        for (std::size_t i = 3; i < cells.size(); ++i) {
            // An empty cell still adds an entry, one without a value, so that the later amounts
            // stay under their own nutrients. A written 0 is kept as the value 0.
            if (trimmed(cells[i]).empty()) {
                row.amounts.emplace_back();
                continue;
            }
            const auto amount = number_of(cells[i]);
            if (!amount) {
                error = where + "the amount \"" + cells[i] + "\" of " + table.nutrients[i - 3] +
                        " is not a number";
                return std::nullopt;
            }
            row.amounts.push_back(amount);
        }
        table.foods.push_back(std::move(row));
    }
    // Reached by a text that is empty or holds only comments. A header with no food below it is
    // accepted and gives a table without foods.
    if (!header) {
        error = "no header line";
        return std::nullopt;
    }
    return table;
}

std::optional<food_table> read_food_table(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "could not read " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_food_table(text.str(), error);
}

// The nutrients go in first, because the nutrient rows of the foods refer to their identifiers.
// Every early return comes before the commit.
result<food_fill> fill_food_database(database& db, const food_table& table) {
    food_fill fill;
    auto tx = db.begin_immediate();
    if (!tx) return tx.error();
    // Counted inside the transaction, so that two setups cannot both fill.
    for (const char* t : {tables::numora_foods, tables::numora_nutrients}) {
        auto n = db.count(t);
        if (!n) return n.error();
        // One record in either table is enough to stop. This is no error: the caller gets `filled`
        // false and all counts 0.
        if (*n > 0) return fill;
    }
    auto foods = db.table(tables::numora_foods);
    if (!foods) return foods.error();
    const int code_width = foods->width("CODE");
    const int name_width = foods->width("NAME");
    auto nutrients_info = db.table(tables::numora_nutrients);
    if (!nutrients_info) return nutrients_info.error();
    const int nutrient_width = nutrients_info->width("NAME");

    // Kept in the order of table.nutrients, so that nutrient_idents[i] belongs to amounts[i] of
    // each food.
    std::vector<std::string> nutrient_idents;
    for (const std::string& name : table.nutrients) {
        nutrient_idents.push_back(new_identifier());
        if (auto s = db.insert(tables::numora_nutrients,
                               {{"IDENT", value::of_text(nutrient_idents.back())},
                                {"NAME", value::of_text(fit_width(name, nutrient_width))}});
            !s)
            return s.error();
        ++fill.nutrients;
    }
    // The values of each insert below must follow the order of these columns.
    auto rows =
        db.writer(tables::numora_foods_nutrients, {"ITEM_IDENT", "FOOD", "NUTRIENT", "NUTR_VAL"});
    if (!rows) return rows.error();
    for (const food_table_row& f : table.foods) {
        // Made before the insert because the food's nutrient rows carry it as FOOD.
        const std::string ident = new_identifier();
        if (auto s = db.insert(
                tables::numora_foods,
                {{"IDENT", value::of_text(ident)},
                 {"CODE", value::of_text(f.code.empty() ? std::string()
                                                        : right_aligned_code(f.code, code_width))},
                 {"NAME", value::of_text(fit_width(f.name, name_width))},
                 {"ENERGY", value::of_number(f.energy)}});
            !s)
            return s.error();
        ++fill.foods;
        for (std::size_t i = 0; i < f.amounts.size() && i < nutrient_idents.size(); ++i) {
            // Neither a missing amount nor a zero gets a row: the amounts 14.59, none and 0 add
            // one row, not three.
            if (!f.amounts[i] || *f.amounts[i] == 0) continue;
            if (auto s = rows->insert({value::of_text(new_identifier()), value::of_text(ident),
                                       value::of_text(nutrient_idents[i]),
                                       value::of_number(*f.amounts[i])});
                !s)
                return s.error();
            ++fill.nutrient_rows;
        }
    }
    if (auto s = tx->commit(); !s) return s.error();
    // Set only once the commit has succeeded; a failed commit returns the error instead of the
    // counts.
    fill.filled = true;
    return fill;
}

// Every failure becomes a warning with 0 foods, so the caller has no error to handle.
starter_foods_report fill_starter_foods(database& db, const std::filesystem::path& table_file) {
    std::error_code ec;
    // With the error code passed, a path that cannot be examined gives false instead of an
    // exception and ends in the same warning as a missing file.
    if (!std::filesystem::is_regular_file(table_file, ec))
        return {0, "The starter food table " + table_file.string() +
                       " is missing ! The foods list starts empty."};
    std::string error;
    const auto table = read_food_table(table_file, error);
    if (!table)
        return {0, "The starter food table " + table_file.string() + " is damaged (" + error +
                       ") ! The foods list starts empty."};
    const auto filled = fill_food_database(db, *table);
    if (!filled)
        return {0, "Could not fill the food database with the starter foods ! " +
                       filled.error().message};
    // A database that was filled before also comes here, with 0 foods and no warning.
    return {filled->foods, {}};
}

}  // namespace numora

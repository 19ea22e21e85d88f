// SPDX-License-Identifier: GPL-3.0-or-later
// The styles table: the two built-in records written again at every
// reading, the user styles read in the order of their codes, and what a
// user style changes in the default layout of the sheet's grid. Style
// numbers: 1 the default layout, 2 the calorie layout, 3 on the user styles
// in the order last read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tablestore/database.h"
#include "sheet/sheet_layout.h"

namespace numora {

class es_form_data;

// The style identifiers and numbers of the two built-in layouts.
inline constexpr std::string_view default_style_ident = "NUMORA";
inline constexpr std::string_view calorie_style_ident = "CALORIE_CL";
inline constexpr int default_style = 1;
inline constexpr int calorie_style = 2;
// The first user style's number.
inline constexpr int first_user_style = 3;

// What the style box offers before the user styles.
inline constexpr std::string_view default_style_box_name = "Numora";
inline constexpr std::string_view calorie_style_box_name = "Calorie calculator";

// One user style: 30 cells. 1 IDENT, 2 CODE, 3 the trimmed NAME; then for
// the nine columns in field order their caption, position and hidden flag
// (cells 4 to 6 the Variable column, ..., 28 to 30 Value5). An empty cell
// changes nothing; a position is written as a whole number, a raised flag
// as "true".
using style_row = std::array<std::string, 30>;

// The number of the user style whose row holds the identifier in any of
// its cells (the first such row, from 3 on); trailing blanks do not count.
// Nothing for a blank identifier or one no row holds.
std::optional<int> user_style_number(const std::vector<style_row>& styles, std::string_view ident);

// The style number an identifier names: the calorie layout for CALORIE_CL
// (in any case), a user style whose row holds it, else the default layout.
int style_number_of(std::string_view ident, const std::vector<style_row>& styles);

// What a user style's row changes in the columns of the default layout.
style_changes changes_of(const style_row& row);

class style_table {
public:
    static constexpr std::string_view list_caption = "Styles";

    // Works through the window's table access.
    explicit style_table(es_form_data& form);

    // Writes the two built-in records again, whatever was changed in them,
    // then reads the user styles in ascending CODE: every record with a
    // name that is not one of the built-in ones. Nothing when the table
    // cannot be opened or read (the error handler has been told).
    std::optional<std::vector<style_row>> read();

    // "New" in the list "Styles": a record with a new Identifier, the code
    // after the highest number among the codes, right-aligned, and the
    // name "New", so that the new style comes last in the style box.
    static tablestore::result<std::int64_t> append_new(tablestore::database& db,
                                                       const std::string& table);

private:
    tablestore::status write_builtin(tablestore::database& db, const std::string& table);

    es_form_data& form_;
};

}  // namespace numora

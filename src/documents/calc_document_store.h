// SPDX-License-Identifier: GPL-3.0-or-later
// What the calculation document reads and writes in its tables beside the
// lines of its sheet (which the sheet storage keeps): the tables it opens
// when it starts, the two built-in records of the styles table, the theme
// of calorie calculations, and the names and header records of the stored
// calculations. Failures of the table store go to the error handler under
// the title of the document's operation, as the document reported them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document_storage.h"

namespace numora {

class es_form_data;

// The style identifiers and numbers of the two built-in layouts.
inline constexpr std::string_view default_style_ident = "NUMORA";
inline constexpr std::string_view calorie_style_ident = "CALORIE_CL";
inline constexpr int default_style = 1;
inline constexpr int calorie_style = 2;
// The theme that marks a calorie calculation.
inline constexpr std::string_view calorie_theme_ident = "CALORIESCL";

// One user style: 30 cells (IDENT, CODE, NAME, then caption, position and
// hidden flag of the nine columns).
using style_row = std::array<std::string, 30>;

// The number of the user style whose row holds the identifier in any of
// its cells (the first such row, from 3 on); trailing blanks do not count.
// Nothing for a blank identifier or one no row holds.
std::optional<int> user_style_number(const std::vector<style_row>& styles, std::string_view ident);

// The style number an identifier names: the calorie layout for CALORIE_CL
// (in any case), a user style whose row holds it, else the default layout.
int style_number_of(std::string_view ident, const std::vector<style_row>& styles);

class calc_document_store {
public:
    // Works through the window's table access.
    explicit calc_document_store(es_form_data& form);

    // The storage tables of calculations, patterns and functions, opened
    // in that order; false at the first that cannot be opened.
    bool open_tables();

    // Writes the two built-in records of the styles table again, whatever
    // was changed in them. False when the table cannot be opened or written.
    bool write_builtin_styles();

    // Appends the calorie theme to the themes when it is missing; a themes
    // table that cannot be opened is left alone.
    void add_calorie_theme();

    // Whether calculations are stored and none of their names contains
    // the name; false whenever the headers cannot be read.
    bool is_new_name(std::string_view name);

    // The header record of a stored calculation, its texts without trailing
    // blanks; nothing when there is none or it cannot be read.
    std::optional<document_header> find_header(std::string_view ident);

private:
    es_form_data& form_;
};

}  // namespace numora

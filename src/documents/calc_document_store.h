// SPDX-License-Identifier: GPL-3.0-or-later
// What the calculation document reads and writes in its tables beside the
// lines of its sheet (which the sheet storage keeps): the tables it opens
// when it starts, the theme of calorie calculations, and the names and
// header records of the stored calculations. Failures of the table store go to the error handler
// under the title of the document's operation, as the document reported them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document_storage.h"
#include "documents/style_table.h"

namespace numora {

class es_form_data;

// The theme that marks a calorie calculation.
inline constexpr std::string_view calorie_theme_ident = "CALORIESCL";

class calc_document_store {
public:
    // Works through the window's table access.
    explicit calc_document_store(es_form_data& form);

    // The storage tables of calculations, patterns and functions, opened
    // in that order; false at the first that cannot be opened.
    bool open_tables();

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

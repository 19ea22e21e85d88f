// SPDX-License-Identifier: GPL-3.0-or-later
// Functions stored in the function tables of a temporary data folder as the
// function editor stores them, the library built from them, and a
// calculation sheet that calls it. No test framework in here, so that the
// unit tests of every layer above the sheet can use it.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_form_data.h"
#include "functions/udf_library.h"
#include "platform/desktop/clock.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_text.h"
#include "support/framework_tables.h"

namespace numora::testing {

// Stores a function whose sheet is given in the form numora-calc reads, as
// the function editor stores it; its IDENT. Expressions longer than the
// items table's EXPRESSION go on in continuation records, as sheet storage
// cuts them.
inline std::string store_function(tablestore::database& db, const std::string& name,
                                  std::string_view lines) {
    parsed_sheet_text parsed = parse_sheet_text(lines);
    if (!parsed.errors.empty()) throw std::runtime_error(parsed.errors.front().message);
    auto items = db.table(tables::numora_functions_items);
    auto chunks = db.table(tables::numora_functions_expressions);
    if (!items || !chunks) throw std::runtime_error("no function tables");
    const std::size_t wi = static_cast<std::size_t>(items->width("EXPRESSION"));
    const std::size_t wc = static_cast<std::size_t>(chunks->width("EXPRESSION"));
    auto add = [&db](const char* table, const tablestore::record& r) {
        if (auto id = db.insert(table, r); !id) throw std::runtime_error(id.error().message);
    };
    const std::string ident = new_identifier();
    for (const line_record& l : parsed.lines) {
        const std::string item = new_identifier();
        std::string_view rest = l.EXPRESSION;
        add(tables::numora_functions_items,
            {{"IDENT", value::of_text(ident)},
             {"ITEM_IDENT", value::of_text(item)},
             {"VARIABLE", value::of_text(l.VARIABLE)},
             {"EXPRESSION", value::of_text(std::string(rest.substr(0, wi)))},
             {"COMMENTS", value::of_text(l.COMMENTS)}});
        rest.remove_prefix(std::min(wi, rest.size()));
        while (!rest.empty()) {
            add(tables::numora_functions_expressions,
                {{"IDENT", value::of_text(ident)},
                 {"ITEM_IDENT", value::of_text(item)},
                 {"EXPR_IDENT", value::of_text(new_identifier())},
                 {"EXPRESSION", value::of_text(std::string(rest.substr(0, wc)))}});
            rest.remove_prefix(std::min(wc, rest.size()));
        }
    }
    add(tables::numora_functions_headers,
        {{"IDENT", value::of_text(ident)}, {"NAME", value::of_text(name)}});
    return ident;
}

// Deletes a function from the three tables, as the editor's Delete does.
inline void delete_function(tablestore::database& db, const std::string& ident) {
    for (const char* t : {tables::numora_functions_headers, tables::numora_functions_items,
                          tables::numora_functions_expressions}) {
        auto removed =
            db.remove_where(t, {{"IDENT", tablestore::compare::equal, value::of_text(ident)}});
        if (!removed) throw std::runtime_error(removed.error().message);
    }
}

class udf_fixture : public framework_tables {
public:
    udf_fixture()
        : clock_(civil_date{2026, 12, 22}), form_(session), sheet_(prompter, registry, clock_) {
        sheet_.set_function_library(&library_);
    }

    std::string store_function(const std::string& name, std::string_view lines) {
        return testing::store_function(db(), name, lines);
    }
    void delete_function(const std::string& ident) { testing::delete_function(db(), ident); }

    bool build() { return E_Numora_Compile_UDF(form_, working_folder(), library_, &prompter); }

    void compute(std::string_view text) {
        parsed_sheet_text parsed = parse_sheet_text(text);
        if (!parsed.errors.empty()) throw std::runtime_error(parsed.errors.front().message);
        sheet_.assign_lines(std::move(parsed.lines));
        sheet_.calc_line();
    }
    double result(std::size_t line_no) const { return sheet_.line(line_no - 1).RESULT; }
    const line_record& line(std::size_t line_no) const { return sheet_.line(line_no - 1); }

    udf_library& library() { return library_; }
    es_form_data& form() { return form_; }
    e_calculator_items& sheet() { return sheet_; }

private:
    fixed_clock clock_;
    es_form_data form_;
    udf_library library_;
    e_calculator_items sheet_;
};

}  // namespace numora::testing

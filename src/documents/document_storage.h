// SPDX-License-Identifier: GPL-3.0-or-later
// Stored documents beyond their lines: the three tables of each kind of
// document, the header record, and the writing, listing and deleting of
// whole documents. The lines themselves are written and read by
// sheet_storage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_app/data_schema.h"
#include "platform/evaluator/civil_date.h"

namespace numora {

class e_calculator_items;
class es_form_data;

// The headers, items and continuation tables of one kind of document.
struct storage_family {
    const char* headers;
    const char* items;
    const char* expressions;
};

inline constexpr storage_family calculations_family{tables::numora_headers, tables::numora_items,
                                                    tables::numora_expressions};
inline constexpr storage_family patterns_family{tables::numora_pattern_headers,
                                                tables::numora_pattern_items,
                                                tables::numora_pattern_expressions};
inline constexpr storage_family functions_family{tables::numora_functions_headers,
                                                 tables::numora_functions_items,
                                                 tables::numora_functions_expressions};

// Points the sheet's storage at the items and continuation tables of a family.
void bind_family(e_calculator_items& sheet, const storage_family& family);

// One record of a headers table. PARENT_ID is neither written nor read.
struct document_header {
    std::string IDENT;
    std::string NAME;
    std::string THEME;
    std::string GROUP;
    std::optional<civil_date> DATE;
    std::string CODE;   // right-aligned in its 10 characters
    double PLAN = 3;    // 1 Plan, 2 Report, 3 Other
    double INCOME = 3;  // 1 Income, 2 Expenses, 3 Other
    std::string STYLE = "NUMORA";
};

// Writes the header record: the record with its IDENT is overwritten, or a
// new one appended. Only the fields that the table has are written (the
// functions' headers have IDENT and NAME). False, after the table store's
// error went to the error handler, when it could not be written.
bool store_header(es_form_data& form, std::string_view headers_table,
                  const document_header& header);

// Saves the sheet's lines under the header's IDENT (which becomes the
// sheet's Ident; an empty one is replaced by a new identifier) and then the
// header record, in one transaction: a crash or a failure leaves the
// document as it was stored before, lines and header.
bool save_with_header(e_calculator_items& sheet, std::string_view headers_table,
                      const document_header& header);

// Every header record of the table, in the order they were appended;
// nothing when the table cannot be read (the reason has been shown).
std::optional<std::vector<document_header>> list_headers(es_form_data& form,
                                                         std::string_view headers_table);

// Deletes the document's records from the three tables of its family, in
// one transaction. The number of records deleted (0 when there were none);
// nothing when they could not be deleted, and then none was.
std::optional<std::int64_t> delete_document(es_form_data& form, const storage_family& family,
                                            std::string_view ident);

}  // namespace numora

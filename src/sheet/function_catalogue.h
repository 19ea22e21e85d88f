// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

// One row of the catalogue of built-in functions offered to the user: the
// call as the user writes it, with its argument names, and a description.
struct catalogue_function {
    std::string NAME;
    std::string COMMENTS;
};

// Reads the catalogue (a tab-separated file with the header NAME, COMMENTS).
// Empty when the file cannot be read.
std::optional<std::vector<catalogue_function>> load_function_catalogue(
    const std::filesystem::path& file);

// The function's name: NAME up to its "(".
std::string catalogue_function_name(const catalogue_function& f);

// One row of the function picker's list (`allfunctions`).
struct function_row {
    std::string IDENT;
    std::string NAME;
    std::string COMMENTS;

    friend bool operator==(const function_row&, const function_row&) = default;
};

// A user-defined function as the functions headers table holds it.
struct stored_function {
    std::string IDENT;
    std::string NAME;  // begins with UDF_
};

// The rows of the function picker: the catalogue ordered by NAME, each with
// a new identifier; the heading "User-defined functions:"; the user-defined
// functions ordered by name, written as NAME(); and, in a calculation's
// sheet, the row "Create or edit user-defined functions ...". A function's
// sheet leaves out the function being edited: the one stored under the
// document's identifier, and any named UDF_ and the document's name (a
// function calling itself would never end).
std::vector<function_row> build_allfunctions(const std::vector<catalogue_function>& catalogue,
                                             const std::vector<stored_function>& functions,
                                             bool function_sheet, std::string_view document_name,
                                             std::string_view document_ident = {});

}  // namespace numora

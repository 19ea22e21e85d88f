// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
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
std::optional<std::vector<catalogue_function>> load_function_catalogue(const std::filesystem::path& file);

// The function's name: NAME up to its "(".
std::string catalogue_function_name(const catalogue_function& f);

}  // namespace numora

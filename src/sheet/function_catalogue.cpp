// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/function_catalogue.h"

#include <fstream>

#include "sheet/line_record.h"

namespace numora {

std::optional<std::vector<catalogue_function>> load_function_catalogue(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<catalogue_function> out;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (header) {
            header = false;
            continue;
        }
        if (line.empty()) continue;
        const std::size_t tab = line.find('\t');
        catalogue_function f;
        f.NAME = std::string(trim_blanks(line.substr(0, tab)));
        if (tab != std::string::npos) f.COMMENTS = std::string(trim_blanks(line.substr(tab + 1)));
        out.push_back(std::move(f));
    }
    return out;
}

std::string catalogue_function_name(const catalogue_function& f) {
    return std::string(trim_blanks(f.NAME.substr(0, f.NAME.find('('))));
}

}  // namespace numora

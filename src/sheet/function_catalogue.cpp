// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/function_catalogue.h"

#include <algorithm>
#include <fstream>

#include "_hollin/HollinProc/identifier.h"
#include "platform/text.h"
#include "sheet/line_editing.h"
#include "sheet/line_record.h"

namespace numora {

// Reads the built-in functions from a tab-separated file and merges them with the user-defined
// ones into the rows of a picker list. The catalogue part is sorted on its own, then a heading row
// is added, then the user-defined functions in their own order, so the two groups never mix. When
// a function is itself being edited, it is left out of the list; otherwise a closing row for
// creating or editing functions is added.
std::optional<std::vector<catalogue_function>> load_function_catalogue(
    const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<catalogue_function> out;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so a CR LF line ending leaves its CR at the end of
        // the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (header) {
            header = false;
            continue;
        }
        if (line.empty()) continue;
        const std::size_t tab = line.find('\t');
        catalogue_function f;
        // Without a tab, find gives npos and substr takes the whole line, so the row has a name
        // and empty comments.
        f.NAME = std::string(trim_blanks(line.substr(0, tab)));
        if (tab != std::string::npos) f.COMMENTS = std::string(trim_blanks(line.substr(tab + 1)));
        out.push_back(std::move(f));
    }
    // A file holding only the header gives an empty list, which callers can tell from the nullopt
    // of an unreadable file.
    return out;
}

std::string catalogue_function_name(const catalogue_function& f) {
    // A name without "(" is returned whole, since substr up to npos takes everything.
    return std::string(trim_blanks(f.NAME.substr(0, f.NAME.find('('))));
}

std::vector<function_row> build_allfunctions(const std::vector<catalogue_function>& catalogue,
                                             const std::vector<stored_function>& functions,
                                             bool function_sheet, std::string_view document_name,
                                             std::string_view document_ident) {
    std::vector<function_row> rows;
    rows.reserve(catalogue.size() + functions.size() + 2);
    for (const catalogue_function& f : catalogue)
        rows.push_back({new_identifier(), f.NAME, f.COMMENTS});
    // Sorting must happen before the heading is pushed, or its empty NAME would move it to the
    // top. Equal names keep their order from the file.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const function_row& a, const function_row& b) { return a.NAME < b.NAME; });
    rows.push_back({new_identifier(), "", "User-defined functions:"});

    std::vector<const stored_function*> own;
    for (const stored_function& f : functions) own.push_back(&f);
    std::stable_sort(
        own.begin(), own.end(),
        [](const stored_function* a, const stored_function* b) { return a->NAME < b->NAME; });
    // A document named "tax" gives "UDF_TAX", compared below with the stored name in capitals.
    const std::string edited = "UDF_" + to_upper_ascii(trim_blanks(document_name));
    const std::string_view edited_ident = trim_blanks(document_ident);
    for (const stored_function* f : own) {
        const std::string name(trim_blanks(f->NAME));
        if (name.empty()) continue;
        // The check for an empty identifier matters: without it, a new document would hide each
        // stored function whose own identifier is blank.
        if (function_sheet && (to_upper_ascii(name) == edited ||
                               (!edited_ident.empty() && trim_blanks(f->IDENT) == edited_ident)))
            continue;
        rows.push_back({std::string(trim_blanks(f->IDENT)), name + "()", ""});
    }
    if (!function_sheet)
        rows.push_back({new_identifier(), "", "Create or edit user-defined functions ..."});
    return rows;
}

}  // namespace numora

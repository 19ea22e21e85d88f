// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_commands.h"

#include <cstdio>
#include <system_error>

#include "sheet/e_calculator_items.h"
#include "sheet/sheet_export_text.h"
#include "xlsx_export.h"
#ifdef NUMORA_CALC_WITH_UI
#include "qt_exports.h"
#endif

namespace numora {

// Keeps the table of export formats, each a name with its writer, and holds the plain-text writer.
// Lookup and the list of names both walk this one table, so a new entry is found and listed at
// once; the build decides whether odt and pdf are in it.
const std::vector<export_format>& export_formats() {
    static const std::vector<export_format> formats = {
#ifdef NUMORA_CALC_WITH_UI
        {"odt", write_export_odt},
        {"pdf", write_export_pdf},
#endif
        {"text", write_export_text},
        {"xlsx", write_export_xlsx},
    };
    return formats;
}

// The match is exact, case included, and the pointer stays valid because the table is static and
// constant.
const export_format* find_export_format(std::string_view name) {
    for (const export_format& f : export_formats())
        if (f.name == name) return &f;
    return nullptr;
}

std::string export_format_names() {
    std::string names;
    for (const export_format& f : export_formats()) {
        if (!names.empty()) names += '|';
        names += f.name;
    }
    return names;
}

std::string write_export_text(const export_request& request) {
    const std::string text = sheet_export_text(request.sheet.lines(), request.options.caption);
    // Through a temporary name, so that a failure leaves no half a file.
    std::filesystem::path part = request.out;
    part += ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return "cannot write " + request.out.string();
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fwrite may only have filled a buffer, so a full disk can show up as late as fclose.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    // The temporary file lies beside the target, so the rename puts the finished text in place in
    // one step.
    if (written && closed) std::filesystem::rename(part, request.out, ec);
    if (!written || !closed || ec) {
        std::filesystem::remove(part, ec);
        return "cannot write " + request.out.string();
    }
    return {};
}

}  // namespace numora

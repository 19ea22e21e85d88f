// SPDX-License-Identifier: GPL-3.0-or-later
#include "function_commands.h"

#include <iostream>
#include <sstream>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_app/app_context.h"
#include "data_commands.h"
#include "documents/document_storage.h"
#include "documents/e_calculator_function.h"
#include "functions/udf_library.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

namespace {

// Nothing of the desktop is opened from numora-calc.
class no_desktop final : public desktop_launcher {
public:
    bool open_url(std::string_view) override { return false; }
    bool open_file(const std::filesystem::path&) override { return false; }
    bool compose_mail(const mail_message&) override { return false; }
};

// The name as given, without a leading "UDF_" in any case.
std::string without_prefix(const std::string& name) {
    std::string n = trimmed(name);
    if (to_upper_ascii(n.substr(0, 4)) == "UDF_") n.erase(0, 4);
    return n;
}

bool same_stored_name(std::string_view a, std::string_view b) {
    return to_upper_ascii(trim_blanks(a)) == to_upper_ascii(trim_blanks(b));
}

// The function document of the editor, on the data folder of the command.
struct function_document {
    explicit function_document(function_request& r)
        : context{r.messages,       r.registry, r.time,  desktop,
                  r.program_folder, nullptr,    nullptr, &library},
          document(context, r.form) {
        // The functions stored already can be called from this one's lines.
        (void)load_udf_library(working_folder_path(r.registry), library);
    }
    no_desktop desktop;
    udf_library library;
    app_context context;
    e_calculator_function document;
};

}  // namespace

int list_functions(es_form_data& form, sheet_text_format format) {
    const auto headers = list_headers(form, functions_family.headers);
    if (!headers) return 1;
    std::vector<std::vector<std::string>> rows;
    for (const document_header& h : *headers) rows.push_back({trimmed(h.IDENT), trimmed(h.NAME)});
    std::ostringstream out;
    write_list(out, {"IDENT", "NAME"}, rows, format);
    std::cout << out.str();
    return std::cout.good() ? 0 : 1;
}

int save_function(function_request& request, const std::string& name,
                  std::vector<line_record> lines) {
    function_document f(request);
    e_calculator_function& doc = f.document;
    if (!doc.Init()) return 1;
    // The name box's rules, as leaving the box applies them.
    const std::string typed = without_prefix(name);
    std::string accepted;
    if (!trim_blanks(typed).empty()) {
        const auto checked = doc.accepted_name(typed);
        if (!checked) return 1;
        accepted = *checked;
    }
    // A function of that stored name is replaced, as opening it in the
    // editor and saving it would.
    if (!accepted.empty()) {
        const auto headers = list_headers(request.form, functions_family.headers);
        if (!headers) return 1;
        const std::string stored = stored_function_name(accepted);
        for (const document_header& h : *headers) {
            if (!same_stored_name(h.NAME, stored)) continue;
            if (!doc.Load_Chosen(trimmed(h.IDENT))) return 1;
            break;
        }
    }
    doc.Name_.Value = accepted;
    doc.Calculation.assign_lines(std::move(lines));
    doc.Calculation.set_current(0);
    if (!doc.Save()) return 1;
    std::cout << stored_function_name(doc.Name_.Value) << '\n';
    return std::cout.good() ? 0 : 1;
}

int delete_function(function_request& request, const std::string& name) {
    const std::string stored = stored_function_name(to_upper_ascii(without_prefix(name)));
    const auto headers = list_headers(request.form, functions_family.headers);
    if (!headers) return 1;
    function_document f(request);
    e_calculator_function& doc = f.document;
    if (!doc.Init()) return 1;
    bool deleted = false;
    for (const document_header& h : *headers) {
        if (!same_stored_name(h.NAME, stored)) continue;
        // As the editor's Delete: the function is loaded, deleted, and the
        // library rebuilt once the document is new again.
        if (!doc.Load_Chosen(trimmed(h.IDENT)) || !doc.Delete()) return 1;
        (void)doc.New();
        deleted = true;
    }
    if (!deleted) {
        request.messages.warning("No user-defined function is named " + stored + " !", "Sorry !");
        return 1;
    }
    return 0;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_exports.h"

#include "_hollin/HollinProc/folders.h"
#include "calc_qt_module.h"
#include "documents/calc_report.h"
#include "odt_module.h"
#include "pdf_module.h"
#include "platform/office/text_document_writer.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_export_text.h"

namespace numora {

namespace {

// Turns an export request into an OpenDocument or PDF file by calling C functions that are looked
// up by name at run time. Both exports return an empty string on success and a message otherwise.
// The odt function is wrapped in a text_document_writer so that write_whole_document can drive it,
// while the PDF path first renders the report to HTML and then hands caption and HTML over as
// pointer and length.
class module_odt_writer final : public office::text_document_writer {
public:
    explicit module_odt_writer(odt_module_writer write) : write_(write) {}
    std::string extension() const override { return ".odt"; }
    std::string write(std::string_view text, const std::filesystem::path& file) override {
        char error[512] = {};
        if (write_(text.data(), text.size(), file.c_str(), error, sizeof error)) return {};
        // The buffer starts zeroed, so a zero first byte means that the module gave no reason.
        return error[0] ? error : "Could not write " + file.string();
    }

private:
    odt_module_writer write_;
};

}  // namespace

std::string write_export_odt(const export_request& request) {
    std::string error;
    // The cast is unchecked: the module has to be built with the signature declared in
    // odt_module.h.
    auto write = reinterpret_cast<odt_module_writer>(calc_qt_function(odt_module_function, error));
    if (!write) return "cannot write odt: " + error;
    module_odt_writer writer(write);
    return office::write_whole_document(
        writer, sheet_export_text(request.sheet.lines(), request.options.caption), request.out);
}

std::string write_export_pdf(const export_request& request) {
    // Any layout other than 2 or 3 falls back to the calculation report.
    const report_kind kind = request.options.layout == 2   ? report_kind::form_2
                             : request.options.layout == 3 ? report_kind::form_3
                                                           : report_kind::calculation;
    const rendered_report rendered = render_calc_report(
        layout_file(program_folder(), kind), report_lines(request.sheet), request.options.caption);
    // Rendering comes before the lookup, so a layout problem is reported first.
    if (!rendered.error.empty()) return "the report layout can not be used: " + rendered.error;
    std::string error;
    auto write = reinterpret_cast<pdf_module_writer>(calc_qt_function(pdf_module_function, error));
    if (!write) return "cannot write pdf: " + error;
    const std::string& caption = request.options.caption;
    char failed[512] = {};
    if (write(caption.data(), caption.size(), rendered.html.data(), rendered.html.size(),
              request.out.c_str(), failed, sizeof failed))
        return {};
    return failed[0] ? failed : "cannot write " + request.out.string();
}

}  // namespace numora

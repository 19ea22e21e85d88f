// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_odt.h"

#include "calc_qt_module.h"
#include "odt_module.h"
#include "platform/office/text_document_writer.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_export_text.h"

namespace numora {

namespace {

// Adapts a plain write function found at run time to office::text_document_writer, so that
// write_whole_document can drive it. write_export_odt looks the function up, wraps it in the
// adapter and passes on the sheet's text, the caption and the target path; a failed lookup returns
// its reason before anything is written.
class module_odt_writer final : public office::text_document_writer {
public:
    explicit module_odt_writer(odt_module_writer write) : write_(write) {}
    std::string extension() const override { return ".odt"; }
    std::string write(std::string_view text, const std::filesystem::path& file) override {
        char error[512] = {};
        // The buffer starts zeroed, so a failure that leaves no text in it falls back to the
        // message naming the file.
        if (write_(text.data(), text.size(), file.c_str(), error, sizeof error)) return {};
        return error[0] ? error : "Could not write " + file.string();
    }

private:
    odt_module_writer write_;
};

}  // namespace

std::string write_export_odt(const export_request& request) {
    std::string error;
    auto write = reinterpret_cast<odt_module_writer>(calc_qt_function(odt_module_function, error));
    if (!write) return "cannot write odt: " + error;
    module_odt_writer writer(write);
    return office::write_whole_document(
        writer, sheet_export_text(request.sheet.lines(), request.options.caption), request.out);
}

}  // namespace numora

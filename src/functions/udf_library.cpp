// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions/udf_library.h"

namespace numora {

struct udf_library::impl {};

udf_library::udf_library() : impl_(std::make_unique<impl>()) {}
udf_library::~udf_library() = default;

bool udf_library::has(std::string_view) const {
    return false;
}

bool udf_library::call(std::string_view, std::span<const value>, eval_context&, value&,
                       eval_error&) {
    return false;
}

bool udf_library::loaded() const {
    return false;
}

std::vector<std::string> udf_library::names() const {
    return {};
}

void udf_library::unload() {}

std::filesystem::path udf_source_file(const std::filesystem::path& working_folder) {
    return working_folder / "Numora_UDF.nfs";
}

std::filesystem::path udf_compiled_file(const std::filesystem::path& working_folder) {
    return working_folder / "Numora_UDF.nfc";
}

bool E_Numora_Compile_UDF(es_form_data&, const std::filesystem::path&, udf_library& library,
                          prompter*) {
    library.unload();
    return true;
}

bool load_udf_library(const std::filesystem::path&, udf_library&) {
    return false;
}

}  // namespace numora

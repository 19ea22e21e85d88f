// SPDX-License-Identifier: GPL-3.0-or-later
// The library of user-defined functions, Numora_UDF: every stored function,
// callable by its stored name (UDF_TAX) from every expression of every
// window. The program holds one object, shared by all its windows; a build
// replaces what it holds at once. On disk it is a source file and its
// compiled form in the working folder, each written under a temporary name
// and renamed.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/evaluator.h"

namespace numora {

class es_form_data;
class prompter;

class udf_library final : public function_library {
public:
    udf_library();
    ~udf_library() override;
    udf_library(const udf_library&) = delete;
    udf_library& operator=(const udf_library&) = delete;

    bool has(std::string_view upper_name) const override;
    bool call(std::string_view upper_name, std::span<const value> args, eval_context& ctx,
              value& out, eval_error& err) override;

    bool loaded() const;
    // The stored names of the functions it holds, in the order they were built.
    std::vector<std::string> names() const;
    void unload();

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

// The library's files in the working folder.
std::filesystem::path udf_source_file(const std::filesystem::path& working_folder);
std::filesystem::path udf_compiled_file(const std::filesystem::path& working_folder);

// Builds the library from the three function tables, reached through the
// form (opened with Use when they are not open), writes its two files into
// the working folder and loads it into the library. With no stored function
// there is no library and no file. False when the source file cannot be
// created; the status message goes to the prompter when one is given.
bool E_Numora_Compile_UDF(es_form_data& form, const std::filesystem::path& working_folder,
                          udf_library& library, prompter* status = nullptr);

// Loads the library as a calculation document starts: when its source file
// exists, from the compiled form, which is made first when only the source
// exists. False when there is no source or it cannot be read.
bool load_udf_library(const std::filesystem::path& working_folder, udf_library& library);

}  // namespace numora

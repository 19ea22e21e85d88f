// SPDX-License-Identifier: GPL-3.0-or-later
// The library of user-defined functions, Numora_UDF: every stored function,
// callable by its stored name (UDF_TAX) from every expression of every
// window. The program holds one object, shared by all its windows; a build
// replaces what it holds at once. On disk it is a source file and its
// compiled form in the working folder, each written under a temporary name
// and renamed.
//
// How a call runs:
// - ARGUMENT1 to ARGUMENT10 are the arguments, 0 when not passed; an
//   argument left empty between two commas is 0 as well.
// - The lines run in order, IF, ELSE and ENDIF nesting as in a sheet (an IF
//   with an empty condition is false); the first RETURN reached gives the
//   value. A body that ends without one gives the logical value true, which
//   the calling line reports as a non-numeric result.
// - A name that the calling sheet has defined (its lines' names, the public
//   variables UDV_..., YES, NO) is the caller's own variable: the body reads
//   it, and assigning to it changes what the caller's lines below see. Every
//   other name the body assigns is its own for the length of the call. A
//   function that calls another does not share its own variables with it.
// - A line whose expression is a chain ("A;B", "VALUE1=2;VALUE1*3") runs as
//   in the function's sheet: its variable gets the value of the last plain
//   part (0 when there is none), and a part VALUEn = ... gives VALUEn to the
//   later parts of that line only, never to the calling line.
// - VALUE1 to VALUE5, RESULT and the other fields, and the aggregates, are
//   those of the calling line. Values keep full precision.
// - An expression that does not parse, a failing one, a condition that is
//   no logical value, or an ELSE or ENDIF without its IF fails the calling
//   line when it is reached, with a message that names the function, the
//   line's position in the function's sheet and the line. Calls nest at
//   most max_call_depth deep, and one call from a sheet runs at most
//   max_function_work lines and calls.
// - Of two stored functions of one name, the one stored later wins.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/evaluator.h"
#include "platform/observer.h"

namespace numora {

class es_form_data;
class prompter;
struct udf_program;

// Told whenever what the library holds has changed (a build, a load, an
// unload), so that a sheet can compute again with it.
class udf_library_observer {
public:
    virtual ~udf_library_observer() = default;
    virtual void library_changed() = 0;
};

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
    // Replaces what it holds with the functions of a compiled form.
    void install(udf_program program);

    [[nodiscard]] subscription subscribe(udf_library_observer& o) {
        return observers_.subscribe(o);
    }

private:
    struct impl;
    std::unique_ptr<impl> impl_;
    observer_list<udf_library_observer> observers_;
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
// exists (or when the compiled form is damaged or was made from another
// source). False when there is no source or it cannot be read.
bool load_udf_library(const std::filesystem::path& working_folder, udf_library& library);

// Whether at least one function is stored: the functions headers table of
// the form's data folder has a record. False, without a message, when the
// table cannot be opened.
bool functions_stored(es_form_data& form);

}  // namespace numora

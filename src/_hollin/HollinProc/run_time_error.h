// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time errors that the program does not expect. They are the one use of
// exceptions: whatever raises one is left at once, and the error reaches the
// program's error handler (ES_OnError), which shows it and lets the user
// end the program or go on with the next thing the program does.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "_hollin/HollinProc/hollin_proc.h"

namespace numora {

class prompter;

// Where an error was raised. Compilers whose library lacks
// std::source_location (clang 14 with libstdc++ 12, used for fuzzing) give
// the bare function name.
#if defined(__cpp_lib_source_location)
using code_location = std::source_location;
#else
struct code_location {
    static constexpr code_location current(const char* function = __builtin_FUNCTION(),
                                           unsigned line = __builtin_LINE()) {
        code_location c;
        c.function_ = function;
        c.line_ = line;
        return c;
    }
    constexpr const char* function_name() const { return function_; }
    constexpr unsigned line() const { return line_; }

private:
    const char* function_ = "";
    unsigned line_ = 0;
};
#endif

// Error numbers of the program's own run-time errors.
inline constexpr int unexpected_error = 1;      // an error of no kind the program knows
inline constexpr int out_of_memory_error = 43;  // memory ran out

class run_time_error : public std::runtime_error {
public:
    // The procedure defaults to the function that raises the error, and the
    // line to the line it is raised on.
    run_time_error(int number, const std::string& message, std::string procedure = {},
                   code_location where = code_location::current());

    int number() const { return number_; }
    const std::string& procedure() const { return procedure_; }
    int line() const { return line_; }

private:
    int number_;
    std::string procedure_;
    int line_;
};

// What ES_OnError is told of an error.
struct error_report {
    int number = unexpected_error;
    std::string message;
    std::string procedure;
    int line = 0;
};

// The report of an exception that reached the handler. `where` names the
// procedure for exceptions that do not say where they came from.
error_report describe_exception(std::exception_ptr error, std::string_view where);

// ES_OnError for an exception.
error_action ES_OnError(prompter& p, std::exception_ptr error, std::string_view where);

// The bare name of a function from its full signature: "bool
// numora::open_web_page(const app_context&, web_page)" gives
// "numora::open_web_page".
std::string procedure_name(std::string_view signature);

}  // namespace numora

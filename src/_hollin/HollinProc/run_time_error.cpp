// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/run_time_error.h"

#include <new>

namespace numora {

// Turns an exception in flight into the number, message, procedure and line that the error handler
// shows. describe_exception rethrows the pointer and reads as much as the exception's type offers,
// and the ES_OnError overload here passes those parts on to the one that takes them singly. A
// run_time_error cuts its procedure from the signature of the place that raised it, unless a name
// is given.
std::string procedure_name(std::string_view signature) {
    // Cut the parameter list, then whatever comes before the last blank
    // outside template brackets (the return type).
    std::size_t end = signature.find('(');
    if (end == std::string_view::npos) end = signature.size();
    std::string_view head = signature.substr(0, end);
    int depth = 0;
    std::size_t start = 0;
    // Blanks inside template brackets do not move the start: "std::map<int, int> f(int)" gives
    // "f".
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '<')
            ++depth;
        else if (head[i] == '>' && depth > 0)
            --depth;
        else if (head[i] == ' ' && depth == 0)
            start = i + 1;
    }
    return std::string(head.substr(start));
}

run_time_error::run_time_error(int number, const std::string& message, std::string procedure,
                               code_location where)
    : std::runtime_error(message),
      number_(number),
      procedure_(procedure.empty() ? procedure_name(where.function_name()) : std::move(procedure)),
      line_(static_cast<int>(where.line())) {}

error_report describe_exception(std::exception_ptr error, std::string_view where) {
    error_report report;
    report.procedure = std::string(where);
    if (!error) {
        report.message = "Unknown error";
        return report;
    }
    try {
        // Rethrowing brings the type back for the handlers below. run_time_error must stay ahead
        // of std::exception, its base, or its number and line would be lost.
        std::rethrow_exception(error);
    } catch (const run_time_error& e) {
        report.number = e.number();
        report.message = e.what();
        report.procedure = e.procedure();
        report.line = e.line();
    } catch (const std::bad_alloc&) {
        report.number = out_of_memory_error;
        report.message = "Not enough memory";
    } catch (const std::exception& e) {
        // The number stays unexpected_error and the procedure stays `where`.
        report.message = e.what();
    } catch (...) {
        report.message = "Unknown error";
    }
    return report;
}

error_action ES_OnError(prompter& p, std::exception_ptr error, std::string_view where) {
    const error_report r = describe_exception(error, where);
    return ES_OnError(p, r.number, r.message, r.procedure, r.line);
}

}  // namespace numora

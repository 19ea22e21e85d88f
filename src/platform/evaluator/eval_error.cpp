// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/evaluator/eval_error.h"

#include <cstdio>
#include <string>

namespace numora::errors {

namespace {
// Builds the error values of the evaluator, each pairing a code with a finished English sentence.
// The functions keep no state and raise nothing: the caller gets the value and decides how to pass
// it on. They all end in make, and several of them share a code where only the wording differs, so
// code that must tell failures apart can rely on the number only as far as the kind of failure.
// Limits named in the texts come from the constants in the header, so text and constant change
// together.
eval_error make(eval_errc code, std::string message) {
    return eval_error{code, std::move(message)};
}

// The messages are joined with +, which is given std::string operands here, so each view is copied
// into one first.
std::string str(std::string_view s) {
    return std::string(s);
}
}  // namespace

eval_error type_mismatch(std::string_view op, std::string_view left_kind,
                         std::string_view right_kind) {
    return make(eval_errc::type_mismatch, "Operator " + str(op) + " cannot combine " +
                                              str(left_kind) + " with " + str(right_kind) + ".");
}

eval_error type_mismatch_unary(std::string_view op, std::string_view kind) {
    return make(eval_errc::type_mismatch,
                "Operator " + str(op) + " cannot be applied to " + str(kind) + ".");
}

// position is an offset counted from 0, while the reader of the message counts from 1: offset 3 is
// reported as position 4.
eval_error syntax(std::string_view what, std::size_t position) {
    return make(eval_errc::syntax, "Syntax error: " + str(what) + " at position " +
                                       std::to_string(position + 1) + ".");
}

eval_error syntax_message(std::string_view message) {
    return make(eval_errc::syntax, "Syntax error: " + str(message) + ".");
}

eval_error invalid_argument(std::string_view function, std::string_view detail) {
    return make(eval_errc::invalid_argument,
                "Function " + str(function) + ": " + str(detail) + ".");
}

// Unlike the offset given to syntax, position is printed as it comes, so callers count arguments
// from 1.
eval_error argument_kind(std::string_view function, int position, std::string_view expected,
                         std::string_view got) {
    return make(eval_errc::invalid_argument, "Function " + str(function) + ": argument " +
                                                 std::to_string(position) + " must be " +
                                                 str(expected) + ", not " + str(got) + ".");
}

eval_error undefined_name(std::string_view name) {
    return make(eval_errc::undefined_name, "Variable '" + str(name) + "' is not found.");
}

eval_error unknown_function(std::string_view name) {
    return make(eval_errc::unknown_function, "Function '" + str(name) + "' is not defined.");
}

// Month and day are padded to two digits and the year is not. The fields are the rejected ones, so
// they can be out of range, and buf has room for three ints of any size.
eval_error invalid_date(int year, int month, int day) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d/%02d/%02d is not a valid date.", year, month, day);
    return make(eval_errc::invalid_date, buf);
}

eval_error invalid_date_text(std::string_view text) {
    return make(eval_errc::invalid_date,
                str(text) + " is not a valid date; write dates as {^yyyy/mm/dd}.");
}

// Each count picks its own singular or plural: a limit of 2 with 3 given reads "takes at most 2
// arguments, 3 were given."
eval_error too_many_arguments(std::string_view function, int most, int given) {
    return make(eval_errc::too_many_arguments,
                "Function " + str(function) + " takes at most " + std::to_string(most) +
                    (most == 1 ? " argument, " : " arguments, ") + std::to_string(given) +
                    (given == 1 ? " was given." : " were given."));
}

eval_error too_deep() {
    return make(eval_errc::too_deep, "The expression is nested too deeply (more than " +
                                         std::to_string(max_expression_depth) + " levels).");
}

eval_error bad_assignment(std::string_view target) {
    return make(eval_errc::bad_assignment,
                str(target) + " cannot be assigned: only VALUE1 to VALUE5 can.");
}

eval_error call_depth() {
    return make(eval_errc::call_depth, "Functions call each other too deeply (more than " +
                                           std::to_string(max_call_depth) + " calls).");
}

// Has the same code as call_depth but another limit: this one counts the levels of all evaluations
// under way, not the calls.
eval_error calls_nested_too_deeply() {
    return make(eval_errc::call_depth,
                "Functions call each other too deeply: together they nest more than " +
                    std::to_string(max_evaluation_nesting) + " levels.");
}

// Only the message of inner survives; its code is replaced by function_failed. When the error of
// one function is wrapped again by its caller, the prefixes line up from the outermost function to
// the innermost.
eval_error function_failed(std::string_view function, const eval_error& inner) {
    return make(eval_errc::function_failed,
                "Function '" + str(function) + "' failed: " + inner.message);
}

eval_error too_much_work() {
    return make(eval_errc::too_much_work,
                "Functions call each other too often: one call ran more than " +
                    std::to_string(max_function_work) + " lines of functions.");
}

// Reported under the type mismatch number, as is assignment_not_number, because both are a value
// of the wrong kind.
eval_error condition_not_logical(std::string_view kind) {
    return make(eval_errc::type_mismatch,
                "The condition must be a logical value, not " + str(kind) + ".");
}

eval_error assignment_not_number(std::string_view target, std::string_view kind) {
    return make(eval_errc::type_mismatch,
                str(target) + " can only be given a number, not " + str(kind) + ".");
}

eval_error numeric_overflow() {
    return make(eval_errc::numeric_overflow, "Numeric overflow. Data was lost.");
}

}  // namespace numora::errors

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace numora {

// Every failure of the expression evaluator, with its number. The messages
// are built in eval_error.cpp, the one place that holds their texts:
//
//   9  type mismatch        "Operator + cannot combine a text with a number."
//  10  syntax error         "Syntax error: ) was not expected at position 4."
//  11  invalid argument     "Function SQRT: argument 1 must not be negative."
//  12  undefined name       "Variable 'X' is not found."
//  13  unknown function     "Function 'FOO' is not defined."
//  14  not a date           "2024/02/30 is not a valid date."
//  15  too many arguments   "Function ABS takes at most 1 argument, 2 were given."
//  16  nested too deeply    "The expression is nested too deeply (more than 200 levels)."
//  17  bad assignment       "VALUE7 cannot be assigned: only VALUE1 to VALUE5 can."
//  18  calls too deep       "Functions call each other too deeply (more than 64 calls)."
//                           "Functions call each other too deeply: together they nest
//                            more than 1000 levels."
//  19  user function failed "Function 'UDF_TAX' failed: ..."
//  20  too much work        "Functions call each other too often: one call ran more
//                            than 1000000 lines of functions."
//  39  numeric overflow     "Numeric overflow. Data was lost."
//
// Number 39 is the run-time error number of a numeric overflow, which the
// error handler of the program recognises.
enum class eval_errc : int {
    none = 0,
    type_mismatch = 9,
    syntax = 10,
    invalid_argument = 11,
    undefined_name = 12,
    unknown_function = 13,
    invalid_date = 14,
    too_many_arguments = 15,
    too_deep = 16,
    bad_assignment = 17,
    call_depth = 18,
    function_failed = 19,
    too_much_work = 20,
    numeric_overflow = 39,
};

struct eval_error {
    eval_errc code = eval_errc::none;
    std::string message;

    int number() const { return static_cast<int>(code); }
    explicit operator bool() const { return code != eval_errc::none; }
};

inline constexpr int max_expression_depth = 200;
inline constexpr int max_call_arguments = 10;
inline constexpr int max_call_depth = 64;
// The levels of all the evaluations under way at once, when functions that
// compute expressions of their own call each other; it keeps the stack small
// whatever the nesting of each expression and the number of calls.
inline constexpr int max_evaluation_nesting = 1000;
// The lines of user-defined functions that one call from a sheet may run,
// the calls it makes included: a function that calls itself twice over
// would otherwise run for ever.
inline constexpr long max_function_work = 1000000;

namespace errors {
eval_error type_mismatch(std::string_view op, std::string_view left_kind,
                         std::string_view right_kind);
eval_error type_mismatch_unary(std::string_view op, std::string_view kind);
eval_error syntax(std::string_view what, std::size_t position);
eval_error syntax_message(std::string_view message);
eval_error invalid_argument(std::string_view function, std::string_view detail);
eval_error argument_kind(std::string_view function, int position, std::string_view expected,
                         std::string_view got);
eval_error undefined_name(std::string_view name);
eval_error unknown_function(std::string_view name);
eval_error invalid_date(int year, int month, int day);
eval_error invalid_date_text(std::string_view text);
eval_error too_many_arguments(std::string_view function, int most, int given);
eval_error too_deep();
eval_error bad_assignment(std::string_view target);
eval_error call_depth();
eval_error calls_nested_too_deeply();
eval_error function_failed(std::string_view function, const eval_error& inner);
eval_error too_much_work();
// A condition of a user-defined function that is no logical value.
eval_error condition_not_logical(std::string_view kind);
// VALUEn = ... in a user-defined function with a value that is no number.
eval_error assignment_not_number(std::string_view target, std::string_view kind);
eval_error numeric_overflow();
}  // namespace errors

}  // namespace numora

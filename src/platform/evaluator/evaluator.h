// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/evaluator/compiled_expression.h"
#include "platform/evaluator/eval_error.h"
#include "platform/evaluator/value.h"

namespace numora {

class clock;

// A name as an expression uses it: in capitals, with its hash and, for a
// name that ends in a digit from 1 to 5 (B3), the hash of the name without
// that digit, because B3 may stand for the third value of line B.
//
// A name of a compiled expression also brings the binding of that name,
// where a scope may remember what it found for it.
struct name_ref {
    std::string_view name;
    uint64_t hash = 0;
    uint64_t base_hash = 0;
    name_binding* binding = nullptr;

    static name_ref of(std::string_view upper_name);
};

// Where an expression finds its variables.
class variable_scope {
public:
    virtual ~variable_scope() = default;
    virtual bool lookup(const name_ref& n, value& out) const = 0;
    // Changes a variable that this scope holds; false when it holds none of
    // that name.
    virtual bool assign(const name_ref& n, const value& v) = 0;
};

// The fields of the line being computed (VALUE1 to VALUE5, RESULT,
// VARIABLE, EXPRESSION, COMMENTS).
class line_fields {
public:
    virtual ~line_fields() = default;
    virtual value field(line_field f) const = 0;
};

// The functions that work on the sheet being recalculated (aggregates over
// the lines above the current one).
class sheet_functions {
public:
    virtual ~sheet_functions() = default;
};

// Functions that are not built in: the library of user-defined functions.
class function_library {
public:
    virtual ~function_library() = default;
    virtual bool has(std::string_view upper_name) const = 0;
    virtual bool call(std::string_view upper_name, std::span<const value> args,
                      struct eval_context& ctx, value& out, eval_error& err) = 0;
};

struct eval_context {
    variable_scope* scope = nullptr;
    const line_fields* line = nullptr;
    sheet_functions* sheet = nullptr;
    function_library* library = nullptr;
    const clock* clk = nullptr;
    int call_depth = 0;
    // Levels of evaluation under way. A library function that computes
    // expressions of its own passes this context (or a copy with this count)
    // to them, so that all the levels together stay within the limit.
    int nesting = 0;
};

// Computes a parsed expression. False with err filled when it fails; then
// out is unspecified. Only the scope's assign and the library may change
// anything outside the expression.
bool evaluate(const compiled_expression& e, eval_context& ctx, value& out, eval_error& err);

// Equality of numbers as the language sees it: equal up to a relative
// difference of 1e-12, so that 0.1+0.2 = 0.3 holds.
bool numbers_equal(double a, double b);

// Text comparison of the language: trailing blanks do not count.
int compare_texts(std::string_view a, std::string_view b);

}  // namespace numora

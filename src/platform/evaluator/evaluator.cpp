// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/evaluator/evaluator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/evaluator/function_table.h"
#include "platform/text.h"

namespace numora {

// Computes the value of a parsed expression by walking its nodes recursively. evaluate first tries
// a quick pass on plain doubles when the expression is purely numeric, and falls back to the
// general pass, which carries values of every kind, once a name turns out not to hold a number.
// Names come from the current line or the scope, and calls go to built-in functions or the
// library. The nesting and call counters live in the context, so evaluations started by library
// functions count against the same limits. Failures travel as false with the error stored in err.
bool numbers_equal(double a, double b) {
    if (a == b) return true;
    // With an infinite operand the tolerance below would be infinite as well and make it equal to
    // every finite number. NaN equals nothing.
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    // The tolerance grows with the larger operand: 0.1 + 0.2 and 0.3 differ by about 6e-17, far
    // below the 3e-13 allowed. Next to 0 it shrinks with the other number, so 1e-20 is not equal
    // to 0.
    return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

// Both sides lose their trailing padding first, so texts that differ only there are equal. The
// result is brought to -1, 0 or 1 because compare promises only a sign.
int compare_texts(std::string_view a, std::string_view b) {
    const int c = trim_trailing(a).compare(trim_trailing(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// Used for error messages only, so the unary and binary forms of + and - can share a spelling.
std::string_view op_spelling(expr_op op) {
    switch (op) {
        case expr_op::add:
            return "+";
        case expr_op::sub:
            return "-";
        case expr_op::mul:
            return "*";
        case expr_op::div:
            return "/";
        case expr_op::mod:
            return "%";
        case expr_op::pow:
            return "^";
        case expr_op::eq:
            return "=";
        case expr_op::ne:
            return "<>";
        case expr_op::lt:
            return "<";
        case expr_op::gt:
            return ">";
        case expr_op::le:
            return "<=";
        case expr_op::ge:
            return ">=";
        case expr_op::contained_in:
            return "$";
        case expr_op::logical_and:
            return "AND";
        case expr_op::logical_or:
            return "OR";
        case expr_op::negate:
            return "-";
        case expr_op::plus:
            return "+";
        case expr_op::logical_not:
            return "NOT";
    }
    return "?";
}

// The remainder with the sign of the divisor, as calculators give it:
// MOD(-7, 3) is 2.
double floored_mod(double a, double b) {
    // fmod takes the sign of a: for -7 and 3 it gives -1, and adding 3 makes 2; for 7 and -3 it
    // gives 1, and adding -3 makes -2. A divisor of 0 gives NaN, which passes through unchanged.
    const double r = std::fmod(a, b);
    return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

// One evaluation of one expression. It holds references only, so the expression, the context and
// the error must outlive it. The general pass enters each node through run, which counts levels;
// the numeric pass uses number, which does not.
class interpreter {
public:
    interpreter(const compiled_expression& e, eval_context& ctx, eval_error& err)
        : e_(e), ctx_(ctx), err_(err), outer_nesting_(ctx.nesting) {}

    // Each level costs stack, so the levels of all evaluations under way
    // (those of library functions called from here included) are limited,
    // not only the nesting of one expression and the number of calls.
    bool run(int32_t i, value& out) {
        // outer_nesting_ was taken before this evaluation began, so a value above 0 means that
        // calling functions used up part of the budget, and the message blames the calls instead
        // of the expression.
        if (ctx_.nesting >= max_evaluation_nesting)
            return fail(outer_nesting_ > 0 ? errors::calls_nested_too_deeply()
                                           : errors::too_deep());
        ++ctx_.nesting;
        const bool ok = compute(i, out);
        // Taken back on failure too, so the context can serve further evaluations after an error.
        --ctx_.nesting;
        return ok;
    }

private:
    bool compute(int32_t i, value& out) {
        const expr_node& n = e_.node(i);
        switch (n.kind) {
            case node_kind::constant:
                e_.constant(n, out);
                return true;
            case node_kind::name:
                return name(n, out);
            case node_kind::call:
                return call(n, out);
            case node_kind::iif:
                return iif(n, out);
            case node_kind::unary:
                return unary(n, out);
            case node_kind::power: {
                // The left operand is already in out and binary combines in place, so the right
                // one needs a value of its own.
                value b;
                if (!run(e_.kid(n, 0), out) || !run(e_.kid(n, 1), b)) return false;
                return binary(expr_op::pow, out, b);
            }
            case node_kind::chain:
                return chain(n, out);
        }
        return false;
    }

private:
    // Returns false so that a caller can store the error and leave in one statement.
    bool fail(eval_error e) {
        err_ = std::move(e);
        return false;
    }

    bool name(const expr_node& n, value& out) {
        // A field of the line hides a variable of the same name. Without a line, the name is
        // looked up in the scope like any other.
        if (n.field != line_field::none && ctx_.line) {
            out = ctx_.line->field(n.field);
            return true;
        }
        const std::string_view name = e_.name(n);
        if (ctx_.scope && ctx_.scope->lookup(ref_of(n), out)) return true;
        return fail(errors::undefined_name(name));
    }

    // Passes the hashes kept with the expression, so they are not computed again for each lookup,
    // and the binding, which the scope may update although the expression is const.
    name_ref ref_of(const expr_node& n) const {
        const name_site& s = e_.site(n);
        return name_ref{e_.name(n), s.hash, s.base_hash, &s.binding};
    }

public:
    // The numeric path: numbers on the C++ stack, no value built per node.
    // It gives up (other) as soon as a name holds something else than a
    // number, before anything outside was changed; the general path then
    // computes the expression from the start with its own rules and
    // messages.
    enum class numeric_outcome { number, failed, other };

    // Leaves the result in out, which means something only when number is returned. It does not
    // touch the nesting counter, so evaluate must check the depth of the expression beforehand.
    numeric_outcome number(int32_t i, double& out) {
        const expr_node& n = e_.node(i);
        switch (n.kind) {
            case node_kind::constant:
                out = n.number;
                return numeric_outcome::number;
            case node_kind::name: {
                if (n.field != line_field::none && ctx_.line) {
                    scratch_ = ctx_.line->field(n.field);
                } else if (!ctx_.scope || !ctx_.scope->lookup(ref_of(n), scratch_)) {
                    // This is final and needs no second pass: the general path would reach the
                    // same name and fail with the same message.
                    fail(errors::undefined_name(e_.name(n)));
                    return numeric_outcome::failed;
                }
                // Not an error yet: a date plus a number, for example, is valid but needs the
                // general path.
                if (!scratch_.is_number()) return numeric_outcome::other;
                out = scratch_.number;
                return numeric_outcome::number;
            }
            case node_kind::unary: {
                const numeric_outcome r = number(e_.kid(n, 0), out);
                if (n.op == expr_op::negate) out = -out;
                return r;
            }
            case node_kind::power: {
                double b = 0;
                numeric_outcome r = number(e_.kid(n, 0), out);
                if (r != numeric_outcome::number) return r;
                r = number(e_.kid(n, 1), b);
                // Computed even when the right operand gave no number; the caller sees that in r
                // and ignores out.
                out = std::pow(out, b);
                return r;
            }
            case node_kind::chain: {
                numeric_outcome r = number(e_.kid(n, 0), out);
                // Folds from the left, so 10 - 4 - 3 is 6 - 3 = 3. The loop ends at the first
                // operand that gives no number.
                for (int32_t k = 0; k + 1 < n.count && r == numeric_outcome::number; ++k) {
                    double b = 0;
                    r = number(e_.kid(n, k + 1), b);
                    switch (e_.chain_op(n, k)) {
                        case expr_op::add:
                            out += b;
                            break;
                        case expr_op::sub:
                            out -= b;
                            break;
                        case expr_op::mul:
                            out *= b;
                            break;
                        case expr_op::div:
                            out /= b;
                            break;
                        case expr_op::mod:
                            out = floored_mod(out, b);
                            break;
                        default:
                            return numeric_outcome::other;
                    }
                }
                return r;
            }
            default:
                return numeric_outcome::other;
        }
    }

private:
    bool call(const expr_node& n, value& out) {
        // Holds max_call_arguments values, so a call node must not carry more arguments than that.
        value args[max_call_arguments];
        const auto count = static_cast<std::size_t>(n.count);
        for (std::size_t k = 0; k < count; ++k) {
            const int32_t kid = e_.kid(n, static_cast<int32_t>(k));
            // An argument left out has index -1 and keeps its default value, so the function can
            // tell it from a given one by its kind.
            if (kid >= 0 && !run(kid, args[k])) return false;
        }
        const std::span<const value> given(args, count);
        // A built-in function was bound to the node already and wins over a library function of
        // the same name.
        if (n.fn) return n.fn->fn(ctx_, given, out, err_);
        const std::string_view name = e_.name(n);
        if (ctx_.library && ctx_.library->has(name)) {
            // Tested before counting, so 64 calls may be open at once and the next one is refused.
            if (ctx_.call_depth >= max_call_depth) return fail(errors::call_depth());
            ++ctx_.call_depth;
            // The function computes expressions of its own on top of this
            // one; they share the budget of nesting through the context.
            const bool ok = ctx_.library->call(name, given, ctx_, out, err_);
            --ctx_.call_depth;
            return ok;
        }
        return fail(errors::unknown_function(name));
    }

    bool iif(const expr_node& n, value& out) {
        value cond;
        if (e_.kid(n, 0) < 0)
            return fail(errors::invalid_argument("IIF", "the condition is missing"));
        if (!run(e_.kid(n, 0), cond)) return false;
        if (!cond.is_logical())
            return fail(errors::argument_kind("IIF", 1, "a logical value", kind_name(cond.kind)));
        // Only the chosen branch is run, so IIF(X = 0, 0, 1 / X) never divides by zero, and an
        // error in the other branch stays unseen.
        const int32_t branch = e_.kid(n, cond.logical ? 1 : 2);
        if (branch < 0) {
            // A branch left out yields an empty value, not an error.
            out = value{};
            return true;
        }
        return run(branch, out);
    }

    bool unary(const expr_node& n, value& out) {
        if (!run(e_.kid(n, 0), out)) return false;
        switch (n.op) {
            case expr_op::negate:
                if (!out.is_number())
                    return fail(errors::type_mismatch_unary("-", kind_name(out.kind)));
                out.number = -out.number;
                return true;
            case expr_op::plus:
                if (!out.is_number())
                    return fail(errors::type_mismatch_unary("+", kind_name(out.kind)));
                return true;
            case expr_op::logical_not:
                if (!out.is_logical())
                    return fail(errors::type_mismatch_unary("NOT", kind_name(out.kind)));
                out.logical = !out.logical;
                return true;
            default:
                return false;
        }
    }

    // acc holds the left operand and then every intermediate result, so each operator sees the
    // value and kind the one before it produced.
    bool chain(const expr_node& n, value& acc) {
        if (!run(e_.kid(n, 0), acc)) return false;
        value right;
        for (int32_t k = 0; k + 1 < n.count; ++k) {
            const expr_op op = e_.chain_op(n, k);
            if (op == expr_op::logical_and || op == expr_op::logical_or) {
                // The left kind is checked before the right side is computed, so the message can
                // only name the kind expected on the right.
                if (!acc.is_logical())
                    return fail(errors::type_mismatch(op_spelling(op), kind_name(acc.kind),
                                                      "a logical value"));
                // The right side is not computed when the left decides.
                const bool decided = op == expr_op::logical_and ? !acc.logical : acc.logical;
                // Goes on instead of leaving, since more operators may follow. The skipped operand
                // is not checked either: an unknown name in it raises no error.
                if (decided) continue;
                if (!run(e_.kid(n, k + 1), right)) return false;
                if (!right.is_logical())
                    return fail(errors::type_mismatch(op_spelling(op), "a logical value",
                                                      kind_name(right.kind)));
                acc.logical = right.logical;
                continue;
            }
            if (!run(e_.kid(n, k + 1), right)) return false;
            if (!binary(op, acc, right)) return false;
        }
        return true;
    }

    bool mismatch(expr_op op, const value& a, const value& b) {
        return fail(errors::type_mismatch(op_spelling(op), kind_name(a.kind), kind_name(b.kind)));
    }

    // Replaces a with the logical result. c carries the order and eq the equality, apart because
    // logical values have only the latter.
    bool compare(expr_op op, value& a, const value& b) {
        int c = 0;
        bool eq = false;
        if (a.is_number() && b.is_number()) {
            eq = numbers_equal(a.number, b.number);
            // Nearly equal numbers get order 0, which keeps the operators consistent: 0.1 + 0.2 <=
            // 0.3 is true and 0.1 + 0.2 > 0.3 is false.
            c = eq ? 0 : (a.number < b.number ? -1 : 1);
            // NaN has no order, but the line above would have given it c = 1 and made > true. Only
            // <> holds for it.
            if (std::isnan(a.number) || std::isnan(b.number)) {
                a = value::of_logical(op == expr_op::ne);
                return true;
            }
        } else if (a.is_text() && b.is_text()) {
            c = compare_texts(a.text, b.text);
            eq = c == 0;
        } else if (a.is_date() && b.is_date()) {
            c = a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
            eq = c == 0;
        } else if (a.is_logical() && b.is_logical() && (op == expr_op::eq || op == expr_op::ne)) {
            // c stays 0 here, which does no harm because only = and <> reach this branch.
            eq = a.logical == b.logical;
        } else {
            // Different kinds, empty values and logical values under an order operator all end
            // here.
            return mismatch(op, a, b);
        }
        bool r = false;
        switch (op) {
            case expr_op::eq:
                r = eq;
                break;
            case expr_op::ne:
                r = !eq;
                break;
            case expr_op::lt:
                r = c < 0;
                break;
            case expr_op::gt:
                r = c > 0;
                break;
            case expr_op::le:
                r = c <= 0;
                break;
            case expr_op::ge:
                r = c >= 0;
                break;
            default:
                break;
        }
        a = value::of_logical(r);
        return true;
    }

    // a = a op b
    bool binary(expr_op op, value& a, const value& b) {
        switch (op) {
            case expr_op::add:
                if (a.is_number() && b.is_number()) {
                    a.number += b.number;
                    return true;
                }
                if (a.is_text() && b.is_text()) {
                    a.text += b.text;
                    return true;
                }
                if (a.is_date() && b.is_number()) return shift_date(a, a.date, b.number, op);
                // The date and the number are passed by value, so shift_date can overwrite a,
                // which held the number.
                if (a.is_number() && b.is_date()) return shift_date(a, b.date, a.number, op);
                return mismatch(op, a, b);
            case expr_op::sub:
                if (a.is_number() && b.is_number()) {
                    a.number -= b.number;
                    return true;
                }
                if (a.is_date() && b.is_date()) {
                    // One side becomes a double before the subtraction, so the difference cannot
                    // overflow int32_t.
                    a = value::of_number(static_cast<double>(a.date) - b.date);
                    return true;
                }
                // The number is negated but op stays -, so that an error names the operator the
                // user wrote. A number minus a date is a mismatch.
                if (a.is_date() && b.is_number()) return shift_date(a, a.date, -b.number, op);
                return mismatch(op, a, b);
            case expr_op::mul:
            case expr_op::div:
            case expr_op::mod:
            case expr_op::pow:
                if (!a.is_number() || !b.is_number()) return mismatch(op, a, b);
                // Division by zero gives an infinite or undefined number;
                // storing it into a line reports the overflow.
                if (op == expr_op::mul)
                    a.number *= b.number;
                else if (op == expr_op::div)
                    a.number /= b.number;
                else if (op == expr_op::mod)
                    a.number = floored_mod(a.number, b.number);
                else
                    a.number = std::pow(a.number, b.number);
                return true;
            case expr_op::contained_in:
                if (!a.is_text() || !b.is_text()) return mismatch(op, a, b);
                // Looks for a inside b as they are, without the trimming that comparisons do. An
                // empty a is found in any text.
                a = value::of_logical(b.text.find(a.text) != std::string::npos);
                return true;
            case expr_op::eq:
            case expr_op::ne:
            case expr_op::lt:
            case expr_op::gt:
            case expr_op::le:
            case expr_op::ge:
                return compare(op, a, b);
            default:
                return mismatch(op, a, b);
        }
    }

    bool shift_date(value& out, int32_t date, double days, expr_op op) {
        // A date of 0 cannot be moved. The valid range spans 3652058 days, so a shift above 4e6
        // could not end inside it anyway.
        if (date == 0 || !std::isfinite(days) || std::fabs(days) > 4e6)
            return fail(errors::type_mismatch(op_spelling(op), "this date", "this number"));
        // Cuts the fraction towards zero: adding 1.9 moves one day on, and subtracting 1.9 moves
        // one day back.
        const double shifted = static_cast<double>(date) + std::trunc(days);
        // Years 1 to 9999.
        if (shifted < 1721426 || shifted > 5373484)
            return fail(
                errors::invalid_argument(op_spelling(op), "the date leaves the years 1 to 9999"));
        // The range was tested on the double, so the conversion to int32_t cannot overflow.
        out = value::of_date(static_cast<int32_t>(shifted));
        return true;
    }

    const compiled_expression& e_;
    eval_context& ctx_;
    eval_error& err_;
    const int outer_nesting_;  // levels of the evaluations that called this one
    value scratch_;            // what the numeric path read last
};

}  // namespace

// Returns true with the value in out, or false with the reason in err. After a failure out may
// hold an intermediate result, because the general path computes in place.
bool evaluate(const compiled_expression& e, eval_context& ctx, value& out, eval_error& err) {
    if (!e.ok()) {
        err = e.error();
        return false;
    }
    interpreter in(e, ctx, err);
    // The numeric path runs no level deeper than the limit would allow.
    if (e.numeric() && ctx.nesting + e.depth() < max_evaluation_nesting) {
        double number = 0;
        switch (in.number(e.root(), number)) {
            case interpreter::numeric_outcome::number:
                // The fields are set one by one, so that out can keep the storage of its text when
                // it is reused for many evaluations.
                out.kind = value_kind::number;
                out.number = number;
                out.logical = false;
                out.date = 0;
                if (!out.text.empty()) out.text.clear();
                return true;
            case interpreter::numeric_outcome::failed:
                // number has stored the error already.
                return false;
            case interpreter::numeric_outcome::other:
                // Starts again from the root; the numeric path has only looked names up, so
                // nothing has to be undone.
                break;
        }
    }
    return in.run(e.root(), out);
}

}  // namespace numora

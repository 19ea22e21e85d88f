// SPDX-License-Identifier: GPL-3.0-or-later
// Faults that fuzzing the evaluator and the recalculation found, each kept as
// a case that failed before its fix.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "platform/evaluator/compiled_expression.h"
#include "platform/evaluator/evaluator.h"
#include "sheet/sheet_functions.h"
#include "support/expression_harness.h"
#include "support/sheet_harness.h"

namespace numora {
namespace {

// --- line positions of the aggregates ---------------------------------------------

struct bound_case {
    const char* name;
    const char* aggregate;
    double expected;
};

class AggregateBounds : public testing::sheet_test,
                        public ::testing::WithParamInterface<bound_case> {};

// Positions far beyond any sheet, infinite or undefined were turned into
// line numbers before they were compared, which is undefined behaviour.
TEST_P(AggregateBounds, AnyNumberIsABound) {
    const bound_case& c = GetParam();
    compute(std::string("A = 1\nB = 2\nC = 4\nS = ") + c.aggregate + "\n");
    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_EQ(result(4), c.expected) << c.aggregate;
}

INSTANTIATE_TEST_SUITE_P(FuzzFindings, AggregateBounds,
                         ::testing::Values(bound_case{"huge_to", "SUM('',2,1E300)", 6},
                                           bound_case{"huge_from", "SUM('',1E300)", 0},
                                           bound_case{"infinite_to", "COUNT('',1,1/0)", 3},
                                           bound_case{"infinite_from", "COUNT('',1/0)", 0},
                                           bound_case{"minus_infinite_to", "COUNT('',1,-1/0)", 0},
                                           bound_case{"minus_infinite_from", "COUNT('',-1/0)", 3},
                                           bound_case{"undefined_from", "COUNT('',0/0)", 0},
                                           bound_case{"undefined_to", "VSUM(0,'',1,0/0)", 0},
                                           bound_case{"fraction_bounds", "SUM('',1.5,3.5)", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- number constants beyond the range of doubles ------------------------------------

// A constant too small for a double was taken for an infinite one, and the
// line reported a numeric overflow.
TEST(EvaluatorConstants, TooSmallIsZeroAndTooLargeIsInfinite) {
    for (const char* tiny :
         {"1E-400", "0.5E-330", "0.0000001E-400", "123E-999999999999", "-1E-400"}) {
        const testing::eval_outcome r = testing::eval_text(tiny);
        ASSERT_TRUE(r.ok) << tiny << ": " << r.err.message;
        EXPECT_EQ(r.v.number, 0) << tiny;
    }
    for (const char* huge : {"1E400", "0.001E312", "1E999999999999"}) {
        const testing::eval_outcome r = testing::eval_text(huge);
        ASSERT_TRUE(r.ok) << huge << ": " << r.err.message;
        EXPECT_TRUE(std::isinf(r.v.number)) << huge;
    }
    const testing::eval_outcome long_whole = testing::eval_text(std::string(400, '9'));
    ASSERT_TRUE(long_whole.ok);
    EXPECT_TRUE(std::isinf(long_whole.v.number));
}

class TinyConstantsInASheet : public testing::sheet_test {};

TEST_F(TinyConstantsInASheet, AreStoredAsZero) {
    compute("A = 1E-400\nB = A+1\nC = 1E400\n");
    EXPECT_EQ(result(1), 0);
    EXPECT_EQ(result(2), 1);
    EXPECT_EQ(result(3), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              "!\tLine 3 (C) - Numeric overflow. Data was lost.  May be a dividing onto zero ! !");
}

// --- nesting -------------------------------------------------------------------------

std::string nested(std::string_view open, int n, std::string_view inner, std::string_view close) {
    std::string s;
    for (int i = 0; i < n; ++i) s += open;
    s += inner;
    for (int i = 0; i < n; ++i) s += close;
    return s;
}

TEST(EvaluatorNesting, TheLimitIsExact) {
    const int limit = max_expression_depth;
    const struct {
        std::string at_limit, beyond;
    } cases[] = {
        {nested("(", limit, "1", ")"), nested("(", limit + 1, "1", ")")},
        {nested("ABS(", limit, "1", ")"), nested("ABS(", limit + 1, "1", ")")},
        {nested("-", limit, "1", ""), nested("-", limit + 1, "1", "")},
        {nested("NOT ", limit, ".T.", ""), nested("NOT ", limit + 1, ".T.", "")},
        {nested("2^", limit, "1", ""), nested("2^", limit + 1, "1", "")},
    };
    for (const auto& c : cases) {
        const testing::eval_outcome ok = testing::eval_text(c.at_limit);
        EXPECT_TRUE(ok.ok) << c.at_limit.substr(0, 12) << ": " << ok.err.message;
        const testing::eval_outcome deep = testing::eval_text(c.beyond);
        ASSERT_FALSE(deep.ok) << c.beyond.substr(0, 12);
        EXPECT_EQ(deep.err.code, eval_errc::too_deep);
        EXPECT_EQ(deep.err.message, "The expression is nested too deeply (more than 200 levels).");
    }
}

// A function that computes an expression of its own which calls the function
// again: a user-defined function that calls itself.
class recursive_library final : public function_library {
public:
    explicit recursive_library(std::string_view body)
        : body_(body, compiled_expression::mode::expression, expression_functions()) {}
    bool has(std::string_view name) const override { return name == "UDF_AGAIN"; }
    bool call(std::string_view, std::span<const value>, eval_context& ctx, value& out,
              eval_error& err) override {
        ++calls;
        return evaluate(body_, ctx, out, err);
    }
    int calls = 0;

private:
    compiled_expression body_;
};

testing::eval_outcome run_with(function_library& library, std::string_view text) {
    const compiled_expression e(text, compiled_expression::mode::expression,
                                expression_functions());
    eval_context ctx;
    ctx.library = &library;
    testing::eval_outcome out;
    out.ok = evaluate(e, ctx, out.v, out.err);
    EXPECT_EQ(ctx.call_depth, 0);
    return out;
}

// Each call of a deeply nested function used to add its whole nesting to the
// stack, 64 calls of 200 levels each, which overflowed it.
TEST(EvaluatorNesting, CallsOfDeeplyNestedFunctionsShareOneLimit) {
    recursive_library deep(nested("ABS(", 150, "UDF_AGAIN()", ")"));
    const testing::eval_outcome r = run_with(deep, "UDF_AGAIN()");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.err.code, eval_errc::call_depth);
    EXPECT_EQ(r.err.message,
              "Functions call each other too deeply: together they nest more than 1000 levels.");
    EXPECT_LE(deep.calls, max_evaluation_nesting / 150 + 1);

    // The limit is left behind with the failed evaluation.
    EXPECT_TRUE(testing::eval_text(nested("ABS(", max_expression_depth, "1", ")")).ok);
}

TEST(EvaluatorNesting, ShallowRecursionStopsAtTheCallLimit) {
    recursive_library shallow("UDF_AGAIN()+1");
    const testing::eval_outcome r = run_with(shallow, "UDF_AGAIN()");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.err.code, eval_errc::call_depth);
    EXPECT_EQ(r.err.message, "Functions call each other too deeply (more than 64 calls).");
    EXPECT_EQ(shallow.calls, max_call_depth);
}

}  // namespace
}  // namespace numora

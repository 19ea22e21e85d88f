// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_scope.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/evaluator/compiled_expression.h"
#include "platform/evaluator/evaluator.h"
#include "platform/evaluator/function_table.h"
#include "sheet/line_record.h"
#include "sheet/sheet_functions.h"

namespace numora {
namespace {

std::vector<line_record> lines_of(std::initializer_list<double> results) {
    std::vector<line_record> lines;
    for (double r : results) {
        line_record l;
        l.RESULT = r;
        l.VALUE = {r + 1, r + 2, r + 3, r + 4, r + 5};
        lines.push_back(l);
    }
    return lines;
}

double computed(const compiled_expression& e, sheet_scope& scope, bool& ok) {
    eval_context ctx;
    ctx.scope = &scope;
    value v;
    eval_error err;
    ok = evaluate(e, ctx, v, err);
    return v.number;
}

// One parsed expression read by several scopes, one after the other and
// with scopes made anew at the same place: each finds its own lines.
TEST(SheetScope, AnExpressionReadByManyScopesFindsTheLinesOfEach) {
    const compiled_expression e("A + B2", compiled_expression::mode::expression,
                                expression_functions());
    const std::vector<line_record> first = lines_of({1, 10});
    const std::vector<line_record> second = lines_of({100, 1000});
    sheet_scope one(nullptr, first);
    one.define_line("A", 0);
    one.define_line("B", 1);
    bool ok = false;
    EXPECT_EQ(computed(e, one, ok), 1 + 12);
    EXPECT_TRUE(ok);
    for (int round = 0; round < 3; ++round) {
        auto other = std::make_unique<sheet_scope>(nullptr, second);
        other->define_line("B", 0);
        other->define_line("A", 1);
        EXPECT_EQ(computed(e, *other, ok), 1000 + 102) << round;
        EXPECT_EQ(computed(e, one, ok), 1 + 12) << round;
    }
    // A new pass forgets every definition, however the names were bound.
    one.clear();
    computed(e, one, ok);
    EXPECT_FALSE(ok);
    one.define_line("B", 0);
    one.define_line("A", 1);
    EXPECT_EQ(computed(e, one, ok), 10 + 3);
    EXPECT_TRUE(ok);
}

// Names that no pass defines any more are dropped after a while; the
// bindings made before still find the names defined now.
TEST(SheetScope, BindingsOutliveTheNamesDropped) {
    const compiled_expression e("KEEP * 2", compiled_expression::mode::expression,
                                expression_functions());
    const std::vector<line_record> lines = lines_of({21});
    sheet_scope scope(nullptr, lines);
    bool ok = false;
    for (int pass = 0; pass < 5; ++pass) {
        scope.clear();
        for (int k = 0; k < 3000; ++k) scope.define("GONE" + std::to_string(pass * 3000 + k), {});
        scope.define_line("KEEP", 0);
        EXPECT_EQ(computed(e, scope, ok), 42) << pass;
        EXPECT_TRUE(ok);
    }
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// Faults that fuzzing the evaluator and the recalculation found, each kept as
// a case that failed before its fix.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

INSTANTIATE_TEST_SUITE_P(
    FuzzFindings, AggregateBounds,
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

}  // namespace
}  // namespace numora

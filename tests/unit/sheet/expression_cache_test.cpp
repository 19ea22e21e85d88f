// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/expression_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "sheet/sheet_functions.h"

namespace numora {
namespace {

using mode = compiled_expression::mode;

// Pins what the cache uses as its key, the pair of text and mode, and what makes it forget:
// end_pass() drops the forms not asked for since the end_pass() before it. The tests compare
// shared pointers, so equality means that the same compiled object was handed out again, not an
// equal one compiled anew.
TEST(ExpressionCache, OneFormForEachTextAndMode) {
    expression_cache cache(expression_functions());
    const auto first = cache.get("VALUE1=2", mode::expression);
    EXPECT_EQ(cache.get("VALUE1=2", mode::expression), first);
    const auto assignment = cache.get("VALUE1=2", mode::assignment);
    EXPECT_NE(assignment, first);
    EXPECT_EQ(assignment->assigned_column(), 1);
    EXPECT_EQ(first->assigned_column(), 0);  // there "=" compares
    EXPECT_EQ(cache.size(), 2u);
}

// Growing, and forgetting what a pass did not ask for, keeps every form
// found under its own text.
TEST(ExpressionCache, FormsStayWithTheirTextsAsTheCacheGrowsAndForgets) {
    expression_cache cache(expression_functions());
    // Holding these pointers keeps dropped forms alive, so a form compiled anew cannot get an old
    // address and pass for the cached one below.
    std::vector<std::shared_ptr<const compiled_expression>> forms;
    for (int k = 0; k < 1000; ++k)
        forms.push_back(cache.get(std::to_string(k) + "+1", mode::expression));
    cache.end_pass();
    EXPECT_EQ(cache.size(), 1000u);
    for (int k = 0; k < 1000; k += 10)
        EXPECT_EQ(cache.get(std::to_string(k) + "+1", mode::expression), forms[k]) << k;
    // Since the last end_pass() only the multiples of 10 were asked for, so 100 of the 1000 forms
    // stay.
    cache.end_pass();
    EXPECT_EQ(cache.size(), 100u);
    for (int k = 0; k < 1000; ++k) {
        const auto form = cache.get(std::to_string(k) + "+1", mode::expression);
        EXPECT_EQ(form == forms[k], k % 10 == 0) << k;
        ASSERT_TRUE(form->ok());
    }
    EXPECT_EQ(cache.size(), 1000u);
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/function_catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/evaluator/compiled_expression.h"
#include "sheet/sheet_functions.h"

namespace numora {
namespace {

// Compares data/functions.tsv with the functions expressions can call, in both directions: a row
// must name an existing function, and an existing function must have a row. Names are compared in
// capitals. A file that cannot be loaded gives no value, not an empty list.
TEST(FunctionCatalogue, DescribesEveryFunctionAnExpressionCanCall) {
    const auto rows =
        load_function_catalogue(std::string(NUMORA_SOURCE_DIR) + "/data/functions.tsv");
    ASSERT_TRUE(rows.has_value());
    std::set<std::string> listed;
    for (const auto& r : *rows) {
        const std::string name = to_upper_ascii(catalogue_function_name(r));
        // insert() reports false in second when the name is already in the set.
        EXPECT_TRUE(listed.insert(name).second) << "listed twice: " << name;
        EXPECT_FALSE(r.COMMENTS.empty()) << name;
        EXPECT_EQ(r.NAME.back(), ')') << r.NAME;
        // Every row names a function that exists.
        EXPECT_TRUE(expression_functions().find(name) || name == "IIF") << name;
    }
    for (const auto& name : expression_functions().names())
        EXPECT_TRUE(listed.contains(name)) << "not in the catalogue: " << name;
    // IIF is let through above without being looked up, so its row is asked for separately.
    EXPECT_TRUE(listed.contains("IIF"));
}

TEST(FunctionCatalogue, MissingFileIsReported) {
    EXPECT_FALSE(load_function_catalogue("/no/such/functions.tsv").has_value());
}

}  // namespace
}  // namespace numora

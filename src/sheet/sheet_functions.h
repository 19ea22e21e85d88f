// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own functions: unit conversions, date arithmetic and the
// aggregates over the lines of the sheet being recalculated.
#pragma once

#include <string_view>

#include "platform/evaluator/evaluator.h"
#include "platform/evaluator/function_table.h"

namespace numora {

enum class aggregate_kind { sum, count, average, max, min, std_dev, variance };

// Which lines an aggregate covers. Field 0 is RESULT, 1 to 5 VALUE1 to
// VALUE5. Positions count from 1 at the top; 0 means not given.
struct range_query {
    aggregate_kind kind = aggregate_kind::sum;
    int field = 0;
    std::string_view pattern;  // empty: every line
    double from = 0;
    double to = 0;
};

// What the aggregates need of the recalculation: the lines above the line
// being computed.
class aggregate_host : public sheet_functions {
public:
    virtual double range_aggregate(const range_query& q) = 0;
    // The sum of the field over the section lines: from the line above the
    // current one up to the first text line, those not skipped whose names
    // hold the pattern.
    virtual double section_sum(int field, std::string_view pattern) = 0;
};

// Every function an expression of a sheet can call: the evaluator's library
// and the program's own functions.
const function_table& expression_functions();

void add_sheet_functions(function_table& table);

}  // namespace numora

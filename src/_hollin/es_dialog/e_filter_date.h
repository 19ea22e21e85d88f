// SPDX-License-Identifier: GPL-3.0-or-later
// The condition on a date field: "From" and "to" dates (the empty date and
// 31 December 7777 at start), where the empty date sorts before every date,
// so that an empty "From" sets no lower bound. "Months only from" narrows
// the range to the months first to last of each year (1 and 12 at start),
// "Days only from" to the days first to last of each month (1 and 31);
// with their "NOT" they keep the months or days outside instead.
#pragma once

#include "_hollin/es_dialog/e_filter_condition.h"
#include "platform/evaluator/civil_date.h"

namespace numora {

class e_filter_date : public e_filter_condition {
public:
    static constexpr civil_date default_to{7777, 12, 31};

    filter_kind kind() const override { return filter_kind::date; }

    value From_Value;  // a date, or the empty value for the empty date
    value To_Value = value::of_date(julian_day(default_to));

    bool Months_On = false;
    int Month_From = 1;
    int Month_To = 12;
    bool Months_Not = false;

    bool Days_On = false;
    int Day_From = 1;
    int Day_To = 31;
    bool Days_Not = false;

    // Leaving an empty "to" box takes the "From" date.
    void to_left();

protected:
    void add_part(filter_expression& into) override;
    std::vector<std::string> bound_settings() const override;
    bool take_bound_settings(const std::vector<std::string>& pieces) override;
};

}  // namespace numora

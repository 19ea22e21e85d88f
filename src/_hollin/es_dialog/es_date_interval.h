// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that asks for a first and a last date (ES_Date_Interval). The
// caller offers both dates as shared in-out values; "Ok" hands back the two
// dates the boxes show, "Cancel" nothing. The dates are not checked against
// each other: a first date after the last one is the caller's to judge.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/evaluator/civil_date.h"

namespace numora {

// The two dates; an empty one is the empty date.
struct date_interval_values {
    std::optional<civil_date> first;
    std::optional<civil_date> last;
};

class es_date_interval {
public:
    static constexpr std::string_view default_caption = "Date interval";

    // The caption is the argument when it is not empty. The first box shows
    // the offered first date (or the empty date), the last box the offered
    // last date, or today when none is offered.
    es_date_interval(std::string_view caption, const date_interval_values& offered,
                     civil_date today);

    const std::string& caption() const { return caption_; }

    // What the two boxes show, and what the user typed into them.
    std::optional<civil_date> From;
    std::optional<civil_date> To;

    // "Ok": both dates go to the caller's values; the dialog yields true.
    bool Ok(date_interval_values& values) const;

private:
    std::string caption_;
};

}  // namespace numora

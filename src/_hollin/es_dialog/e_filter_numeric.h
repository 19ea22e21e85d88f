// SPDX-License-Identifier: GPL-3.0-or-later
// The condition on a numeric field: "From" and "to" bounds (0 and 0 at
// start); "=" keeps from <= field <= to, "<>" field < from or field > to.
#pragma once

#include "_hollin/es_dialog/e_filter_condition.h"

namespace numora {

class e_filter_numeric : public e_filter_condition {
public:
    filter_kind kind() const override { return filter_kind::numeric; }

    double From_Value = 0;
    double To_Value = 0;

    // Leaving the "to" box: an empty one (a number counts as empty when it
    // is 0) takes the "From" value.
    void to_left();

protected:
    void add_part(filter_expression& into) override;
    std::vector<std::string> bound_settings() const override;
    bool take_bound_settings(const std::vector<std::string>& pieces) override;
};

}  // namespace numora

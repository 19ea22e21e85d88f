// SPDX-License-Identifier: GPL-3.0-or-later
// The condition on a logical field: one check box (unticked at start); "="
// keeps the records whose field equals it, "<>" those whose field differs.
#pragma once

#include "_hollin/es_dialog/e_filter_condition.h"

namespace numora {

class e_filter_logical : public e_filter_condition {
public:
    filter_kind kind() const override { return filter_kind::logical; }

    bool Value = false;

protected:
    void add_part(filter_expression& into) override;
    std::vector<std::string> bound_settings() const override;
    bool take_bound_settings(const std::vector<std::string>& pieces) override;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The condition on a short text field: "From" and "to" texts (empty at
// start), compared with the whole field in the table store's text order,
// the shorter side padded with blanks. "=" keeps from <= field <= to, "<>"
// field < from or field > to; a "to" left empty becomes the "From" text, so
// that typing only "From" asks for equality.
#pragma once

#include "_hollin/es_dialog/e_filter_condition.h"

namespace numora {

class e_filter_char : public e_filter_condition {
public:
    filter_kind kind() const override { return filter_kind::text; }

    std::string From_Value;
    std::string To_Value;

    // Leaving a box; `changed` when the user changed its value.
    virtual void from_left(bool changed) {}
    virtual void to_left(bool changed);

protected:
    void add_part(filter_expression& into) override;
    std::vector<std::string> bound_settings() const override;
    bool take_bound_settings(const std::vector<std::string>& pieces) override;
};

}  // namespace numora

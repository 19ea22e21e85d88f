// SPDX-License-Identifier: GPL-3.0-or-later
// The condition on a linked field (a short text field that the links table
// points at a lookup table): a code/name lookup control on the lookup table
// chooses a record; "=" keeps the records whose field holds its key, "<>"
// the others. The control's widget hands its choice here.
#pragma once

#include "_hollin/es_dialog/e_filter_condition.h"

namespace numora {

class e_filter_link : public e_filter_condition {
public:
    filter_kind kind() const override { return filter_kind::link; }

    // The lookup control's settings: the link's child table, its key field
    // (IDENT when the link names none) and the caption of its list.
    std::string Child_Table;
    std::string Child_Key_Field = "IDENT";
    std::string Select_Caption;

    // The chosen record: its key, code and name.
    std::string Value;
    std::string Code;
    std::string Name;

protected:
    void add_part(filter_expression& into) override;
    std::vector<std::string> bound_settings() const override;
    bool take_bound_settings(const std::vector<std::string>& pieces) override;
};

}  // namespace numora

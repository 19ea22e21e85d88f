// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the dialog E_Calc_PubVars: the editable list over
// numora_public_variables whose rows take effect at once. Whenever the
// current cell moves while the list is edited, the row just left and the row
// now current get their names in capitals with "UDV_" in front, and their
// variables are defined for every calculation with the rows' values; so
// they are when the focus leaves the grid. A name that cannot be one (too
// long with "UDV_", or not a name an expression can use) is left as typed,
// and the user is told why, once for each text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "_hollin/es_dialog/e_dialog_list.h"

namespace numora {

class program_registry;

class e_calc_pubvars_list final : public e_dialog_list {
public:
    e_calc_pubvars_list(es_form_data& form, program_registry& registry)
        : e_dialog_list(form), registry_(registry) {}

    // Its new record has a new Identifier and nothing else.
    static tablestore::result<std::int64_t> append_new(tablestore::database& db,
                                                       const std::string& table);

    void cell_moved(std::optional<std::size_t> row) override;
    void focus_left() override;

    // The rule for one row: its name written as a public variable's, the
    // variable defined with its value. False when the row's name has a
    // problem (shown) or the row could not be written.
    bool apply_rule(std::size_t row);

private:
    program_registry& registry_;
    // The row and the name the user was last told about, so that moving
    // about in that row does not say it again and again.
    std::string warned_;
};

}  // namespace numora

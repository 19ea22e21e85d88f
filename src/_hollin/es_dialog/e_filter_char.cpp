// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_filter_char.h"

#include "_hollin/es_objects/es_control_rules.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

// Turns a pair of texts into a condition on one field and carries them to and from the remembered
// settings. add_part takes the bounds as they stand, so to_left has to run first for an empty
// upper bound to become the lower one.
void e_filter_char::to_left(bool) {
    if (trimmed(To_Value).empty()) To_Value = From_Value;
}

void e_filter_char::add_part(filter_expression& into) {
    // Trailing blanks never count in the store's comparisons; leading ones do.
    const value from = value::of_text(std::string(trim_trailing(From_Value)));
    const value to = value::of_text(std::string(trim_trailing(To_Value)));
    const std::string from_words = "\"" + trimmed(From_Value) + "\"";
    const std::string to_words = "\"" + trimmed(To_Value) + "\"";
    if (inside()) {
        into.all_of({Field, compare::greater_equal, from});
        into.all_of({Field, compare::less_equal, to});
        into.add_words(Caption + " between " + from_words + " and " + to_words);
    } else {
        // One group, because its members are joined with OR. As two groups they would be joined
        // with AND, and no text lies both below "B" and above "D".
        into.any_of({{Field, compare::less, from}, {Field, compare::greater, to}});
        into.add_words("(" + Caption + " less " + from_words + " or greater " + to_words + ")");
    }
}

std::vector<std::string> e_filter_char::bound_settings() const {
    return {From_Value, To_Value};
}

bool e_filter_char::take_bound_settings(const std::vector<std::string>& pieces) {
    if (pieces.size() != 2) return false;
    From_Value = pieces[0];
    To_Value = pieces[1];
    return true;
}

}  // namespace numora

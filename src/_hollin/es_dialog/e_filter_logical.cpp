// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_filter_logical.h"

namespace numora {

using namespace tablestore;

// An unticked box is still a condition: with Value false and inside() true the part asks for Field
// equal to false, and the words end in "No".
void e_filter_logical::add_part(filter_expression& into) {
    into.all_of({Field, inside() ? compare::equal : compare::not_equal, value::of_logical(Value)});
    into.add_words(Caption + operation_text() + (Value ? "Yes" : "No"));
}

std::vector<std::string> e_filter_logical::bound_settings() const {
    return {Value ? "T" : "F"};
}

bool e_filter_logical::take_bound_settings(const std::vector<std::string>& pieces) {
    // Value changes only after the single piece proves to be T or F.
    if (pieces.size() != 1 || (pieces[0] != "T" && pieces[0] != "F")) return false;
    Value = pieces[0] == "T";
    return true;
}

}  // namespace numora

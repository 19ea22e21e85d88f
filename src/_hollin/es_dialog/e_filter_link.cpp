// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_filter_link.h"

#include "_hollin/es_objects/es_control_rules.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

// Compares a field with the key of one chosen lookup record and remembers that record's key, code
// and name together. Only Value decides what matches; Code and Name serve the words.
void e_filter_link::add_part(filter_expression& into) {
    condition c{Field, compare::equal, value::of_text(std::string(trim_trailing(Value)))};
    // "<>" is the same equality negated, so both operations add a single group.
    c.negate = !inside();
    into.all_of(std::move(c));
    into.add_words(Caption + " " + operation_text() + " " + trimmed(Code) + " " + trimmed(Name));
}

std::vector<std::string> e_filter_link::bound_settings() const {
    return {Value, Code, Name};
}

bool e_filter_link::take_bound_settings(const std::vector<std::string>& pieces) {
    // The count is checked before the first assignment, so a refused text changes nothing.
    if (pieces.size() != 3) return false;
    Value = pieces[0];
    Code = pieces[1];
    Name = pieces[2];
    return true;
}

}  // namespace numora

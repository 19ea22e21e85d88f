// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_filter_substr.h"

#include "_hollin/es_objects/es_control_rules.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

void e_filter_substr::add_part(filter_expression& into) {
    if (Choice == choice::not_empty) {
        // The store tests for emptiness while the choice is "Not Empty", so the negation is turned
        // round: "=" negates the test and "<>" leaves it plain.
        condition c{Field, compare::is_empty, {}};
        c.negate = inside();
        into.all_of(std::move(c));
        into.add_words(Caption + (inside() ? " IS  NOT  EMPTY " : " IS  EMPTY "));
        return;
    }
    // Trimmed in the editor itself and before the value is listed, so the list of earlier values
    // and the remembered setting get the trimmed text too.
    Editor.Text = trimmed(Editor.Text);
    Editor.Add_Value_To_Item();
    const std::string wanted = to_upper_ascii(Editor.Text);
    condition c{Field, compare::contains, value::of_text(wanted)};
    c.ignore_case = true;
    c.negate = !inside();
    into.all_of(std::move(c));
    into.add_words("Substring \"" + wanted + "\"" + (inside() ? " in " : " absent in ") + Caption);
}

std::vector<std::string> e_filter_substr::bound_settings() const {
    // The text is kept even when the choice is "Not Empty", so it is still there on going back to
    // "SubString".
    return {Choice == choice::substring ? "1" : "2", Editor.Text};
}

bool e_filter_substr::take_bound_settings(const std::vector<std::string>& pieces) {
    // Both checks come before the first assignment, so refused pieces change neither the choice
    // nor the text.
    if (pieces.size() != 2 || (pieces[0] != "1" && pieces[0] != "2")) return false;
    Choice = pieces[0] == "1" ? choice::substring : choice::not_empty;
    Editor.Text = pieces[1];
    return true;
}

}  // namespace numora

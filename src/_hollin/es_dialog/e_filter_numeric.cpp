// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_filter_numeric.h"

#include <cmath>

#include "_hollin/HollinProc/value_text.h"

namespace numora {

using namespace tablestore;

void e_filter_numeric::to_left() {
    // From 5 with to 0 becomes 5 to 5, a range of one value; a "to" that is not 0 stays.
    if (To_Value == 0) To_Value = From_Value;
}

void e_filter_numeric::add_part(filter_expression& into) {
    // The condition and its words are made from the same two bounded numbers, so the words tell
    // the range that is searched.
    const double from = number_bound(From_Value, Lenght, Decimal);
    const double to = number_bound(To_Value, Lenght, Decimal);
    const std::string from_words = number_words(from, Decimal);
    const std::string to_words = number_words(to, Decimal);
    if (inside()) {
        into.all_of({Field, compare::greater_equal, value::of_number(from)});
        into.all_of({Field, compare::less_equal, value::of_number(to)});
        into.add_words(Caption + " between " + from_words + " and " + to_words);
    } else {
        // Outside a range means either side of it, so both comparisons share one any_of group: for
        // 5 to 10, 4 and 11 pass while 5 and 10 do not.
        into.any_of({{Field, compare::less, value::of_number(from)},
                     {Field, compare::greater, value::of_number(to)}});
        into.add_words("(" + Caption + " less " + from_words + " or greater " + to_words + ")");
    }
}

std::vector<std::string> e_filter_numeric::bound_settings() const {
    return {value_payload(value::of_number(From_Value)), value_payload(value::of_number(To_Value))};
}

bool e_filter_numeric::take_bound_settings(const std::vector<std::string>& pieces) {
    if (pieces.size() != 2) return false;
    const auto from = value_from_payload('N', pieces[0]);
    const auto to = value_from_payload('N', pieces[1]);
    // Both pieces are parsed and checked before either bound is assigned, so a bad second piece
    // cannot leave half a range; infinities and NaN are refused.
    if (!from || !to || !std::isfinite(from->number) || !std::isfinite(to->number)) return false;
    From_Value = from->number;
    To_Value = to->number;
    return true;
}

}  // namespace numora

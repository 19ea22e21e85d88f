// SPDX-License-Identifier: GPL-3.0-or-later
// The condition on a long text or memo field: the substring editor's text
// with one of two choices. "SubString" keeps the records whose field, in
// capitals, contains the text, trimmed and in capitals ("<>": does not
// contain it); the text is searched as it is, quotes, percent signs and
// underscores included. "Not Empty" keeps the records whose field is not
// empty ("<>": is empty).
#pragma once

#include "_hollin/es_dialog/e_filter_condition.h"
#include "_hollin/es_extended_objects/e_get_substr.h"

namespace numora {

class e_filter_substr : public e_filter_condition {
public:
    enum class choice { substring = 1, not_empty = 2 };
    static constexpr std::string_view choice_texts[] = {"SubString", "Not Empty"};

    filter_kind kind() const override { return filter_kind::substring; }

    // The substring editor: its text is the one searched for, and each
    // search puts the text at the top of its list of earlier values.
    e_get_substr Editor;
    choice Choice = choice::substring;

protected:
    void add_part(filter_expression& into) override;
    std::vector<std::string> bound_settings() const override;
    bool take_bound_settings(const std::vector<std::string>& pieces) override;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The condition on a CODE field: a text condition whose bounds are kept
// right-aligned within the field's width, as the lists store codes, so that
// 7 typed into a code of width 3 compares as two blanks and 7.
#pragma once

#include "_hollin/es_dialog/e_filter_char.h"

namespace numora {

class e_filter_code : public e_filter_char {
public:
    filter_kind kind() const override { return filter_kind::code; }

    void from_left(bool changed) override;
    void to_left(bool changed) override;
};

}  // namespace numora

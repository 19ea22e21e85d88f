// SPDX-License-Identifier: GPL-3.0-or-later
// The receivers of the two pattern lists, Pattern_Load and Pattern_Delete:
// plain objects that hand the choice to the pattern commands of their
// document, so that one document can tell a pattern to load from one to
// delete.
#pragma once

#include <functional>
#include <string_view>

#include "_hollin/es_dialog/es_pform.h"

namespace numora {

class e_numora_pattern_actions final : public es_pform {
public:
    using handler = std::function<void(std::string_view alias)>;
    explicit e_numora_pattern_actions(handler h);

    // The list's choice: the current record of the alias is the pattern.
    void Set_Found(std::string_view alias);
    void set_found(std::string_view alias) override { Set_Found(alias); }

private:
    handler handler_;
};

}  // namespace numora

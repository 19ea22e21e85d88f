// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"

namespace numora {
class e_calculator_items;
class es_pform;
}  // namespace numora

namespace numora::ui {

// The public variables list E_Calc_PubVars: the editable list dialog over
// numora_public_variables (e_calc_pubvars_list) whose names become UDV_...
// and take effect for every calculation as soon as the current cell moves.
// Its choice goes to the receiver's set_found.
class e_calc_pubvars {
public:
    static constexpr const char* caption = "Numora. User-defined public variables.";
    static constexpr const char* help_topic = "User-defined variables";

    // The list over the sheet's window, set up and still hidden; nothing
    // when the table cannot be listed (the reason has been shown).
    static std::unique_ptr<e_dialog_list_form_view> make(const app_context& context,
                                                         e_calculator_items& sheet, QWidget* parent,
                                                         es_pform* receiver);
};

}  // namespace numora::ui

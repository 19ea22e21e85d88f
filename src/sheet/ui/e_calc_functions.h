// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "sheet/e_calculator_items.h"

namespace numora::ui {

// The function picker E_Calc_Functions: the read-only list dialog over the
// sheet's allfunctions, the catalogue's rows in light cyan and light yellow,
// the heading and the function-editor rows in light green. Choosing a row
// hides the picker, hands the row's call on (to the sheet's ins_func) and
// closes the picker; set_found is not called. A row without a call (the
// heading, "Create or edit user-defined functions ...") opens the function
// editor instead.
class e_calc_functions {
public:
    static constexpr const char* caption = "Select a function";
    static constexpr const char* help_topic = "Functions. Mortgage calculation sample";

    // The picker over the sheet's window, set up and still hidden; nothing
    // when allfunctions cannot be listed.
    static std::unique_ptr<e_dialog_list_form_view> make(
        const app_context& context, e_calculator_items& pform, QWidget* parent,
        std::function<void(std::string_view call)> chosen, std::function<void()> open_editor);
};

}  // namespace numora::ui
